/*
 * Turns pointer events into handler calls and a tint: presses set pressed_, RefreshLook turns it
 * into a colour, and Click invokes onClick.
 */
#include "platform/ui/Button.h"

#include "platform/core/References.h"
#include "platform/ui/Graphic.h"

namespace platform {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerData&) {
    pressed_ = IsInteractable();
    RefreshLook();
}

void Button::OnPointerUp(const PointerData&) {
    pressed_ = false;
    RefreshLook();
}

void Button::OnPointerClick(const PointerData&) {
    Click();
}

void Button::OnPointerCancel() {
    pressed_ = false;
    RefreshLook();
}

void Button::OnDisable() {
    pressed_ = false;
    RefreshLook();
    PointerHandler::OnDisable();
}

void Button::RefreshLook() {
    if (!targetGraphic) return;
    // Not interactable wins over pressed. Update calls this too, so a change of interactability
    // shows without a pointer event.
    targetGraphic->tint = !IsInteractable() ? disabledTint : pressed_ ? pressedTint : vec4(1.0f);
}

void Button::ListReferences(ReferenceList& refs) const {
    refs.Need("targetGraphic", targetGraphic);
}

} // namespace platform
