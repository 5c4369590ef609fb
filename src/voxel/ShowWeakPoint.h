// The weak-point markers shown over a boss's vital parts for the first seconds of a fight.
#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace platform {
class GameObject;
class Transform;
} // namespace platform

class ShowWeakPoint : public platform::Behaviour<ShowWeakPoint> {
  public:
    /// Marker slots; a marker is shown while its object is active (not owned).
    std::vector<platform::GameObject*> weak;
    /// For each slot, the point of the boss its marker follows (not owned).
    std::vector<platform::Transform*> target;

    /// Seconds from InactiveAllDelay() until every marker hides.
    static constexpr double kShowSeconds = 10.0;

    static inline ShowWeakPoint* ins = nullptr;

    /// Pins slot `id` to `point` and shows it. A slot beyond the markers does nothing.
    void Show(int id, platform::Transform* point);
    /// Cancels every pending delayed hide and hides every marker now.
    void InactiveAll();
    /// Hides every marker kShowSeconds from now.
    void InactiveAllDelay();
    /// Markers shown now.
    int ShownCount() const;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;

  private:
    platform::Routine DelayInactiveAll();
};
