// The real game in a fresh data folder, brought to each of its screens in turn by the game's
// own screen tour, and its layout check of whatever is on screen. The layout test runs it
// headless; the window test draws the same screens.
#pragma once
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "game/GameRuntime.h"
#include "game/ScreenTour.h"
#include "levels/DefeatedUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

using namespace platform;
namespace fs = std::filesystem;

class GameScreens {
  public:
    using Screen = game::ScreenTour::Screen;

    /// Headless, or with the renderer's output going to a window opened later.
    explicit GameScreens(bool headless) {
        folder_ = fs::temp_directory_path() / ("cubeslayer-screens-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Log::SetConsoleLevel(LogLevel::Error);
        std::vector<std::string> args{"--data-dir", folder_.string(), "--ads", "off", "--analytics", "off", "--seed", "3"};
        if (headless) args.insert(args.begin(), "--headless");
        int code = 0;
        game_ = game::GameRuntime::Create(CommandLine(args), code);
        if (game_) tour_ = std::make_unique<game::ScreenTour>(*game_);
    }
    ~GameScreens() {
        tour_.reset();
        game_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    bool ok() const { return game_ != nullptr; }
    game::GameRuntime& game() { return *game_; }
    /// The game's own tour of its screens, with its hooks around each frame.
    game::ScreenTour& tour() { return *tour_; }

    bool Boot() { return tour_->Boot(); }
    void Frame() { tour_->Frame(); }
    void Show(const Screen& screen) { tour_->Show(screen); }
    static const std::vector<Screen>& All() { return game::ScreenTour::All(); }
    static const GameObject* CompanionOf(const std::string& screen) { return game::ScreenTour::CompanionOf(screen); }
    static const GameObject* PanelOf(const std::string& screen) { return game::ScreenTour::PanelOf(screen); }

  private:
    std::unique_ptr<game::GameRuntime> game_;
    std::unique_ptr<game::ScreenTour> tour_;
    fs::path folder_;
};

using game::LayoutProblems;

} // namespace screens_test
