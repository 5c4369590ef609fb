// A boss's health and body parts: prepares the parts as voxel bodies, sets them up for play,
// turns destroyed voxels into lost health, cuts out the parts that hang from a cut part, and
// runs the boss's death and, timeCutout seconds later, the burst of its body.
#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace platform {
class GameObject;
class MeshRenderer;
} // namespace platform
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
    /// The body has burst. Cleared by SetupToPlay(), so a replayed boss bursts again.
    bool dead = false;
    /// Damage units that empty the health bar. Must be above 0.
    int sumVoxels = 0;
    /// The model's skin, whose material every part is drawn with (not owned).
    platform::MeshRenderer* skinMesh = nullptr;
    /// Body parts, each carrying a SetupVoxels; the index is the part's id (not owned).
    std::vector<platform::GameObject*> parts;
    std::vector<bool> killAll;
    std::vector<ChildParts> childs;
    std::vector<DirectionCheck> direction;
    BossControl* bossControl = nullptr;

    /// Sound slots: the body's burst, and the fire-breath loop it silences.
    static constexpr int kBurstSound = 30;
    static constexpr int kFireSound = 23;
    /// Seconds from SetupToPlay() until every part is set up for play.
    static constexpr double kCombineAllDelay = 0.04;
    /// Daily mission ids this reports to.
    static constexpr int kKillQuest = 1;
    static constexpr int kDamageQuest = 2;

    /// Preparation, a tool step: a fresh SetupVoxels on every part, filled from the tables
    /// above and prepared. Sets sumVoxels to 0; the model's author enters it afterwards.
    void SetupParts();
    /// Entering a fight: the parts are set up for play shortly after, the vital parts get their
    /// markers during a level, and the health bar takes this boss.
    void SetupToPlay();
    /// Every part set up for play, in order.
    void CombinerAll();
    /// Lowers the health bar by amount / sumVoxels.
    void ChangeHealth(int amount);
    /// Between these two, ChangeHealth sums its amounts and the release reports the sum once:
    /// one cut (its thrown voxels and every part cut out with it) is one report, not one
    /// mission save per part.
    void HoldHealthReports();
    void ReleaseHealthReports();
    /// The boss's death: the victory flag, the emptied bar and, timeCutout seconds later, the
    /// burst of the body. Only the first call of a fight (victory not yet set) does anything.
    /// While the player lies dead it waits: a revive lets it happen then, any other way out of
    /// the defeat (its count running out, restart, home) drops it, so no victory opens over it.
    void Die();
    /// Cuts out every child part of part `id` that is not already flying (layer 11).
    void CutoutChildParts(int id);
    /// Whether shots at what is still drawn could empty the bar: the health left is no more
    /// than every drawn voxel would take off if shot. A cut that makes a finishable boss
    /// unfinishable kills it, so that a body whose hittable parts flew off does not stay up.
    bool Finishable() const;

    void RemapReferences(const platform::CloneMap& map) override;
    /// A boss released off screen leaves the health bar pointing at nothing.
    void OnDestroy() override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine DelayCombinerAll();
    bool holdingReports_ = false;
    int heldDamage_ = 0;
    platform::Routine DelayDie();
    platform::Routine DieAfterRevive();
    bool deathWaits_ = false;

    /// Parts cut out since the last setup for play (not owned).
    std::vector<const platform::GameObject*> cutOut_;
};
