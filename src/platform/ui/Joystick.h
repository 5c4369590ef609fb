// On-screen joysticks: fixed (the background stays put) or floating (the background jumps
// to where the finger lands). A 2D direction in -1..1 with a dead zone and a held flag;
// press, drag and release can be forwarded from another control. A gamepad can drive one.
#pragma once
#include "platform/ui/PointerHandler.h"

namespace platform {

class RectTransform;

class Joystick : public Behaviour<Joystick, PointerHandler> {
  public:
    enum class Mode : uint8_t { Fixed, Floating };
    enum class GamepadStick : uint8_t { None, Left, Right };

    Mode mode = Mode::Fixed;
    /// How far the handle travels, in background radii.
    float handleRange = 1;
    /// Directions shorter than this read as zero.
    float deadZone = 0.1f;
    /// Finger travel (the area's local units) that reads as a full direction; 0: the ring's
    /// radius. A touch pad reads a longer stroke than its ring shows.
    float travel = 0;
    /// The ring (a child of the joystick's area, anchored at one point) and its knob.
    RectTransform* background = nullptr;
    RectTransform* handle = nullptr;
    /// A floating joystick hides its ring while nobody holds it.
    bool hideWhenReleased = true;

    /// Left: the stick is the direction while pushed. Right: the stick moves a virtual finger
    /// (for touch-pad style looking), lifting it briefly at the rim to start a new stroke.
    GamepadStick gamepadStick = GamepadStick::None;
    /// Counts as held while the right trigger is pulled (fire buttons).
    bool gamepadTrigger = false;
    /// Background radii per second the virtual finger moves at full stick.
    float gamepadLookSpeed = 1.5f;

    enum class Driver : uint8_t { None, Mouse, Finger, Gamepad };
    /// What steers it now (the mouse, a finger or the gamepad), for per-device settings.
    Driver driver() const;

    vec2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool held() const { return pointerHeld_ || padHeld_; }
    /// The last pointer step this joystick took, for forwarding to another control.
    const PointerData& pointerData() const { return last_; }

    bool handlesDrag() const override { return true; }
    void OnPointerDown(const PointerData& p) override;
    void OnDrag(const PointerData& p) override;
    void OnPointerUp(const PointerData& p) override;
    ~Joystick() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void RemapReferences(const CloneMap& map) override;
    void ListReferences(ReferenceList& refs) const override;

    /// Moves every live gamepad-driven joystick; the canvas calls it each frame.
    static void PollGamepads();

  private:
    void PollGamepad();
    void Release();
    /// Background radius in the joystick area's local units.
    float Radius() const;
  public:
    /// Finger travel of a full direction, in the area's local units.
    float TravelRadius() const { return travel > 0 ? travel : Radius(); }

  private:
    vec2 ApplyDeadZone(vec2 v) const;

    bool pointerHeld_ = false;
    int pointerId_ = 0;
    vec2 centreLocal_{0.0f}; // ring centre in the area's local units
    vec2 input_{0.0f};
    PointerData last_;
    bool padHeld_ = false;
    bool padLift_ = false;
    vec2 padInput_{0.0f};
};

} // namespace platform
