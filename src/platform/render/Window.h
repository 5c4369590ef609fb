// The desktop backend of the frame loop: an SDL2 window with an OpenGL 3.3 core context
// (libepoxy), vsync, resizing, F11 fullscreen, F12 screenshots, high-DPI drawable size, focus
// changes as pause/resume, and frame pacing to Engine::targetFrameRate when vsync is off.
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class GlDevice;
class Renderer;

class Window : public Backend {
  public:
    struct Options {
        std::string title = "Cube Slayer";
        int width = 1280; // window points
        int height = 720;
        bool fullscreen = false;
        bool vsync = true;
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

    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    /// Swap interval 1 took effect.
    bool vsync() const { return vsync_; }
    /// Drawable pixels per window point (2 on a typical high-DPI screen).
    float pixelScale() const;
    SDL_Window* sdlWindow() const { return window_; }

  private:
    Window() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<GlDevice> device_;
    Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    uint64_t lastCounter_ = 0;
    double nextFrameDue_ = 0; // seconds on the performance counter
};

} // namespace platform
