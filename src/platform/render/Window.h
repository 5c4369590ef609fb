// The desktop backend of the frame loop: an SDL2 window with an OpenGL 3.3 core context
// (libepoxy), vsync, resizing, fullscreen and screenshot keys (F11, F12 unless rebound),
// high-DPI drawable size, pausing while unfocused (WindowControl), and frame pacing to
// Engine::targetFrameRate when vsync is off. Game code changes it through WindowControl.
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/render/FramePacing.h"
#include "platform/render/WindowControl.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class GlDevice;
class Renderer;

class Window : public Backend {
  public:
    struct Options : WindowSettings {
        std::string title = "Cube Slayer";
    };

    /// Every SDL event, before the window handles its own (quit, resize, focus, F11, F12).
    /// The input module listens here.
    static inline Event<const SDL_Event&> onEvent;

    /// The open window, or nullptr with one line in `error` naming what is missing
    /// (a display, or an OpenGL 3.3 context) and suggesting --headless.
    static std::unique_ptr<Window> Open(const Options& options, std::string* error);
    ~Window() override;

    /// Draws `renderer`'s frames into this window.
    void Connect(Renderer& renderer);

    bool headless() const override { return false; }
    bool PollEvents() override;
    double FrameSeconds() override;
    void Present() override;

    /// The open window (one at a time), or nullptr.
    static Window* current() { return current_; }
    /// Fullscreen, size (while windowed), vsync; a size outside what the screen can hold
    /// is limited to it.
    void Apply(const WindowSettings& settings);

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// Window points (not drawable pixels).
    int width() const;
    int height() const;
    /// Swap interval 1 took effect.
    bool vsync() const { return vsync_; }
    /// Seconds the last Present spent in the buffer swap, and then held by the frame cap.
    double lastSwapSeconds() const { return lastSwap_; }
    double lastWaitSeconds() const { return lastWait_; }
    /// Drawable pixels per window point (2 on a typical high-DPI screen).
    float pixelScale() const;
    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    void UpdateSize();
    void SetVsync(bool on);

    static inline Window* current_ = nullptr;

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlDevice> device_;
    Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    uint64_t lastCounter_ = 0;
    FramePacing pacing_;
    double lastSwap_ = 0, lastWait_ = 0;
};

} // namespace platform
