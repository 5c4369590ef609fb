// The whole game started as the program starts it (GameRuntime, from "Splash"), driven through
// its real buttons: presses and releases injected at the buttons' window positions.
#pragma once
#include "../storage/TempFolder.h"
#include "economy/MainUI.h"
#include "game/GameRuntime.h"
#include "services/ServiceHub.h"
#include "platform/anim/Animator.h"
#include "platform/core/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Window.h"
#include "platform/ui/InterfaceLink.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

/// The window size the headless game lays its interface out for, while this lives; the size
/// before it comes back after.
class HeadlessWindowSize {
  public:
    HeadlessWindowSize(int width, int height) : width_(platform::Screen::width), height_(platform::Screen::height) {
        Set(width, height);
    }
    ~HeadlessWindowSize() { Set(width_, height_); }
    HeadlessWindowSize(const HeadlessWindowSize&) = delete;
    HeadlessWindowSize& operator=(const HeadlessWindowSize&) = delete;

  private:
    static void Set(int width, int height) {
        platform::Screen::width = width;
        platform::Screen::height = height;
        platform::Input::SetWindowSize(width, height);
    }
    int width_, height_;
};

class GameRoad {
  public:
    TempFolder dir;
    std::unique_ptr<game::GameRuntime> game;
    /// Set by a window test before Boot: frames are then drawn and shown in it.
    std::unique_ptr<platform::Window> window;

    /// Adverts that always fill and load in half a second.
    static std::vector<std::string> FilledAdverts() {
        return {"--ads", "on", "--ad-fill-rate", "1", "--ad-load-seconds", "0.5"};
    }

    /// Starts the program with the data folder, a fixed seed and `extra` flags.
    /// `windowed`: on a real window (the display must be set), else headless.
    void Boot(std::vector<std::string> extra = FilledAdverts(), bool windowed = false) {
        window.reset();
        game.reset();
        platform::Input::Reset();
        platform::Time::Reset();
        std::vector<std::string> args{"cubeslayer", "--data-dir", dir.path(), "--seed", "7"};
        if (!windowed) args.push_back("--headless");
        // Before the fixed ones: the first of a repeated flag is the one read.
        args.insert(args.begin() + 1, extra.begin(), extra.end());
        int code = 0;
        game = game::GameRuntime::Create(platform::CommandLine(args), code);
        ASSERT_TRUE(game) << "exit code " << code;
        if (windowed) {
            platform::Window::Options options;
            options.vsync = false;
            std::string error;
            window = platform::Window::Open(options, &error);
            if (!window) GTEST_SKIP() << error;
            window->Connect(game->renderer());
            platform::InterfaceLink::ConnectWindow();
        }
        game->scene().LoadScene("Splash");
        Draw(false);
        // The splash holds for 8 s of game time; big frames get through it quickly.
        for (int i = 0; i < 200 && !InGameScene(); ++i) Frames(1, 0.1);
        ASSERT_TRUE(InGameScene());
        Seconds(1.5);
        CloseStartPanels();
    }

    bool InGameScene() const { return game && game->scene().activeSceneName() == "Game"; }

    void Frames(int n, double dt = 1.0 / 30) {
        for (int i = 0; i < n; ++i) {
            // The window's own events are not read: on a display without a window manager a
            // late focus change or pointer motion would let go of, or move, the injected presses.
            game->engine().RunFrame(dt);
            if (window && !undrawn_) window->Present();
        }
    }
    /// On a window, frames are drawn only while this is on (off after Boot): software drawing
    /// is slow, and a window test looks at a few frames only.
    void Draw(bool on) {
        if (!window) return;
        undrawn_ = !on;
        if (on)
            window->Connect(game->renderer());
        else
            game->renderer().SetDevice(nullptr);
    }
    /// Waits in frames of 0.1 s: the waits of the road are whole tenths, and fewer frames keep
    /// the test quick.
    void Seconds(double s) { Frames(static_cast<int>(s * 10 + 0.5), 0.1); }

    platform::GameObject* Find(const std::string& name) const { return game->scene().Find(name); }

    /// Presses and releases the mouse over the middle of the named widget, one frame each.
    void Press(const std::string& name) {
        platform::GameObject* g = Find(name);
        ASSERT_NE(g, nullptr) << name;
        Press(g);
    }
    void Press(platform::GameObject* g) {
        auto* rect = g->GetComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << g->name;
        const platform::Rect r = rect->screenRect();
        const platform::vec2 at = r.min + r.size * 0.5f;
        platform::Input::InjectMouseButton(0, true, at);
        Frames(1);
        platform::Input::InjectMouseButton(0, false, at);
        Frames(2);
    }

    /// The state of a panel's animator.
    std::string State(const std::string& panel) const {
        platform::GameObject* g = Find(panel);
        if (!g) return "<missing>";
        auto* a = g->GetComponent<platform::Animator>();
        return a ? std::string(a->currentState()) : "<no animator>";
    }
    /// Waits for the advert the last press asked for until the services close it; whether one showed.
    bool AdvertWatched() {
        bool shown = false;
        for (int i = 0; i < 120; ++i) {
            Frames(1);
            const bool now = AdvertShown();
            shown = shown || now;
            if (shown && !now) break;
        }
        Seconds(0.3);
        return shown;
    }
    /// Lets a full-screen advert that is up close by itself.
    void WaitOutAdvert() {
        for (int i = 0; i < 300 && AdvertShown(); ++i) Frames(1);
        Seconds(0.3);
    }
    std::string TextOf(const std::string& name) const {
        platform::GameObject* g = Find(name);
        auto* t = g ? g->GetComponent<platform::Text>() : nullptr;
        return t ? t->text : "<missing>";
    }

  private:
    bool undrawn_ = false;

    bool AdvertShown() const { return ServiceHub::Current() && ServiceHub::Current()->FullScreenShown(); }

    // A start may show the start-up advert (a later start) and open the daily reward or the
    // daily missions over the home screen; the advert closes by itself here, the panels
    // through their back buttons. Presses under the advert do nothing, so this repeats.
    void CloseStartPanels() {
        for (int attempt = 0; attempt < 8; ++attempt) {
            for (int i = 0; i < 300 && AdvertShown(); ++i) Frames(1);
            std::vector<platform::GameObject*> open;
            for (const char* owner : {"DailyReward", "SpinHome"})
                if (platform::GameObject* g = Find(owner)) open.push_back(g->FindChild("Panel"));
            if (MainUI* menu = MainUI::ins)
                for (platform::Animator* a : {menu->missionsUI, menu->rateGameUI})
                    if (a) open.push_back(a->gameObject());
            std::erase_if(open, [](platform::GameObject* panel) {
                auto* a = panel ? panel->GetComponent<platform::Animator>() : nullptr;
                const std::string state = a ? std::string(a->currentState()) : "";
                return state.empty() || state == "close";
            });
            if (open.empty()) return;
            if (platform::GameObject* back = open.front()->FindChild("Back")) Press(back);
            Seconds(0.5);
        }
        ADD_FAILURE() << "a panel over the home screen did not close";
    }
};
