/*
 * Maps a pointer on the track to a value from 0 to 1 and shows that value through the handle's
 * anchors. Presses and drags go through TrackPosition and then Set, which clamps, redraws and
 * passes a change on to the linked list before the bar's own listeners.
 */
#include "platform/ui/Scrollbar.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

// The list is told even when notify is false; that flag only governs onValueChanged.
void Scrollbar::Set(float v, bool notify) {
    v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, because ScrollRect::Apply may have just altered size.
    UpdateVisuals();
    if (!changed) return;
    if (scrollRect) scrollRect->ScrollbarMoved(value_);
    if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect) return;
    float s = std::clamp(size, 0.0f, 1.0f);
    float along = direction == Direction::TopToBottom ? 1.0f - value_ : value_;
    // The handle's low edge covers only the track left free: value 0.5 with size 0.2 spans 0.4 to
    // 0.6.
    float lo = along * (1.0f - s);
    int axis = direction == Direction::LeftToRight ? 0 : 1;
    handleRect->anchorMin[axis] = lo;
    handleRect->anchorMax[axis] = lo + s;
    handleRect->anchorMin[1 - axis] = 0;
    handleRect->anchorMax[1 - axis] = 1;
}

bool Scrollbar::TrackPosition(vec2 screen, float& t) const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local)) return false;
    int axis = direction == Direction::LeftToRight ? 0 : 1;
    float length = rt->rect().size[axis];
    float travel = length * (1.0f - std::clamp(size, 0.0f, 1.0f));
    if (travel <= 1e-6f) return false;
    // Where the handle's low edge would be if its centre were under the pointer.
    float handleLen = length - travel;
    // Example: on a 200-unit track with size 0.2, travel is 160, and a pointer 100 units along
    // gives (100 - 20) / 160 = 0.5. Near the ends t can leave 0..1; Set clamps it.
    t = (local[axis] - rt->rect().min[axis] - handleLen * 0.5f) / travel;
    if (direction == Direction::TopToBottom) t = 1.0f - t;
    return true;
}

// The grab test compares distances as shares of the track. With size 0.2 and value 0.5, t = 0.6 is
// 0.08 away, within half a handle (0.1), so the value stays; t = 0.7 is 0.16 away and jumps.
void Scrollbar::OnPointerDown(const PointerData& p) {
    float t;
    if (!IsInteractable() || !TrackPosition(p.position, t)) return;
    // Grabbing the handle keeps it under the pointer; a press on the track jumps to it.
    grabOffset_ = std::fabs(t - value_) * (1.0f - size) <= size * 0.5f ? t - value_ : 0.0f;
    SetValue(t - grabOffset_);
}

void Scrollbar::OnDrag(const PointerData& p) {
    float t;
    if (IsInteractable() && TrackPosition(p.position, t)) SetValue(t - grabOffset_);
}

void Scrollbar::RemapReferences(const CloneMap& map) {
    handleRect = map.Remap(handleRect);
    scrollRect = map.Remap(scrollRect);
}

void Scrollbar::ListReferences(ReferenceList& refs) const {
    refs.Need("handleRect", handleRect);
    refs.Need("scrollRect", scrollRect);
}

} // namespace platform
