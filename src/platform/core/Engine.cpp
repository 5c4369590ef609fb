/*
 * Advances the clock and drives the scene through one frame at a time. Run polls the backend, runs
 * a frame and presents it until something asks to stop, then sends the quit hooks.
 */
#include "platform/core/Engine.h"

#include "platform/core/Time.h"

#include <algorithm>

namespace platform {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(Scene& scene) : scene_(scene) {
    // Remembers the engine it replaces so that nested engines can hand back on destruction.
    previous_ = g_engine;
    g_engine = this;
}

Engine::~Engine() {
    if (g_engine == this) g_engine = previous_;
}

Engine* Engine::Get() { return g_engine; }

void Engine::RunFrame(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    Time::frameCount++;
    Time::unscaledDeltaTime = static_cast<float>(realSeconds);
    Time::unscaledTime += realSeconds;
    // The cap comes before the scale: with a maximum of 0.1 and scale 0.5, a one-second stall
    // advances game time by 0.05.
    double dt = std::min(realSeconds, static_cast<double>(Time::maximumDeltaTime)) * Time::timeScale;
    Time::time += dt;

    onBeforeFrame.Invoke();

    accumulator_ += dt;
    const double step = Time::fixedDeltaTime;
    // With step 0.02, a dt of 0.05 runs two steps and carries 0.01 over. The tolerance stops
    // rounding error from postponing a due step.
    while (accumulator_ >= step - 1e-9) {
        accumulator_ -= step;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        scene_.RunFixedUpdate();
        onPhysicsStep.Invoke();
        Time::inFixedStep = false;
    }

    // Restores the frame's delta after the fixed steps overwrote it.
    Time::deltaTime = static_cast<float>(dt);
    scene_.RunUpdate();
    scene_.RunRoutines();
    scene_.RunLateUpdate();
    onRender.Invoke();
    scene_.EndFrame();
    onEndOfFrame.Invoke();
}

int64_t Engine::Run(Backend& b, int64_t maxFrames) {
    backend = &b;
    int64_t frames = 0;
    while (!quitRequested_ && (maxFrames <= 0 || frames < maxFrames)) {
        if (!b.PollEvents()) break;
        RunFrame(b.FrameSeconds());
        b.Present();
        ++frames;
    }
    SendQuit();
    return frames;
}

void Engine::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    scene_.SendApplicationPause(paused);
    onPause.Invoke(paused);
}

void Engine::SendQuit() {
    if (quitSent_) return;
    // Set before the handlers run, so a nested call returns at once.
    quitSent_ = true;
    scene_.SendApplicationQuit();
    onQuit.Invoke();
}

} // namespace platform
