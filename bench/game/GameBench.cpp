// The whole game, headless, started the way the program starts it: start-up to the home
// screen, fight frames (time, draw calls, triangles), one shot on the biggest boss, and the
// resident memory after visiting every level.
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "game/GameRuntime.h"
#include "levels/SelectLevel.h"
#include "player/MachineGunWeapon.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/core/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "voxel/SetupVoxels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

/// VmRSS or VmHWM of this process in MB, from /proc/self/status.
double StatusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return 0;
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

/// A game in a fresh data folder, run headless up to its home screen.
class HeadlessGame {
  public:
    HeadlessGame() {
        folder_ = fs::temp_directory_path() / ("cubeslayer-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Log::SetConsoleLevel(LogLevel::Error);
        CommandLine flags({"--headless", "--data-dir", folder_.string(), "--ads", "off", "--analytics", "off",
                           "--seed", "7"});
        int code = 0;
        game_ = game::GameRuntime::Create(flags, code);
        if (!game_) std::abort();
        game_->scene().LoadScene(game::kFirstScene);
        // The splash waits 8 s of game time; those frames are counted apart.
        const auto start = Clock::now();
        Frame();
        while (game_->scene().activeSceneName() == game::kFirstScene) Frame();
        splashMs = MsSince(start);
        const auto home = Clock::now();
        RunUntil([] { return SelectLevel::ins != nullptr; }, 600);
        Run(30); // the loading overlay and the home screen settle
        homeMs = MsSince(home);
    }
    ~HeadlessGame() {
        game_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    void Frame() { game_->engine().RunFrame(kFrame); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    template <class Done> bool RunUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    /// Starts `level` through the level list's own operations and waits for the fight.
    void StartLevel(int level) {
        SettingsStore::Main().SetInt("level", std::max(level, SelectLevel::UnlockedLevel()));
        SelectLevel::ins->ClickLevel(level);
        Run(5);
        SelectLevel::ins->StartPlay();
        RunUntil([] { return Data::ins && Data::ins->ingame; }, 120);
        Run(60);
    }
    void GoHome() {
        SelectLevel::ins->GoHome();
        RunUntil([] { return Data::ins && !Data::ins->ingame; }, 120);
        Run(60);
    }

    GameObject* Boss() const {
        const int level = SelectLevel::ins->levelNow;
        return SelectLevel::ins->bosses[static_cast<size_t>(level)];
    }
    /// Every active voxel of the boss on screen now.
    size_t BossVoxels() const {
        size_t n = 0;
        for (GameObject* part : Boss()->GetComponent<BossHealthbar>()->parts)
            if (auto* body = part->GetComponent<SetupVoxels>())
                for (Transform* v : body->voxels) n += v->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    /// Triangles of the meshes the boss's parts draw now.
    size_t BossTriangles() const {
        size_t n = 0;
        for (GameObject* part : Boss()->GetComponent<BossHealthbar>()->parts)
            if (auto* filter = part->GetComponent<MeshFilter>(); filter && filter->mesh)
                n += filter->mesh->triangleCount();
        return n;
    }
    /// Turns the player and its eye so that the aim line runs through `target`.
    static void AimAt(vec3 target) {
        PlayerControl* player = PlayerControl::ins;
        if (!player || !player->mainCamera) return;
        Transform& eye = player->mainCamera->transform;
        eye.LookAt(target);
    }
    /// The centre of the boss's first active voxel of part `part`, or of the boss.
    vec3 BossPoint(size_t pick) const {
        const auto& parts = Boss()->GetComponent<BossHealthbar>()->parts;
        for (size_t k = 0; k < parts.size(); ++k) {
            auto* body = parts[(pick + k) % parts.size()]->GetComponent<SetupVoxels>();
            if (!body) continue;
            const size_t count = body->voxels.size();
            for (size_t i = 0; i < count; ++i) {
                Transform* v = body->voxels[(pick * 7919 + i) % count];
                if (v->gameObject()->activeSelf()) return v->position();
            }
        }
        return Boss()->transform.position();
    }

    Renderer& renderer() { return game_->renderer(); }

    double splashMs = 0;
    double homeMs = 0;

  private:
    fs::path folder_;
    std::unique_ptr<game::GameRuntime> game_;
};

HeadlessGame& Game() {
    static HeadlessGame game;
    return game;
}

/// The level whose boss has the most voxels, from the boss definitions.
int BiggestBossLevel() {
    const auto& names = SelectLevel::ins->levelName;
    int best = 0;
    long most = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        std::ifstream in(std::string(CUBESLAYER_ASSET_DIR) + "/bosses/" + names[i] + "/boss.json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto at = text.find("\"sumVoxels\"");
        if (at == std::string::npos) continue;
        const long n = std::strtol(text.c_str() + text.find(':', at) + 1, nullptr, 10);
        if (n > most) {
            most = n;
            best = static_cast<int>(i);
        }
    }
    return best;
}

void BM_StartUpToHome(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = Clock::now();
        HeadlessGame& game = Game(); // the first call starts the game
        const double total = MsSince(start);
        state.SetIterationTime((total - game.splashMs) / 1e3);
        state.counters["startup_ms"] = total - game.splashMs;
        state.counters["splash_ms"] = game.splashMs;
        state.counters["home_rss_mb"] = StatusMb("VmRSS");
    }
}
BENCHMARK(BM_StartUpToHome)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Level 1's fight while the player fires at the boss every frame its weapon allows.
void BM_FightFrame(benchmark::State& state) {
    HeadlessGame& game = Game();
    game.StartLevel(0);
    std::vector<double> frames;
    DrawStats stats;
    size_t n = 0;
    const Physics::Stats physicsBefore = Physics::stats();
    for (auto _ : state) {
        HeadlessGame::AimAt(game.BossPoint(n++));
        if (WeaponControl::ins) WeaponControl::ins->Attack();
        const auto start = Clock::now();
        game.Frame();
        const double ms = MsSince(start);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        stats = game.renderer().stats();
        if (Data::ins->victory) break;
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["budget_ms"] = 16.7;
    const Physics::Stats physicsAfter = Physics::stats();
    const double steps = static_cast<double>(std::max<uint64_t>(1, physicsAfter.steps - physicsBefore.steps));
    // Static colliders (tiles, the player) placed again per physics step: only the moved ones.
    state.counters["statics_placed_per_step"] =
        static_cast<double>(physicsAfter.staticsResynced - physicsBefore.staticsResynced) / steps;
    state.counters["bullet_objects"] = physicsAfter.bulletObjects;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    const size_t voxels = game.BossVoxels();
    // Drawn one by one, every voxel is a draw call of a 12-triangle cube.
    state.counters["voxel_draws"] = static_cast<double>(voxels);
    state.counters["voxel_triangles"] = static_cast<double>(voxels * 12);
    state.counters["boss_triangles"] = static_cast<double>(game.BossTriangles());
    game.GoHome();
}
BENCHMARK(BM_FightFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

/// One machine-gun shot's whole cost on the biggest boss: aim sweep, voxel queries, removal,
/// damage report, cut check and redraw of the touched parts.
void BM_OneShotOnBiggestBoss(benchmark::State& state) {
    HeadlessGame& game = Game();
    game.StartLevel(BiggestBossLevel());
    auto* health = game.Boss()->GetComponent<BossHealthbar>();
    health->sumVoxels = 1 << 30; // the boss outlives the benchmark
    const size_t voxels = game.BossVoxels();
    MachineGunWeapon* gun = nullptr;
    if (WeaponControl::ins)
        for (GameObject* held : WeaponControl::ins->weaponsObject)
            if (held && held->activeInHierarchy())
                if (auto* g = held->GetComponent<MachineGunWeapon>()) gun = g;
    if (!gun) {
        state.SkipWithError("no machine gun held");
        return;
    }
    size_t n = 0;
    for (auto _ : state) {
        HeadlessGame::AimAt(game.BossPoint(n++));
        const auto start = Clock::now();
        gun->Fire();
        state.SetIterationTime(MsSince(start) / 1e3);
        if (n % 10 == 0) game.Frame(); // let the flying copies and the pool move on
    }
    state.counters["boss_voxels"] = static_cast<double>(voxels);
    state.counters["removed"] = static_cast<double>(voxels - game.BossVoxels());
    game.GoHome();
}
BENCHMARK(BM_OneShotOnBiggestBoss)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// Every level in turn: its fight for five seconds, then home; resident memory at the end.
void BM_AllLevelsMemory(benchmark::State& state) {
    HeadlessGame& game = Game();
    const double home = StatusMb("VmRSS");
    const int levels = static_cast<int>(SelectLevel::ins->levelName.size());
    for (auto _ : state) {
        for (int level = 0; level < levels; ++level) {
            game.StartLevel(level);
            game.Run(300);
            game.GoHome();
        }
    }
    state.counters["home_rss_mb"] = home;
    state.counters["rss_mb"] = StatusMb("VmRSS");
    state.counters["peak_rss_mb"] = StatusMb("VmHWM");
    state.counters["levels"] = levels;
}
BENCHMARK(BM_AllLevelsMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
