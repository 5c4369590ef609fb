// A boss's health and body parts: turns destroyed voxels into lost health, cuts out the parts
// that hang from a cut part, and runs the boss's death and the burst of its body.
#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace platform {
class GameObject;
}
class BossControl;

class BossHealthbar : public platform::Behaviour<BossHealthbar> {
  public:
    /// The side of a part where its slice 0 lies, the side where it joins the body.
    enum DirectionCheck { x_left = 0, x_right = 1, y_up = 2, y_down = 3, z_forward = 4, z_back = 5 };
    /// The parts that hang from one part and are cut out with it.
    struct ChildParts {
        std::vector<platform::GameObject*> child; // not owned
    };

    /// Edge of the boss's voxels; also the collider edge of its flying voxels.
    float voxelsSize = 0;
    /// The body has burst; set once by the death sequence.
    bool dead = false;
    /// Damage units that empty the health bar. Must be above 0.
    int sumVoxels = 0;
    /// Body parts, each carrying a SetupVoxels; the index is the part's id (not owned).
    std::vector<platform::GameObject*> parts;
    std::vector<bool> killAll;
    std::vector<ChildParts> childs;
    std::vector<DirectionCheck> direction;
    BossControl* bossControl = nullptr;

    /// Lowers the health bar by amount / sumVoxels.
    void ChangeHealth(int amount);
    /// The boss's death: the victory flag, the emptied bar and, timeCutout seconds later, the
    /// burst of the body. Only the first call of a fight (victory not yet set) does anything.
    void Die();
    /// Cuts out every child part of part `id` that is not already flying (layer 11).
    void CutoutChildParts(int id);

    void RemapReferences(const platform::CloneMap& map) override;

  private:
    platform::Routine DelayDie();
};
