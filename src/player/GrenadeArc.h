// While a grenade launcher is in hand in a fight, shows where its next grenade would go: dots
// along the falling arc and a ring on the spot it would burst, projected onto the fight
// screen, so a player can lead the drop onto a boss far away.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {
class Camera;
class UiImage;
} // namespace platform

class GrenadeArc : public platform::Behaviour<GrenadeArc> {
  public:
    /// The flight a grenade would take, as the physics steps move it.
    struct Flight {
        /// Positions every `kDotSteps` physics steps, from the launch on.
        std::vector<platform::vec3> points;
        /// Where it meets something (set when `lands`).
        platform::vec3 landing{0.0f};
        bool lands = false;
    };
    /// Physics steps between two dots of the arc.
    static constexpr int kDotSteps = 4;

    /// Ring on the landing spot and the arc's dots (not owned).
    platform::UiImage* mark = nullptr;
    std::vector<platform::UiImage*> dots;
    /// The eye that sees the fight (not owned).
    platform::Camera* camera = nullptr;

    /// Follows the projectile's own rules: the 0.02 s physics steps under `gravity` (velocity
    /// first, then position), a 0.5 look-ahead against the same layers, and its 5 s life.
    static Flight Predict(platform::vec3 from, platform::vec3 velocity, platform::vec3 gravity);

    /// The flight shown this frame (empty while nothing is shown).
    const Flight& flight() const { return flight_; }

    void LateUpdate() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void Hide();

    Flight flight_;
};
