// A scrolling list: a content rectangle dragged inside a clipping viewport, kept in step
// with a scroll bar. The content is anchored at the viewport's top-left with pivot (0, 1).
#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class RectTransform;
class Scrollbar;

class ScrollRect : public Behaviour<ScrollRect, PointerHandler> {
  public:
    RectTransform* content = nullptr;
    /// May be empty: the view is then this object's own rectangle.
    RectTransform* viewport = nullptr;
    bool horizontal = true;
    bool vertical = false;
    /// Called with the position when it changes by a drag or a scroll bar.
    Event<float> onValueChanged;

    /// Ties a scroll bar to the list (both ways).
    void Link(Scrollbar* bar);
    Scrollbar* scrollbar() const { return scrollbar_; }

    /// 0 shows the start (left, or top for a vertical list), 1 the far end.
    float position() const { return position_; }
    void SetPosition(float p);

    bool handlesDrag() const override { return true; }
    void OnDrag(const PointerData& p) override;
    void LateUpdate() override { Apply(); }
    void RemapReferences(const CloneMap& map) override;
    void ListReferences(ReferenceList& refs) const override;

    // From the linked scroll bar.
    void ScrollbarMoved(float value);

  private:
    /// Content beyond the viewport along the scrolling axis, in content-parent units.
    float Overflow() const;
    void Apply();
    Scrollbar* scrollbar_ = nullptr;
    float position_ = 0;
};

} // namespace platform
