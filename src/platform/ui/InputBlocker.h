// A widget that only takes the pointer.
#pragma once
#include "platform/ui/Graphic.h"

namespace platform {

/// An invisible (or tinted) area that swallows every pointer over it.
class InputBlocker : public Behaviour<InputBlocker, Graphic> {
  public:
    InputBlocker() { color = vec4(0.0f); }
    void Populate(UiBatch& batch, const RectTransform& rt, float alpha) const override;
};

} // namespace platform
