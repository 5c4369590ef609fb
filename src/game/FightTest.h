// The fight test scene that `--fight-test NAME` opens: the whole game scene (arena, player rig,
// every manager) with one monster of the roster set up as the boss of a level and the level
// started as the level list starts it. A spectator camera frames the boss from the player's
// side. A test gunner can aim the player at the boss's parts and hold the fire button, and the
// scene can write a picture of the monster idle beside one of it shot apart.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace platform {
class CommandLine;
class GameObject;
class Renderer;
class Scene;
} // namespace platform
class SetupVoxels;

namespace game {

struct FightTestOptions {
    /// A roster name; empty: the boss that the level data gives the level.
    std::string monster;
    /// Level index (0-based); -1: the first level whose boss is `monster` (else 0).
    int level = -1;
    /// Game seconds the gunner holds fire from the fight's start; 0 never, negative until the
    /// boss dies.
    double fireSeconds = 0;
    /// When set: the PNG of the idle view beside the shot-apart view, then the program ends.
    std::string picture;

    /// The levels --level may name (a tuning file with fewer is checked when the fight starts).
    static constexpr int kMaxLevel = 30;

    /// Reads --fight-test NAME, --level N (1-based, as shown), --fire SECONDS|all and
    /// --fight-picture PATH. False after one error line; `exitCode` is then 2.
    static bool Parse(const platform::CommandLine& flags, FightTestOptions& out, int& exitCode);
};

/// Aims the player's camera at the boss's body (lobbing grenades) and holds the first fire
/// button through the pad's trigger, the way the fight screen's input reaches the weapons.
class FightTestGunner : public platform::Behaviour<FightTestGunner> {
  public:
    /// Seconds between two choices of the target part.
    static constexpr double kRetargetSeconds = 0.25;

    /// Game time at which the gunner lets go; negative: never.
    double stopAt = -1;
    /// Firing now.
    bool firing() const { return firing_; }
    /// The part aimed at, null between targets.
    const SetupVoxels* target() const { return target_; }

    void Update() override;
    void OnDisable() override;

  private:
    void Retarget(platform::GameObject& boss);
    void Hold(bool on);
    /// Radians above the horizon to aim for a target `rise` up and `flat` away: straight at
    /// it, or for a falling grenade on the arc that lands on it.
    float Elevation(float rise, float flat) const;

    bool firing_ = false;
    SetupVoxels* target_ = nullptr;
    platform::vec3 targetLocal_{0.0f};
    double nextRetarget_ = 0;
};

/// Starts the level once the game scene exists, keeps the spectator camera on the boss and
/// takes the pictures. Lives on a persistent object, so it survives the load of "Game".
class FightTest : public platform::Behaviour<FightTest> {
  public:
    /// Game seconds after the level's start at which the idle view is taken.
    static constexpr double kIdlePictureAt = 0.6;
    /// Degrees the spectator stands round the boss from the line to the player.
    static constexpr float kViewTurn = 35.0f;
    /// Frames with the body drawn and framed before the idle view is taken.
    static constexpr int kFramedFramesBeforePicture = 3;
    /// Game seconds of fire before the shot-apart view when the options name none.
    static constexpr double kPictureFireSeconds = 6;

    FightTestOptions options;
    platform::Renderer* renderer = nullptr;
    FightTestGunner* gunner = nullptr;
    platform::GameObject* spectator = nullptr;

    /// Game time at which the level was started; negative before.
    double startedAt() const { return startedAt_; }
    /// Game time of the victory or the defeat; negative while the fight lasts.
    double endedAt() const { return endedAt_; }
    /// The level's boss once the level is started.
    platform::GameObject* boss() const { return boss_; }

    /// Builds the persistent test objects into `scene` and asks for "Game". Returns 0, or 2
    /// after one error line for an unknown monster or level.
    static int Build(platform::Scene& scene, platform::Renderer* renderer, FightTestOptions options);

    void Update() override;
    void LateUpdate() override;

  private:
    void StartLevel();
    /// Closes the panels that the game scene's start opens over the home screen.
    void CloseHomePanels();
    void TakePictures();
    bool ComposePicture() const;
    /// Measures the drawn body for the spectator; false while nothing is drawn.
    bool Frame();

    double startedAt_ = -1;
    double endedAt_ = -1;
    platform::GameObject* boss_ = nullptr;
    int picturesAsked_ = 0;
    int picturesBefore_ = 0;
    double idleAt_ = 0;
    int framedFrames_ = 0;
    /// The middle of the drawn body relative to the boss root, and the radius around it.
    platform::vec3 frameCentre_{0.0f};
    float frameReach_ = 0;
};

} // namespace game
