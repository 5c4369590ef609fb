// The home screen's panels drawn in a real window on a private Xvfb display: opening the
// window for a test's engine, and running frames until a screenshot is written.
#pragma once
#include "support/XvfbDisplay.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <stdlib.h>

namespace economy_test {

/// The button of that name below `root` (depth first).
inline platform::Button* Find(platform::GameObject* root, const std::string& name) {
    for (platform::Button* b : root->GetComponentsInChildren<platform::Button>(true))
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

class EconomyWindow {
  public:
    /// Opens the window for `engine`; `ok()` false (and `why` set) without Xvfb or GL.
    explicit EconomyWindow(platform::Engine& engine) {
        if (!display_.ok()) {
            why = "Xvfb is not available";
            return;
        }
        setenv("DISPLAY", display_.name().c_str(), 1);
        renderer.Attach(engine);
        platform::InterfaceLink::Connect(engine, renderer);
        platform::Window::Options options;
        options.vsync = false;
        window = platform::Window::Open(options, &why);
        if (!window) return;
        window->Connect(renderer);
        platform::InterfaceLink::ConnectWindow();
    }
    ~EconomyWindow() { window.reset(); } // before the renderer it draws with

    bool ok() const { return window != nullptr; }

    /// Runs `frames` frames and writes the last one to `name` in the test folder; whether
    /// the picture was written and reads back.
    bool Shoot(platform::Engine& engine, const std::string& name, int frames = 30) {
        const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/" + name;
        std::filesystem::remove(path);
        const int before = renderer.screenshotsWritten();
        renderer.CaptureAfterFrames(frames, path);
        for (int i = 0; i < frames; ++i) {
            window->PollEvents();
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
        return renderer.screenshotsWritten() == before + 1 && platform::ReadPng(path, shot);
    }

    std::string why;
    platform::Renderer renderer;
    std::unique_ptr<platform::Window> window;
    platform::Image shot;

  private:
    testing_support::XvfbDisplay display_;
};

} // namespace economy_test
