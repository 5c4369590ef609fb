// The frame loop. One frame: input, fixed steps (each followed by the physics step),
// Update, delayed sequences, LateUpdate, render, end of frame (destruction, saves).
#pragma once
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

#include <cstdint>

namespace platform {

/// What the loop runs on: a window (render/), or nothing (headless).
class Backend {
  public:
    virtual ~Backend() = default;
    virtual bool headless() const = 0;
    /// Pumps window and input events; false once the player has closed the window.
    virtual bool PollEvents() = 0;
    /// Real seconds the coming frame stands for (a fixed value when headless).
    virtual double FrameSeconds() = 0;
    /// Draws and shows the frame.
    virtual void Present() {}
};

/// Runs frames of a fixed length and draws nothing: tests, benchmarks and the bot.
class HeadlessBackend : public Backend {
  public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}
    bool headless() const override { return true; }
    bool PollEvents() override { return true; }
    double FrameSeconds() override { return frameSeconds_; }
    void SetFrameSeconds(double s) { frameSeconds_ = s; }

  private:
    double frameSeconds_;
};

class Engine {
  public:
    explicit Engine(Scene& scene);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or nullptr outside one.
    static Engine* Get();
    Scene& scene() { return scene_; }

    /// One frame standing for `realSeconds` of real time.
    void RunFrame(double realSeconds);
    /// Frames until the backend closes, Quit() is called or `maxFrames` ran (0 = no limit).
    /// Sends the quit hooks at the end. Returns the number of frames run.
    int64_t Run(Backend& backend, int64_t maxFrames = 0);

    /// The app goes to the background (true) or comes back (false).
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// Sends OnApplicationQuit and the quit hooks once.
    void SendQuit();

    /// Frames per second the game asks for; -1 leaves it to the display.
    int targetFrameRate = -1;
    Backend* backend = nullptr;

    // Hooks for the engine modules, run in the order they were added.
    Event<> onBeforeFrame;  // input state for the new frame
    Event<> onPhysicsStep;  // after each FixedUpdate pass
    Event<> onRender;       // after LateUpdate
    Event<> onEndOfFrame;   // after destruction: the settings commit
    Event<bool> onPause;    // after the components heard OnApplicationPause
    Event<> onQuit;         // after OnApplicationQuit

  private:
    Scene& scene_;
    double accumulator_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    Engine* previous_ = nullptr;
};

} // namespace platform
