// The weak-point markers shown over a boss's vital parts for the first seconds of a fight:
// each shown marker is pinned every frame over its point of the boss, and the one nearest the
// player is drawn fullest while the others shrink and fade with the cube of the distance ratio
// (distances in world units, so the markers look alike at every window size). A point behind
// the camera gets no marker drawn.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {
class GameObject;
class Transform;
} // namespace platform

class ShowWeakPoint : public platform::Behaviour<ShowWeakPoint> {
  public:
    /// Marker slots; a marker is shown while its object is active, and its first child holds
    /// the image that fades. Slot 0 is authored; empty slots get copies of it at start (not owned).
    std::vector<platform::GameObject*> weak;
    /// For each slot, the point of the boss its marker follows (not owned). An entry may be
    /// empty (a slot beyond the boss's vital parts): its marker stays hidden.
    std::vector<platform::Transform*> target;

    /// Seconds from InactiveAllDelay() until every marker hides.
    static constexpr double kShowSeconds = 10.0;
    /// Distances at or beyond this are all scaled against it.
    static constexpr float kFarthest = 1000.0f;

    static inline ShowWeakPoint* ins = nullptr;

    /// Pins slot `id` to `point` and shows it. A slot beyond the markers does nothing.
    void Show(int id, platform::Transform* point);
    /// Cancels every pending delayed hide and hides every marker now.
    void InactiveAll();
    /// Hides every marker kShowSeconds from now.
    void InactiveAllDelay();
    /// Markers shown now.
    int ShownCount() const;
    /// Size and opacity of a marker at `distance` when the nearest shown one is at `nearest`.
    static float Emphasis(float nearest, float distance);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine DelayInactiveAll();
    /// World distance from the marker's point of the boss to the player.
    float DistanceToPlayer(size_t slot) const;
    /// Per slot, whether the last placement found its point in front of the camera.
    std::vector<bool> ahead_;
};
