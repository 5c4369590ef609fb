// Everything a running game holds, set up from the command line in start-up order: the data
// folder and log, the checked scene data, the settings store, the engine with its hooks
// (physics, renderer, interface, audio, services) and the registered scenes. The program, the
// bot and the benchmarks all start the game through it, so they run the same game.
#pragma once
#include "game/Scenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

#include <memory>

namespace platform {
class CommandLine;
}
class ServiceHub;

namespace game {

class GameRuntime {
  public:
    /// Null after an error line (bad flag, data folder, scene data or services); `exitCode`
    /// then holds the process exit code (2 for a bad flag, else 1).
    static std::unique_ptr<GameRuntime> Create(const platform::CommandLine& flags, int& exitCode);
    ~GameRuntime(); // sends quit, closes the audio and the settings store

    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    bool headless() const { return headless_; }
    platform::Scene& scene() { return scene_; }
    platform::Engine& engine() { return engine_; }
    platform::Renderer& renderer() { return renderer_; }

  private:
    GameRuntime() = default;

    bool headless_ = false;
    SceneSetup setup_;
    platform::Scene scene_;
    platform::Engine engine_{scene_};
    platform::Renderer renderer_;
    std::unique_ptr<ServiceHub> services_;
};

} // namespace game
