// Widgets that react to pointers (Button, Slider, Joystick, ...). The canvas finds the
// top-most hit graphic and hands the pointer to the nearest handler on it or above it.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// One pointer as a widget sees it; positions are window pixels, y down.
struct PointerData {
    int id = 0;
    vec2 position{0.0f};
    vec2 pressPosition{0.0f};
    vec2 delta{0.0f}; // since the previous step of this pointer
};

class PointerHandler : public Component {
  public:
    PointerHandler() = default;
    PointerHandler(const PointerHandler& other) : Component(other), interactable(other.interactable) {}
    ~PointerHandler() override;

    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnDrag(const PointerData&) {}
    virtual void OnPointerUp(const PointerData&) {}
    /// Released over the same widget it was pressed on.
    virtual void OnPointerClick(const PointerData&) {}
    /// The press moved on to a dragging parent (a scrolling list); no click follows.
    virtual void OnPointerCancel() {}
    /// Takes drags itself; a press on a handler that does not is handed to the nearest
    /// dragging parent once it moves past the drag threshold.
    virtual bool handlesDrag() const { return false; }

    /// Interactable and inside groups that allow interaction.
    bool IsInteractable() const;
    bool interactable = true;

    /// Derived kinds that override this must call it: it drops the pointers held here.
    void OnDisable() override;
};

} // namespace platform
