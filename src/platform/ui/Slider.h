// A horizontal slider: a value in a range, dragged by the pointer, with a change handler.
#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class RectTransform;

class Slider : public Behaviour<Slider, PointerHandler> {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    /// Called with the new value whenever it changes (not by SetValueWithoutNotify).
    Event<float> onValueChanged;
    /// Children stretched to the value: the fill grows from the left, the handle sits at it.
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    float value() const { return value_; }
    /// Clamped to the range (and rounded with wholeNumbers); notifies when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as 0..1 of the range.
    float normalizedValue() const;
    void SetRange(float min, float max);

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void RemapReferences(const CloneMap& map) override;
    void ListReferences(ReferenceList& refs) const override;

  private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(vec2 screen);
    float value_ = 0;
};

} // namespace platform
