/*
 * Turns pointer drags and gamepad input into one steering direction. A press fixes the centre in
 * the area's local units, drags are measured from it, and release returns the knob to rest. Pad
 * state is kept apart from pointer state and refreshed by a static poll over the enabled
 * joysticks; a held pointer takes precedence over it. The dead zone is applied when the direction
 * is read, not to the stored values.
 */
#include "platform/ui/Joystick.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
std::vector<Joystick*>& Live() {
    static std::vector<Joystick*> live;
    return live;
}

vec2 ClampToCircle(vec2 v) {
    float m = glm::length(v);
    return m > 1.0f ? v / m : v;
}
} // namespace

vec2 Joystick::ApplyDeadZone(vec2 v) const {
    return glm::length(v) <= deadZone ? vec2(0.0f) : v;
}

vec2 Joystick::Direction() const {
    return ApplyDeadZone(pointerHeld_ ? input_ : padInput_);
}

Joystick::Driver Joystick::driver() const {
    if (pointerHeld_) return pointerId_ == Input::MousePointer ? Driver::Mouse : Driver::Finger;
    return padHeld_ ? Driver::Gamepad : Driver::None;
}

// The laid-out width is zero before the first layout, so sizeDelta stands in for it. The floor of
// 1 keeps OnDrag from dividing by zero when travel is unset.
float Joystick::Radius() const {
    if (background) {
        float w = background->rect().size.x > 0 ? background->rect().size.x : background->sizeDelta.x;
        return std::max(1.0f, w * 0.5f);
    }
    auto* rt = gameObject()->GetComponent<RectTransform>();
    return rt ? std::max(1.0f, rt->rect().size.x * 0.5f) : 1.0f;
}

void Joystick::Start() {
    if (mode == Mode::Floating && hideWhenReleased && background && !pointerHeld_)
        background->gameObject()->SetActive(false);
}

void Joystick::OnPointerDown(const PointerData& p) {
    if (pointerHeld_ && p.id != pointerId_) return; // another finger already steers it
    auto* rt = gameObject()->GetComponent<RectTransform>();
    vec2 local;
    if (!rt || !rt->ScreenToLocal(p.position, local)) return;
    pointerHeld_ = true;
    pointerId_ = p.id;
    if (mode == Mode::Floating || !background) {
        centreLocal_ = local;
        if (background) {
            Rect area = rt->rect();
            // An anchored position counts from the anchor point but local counts from the area's
            // pivot, so the anchor point is subtracted.
            background->SetAnchoredPosition(local - (area.min + background->anchorMin * area.size));
            background->gameObject()->SetActive(true);
        }
    } else {
        rt->ScreenToLocal(background->screenPosition(), centreLocal_);
    }
    OnDrag(p);
}

void Joystick::OnDrag(const PointerData& p) {
    if (!pointerHeld_ || p.id != pointerId_) return;
    last_ = p;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    vec2 local;
    if (!rt || !rt->ScreenToLocal(p.position, local)) return;
    input_ = ClampToCircle((local - centreLocal_) / TravelRadius());
    // The knob follows the ring's radius even when travel is longer: with travel 200 and radius
    // 50, a 100-unit drag gives input 0.5 and shifts the knob 25 units at handleRange 1.
    if (handle) handle->SetAnchoredPosition(ApplyDeadZone(input_) * Radius() * handleRange);
}

void Joystick::OnPointerUp(const PointerData& p) {
    if (!pointerHeld_ || p.id != pointerId_) return;
    last_ = p;
    Release();
}

void Joystick::Release() {
    pointerHeld_ = false;
    input_ = vec2(0.0f);
    if (handle) handle->SetAnchoredPosition(vec2(0.0f));
    if (mode == Mode::Floating && hideWhenReleased && background) background->gameObject()->SetActive(false);
}

void Joystick::OnEnable() {
    Live().push_back(this);
}
Joystick::~Joystick() {
    // Erasing an absent entry does nothing, so this may follow OnDisable; it keeps PollGamepads
    // from reaching a destroyed joystick.
    std::erase(Live(), this);
}

void Joystick::OnDisable() {
    std::erase(Live(), this);
    if (pointerHeld_) Release();
    padHeld_ = false;
    padInput_ = vec2(0.0f);
    PointerHandler::OnDisable();
}

void Joystick::RemapReferences(const CloneMap& map) {
    background = map.Remap(background);
    handle = map.Remap(handle);
}

void Joystick::PollGamepads() {
    for (Joystick* j : Live())
        j->PollGamepad();
}

void Joystick::PollGamepad() {
    if (gamepadTrigger) {
        padHeld_ = Input::gamepadRightTrigger() > 0.5f;
        padInput_ = vec2(0.0f);
        return;
    }
    if (gamepadStick == GamepadStick::None) return;
    if (gamepadStick == GamepadStick::Left) {
        vec2 stick = Input::gamepadLeftStick();
        padHeld_ = stick != vec2(0.0f);
        padInput_ = ClampToCircle(stick);
        return;
    }
    vec2 stick = Input::gamepadRightStick();
    if (stick == vec2(0.0f) || padLift_) {
        // A lifted finger: one frame at rest, then a new stroke from the centre.
        padHeld_ = false;
        padInput_ = vec2(0.0f);
        padLift_ = false;
        return;
    }
    padHeld_ = true;
    // At full stick and speed 1.5 the virtual finger goes from the centre to 0.9 in 0.6 seconds.
    padInput_ += stick * gamepadLookSpeed * Time::unscaledDeltaTime;
    if (glm::length(padInput_) >= 0.9f) {
        // A long frame can overshoot the circle. The clamped value stays readable until the next
        // poll, which gives the frame at rest.
        padInput_ = ClampToCircle(padInput_);
        padLift_ = true;
    }
}

void Joystick::ListReferences(ReferenceList& refs) const {
    refs.Need("background", background);
    refs.Need("handle", handle);
}

} // namespace platform
