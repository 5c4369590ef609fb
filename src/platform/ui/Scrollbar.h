// A scroll bar: a handle dragged along a track, its position 0..1.
#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class RectTransform;
class ScrollRect;

class Scrollbar : public Behaviour<Scrollbar, PointerHandler> {
  public:
    /// Where the value 0 puts the handle: left, bottom or top.
    enum class Direction : uint8_t { LeftToRight, BottomToTop, TopToBottom };
    Direction direction = Direction::LeftToRight;
    /// The handle's share of the track, 0..1.
    float size = 0.2f;
    RectTransform* handleRect = nullptr;
    /// Called with the new position when it changes (not by SetValueWithoutNotify).
    Event<float> onValueChanged;
    /// The list it scrolls, set by ScrollRect::Link.
    ScrollRect* scrollRect = nullptr;

    float value() const { return value_; }
    /// Clamped to 0..1; moves the linked list.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void RemapReferences(const CloneMap& map) override;
    void ListReferences(ReferenceList& refs) const override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    /// The pointer's place along the track in handle-travel units (0..1 when on the track).
    bool TrackPosition(vec2 screen, float& t) const;
    float value_ = 0;
    float grabOffset_ = 0;
};

} // namespace platform
