/*
 * Runs two passes over the markers each frame. The first projects every pinned point of an active
 * marker to the screen and finds the smallest player distance among those in front of the camera;
 * the second turns that distance into each marker's scale and opacity, so it has to come after.
 * Start() fills empty slots before they can be shown, and Show() activates them one at a time.
 */
#include "voxel/ShowWeakPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerControl.h"

#include <algorithm>

void ShowWeakPoint::Show(int id, platform::Transform* point) {
    if (id < 0 || static_cast<size_t>(id) >= weak.size() || !weak[static_cast<size_t>(id)]) return;
    const auto i = static_cast<size_t>(id);
    // Show() may run before Start() has sized `target`, so the list grows here before it is
    // indexed.
    if (target.size() < weak.size()) target.resize(weak.size(), nullptr);
    target[i] = point;
    weak[i]->SetActive(true);
}

void ShowWeakPoint::InactiveAll() {
    // Without this, a delayed hide begun for earlier markers would also hide ones shown since.
    StopAllRoutines();
    for (platform::GameObject* marker : weak)
        if (marker) marker->SetActive(false);
}

void ShowWeakPoint::InactiveAllDelay() {
    StartRoutine(DelayInactiveAll());
}

platform::Routine ShowWeakPoint::DelayInactiveAll() {
    co_await platform::Wait(kShowSeconds);
    InactiveAll();
}

int ShowWeakPoint::ShownCount() const {
    int n = 0;
    for (const platform::GameObject* marker : weak)
        n += marker && marker->activeSelf() ? 1 : 0;
    return n;
}

float ShowWeakPoint::Emphasis(float nearest, float distance) {
    // Avoids dividing by zero when the player stands on the point. Otherwise, with the nearest at
    // 10 and this one at 20, the ratio 0.5 gives 0.125.
    if (distance <= 0) return 1;
    const float r = nearest / distance;
    return r * r * r;
}

float ShowWeakPoint::DistanceToPlayer(size_t slot) const {
    // With no player every distance is equal, so each marker ahead of the camera gets full
    // emphasis.
    if (!PlayerControl::ins) return kFarthest;
    return glm::distance(target[slot]->position(), PlayerControl::ins->transform()->position());
}

void ShowWeakPoint::Update() {
    platform::Camera* cam = platform::Camera::main();
    float nearest = kFarthest;
    bool any = false;
    ahead_.assign(weak.size(), false);
    for (size_t i = 0; i < weak.size(); ++i) {
        platform::GameObject* marker = weak[i];
        if (!marker || !marker->activeSelf() || i >= target.size() || !target[i]) continue;
        bool ahead = true;
        if (cam) {
            const platform::vec3 screen = cam->WorldToScreenPoint(target[i]->position());
            // A point behind the camera projects mirrored onto the screen: it gets no marker.
            ahead = screen.z > 0.0f;
            // An interface marker is laid out by its rectangle, in the window's pixels.
            if (auto* rect = marker->GetComponent<platform::RectTransform>()) {
                rect->SetCanvasPixelPosition(platform::vec2(screen));
                const platform::vec3 at = marker->transform.localPosition();
                // The depth goes in separately, after the pixel placement, so that the x and y
                // read back are the new ones.
                marker->transform.SetLocalPosition({at.x, at.y, screen.z});
            } else {
                marker->transform.SetPosition(screen);
            }
        }
        ahead_[i] = ahead;
        // A point behind the camera must not set `nearest`, or it would shrink the markers that
        // can be seen.
        if (!ahead) continue;
        // World units on both sides, so the emphasis is the same at every window size.
        nearest = std::min(nearest, DistanceToPlayer(i));
        any = true;
    }
    for (size_t i = 0; i < weak.size(); ++i) {
        platform::GameObject* marker = weak[i];
        if (!marker || !marker->activeSelf() || i >= target.size() || !target[i]) continue;
        // Scale 0 hides the marker but leaves its object active, so it still counts as shown and
        // returns once its point is ahead again.
        const float s = any && ahead_[i] ? Emphasis(nearest, DistanceToPlayer(i)) : 0.0f;
        if (!marker->children().empty())
            if (auto* image = marker->children()[0]->GetComponent<platform::Graphic>()) image->SetAlpha(s);
        marker->transform.SetLocalScale(platform::vec3(s));
    }
}

void ShowWeakPoint::Start() {
    if (weak.empty() || !weak[0]) return;
    for (size_t i = 1; i < weak.size(); ++i) {
        if (weak[i]) continue;
        weak[i] = scene()->Instantiate(*weak[0], transform());
        weak[i]->SetActive(false);
    }
    if (target.size() < weak.size()) target.resize(weak.size(), nullptr);
}

void ShowWeakPoint::Awake() {
    ins = this;
}

void ShowWeakPoint::OnDestroy() {
    // A newer instance may have taken over `ins`; destroying the older one must not clear it.
    if (ins == this) ins = nullptr;
}

void ShowWeakPoint::RemapReferences(const platform::CloneMap& map) {
    for (auto*& m : weak)
        m = map.Remap(m);
    for (auto*& t : target)
        t = map.Remap(t);
}

void ShowWeakPoint::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("weak", weak);
    refs.MayBeEmpty("target", target);
}
