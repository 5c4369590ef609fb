/*
 * Keeps a scroll position from 0 to 1 and derives the content's offset from it. Drags change the
 * position through SetPosition, the bar through ScrollbarMoved, and both end in Apply, which also
 * runs every LateUpdate so that changed sizes are picked up. List and bar call each other; the
 * comparison with the stored position ends that loop.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

namespace platform {

void ScrollRect::Link(Scrollbar* bar) {
    scrollbar_ = bar;
    if (bar) {
        bar->scrollRect = this;
        bar->SetValueWithoutNotify(position_);
    }
}

float ScrollRect::Overflow() const {
    const RectTransform* view = viewport ? viewport : gameObject()->GetComponent<RectTransform>();
    if (!content || !view) return 0;
    int axis = horizontal ? 0 : 1;
    return std::max(0.0f, content->rect().size[axis] - view->rect().size[axis]);
}

void ScrollRect::SetPosition(float p) {
    // NaN needs its own test because std::clamp would pass it through.
    p = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 1.0f);
    if (p == position_) return;
    // Stored before the bar is told: the bar calls back into ScrollbarMoved, which must find the
    // values equal and return, or listeners would be called twice.
    position_ = p;
    if (scrollbar_) scrollbar_->SetValueWithoutNotify(position_);
    Apply();
    onValueChanged.Invoke(position_);
}

void ScrollRect::ScrollbarMoved(float value) {
    if (value == position_) return;
    position_ = value;
    Apply();
    onValueChanged.Invoke(position_);
}

// Example: content 500 wide in a view of 200 overflows by 300, so position 0.5 puts x at -150 and
// the bar's handle takes 0.4 of its track.
void ScrollRect::Apply() {
    if (!content) return;
    float over = Overflow();
    vec2 pos = content->anchoredPosition();
    if (horizontal)
        pos.x = -position_ * over;
    else
        pos.y = position_ * over; // moving the content up shows what lies below
    content->SetAnchoredPosition(pos);
    if (scrollbar_) {
        const RectTransform* view = viewport ? viewport : gameObject()->GetComponent<RectTransform>();
        int axis = horizontal ? 0 : 1;
        float total = content->rect().size[axis];
        scrollbar_->size =
            total > 0 && view ? std::clamp(view->rect().size[axis] / total, 0.05f, 1.0f) : 1.0f;
        scrollbar_->SetValueWithoutNotify(position_);
    }
}

void ScrollRect::OnDrag(const PointerData& p) {
    if (!content || !IsInteractable()) return;
    const RectTransform* parent = content->gameObject()->parent()
                                      ? content->gameObject()->parent()->GetComponent<RectTransform>()
                                      : nullptr;
    float over = Overflow();
    if (!parent || over <= 0) return;
    // Screen delta to the content parent's units (screen y runs down).
    vec2 a, b;
    // Both points are converted in the parent's space, which stays still while the content moves.
    // With an overflow of 300, dragging 30 units left adds 0.1.
    if (!parent->ScreenToLocal(p.position - p.delta, a) || !parent->ScreenToLocal(p.position, b)) return;
    vec2 d = b - a;
    float moved = horizontal ? -d.x / over : d.y / over;
    SetPosition(position_ + moved);
}

void ScrollRect::RemapReferences(const CloneMap& map) {
    content = map.Remap(content);
    viewport = map.Remap(viewport);
    scrollbar_ = map.Remap(scrollbar_);
}

void ScrollRect::ListReferences(ReferenceList& refs) const {
    refs.Need("content", content);
    refs.MayBeEmpty("viewport", viewport);
}

} // namespace platform
