#include "platform/ui/InterfaceLink.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"

#include <SDL.h>

namespace platform {
namespace {

/// Drawable pixels per window point of the window an event came from.
float PixelScaleOf(uint32_t windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w) return 1.0f;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    SDL_GetWindowSize(w, &ww, &wh);
    return ww > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
}

} // namespace

void InterfaceLink::Connect(Engine& engine, Renderer& renderer) {
    // The size first, so routing and drawing agree on where everything is.
    engine.onBeforeFrame += [] { Canvas::SetScreenSize(Screen::width, Screen::height); };
    Canvas::Install(engine);
    renderer.SetUiSource([&renderer]() -> const DrawList2D* {
        Canvas::SetScreenSize(Screen::width, Screen::height);
        // Without a window nothing draws the list: lay out only, so rectangles and what takes
        // the pointer are left as a drawn frame leaves them.
        if (renderer.headless()) {
            Canvas::LayoutAll();
            return nullptr;
        }
        return &Canvas::BuildFrameDrawList();
    });
}

void InterfaceLink::ConnectWindow() {
    static bool connected = false;
    if (connected) return;
    connected = true;
    Window::onEvent += [](const SDL_Event& e) {
        if (e.type == SDL_WINDOWEVENT || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION) {
            uint32_t id = e.type == SDL_WINDOWEVENT   ? e.window.windowID
                          : e.type == SDL_MOUSEMOTION ? e.motion.windowID
                                                      : e.button.windowID;
            Input::SetPixelScale(PixelScaleOf(id));
        }
        Input::HandleSdlEvent(e);
    };
}

} // namespace platform
