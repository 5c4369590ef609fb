/*
 * Simulates the flight of the grenade in hand and draws it over the fight screen as dots and a
 * landing mark. LateUpdate looks for a usable launcher, passes its barrel position and launch
 * velocity to Predict, and projects the resulting points through the camera onto a fixed set of
 * images. Without a running fight or such a launcher, Hide switches the images off and empties the
 * kept flight.
 */
#include "player/GrenadeArc.h"

#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "player/Rocket.h"
#include "player/RocketWeapon.h"
#include "player/WeaponControl.h"

using platform::vec3;

namespace {

// These two must stay equal to what the projectile itself uses, or the drawn arc parts from the
// real one.
constexpr float kStep = 0.02f;
constexpr float kLookAheadRadius = 0.5f;

void Show(platform::UiImage* image, bool shown) {
    if (image && image->gameObject()->activeSelf() != shown) image->gameObject()->SetActive(shown);
}

/// The launcher in hand when it throws grenades, loaded and not switching; else nullptr.
RocketWeapon* GrenadeInHand() {
    const WeaponControl* wc = WeaponControl::ins;
    // idUsed indexes two lists that may differ in length, so it is checked against both before
    // either is read.
    if (!wc || !wc->changeWeaponDone || wc->idUsed < 0 || wc->idUsed >= static_cast<int>(wc->weaponsObject.size()) ||
        wc->idUsed >= static_cast<int>(wc->bullets.size()) || wc->bullets[wc->idUsed] < 1)
        return nullptr;
    platform::GameObject* held = wc->weaponsObject[wc->idUsed];
    auto* launcher = held && held->activeInHierarchy() ? held->GetComponent<RocketWeapon>() : nullptr;
    return launcher && launcher->grenade && launcher->direction ? launcher : nullptr;
}

} // namespace

GrenadeArc::Flight GrenadeArc::Predict(vec3 from, vec3 velocity, vec3 gravity) {
    Flight f;
    f.points.push_back(from);
    // A 5 s life gives 250 steps; a flight that meets nothing ends there with `lands` false and 63
    // points, the launch included.
    const int steps = static_cast<int>(Rocket::kLifetime / kStep);
    vec3 p = from;
    vec3 v = velocity;
    for (int k = 1; k <= steps; ++k) {
        v += gravity * kStep;
        const vec3 next = p + v * kStep;
        const vec3 step = next - p;
        const float length = glm::length(step);
        platform::RaycastHit hit;
        // The length test avoids dividing by zero. The cast reaches past the step by the fuse
        // distance, and its hit becomes the last point whatever the dot spacing.
        if (length > 0 && platform::Physics::SphereCast(p, kLookAheadRadius, step / length, hit,
                                                        length + Rocket::kFuseDistance)) {
            f.landing = hit.point;
            f.lands = true;
            f.points.push_back(hit.point);
            return f;
        }
        p = next;
        if (k % kDotSteps == 0) f.points.push_back(p);
    }
    return f;
}

void GrenadeArc::LateUpdate() {
    RocketWeapon* launcher = Data::ins && Data::ins->ingame && !Data::ins->victory && !Data::ins->defeat && camera
                                 ? GrenadeInHand()
                                 : nullptr;
    if (!launcher) return Hide();
    flight_ = Predict(launcher->direction->transform.position(), launcher->LaunchDirection() * launcher->speed,
                      platform::Physics::gravity());
    const Flight& f = flight_;
    // The dots spread over the whole flight, the first one a little out of the barrel.
    const size_t n = f.points.size();
    for (size_t i = 0; i < dots.size(); ++i) {
        // With 63 points and 10 dots, dots 0, 1 and 9 take points 1, 7 and 55. In a short flight
        // several dots share a point.
        const size_t at = n < 2 ? 0 : 1 + (i * (n - 2)) / std::max<size_t>(1, dots.size());
        const vec3 screen = camera->WorldToScreenPoint(f.points[std::min(at, n - 1)]);
        // Points behind the camera or almost at it have no useful place on the screen, so their
        // dots are hidden.
        const bool shown = n >= 2 && screen.z > 0.5f;
        Show(dots[i], shown);
        if (shown) dots[i]->gameObject()->GetComponent<platform::RectTransform>()->SetCanvasPixelPosition(platform::vec2(screen));
    }
    const vec3 spot = camera->WorldToScreenPoint(f.landing);
    // `landing` means something only when `lands` is set; otherwise the projected spot is ignored.
    const bool marked = f.lands && spot.z > 0.5f;
    Show(mark, marked);
    if (marked) mark->gameObject()->GetComponent<platform::RectTransform>()->SetCanvasPixelPosition(platform::vec2(spot));
}

void GrenadeArc::Hide() {
    flight_.points.clear();
    flight_.lands = false;
    Show(mark, false);
    for (auto* d : dots) Show(d, false);
}

void GrenadeArc::RemapReferences(const platform::CloneMap& map) {
    mark = map.Remap(mark);
    for (auto& d : dots) d = map.Remap(d);
    camera = map.Remap(camera);
}

void GrenadeArc::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("mark", mark).Need("dots", dots).Need("camera", camera);
}
