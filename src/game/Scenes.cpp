#include "game/Scenes.h"

#include "core/GameLoaderStart.h"
#include "core/Loading.h"
#include "core/StartGameLoading.h"
#include "platform/core/Scene.h"
#include "platform/render/TestScene.h"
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

void BuildGame(platform::Scene& scene, const SceneSetup& setup) {
    // Data first: its first-run values must precede every other component's reads.
    scene.CreateObject("Data")->AddComponent<Data>(setup.tuning);
    scene.CreateObject("AudioControl")->AddComponent<AudioControl>(setup.audio);
    scene.CreateObject("Loading")->AddComponent<Loading>();
    // The renderer's sample stage stands in for the arena and the home screen until they exist.
    platform::BuildTestScene(scene);
}

} // namespace

void RegisterScenes(platform::Scene& scene, const SceneSetup& setup) {
    scene.RegisterScene("Splash", BuildSplash);
    scene.RegisterScene("Loading", BuildLoading);
    scene.RegisterScene("Game", [&setup](platform::Scene& s) { BuildGame(s, setup); });
}

} // namespace game
