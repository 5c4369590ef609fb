// A pressable widget: click handlers added at run time, a pressed and a disabled look.
// It plays no sound of its own; handlers do that.
#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Graphic;

class Button : public Behaviour<Button, PointerHandler> {
  public:
    Event<> onClick;
    /// Tinted while pressed or not interactable; usually the button's own image.
    Graphic* targetGraphic = nullptr;
    vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    vec4 disabledTint{0.6f, 0.6f, 0.6f, 0.5f};

    bool pressed() const { return pressed_; }
    /// Runs the handlers as a click would (the bot and tests press buttons this way);
    /// does nothing while not interactable.
    void Click();

    void Start() override { RefreshLook(); }
    void Update() override { RefreshLook(); }
    void OnPointerDown(const PointerData&) override;
    void OnPointerUp(const PointerData&) override;
    void OnPointerClick(const PointerData&) override;
    void OnPointerCancel() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override { targetGraphic = map.Remap(targetGraphic); }
    void ListReferences(ReferenceList& refs) const override;

  private:
    void RefreshLook();
    bool pressed_ = false;
};

} // namespace platform
