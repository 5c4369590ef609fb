// The three scenes the game runs through: "Splash" (the first scene, with the start-up
// sequencer and the services bridges), "Loading" (hands over to "Game") and "Game".
#pragma once
#include "boss/BossBulletsManagement.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBossControl.h"
#include "core/AudioControl.h"
#include "core/CheckRealTimes.h"
#include "levels/LevelScreens.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "core/Data.h"
#include "player/PlayerRig.h"
#include "voxel/AutoCreateMap.h"
#include "voxel/VoxelsPushOut.h"

namespace platform {
class CommandLine;
class Scene;
} // namespace platform

namespace game {

/// What the scene builders need from start-up: scene data already read and checked, so that
/// a bad file stops the program before any scene exists.
struct SceneSetup {
    Data tuning;
    AudioControl audio;
    AutoCreateMap arena;
    PushOutTuning pushOut;
    PlayerSetup player;
    BossBulletsManagement bossBullets;
    BossHealthbarUI bossHealthbar;
    SelectLevel levels;
    MissionLevels missions;
    VictoryUI victory;
    MiniBossControl miniBosses;
    LevelScreensLayout screens;
    CheckRealTimes reminder;
};

/// Reads and checks every scene-data file into `setup` and registers the templates made from
/// stored models (arena pieces, bosses). False after one error line per problem. `flags` may
/// name other tuning (--tuning) and weapon (--weapons) files.
bool LoadSceneData(SceneSetup& setup, const platform::CommandLine& flags);

/// Registers "Splash", "Loading" and "Game" with `scene`. `setup` must outlive the scene.
void RegisterScenes(platform::Scene& scene, const SceneSetup& setup);

/// The name of the first scene.
inline constexpr const char* kFirstScene = "Splash";

} // namespace game
