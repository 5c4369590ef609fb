// The bot in a fight, playing through the fight screen only: a finger held on the look pad
// turns the view (the pad works like a touch pad) and keeps automatic fire going, lifting it
// fires a launcher; a second finger on the move pad walks; taps on the slot, heal and shield
// buttons switch weapons and buy help. It aims at the boss's vital parts first (the slice
// nearest to being shot through), then at its biggest part, and at mini-bosses that come
// close; it steps aside from boss projectiles heading its way.
#pragma once
#include "bot/BotRandom.h"
#include "bot/Touch.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {
class Button;
class GameObject;
class Joystick;
class Scene;
class Transform;
} // namespace platform
class SetupVoxels;

namespace bot {

/// Sustained damage of weapon `id`: the volume its shots clear per second of firing. Pellets
/// of a shotgun count half (they spread); launchers lose some to their slow projectiles.
float WeaponScore(int id, float radiusHit, float fireRate, int pellets);

/// What the pilot did and saw in one fight.
struct FightCounters {
    int weaponSwitches = 0;
    int heals = 0;
    int shields = 0;
    int dodges = 0;
    /// Distinct cuts seen before the boss died: a part's cut decision at one slice.
    int cuts = 0;
};

class FightPilot {
  public:
    /// How the pilot plays; the soak lowers `survive` so the bot dies now and then.
    struct Style {
        /// Buy heal and shield when they are due.
        bool survive = true;
        /// Step aside from projectiles.
        bool dodge = true;
        /// Aim at the boss; off, the bot looks at the sky and lets itself be beaten.
        bool fight = true;
        /// A person's limits (--person): it sees a target and a projectile a reaction time
        /// late, turns no faster than a hand does, its aim wobbles more the faster it turns,
        /// and it goes for mini-bosses and steps aside from projectiles only once they are
        /// on the screen.
        bool person = false;
    };

    /// A new fight is on screen: forgets the last one's fingers and targets.
    void Begin(platform::Scene& scene, Style style);
    /// One frame of play, queued for the next frame. Call while the fight screen is up.
    void Step();
    /// Changes how the rest of the fight is played.
    void SetStyle(Style style) { style_ = style; }
    const Style& style() const { return style_; }
    /// Lifts every finger (the fight is over or the screen left).
    void End();
    /// Looks for new cuts; Step does it too, call it once more in the frame the fight ends.
    void CountCuts();

    const FightCounters& counters() const { return counters_; }
    /// Present voxels of the boss's parts now.
    int PresentBossVoxels() const;
    /// The boss of the fight (not owned), or nullptr.
    platform::GameObject* boss() const { return boss_; }

  private:
    BotRandom random_; // never the game's stream: a replay does not run the bot
    struct Target {
        platform::Transform* voxel = nullptr; // a voxel of the boss or a mini-boss (not owned)
        platform::Transform* mover = nullptr; // a mini-boss's root when it is the target
        bool vital = false;
    };

    // --- Perception ---
    void ChooseTarget();
    bool ChooseMiniBoss();
    /// A present voxel of `part`, the one a shot from the eye reaches first where possible.
    platform::Transform* PickVoxel(const SetupVoxels& part) const;
    /// A shot of the weapon in hand at `voxel` meets the boss: the line from the eye reaches
    /// that part first, and the shot's sphere does not graze the arena (the ground, a
    /// decoration) on its way, which stops it short of voxels lying low on the ground.
    bool Reachable(const platform::Transform* voxel) const;

    // --- Hands ---
    void Look(platform::vec3 point);
    /// Places the look finger at handle offset `h` (pad radii, y up) from its press point.
    void PlaceLookFinger(platform::vec2 h);
    void FireLauncherWhenAimed(float errorDegrees);
    void Walk();
    void SwitchWeapon();
    void BuyHelp();

    platform::Scene* scene_ = nullptr;
    Style style_;
    platform::GameObject* boss_ = nullptr;
    Target target_;
    /// No part of the boss could be reached from here: walk in close, where shots come down
    /// steeply enough to clear what lies low.
    bool closeIn_ = false;
    double nextChoice_ = 0;
    double lastSwitch_ = -100;
    double lastHelp_ = -100;
    int lastWeapon_ = -1;

    Finger look_{kLookFinger};
    Finger move_{kMoveFinger};
    /// The look handle's offset from the press point, in pad radii (y up).
    platform::vec2 handle_{0.0f};
    bool lookOutside_ = false; // the handle has left the dead zone in this stroke
    int launcherHeldFrames_ = 0;
    /// Frames the look finger stays up after a launcher shot.
    int liftedFrames_ = 0;

    /// Projectile positions of the last frame, to estimate their velocity.
    struct Seen {
        const platform::GameObject* ball;
        platform::vec3 position;
    };
    std::vector<Seen> seen_;
    std::vector<Seen> seenNext_;
    platform::vec2 dodgeDirection_{0.0f};
    double dodgeUntil_ = 0;
    /// A person's dodge starts a reaction time after the threat was seen.
    double dodgeFrom_ = 0;
    /// What a person saw of its target, newest last: the aim follows it a reaction time late.
    struct Sight {
        double time;
        platform::vec3 point;
    };
    std::vector<Sight> sights_;
    /// The point a person aims at now: where the target was a reaction time ago; false until
    /// the fight has lasted that long.
    bool SeenPoint(platform::vec3 now, platform::vec3& out);
    /// A normal draw (Box-Muller) from the bot's own stream.
    float Gaussian();
    bool threatNear_ = false;

    /// Per boss part, the slice index of the last cut counted (-1: none).
    std::vector<int> countedCut_;
    FightCounters counters_;
    platform::Button* heal_ = nullptr;
    platform::Button* shield_ = nullptr;
};

} // namespace bot
