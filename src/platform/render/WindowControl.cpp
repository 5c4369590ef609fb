#include "platform/render/WindowControl.h"

#include "platform/core/Engine.h"
#include "platform/render/Window.h"

namespace platform {
namespace {
struct State {
    WindowSettings requested;
    bool pausedByFocus = false;
};
State& S() {
    static State s;
    return s;
}

/// Paused by a focus loss and still paused: whoever resumed the engine since (a test on a
/// display without a window manager, where focus changes stray) has the last word.
bool PausedNow() {
    const Engine* engine = Engine::Get();
    return S().pausedByFocus && engine && engine->paused();
}

void Resume() {
    if (!S().pausedByFocus) return;
    S().pausedByFocus = false;
    if (Engine* engine = Engine::Get(); engine && engine->paused()) engine->SetPaused(false);
}
} // namespace

void WindowControl::Request(const WindowSettings& settings) {
    S().requested = settings;
    if (!settings.pauseOnFocusLoss) Resume();
    if (Window* window = Window::current()) window->Apply(settings);
}

const WindowSettings& WindowControl::requested() { return S().requested; }
bool WindowControl::windowOpen() { return Window::current() != nullptr; }
void WindowControl::FullscreenChanged(bool fullscreen) { S().requested.fullscreen = fullscreen; }

void WindowControl::WindowResized(int width, int height) {
    if (width <= 0 || height <= 0) return;
    S().requested.width = width;
    S().requested.height = height;
}

void WindowControl::FocusChanged(bool focused) {
    Engine* engine = Engine::Get();
    if (focused) {
        S().pausedByFocus = false;
        if (engine) engine->SetPaused(false);
        return;
    }
    if (!S().requested.pauseOnFocusLoss || !engine) return;
    S().pausedByFocus = true;
    engine->SetPaused(true);
}

bool WindowControl::pausedByFocus() { return PausedNow(); }

void WindowControl::Reset() { S() = State{}; }

} // namespace platform
