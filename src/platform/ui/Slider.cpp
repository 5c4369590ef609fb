/*
 * Keeps one number inside a range and shows it by moving the anchors of two child rects. The
 * setters and the pointer events both end in Set, which corrects the value, redraws and then
 * raises the event. The pointer path first turns a screen point into a fraction of the slider's
 * own rect.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetRange(float min, float max) {
    minValue = min;
    maxValue = max;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return std::fabs(span) < 1e-9f ? 0.0f : std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // NaN would pass through std::clamp and then count as a change on every call.
    if (std::isnan(v)) v = minValue;
    // The range may run backwards (10 to 0), while std::clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Redrawn even for an unchanged value: 5 in 0..10 sits at 0.5, but after SetRange(0, 20) at
    // 0.25.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin = vec2(0.0f, 0.0f);
        fillRect->anchorMax = vec2(t, 1.0f);
    }
    if (handleRect) {
        handleRect->anchorMin = vec2(t, 0.0f);
        handleRect->anchorMax = vec2(t, 1.0f);
    }
}

void Slider::SetFromPointer(vec2 screen) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    vec2 local;
    if (!rt || !rt->ScreenToLocal(screen, local) || rt->rect().size.x <= 0) return;
    float t = std::clamp((local.x - rt->rect().min.x) / rt->rect().size.x, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(const PointerData& p) {
    if (IsInteractable()) SetFromPointer(p.position);
}

void Slider::OnDrag(const PointerData& p) {
    if (IsInteractable()) SetFromPointer(p.position);
}

void Slider::RemapReferences(const CloneMap& map) {
    fillRect = map.Remap(fillRect);
    handleRect = map.Remap(handleRect);
}

void Slider::ListReferences(ReferenceList& refs) const {
    refs.Need("fillRect", fillRect);
    refs.Need("handleRect", handleRect);
}

} // namespace platform
