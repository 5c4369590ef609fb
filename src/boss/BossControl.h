// The boss's behaviour in a fight: turns its body towards the player and, each time its random
// cooldown has run out and it faces the player, uses one of its skills (straight or homing
// projectiles, fire breath). Its object is the boss's root; the root's first child is the model
// root, whose local scale sizes every voxel and fragment thrown off the body.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
struct ParticleSettings;
class Animator;
class GameObject;
class Transform;
} // namespace platform
class BossHealthbar;

class BossControl : public platform::Behaviour<BossControl> {
  public:
    /// One skill of the boss.
    struct Skill {
        /// 0, 1, 2: projectiles from pool row `id`; 3: fire breath.
        int id = 0;
        /// Animation state played when the skill starts.
        std::string anim;
        /// Launch point; for kind 3 the fire emitter, whose first child holds the flames (not owned).
        platform::Transform* pos = nullptr;
        /// Kinds 0 to 2: seconds from the animation's start to the launch. Kind 3: breath length.
        float delay = 0;
    };

    std::vector<Skill> skill;
    platform::Animator* anim = nullptr;
    /// State played whenever a cooldown ends.
    std::string moveAnim;
    /// The cooldown has ended: the body turns and may use a skill.
    bool canAttack = false;
    /// The part of the boss that turns towards the player (not owned).
    platform::GameObject* body = nullptr;
    /// Layers the fire breath tests.
    platform::LayerMask playerLayer = platform::Layers::Mask(platform::Layers::Player);
    /// A fire breath is in progress.
    bool spitFire = false;
    /// Bounds of the random cooldown, seconds; read from the level's tuning at every activation.
    std::array<float, 2> attackRate{0.0f, 0.0f};
    BossHealthbar* bossHealthbar = nullptr;

    /// Sound slots: launch of kinds 0 and 1, launch of kind 2, the fire-breath loop.
    static constexpr int kLaunchSound = 19;
    static constexpr int kHeavyLaunchSound = 22;
    static constexpr int kFireSound = 23;
    /// Largest radius of the fire breath's sweep, and seconds between its checks.
    static constexpr float kFireRadius = 10.0f;
    static constexpr double kFireCheckInterval = 0.02;
    /// From this level index on, the cooldowns shrink once per activation.
    static constexpr int kFirstShrinkingLevel = 5;
    static constexpr double kShrinkDelay = 20.0;
    static constexpr float kShrinkFactor = 0.9f;

    /// The body's setup for play, then the animation runs.
    void SetupToPlay();
    /// Stops the animation, every skill, the cooldown and the fire breath.
    void Die();
    /// Leaving the level: everything stops and the boss object is deactivated.
    void InActiveThis();

    /// The space the flames of `flames` can fill, ahead of their emitter: a sphere of `radius`
    /// swept `distance` along its forward, so that nothing beyond the flames' reach is burnt.
    struct FireReach {
        float radius = 0;
        float distance = 0;
    };
    static FireReach ReachOf(const platform::ParticleSettings& flames);

    void Skill_0();
    void Skill_1();
    void Skill_2();
    void Skill_3();

    void OnEnable() override;
    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    /// Outside a fight (home, after a lost or won fight): the body turned back to how the
    /// model stands, facing the home view, and every layer in its idle state.
    void RestPose();
    /// The level's cooldown bounds, before any shrinking.
    void ReadAttackRate();
    /// The first entry of kind `kind` (or 0), after playing its state and starting its step.
    void StartSkill(int kind);
    void DeactivateEmitters();
    platform::Routine CooldownSkill();
    platform::Routine AttackRateReduced();
    platform::Routine DelaySkill0(size_t index) { return DelayProjectile(0, index); }
    platform::Routine DelaySkill1(size_t index) { return DelayProjectile(1, index); }
    platform::Routine DelaySkill2(size_t index) { return DelayProjectile(2, index); }
    platform::Routine DelayProjectile(int kind, size_t index);
    platform::Routine DelaySkill3(size_t index);
    platform::Routine CheckHitDamagePlayer(size_t index);

    std::vector<platform::RaycastHit> fireHits_;
    /// The body's turn before its first fight.
    platform::quat restRotation_{1, 0, 0, 0};
    bool restKnown_ = false;
};
