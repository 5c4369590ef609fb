// The three scenes the game runs through: "Splash" (the first scene, with the start-up
// sequencer and the services bridges), "Loading" (hands over to "Game") and "Game".
#pragma once
#include "core/AudioControl.h"
#include "core/Data.h"
#include "player/PlayerRig.h"
#include "voxel/AutoCreateMap.h"
#include "voxel/VoxelsPushOut.h"

namespace platform {
class Scene;
}

namespace game {

/// What the scene builders need from start-up: scene data already read and checked, so that
/// a bad file stops the program before any scene exists.
struct SceneSetup {
    Data tuning;
    AudioControl audio;
    AutoCreateMap arena;
    PushOutTuning pushOut;
    PlayerSetup player;
};

/// Registers "Splash", "Loading" and "Game" with `scene`. `setup` must outlive the scene.
void RegisterScenes(platform::Scene& scene, const SceneSetup& setup);

/// The name of the first scene.
inline constexpr const char* kFirstScene = "Splash";

} // namespace game
