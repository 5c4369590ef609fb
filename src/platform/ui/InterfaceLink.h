// Plugs input and the interface into the frame loop, the renderer and the window.
#pragma once

namespace platform {

class Engine;
class Renderer;

class InterfaceLink {
  public:
    /// Input and pointer routing before each frame, at the drawn screen size; the renderer
    /// draws the canvases over every frame it renders. A headless renderer only lays them out
    /// (no interface draw list is built, so its uiDrawCalls stay 0).
    static void Connect(Engine& engine, Renderer& renderer);
    /// Every event of the SDL window reaches Input, with the high-DPI pixel scale kept up to date.
    /// Call once; the hook stays for the run.
    static void ConnectWindow();
};

} // namespace platform
