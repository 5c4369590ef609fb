// The level-1 fight in a real window: a private Xvfb with Mesa's software OpenGL started here
// (a weak GPU's stand-in), the game started as the program starts it, the player firing at the
// boss every frame. Per frame: the period (frame start to frame start), the work (events, game
// and the draw calls) and the swap, median and 99th percentile, at two window sizes; the
// triangles sent; the resident memory of the session.
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "game/GameRuntime.h"
#include "levels/SelectLevel.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/core/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Window.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/InterfaceLink.h"
#include "support/XvfbDisplay.h"
#include "voxel/SetupVoxels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

/// Kilobytes of a /proc/self/status line, in MB.
double ProcStatusMb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0;
}

/// The game in a window on its own X server, in a fresh data folder.
class WindowedGame {
  public:
    WindowedGame() : display_("1920x1080x24") {
        if (!display_.ok()) {
            problem = "no Xvfb to open a window on";
            return;
        }
        setenv("DISPLAY", display_.name().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        folder_ = fs::temp_directory_path() / ("cubeslayer-window-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Log::SetConsoleLevel(LogLevel::Error);
        CommandLine flags({"--data-dir", folder_.string(), "--ads", "off", "--analytics", "off", "--seed", "7"});
        int code = 0;
        game_ = game::GameRuntime::Create(flags, code);
        if (!game_) {
            problem = "the game did not start";
            return;
        }
        Window::Options options;
        options.vsync = false; // paced by the game's frame cap, as when vsync is refused
        options.pauseOnFocusLoss = false;
        std::string error;
        window_ = Window::Open(options, &error);
        if (!window_) {
            problem = error;
            return;
        }
        window_->Connect(game_->renderer());
        InterfaceLink::ConnectWindow();
        game_->scene().LoadScene(game::kFirstScene);
        // The splash and the home screen at a tenth of a second a frame: only the fight is measured.
        while (game_->scene().activeSceneName() == game::kFirstScene) Step(0.1);
        for (int i = 0; i < 600 && !SelectLevel::ins; ++i) Step(0.1);
        // At a first start the day's login reward opens over everything, the fight included;
        // a player claims it (its coins fly, the panel closes) before playing.
        for (int i = 0; i < 20; ++i) Step(0.1);
        if (DailyReward::ins) DailyReward::ins->ClaimReward();
        for (int i = 0; i < 40; ++i) Step(0.1);
        // Three seconds of real frames at home: the game's slow-device check sees this
        // machine's frame rate and picks the quality a player here gets.
        const auto home = Clock::now();
        while (Clock::now() - home < std::chrono::seconds(3)) Frame();
        homeRssMb = ProcStatusMb("VmRSS");
    }
    ~WindowedGame() {
        window_.reset();
        game_.reset();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    bool ok() const { return problem.empty() && SelectLevel::ins; }

    /// One frame as the program runs it, timed.
    struct Times {
        double workMs, swapMs, waitMs;
    };
    Times Frame() {
        const auto start = Clock::now();
        window_->PollEvents();
        game_->engine().RunFrame(window_->FrameSeconds());
        const auto worked = Clock::now();
        window_->Present();
        return {Ms(worked - start), window_->lastSwapSeconds() * 1e3, window_->lastWaitSeconds() * 1e3};
    }
    void Step(double seconds) {
        window_->PollEvents();
        game_->engine().RunFrame(seconds);
        window_->Present();
    }

    void Resize(int width, int height) {
        WindowSettings s;
        s.width = width;
        s.height = height;
        s.vsync = false;
        s.pauseOnFocusLoss = false;
        window_->Apply(s);
        for (int i = 0; i < 10; ++i) Step(1.0 / 60.0);
    }
    void StartLevelOne() {
        SettingsStore::Main().SetInt("level", std::max(0, SelectLevel::UnlockedLevel()));
        SelectLevel::ins->ClickLevel(0);
        for (int i = 0; i < 5; ++i) Step(1.0 / 60.0);
        SelectLevel::ins->StartPlay();
        for (int i = 0; i < 120 && !(Data::ins && Data::ins->ingame); ++i) Step(1.0 / 60.0);
        for (int i = 0; i < 60; ++i) Step(1.0 / 60.0);
    }
    void LeaveFight() {
        SelectLevel::ins->GoHome();
        for (int i = 0; i < 120 && Data::ins && Data::ins->ingame; ++i) Step(1.0 / 60.0);
        for (int i = 0; i < 30; ++i) Step(1.0 / 60.0);
    }
    /// Turns the eye onto a present voxel of the boss, a different one each call.
    void AimAtBoss(size_t pick) const {
        if (!PlayerControl::ins || !PlayerControl::ins->mainCamera) return;
        GameObject* boss = SelectLevel::ins->bosses[static_cast<size_t>(SelectLevel::ins->levelNow)];
        const auto& parts = boss->GetComponent<BossHealthbar>()->parts;
        for (size_t k = 0; k < parts.size(); ++k)
            if (auto* body = parts[(pick + k) % parts.size()]->GetComponent<SetupVoxels>(); body && !body->voxels.empty())
                for (size_t i = 0; i < body->voxels.size(); ++i) {
                    Transform* v = body->voxels[(pick * 4099 + i) % body->voxels.size()];
                    if (!v->gameObject()->activeSelf()) continue;
                    PlayerControl::ins->mainCamera->transform.LookAt(v->position());
                    return;
                }
    }
    Renderer& renderer() { return game_->renderer(); }

    std::string problem;
    double homeRssMb = 0;

  private:
    testing_support::XvfbDisplay display_;
    fs::path folder_;
    std::unique_ptr<game::GameRuntime> game_;
    std::unique_ptr<Window> window_;
};

WindowedGame& Game() {
    static WindowedGame game;
    return game;
}

/// The level-1 fight at width x height, the player firing every frame its weapon allows.
void BM_WindowFight(benchmark::State& state) {
    WindowedGame& game = Game();
    if (!game.ok()) {
        state.SkipWithError(game.problem.empty() ? "the game did not reach its home screen" : game.problem.c_str());
        return;
    }
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    game.Resize(width, height);
    game.StartLevelOne();
    std::vector<double> period, work, swap, busy, triangles, live;
    auto last = Clock::now();
    size_t n = 0;
    for (auto _ : state) {
        game.AimAtBoss(n++);
        if (WeaponControl::ins) WeaponControl::ins->Attack();
        const auto start = Clock::now();
        const WindowedGame::Times t = game.Frame();
        const auto end = Clock::now();
        if (n > 1) period.push_back(Ms(start - last));
        last = start;
        work.push_back(t.workMs);
        swap.push_back(t.swapMs);
        busy.push_back(t.workMs + t.swapMs);
        triangles.push_back(static_cast<double>(game.renderer().stats().triangles));
        live.push_back(static_cast<double>(game.renderer().stats().liveTriangles));
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (Data::ins && Data::ins->victory) break;
    }
    state.counters["quality_level"] = QualitySettings::GetQualityLevel();
    state.counters["drawable_width"] = Screen::width;
    state.counters["drawable_height"] = Screen::height;
    state.counters["period_median_ms"] = Quantile(period, 0.5);
    state.counters["period_p99_ms"] = Quantile(period, 0.99);
    state.counters["work_median_ms"] = Quantile(work, 0.5);
    state.counters["work_p99_ms"] = Quantile(work, 0.99);
    state.counters["swap_median_ms"] = Quantile(swap, 0.5);
    state.counters["swap_p99_ms"] = Quantile(swap, 0.99);
    // What a frame has to take: its work and swap, or the 60 fps cap when they are shorter.
    std::vector<double> owed;
    for (double b : busy) owed.push_back(std::max(b, 1000.0 / 60.0));
    state.counters["owed_median_ms"] = Quantile(owed, 0.5);
    state.counters["owed_p99_ms"] = Quantile(owed, 0.99);
    state.counters["busy_median_ms"] = Quantile(busy, 0.5);
    state.counters["budget_ms"] = 16.7;
    state.counters["triangles_median"] = Quantile(triangles, 0.5);
    state.counters["triangles_max"] = Quantile(triangles, 1.0);
    state.counters["live_triangles_median"] = Quantile(live, 0.5);
    state.counters["home_rss_mb"] = game.homeRssMb;
    state.counters["fight_rss_mb"] = ProcStatusMb("VmRSS");
    state.counters["peak_rss_mb"] = ProcStatusMb("VmHWM");
    game.LeaveFight();
}
BENCHMARK(BM_WindowFight)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
