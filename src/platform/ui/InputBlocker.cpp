/*
 * Fills the whole layout rectangle in the graphic's draw colour, transparent until someone sets
 * one.
 */
#include "platform/ui/InputBlocker.h"

#include "platform/ui/RectTransform.h"

namespace platform {

void InputBlocker::Populate(UiBatch& batch, const RectTransform& rt, float alpha) const {
    batch.AddRect(rt, 0, rt.rect(), vec2(0.0f), vec2(1.0f), DrawColor(alpha));
}

} // namespace platform
