#include "game/Scenes.h"

#include "core/GameLoaderStart.h"
#include "core/Loading.h"
#include "core/StartGameLoading.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

namespace game {
namespace {

void BuildSplash(platform::Scene& scene) {
    // The bridges first: the sequencer asks them for the start-up advert after 8 s.
    scene.CreateObject("VelkoBridge")->AddComponent<VelkoBridge>();
    scene.CreateObject("IronSourceBridge")->AddComponent<IronSourceBridge>();
    scene.CreateObject("GameLoaderStart")->AddComponent<GameLoaderStart>();
}

void BuildLoading(platform::Scene& scene) { scene.CreateObject("StartGameLoading")->AddComponent<StartGameLoading>(); }

// The sun and the camera of the home view: from a player's start corner across the arena.
void BuildView(platform::Scene& scene) {
    platform::GameObject* sun = scene.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<platform::Light>()->intensity = 1.1f;

    platform::GameObject* cam = scene.CreateObject("Main Camera");
    cam->transform.localPosition = {0, 6, -28};
    cam->transform.LookAt({0, 3, 0});
    cam->AddComponent<platform::Camera>();
    cam->AddComponent<platform::PostProcessing>();
}

void BuildGame(platform::Scene& scene, const SceneSetup& setup) {
    // Data first: its first-run values must precede every other component's reads.
    scene.CreateObject("Data")->AddComponent<Data>(setup.tuning);
    scene.CreateObject("AudioControl")->AddComponent<AudioControl>(setup.audio);
    scene.CreateObject("Loading")->AddComponent<Loading>();
    scene.CreateObject("Map")->AddComponent<AutoCreateMap>(setup.arena);
    platform::GameObject* pool = scene.CreateInactive("VoxelsPushOut");
    pool->AddComponent<VoxelsPushOut>()->Configure(setup.pushOut);
    pool->SetActive(true);
    BuildPlayer(scene, setup.player);
    BuildView(scene);
}

} // namespace

void RegisterScenes(platform::Scene& scene, const SceneSetup& setup) {
    scene.RegisterScene("Splash", BuildSplash);
    scene.RegisterScene("Loading", BuildLoading);
    scene.RegisterScene("Game", [&setup](platform::Scene& s) { BuildGame(s, setup); });
}

} // namespace game
