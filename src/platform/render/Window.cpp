#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {
double Seconds(uint64_t counter) {
    return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}
} // namespace

std::unique_ptr<Window> Window::Open(const Options& o, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + "; run with --headless to play without a window";
        return nullptr;
    };
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
#if defined(__linux__) && !defined(__ANDROID__)
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    if (!chosenDriver && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        return fail("no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no display to open a window on (") + SDL_GetError() + ")");
    // SDL falls back to drivers that show nothing; only use them when asked for by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!chosenDriver && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail("no display to open a window on (only SDL's " + driver + " driver is available)");
    }

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!w->window_) return fail(std::string("no window could be opened (") + SDL_GetError() + ")");
    w->fullscreen_ = o.fullscreen;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    if (epoxy_gl_version() < 33)
        return fail("no OpenGL 3.3 core context (the driver offers " + std::to_string(epoxy_gl_version() / 10) +
                    "." + std::to_string(epoxy_gl_version() % 10) + ")");
    w->SetVsync(o.vsync);

    w->device_ = std::make_unique<GlDevice>();
    std::string why;
    if (!w->device_->Init(!epoxy_is_desktop_gl(), &why)) return fail("OpenGL 3.3 cannot run the renderer: " + why);
    w->UpdateSize();
    w->lastCounter_ = SDL_GetPerformanceCounter();
    WindowControl::Request(o); // remembered as what the window shows (it is not open yet, so not applied)
    current_ = w.get();
    return w;
}

Window::~Window() {
    if (current_ == this) current_ = nullptr;
    if (renderer_) renderer_->SetDevice(nullptr);
    device_.reset(); // its GL objects go while the context still exists
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::Connect(Renderer& renderer) {
    renderer_ = &renderer;
    renderer.SetDevice(device_.get());
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Screen::width = std::max(1, w);
    Screen::height = std::max(1, h);
    if (device_) device_->SetDrawableSize(Screen::width, Screen::height);
}

float Window::pixelScale() const {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSize();
}

void Window::SetVsync(bool on) {
    vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void Window::Apply(const WindowSettings& s) {
    if (!s.fullscreen) {
        SetFullscreen(false);
        // Never larger than the screen the window is on, so its title bar stays reachable.
        int width = s.width, height = s.height;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) == 0) {
            width = std::min(width, usable.w);
            height = std::min(height, usable.h);
        }
        if (width != this->width() || height != this->height()) {
            SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
            UpdateSize();
        }
    } else {
        SetFullscreen(true);
    }
    if (s.vsync != vsync_) SetVsync(s.vsync);
}

bool Window::PollEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        onEvent.Invoke(e);
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
            // A size the player dragged to (or the screen forced) is the one to remember.
            if (e.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen_)
                WindowControl::WindowResized(e.window.data1, e.window.data2);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) WindowControl::FocusChanged(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) WindowControl::FocusChanged(true);
            break;
        case SDL_KEYDOWN: {
            if (e.key.repeat) break;
            // The keys as the game sees them, so rebinding fullscreen or screenshot works.
            const KeyCode key = KeyBindings::PressedAs(e.key.keysym.sym);
            if (key == KeyBindings::ActionGameKey("fullscreen")) {
                SetFullscreen(!fullscreen_);
                WindowControl::FullscreenChanged(fullscreen_);
            }
            if (key == KeyBindings::ActionGameKey("screenshot") && renderer_) renderer_->TakeScreenshot();
            break;
        }
        default:
            break;
        }
    }
    return open;
}

double Window::FrameSeconds() {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (WindowControl::pausedByFocus()) {
        // Away: wait for something to happen rather than draw the same frame at full speed;
        // the time away is not played when the focus returns.
        SDL_WaitEventTimeout(nullptr, 100);
        lastCounter_ = SDL_GetPerformanceCounter();
        return 0;
    }
    const double dt = lastCounter_ ? Seconds(now - lastCounter_) : 1.0 / 60.0;
    lastCounter_ = now;
    return dt;
}

void Window::Present() {
    const uint64_t before = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(window_);
    const uint64_t swapped = SDL_GetPerformanceCounter();
    lastSwap_ = Seconds(swapped - before);
    lastWait_ = 0;
    const Engine* engine = Engine::Get();
    if (vsync_ || !engine || engine->targetFrameRate <= 0) {
        pacing_.Reset();
        return;
    }
    lastWait_ = pacing_.WaitAfter(Seconds(swapped), 1.0 / engine->targetFrameRate);
    if (lastWait_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(lastWait_));
}

} // namespace platform
