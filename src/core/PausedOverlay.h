// "Paused" over the whole screen while the game stands still because its window lost the
// focus (or the app went to the background); gone as soon as it plays again.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
class Scene;
} // namespace platform

class PausedOverlay : public platform::Behaviour<PausedOverlay> {
  public:
    /// Over the game's panels and the save notice.
    static constexpr int kSortingOrder = 950;

    /// The shade with its label, hidden until a pause (not owned).
    platform::GameObject* overlay = nullptr;

    /// Builds the overlay on its own canvas in `scene`.
    static PausedOverlay* Create(platform::Scene& scene);

    bool showing() const;

    void OnApplicationPause(bool paused) override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;
};
