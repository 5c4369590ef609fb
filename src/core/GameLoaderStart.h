// The start-up sequencer: keeps the first scene up while the services initialise, then
// hands over to "Loading" and asks for the start-up advert. Lives for the whole run.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

class GameLoaderStart : public platform::Behaviour<GameLoaderStart> {
  public:
    static inline GameLoaderStart* instance = nullptr;
    /// Tips for a loading screen; nothing shows them yet.
    std::vector<std::string> tipPool;

    /// Seconds the first scene stays on screen.
    static constexpr double kSplashSeconds = 8;

    void Awake() override;
    void OnDestroy() override;

    platform::Routine ToMenuSceneGame();
    platform::Routine SplashToLoading();
    /// Loads `sceneName` in the background (it replaces the current scene) and ends once done.
    platform::Routine LoadYourAsyncScene(std::string sceneName);
    void LoadScene(const std::string& sceneName);
    void LoadSceneLoading() { LoadScene("Loading"); }
    void LoadSceneMenu() { LoadScene("Menu"); }
    platform::Routine LoadingToMenu();
    void MenuScene() {}
};
