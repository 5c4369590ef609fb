/*
 * Runs the start-up sequence as routines: a timed wait, the load of "Loading", then the advert
 * request if the bridge exists. The first instance survives scene changes and owns the sequence.
 */
#include "core/GameLoaderStart.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "services/VelkoBridge.h"

void GameLoaderStart::Awake() {
    if (instance && instance != this) {
        scene()->Destroy(gameObject()); // a reload of the first scene: the running sequence stays
        return;
    }
    instance = this;
    scene()->DontDestroyOnLoad(gameObject());
    StartRoutine(ToMenuSceneGame());
}

// A duplicate destroyed by Awake also arrives here, and the test keeps it from clearing the
// running instance.
void GameLoaderStart::OnDestroy() {
    if (instance == this) instance = nullptr;
}

platform::Routine GameLoaderStart::ToMenuSceneGame() {
    co_await platform::Wait(kSplashSeconds);
    co_await SplashToLoading();
}

platform::Routine GameLoaderStart::SplashToLoading() {
    co_await LoadYourAsyncScene("Loading");
    if (VelkoBridge::instance) VelkoBridge::instance->ShowAdsOnStartUp();
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
platform::Routine GameLoaderStart::LoadYourAsyncScene(std::string sceneName) {
    auto op = scene()->LoadSceneAsync(sceneName);
    while (!op->isDone) co_await platform::NextFrame();
}

void GameLoaderStart::LoadScene(const std::string& sceneName) { StartRoutine(LoadYourAsyncScene(sceneName)); }

platform::Routine GameLoaderStart::LoadingToMenu() { co_await LoadYourAsyncScene("GamePlay"); }
