#include "platform/render/Window.h"

#include "platform/core/Log.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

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

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    std::unique_ptr<Window> w(new Window());
    int width = o.width, height = o.height;
    bool fullscreen = o.fullscreen;
#if defined(__EMSCRIPTEN__)
    // In the browser the canvas fills the page, whatever a desktop run stored.
    width = EM_ASM_INT(return window.innerWidth);
    height = EM_ASM_INT(return window.innerHeight);
    fullscreen = false;
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Desktop OpenGL 3.3 core first; OpenGL ES 3.0 (phones, WebGL2) where that is not there.
    struct Profile {
        int major, minor, mask;
        bool es;
    };
#if defined(__EMSCRIPTEN__)
    const Profile profiles[] = {{3, 0, SDL_GL_CONTEXT_PROFILE_ES, true}};
#else
    const Profile profiles[] = {{3, 3, SDL_GL_CONTEXT_PROFILE_CORE, false}, {3, 0, SDL_GL_CONTEXT_PROFILE_ES, true}};
#endif
    std::string refused;
    bool es = false;
    for (const Profile& profile : profiles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, profile.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, profile.minor);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile.mask);
        // The window's pixel format follows the profile, so each try gets its own window.
        if (w->window_) SDL_DestroyWindow(w->window_);
        w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                      flags);
        if (!w->window_) return fail(std::string("no window could be opened (") + SDL_GetError() + ")");
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            refused += std::string(refused.empty() ? "" : "; ") + SDL_GetError();
            continue;
        }
        const int version = GlContextVersion(&es);
        if (es == profile.es && version >= profile.major * 10 + profile.minor) break;
        refused += std::string(refused.empty() ? "" : "; ") + "the driver offers " + (es ? "ES " : "") +
                   std::to_string(version / 10) + "." + std::to_string(version % 10);
        SDL_GL_DeleteContext(w->context_);
        w->context_ = nullptr;
    }
    if (!w->context_) return fail("no OpenGL 3.3 core or OpenGL ES 3.0 context (" + refused + ")");
    w->fullscreen_ = fullscreen;
    w->SetVsync(o.vsync);

    w->device_ = std::make_unique<GlDevice>();
    std::string why;
    if (!w->device_->Init(es, &why))
        return fail(std::string(es ? "OpenGL ES 3.0" : "OpenGL 3.3") + " cannot run the renderer: " + why);
    w->UpdateSize();
    w->lastCounter_ = SDL_GetPerformanceCounter();
    WindowControl::Request(o); // remembered as what the window shows (it is not open yet, so not applied)
    current_ = w.get();
    return w;
}

Window::~Window() {
    if (current_ == this) current_ = nullptr;
    // The renderer holds a plain pointer to the device, so it must let go before the device is
    // destroyed. It also has to outlive this window, or be gone from renderer_, for this call to
    // be valid.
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
    // At least 1 in each direction, so that an aspect ratio taken from a window of no size does
    // not divide by zero.
    Screen::width = std::max(1, w);
    Screen::height = std::max(1, h);
    if (device_) device_->SetDrawableSize(Screen::width, Screen::height);
}

float Window::pixelScale() const {
    // Drawable pixels per window unit: a 2560 pixel drawable in a 1280 unit window gives 2.
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    return ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

void Window::SetFullscreen(bool on) {
    if (on == fullscreen_) return;
    // The flag changes only when SDL accepts the switch, so it describes the real state.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    UpdateSize();
}

void Window::SetVsync(bool on) {
#if defined(__EMSCRIPTEN__)
    vsync_ = true; // frames come from the browser's display callback
    return;
#endif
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
#if defined(__EMSCRIPTEN__)
    return; // the page sizes the canvas; the browser paces the frames
#endif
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
    // Drains the whole queue even after a quit event. Listeners get each event before the window
    // reacts to it.
    while (SDL_PollEvent(&e)) {
        onEvent.Invoke(e);
        switch (e.type) {
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED also follows size changes made by the program, so the drawable size is
            // refreshed here, while the remembered size waits for RESIZED.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
            // A size the player dragged to (or the screen forced) is the one to remember.
            if (e.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen_)
                WindowControl::WindowResized(e.window.data1, e.window.data2);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) WindowControl::FocusChanged(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) WindowControl::FocusChanged(true);
            break;
        case SDL_KEYDOWN: {
            // Holding the key sends repeats, which would flip fullscreen back and forth.
            if (e.key.repeat) break;
            // The keys as the game sees them, so rebinding fullscreen or screenshot works.
            const KeyCode key = KeyBindings::PressedAs(e.key.keysym.sym);
            if (key == KeyBindings::ActionGameKey("fullscreen")) {
                SetFullscreen(!fullscreen_);
                // Reports the state actually reached, which is the old one if the switch failed.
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
#if defined(__EMSCRIPTEN__)
    // The browser stops calling the frame while the page is hidden; nothing may block here.
    if (WindowControl::pausedByFocus()) {
        lastCounter_ = now;
        return 0;
    }
#endif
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
#if defined(__EMSCRIPTEN__)
    return; // the browser shows the frame when the callback returns, at the display's rate
#endif
    const Engine* engine = Engine::Get();
    if (vsync_ || !engine || engine->targetFrameRate <= 0) {
        pacing_.Reset();
        return;
    }
    lastWait_ = pacing_.WaitAfter(Seconds(swapped), 1.0 / engine->targetFrameRate);
    if (lastWait_ > 0) std::this_thread::sleep_for(std::chrono::duration<double>(lastWait_));
}

} // namespace platform
