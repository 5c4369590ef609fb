// The whole game, headless, started the way the program starts it: start-up to the home
// screen, fight frames (time, draw calls, triangles), one shot and one shotgun volley on the
// biggest boss, a cut and the seconds after it, and the resident memory after visiting every
// level. Times are wall time and the main thread's CPU time.
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "game/GameRuntime.h"
#include "levels/SelectLevel.h"
#include "player/MachineGunWeapon.h"
#include "player/PlayerControl.h"
#include "player/ShotgunWeapon.h"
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
#include <ctime>
#include <malloc.h>
#include <fstream>
#include <unistd.h>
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

/// CPU time of the calling thread in ms: what a frame costs, whatever else the machine runs.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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
        // At a first start the day's login reward opens over everything, the fight included;
        // a player claims it (its coins fly, the panel closes) before playing.
        if (DailyReward::ins) DailyReward::ins->ClaimReward();
        Run(240);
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

    /// Wall and CPU ms of `frames` frames, each list one entry per frame.
    void TimedFrames(int frames, std::vector<double>& wall, std::vector<double>& cpu) {
        for (int i = 0; i < frames; ++i) {
            const auto start = Clock::now();
            const double c0 = ThreadCpuMs();
            Frame();
            cpu.push_back(ThreadCpuMs() - c0);
            wall.push_back(MsSince(start));
        }
    }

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
    std::vector<double> frames, cpu;
    DrawStats stats;
    size_t n = 0;
    const Physics::Stats physicsBefore = Physics::stats();
    for (auto _ : state) {
        HeadlessGame::AimAt(game.BossPoint(n++));
        if (WeaponControl::ins) WeaponControl::ins->Attack();
        const auto start = Clock::now();
        const double c0 = ThreadCpuMs();
        game.Frame();
        cpu.push_back(ThreadCpuMs() - c0);
        const double ms = MsSince(start);
        frames.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        stats = game.renderer().stats();
        if (Data::ins->victory) break;
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["cpu_p99_ms"] = Percentile(cpu, 0.99);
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
    const double heapAtHome = static_cast<double>(mallinfo2().uordblks);
    game.StartLevel(BiggestBossLevel());
    // What the level's fight adds to the heap (the boss, the arena, the fight's interface), per
    // boss voxel: an upper bound of what a live voxel costs.
    const double heapInFight = static_cast<double>(mallinfo2().uordblks);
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
        game.Run(2); // the recoil that turns the aim settles, the flying copies move on
    }
    state.counters["boss_voxels"] = static_cast<double>(voxels);
    state.counters["removed"] = static_cast<double>(voxels - game.BossVoxels());
    state.counters["fight_heap_bytes_per_voxel"] = (heapInFight - heapAtHome) / static_cast<double>(voxels);
    game.GoHome();
}
BENCHMARK(BM_OneShotOnBiggestBoss)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// The biggest boss's part whose cut throws the most: its own voxels from the first slice
/// that can cut, and the parts hanging from it. Vital parts are left out (their cut ends the
/// fight). `skip` picks the next best.
SetupVoxels* HeaviestCut(GameObject* boss, size_t skip, size_t& sliceOut) {
    auto* health = boss->GetComponent<BossHealthbar>();
    std::vector<std::pair<size_t, SetupVoxels*>> ranked;
    for (GameObject* part : health->parts) {
        auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body || body->killAll || body->cutting.empty()) continue;
        size_t weight = body->voxels.size();
        if (body->id >= 0 && static_cast<size_t>(body->id) < health->childs.size())
            for (GameObject* child : health->childs[static_cast<size_t>(body->id)].child)
                if (auto* c = child ? child->GetComponent<SetupVoxels>() : nullptr) weight += c->voxels.size();
        ranked.emplace_back(weight, body);
    }
    std::sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t k = skip; k < ranked.size(); ++k) {
        SetupVoxels* body = ranked[k].second;
        for (size_t b = 0; b < body->cutting.size(); ++b)
            if (body->cutting[b].vox.size() > SetupVoxels::kCutSliceMinimum) {
                sliceOut = b;
                return body;
            }
    }
    return nullptr;
}

/// A cut as the shots make it, on the biggest boss: one slice of a part is cleared, then the
/// frame whose shot runs the cut check (voxels thrown, child parts cut out as fragments), and
/// the 2.5 s after it, against plain fight frames of the same fight just before. Each
/// iteration restarts the level and cuts the next heaviest part.
void BM_CutFrame(benchmark::State& state) {
    HeadlessGame& game = Game();
    const int level = BiggestBossLevel();
    std::vector<double> plainWall, plainCpu, afterWall, afterCpu;
    double cutWall = 0, cutCpu = 0, overWall = 0, overCpu = 0, checkCpu = 0;
    size_t k = 0, thrown = 0;
    for (auto _ : state) {
        game.StartLevel(level);
        game.Boss()->GetComponent<BossHealthbar>()->sumVoxels = 1 << 30; // the boss outlives it
        size_t slice = 0;
        SetupVoxels* body = HeaviestCut(game.Boss(), k++, slice);
        if (!body) {
            state.SkipWithError("no part to cut");
            return;
        }
        std::vector<double> wall, cpu;
        game.TimedFrames(60, wall, cpu);
        for (Transform* v : body->cutting[slice].vox) v->gameObject()->SetActive(false);
        const double plainMedianWall = Percentile(wall, 0.5), plainMedianCpu = Percentile(cpu, 0.5);
        plainWall.insert(plainWall.end(), wall.begin(), wall.end());
        plainCpu.insert(plainCpu.end(), cpu.begin(), cpu.end());
        const size_t before = game.BossVoxels();
        const auto start = Clock::now();
        const double c0 = ThreadCpuMs();
        body->CheckCutOut();
        checkCpu += ThreadCpuMs() - c0;
        game.Frame();
        const double cpuMs = ThreadCpuMs() - c0, wallMs = MsSince(start);
        state.SetIterationTime(wallMs / 1e3);
        thrown += before - game.BossVoxels();
        cutWall += wallMs;
        cutCpu += cpuMs;
        overWall += wallMs - plainMedianWall;
        overCpu += cpuMs - plainMedianCpu;
        game.TimedFrames(150, afterWall, afterCpu); // 2.5 s
        game.GoHome();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_median_ms"] = Percentile(plainWall, 0.5);
    state.counters["plain_cpu_median_ms"] = Percentile(plainCpu, 0.5);
    state.counters["cut_ms"] = cutWall / n;
    state.counters["cut_cpu_ms"] = cutCpu / n;
    state.counters["cut_over_plain_ms"] = overWall / n;
    state.counters["cut_cpu_over_plain_ms"] = overCpu / n;
    state.counters["cut_check_cpu_ms"] = checkCpu / n; // the shot's cut check alone, in that frame
    state.counters["after_median_ms"] = Percentile(afterWall, 0.5);
    state.counters["after_cpu_median_ms"] = Percentile(afterCpu, 0.5);
    state.counters["voxels_removed_per_cut"] = static_cast<double>(thrown) / n;
}
BENCHMARK(BM_CutFrame)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

/// One shotgun volley's whole cost on the biggest boss: every pellet's sweep, voxel queries,
/// removal and damage report, then the cut check and redraw of the touched parts.
void BM_ShotgunVolley(benchmark::State& state) {
    HeadlessGame& game = Game();
    game.StartLevel(BiggestBossLevel());
    game.Boss()->GetComponent<BossHealthbar>()->sumVoxels = 1 << 30;
    ShotgunWeapon* shotgun = nullptr;
    if (WeaponControl::ins)
        for (GameObject* held : WeaponControl::ins->weaponsObject)
            if (auto* g = held ? held->GetComponent<ShotgunWeapon>() : nullptr) shotgun = g;
    if (!shotgun) {
        state.SkipWithError("no shotgun in the player's hands");
        return;
    }
    const size_t voxels = game.BossVoxels();
    std::vector<double> wall, cpu;
    size_t n = 0;
    for (auto _ : state) {
        HeadlessGame::AimAt(game.BossPoint(n++));
        const auto start = Clock::now();
        const double c0 = ThreadCpuMs();
        shotgun->Fire();
        cpu.push_back(ThreadCpuMs() - c0);
        wall.push_back(MsSince(start));
        state.SetIterationTime(wall.back() / 1e3);
        game.Run(6); // the recoil that turns the aim settles, the flying copies move on
    }
    state.counters["median_ms"] = Percentile(wall, 0.5);
    state.counters["cpu_median_ms"] = Percentile(cpu, 0.5);
    state.counters["pellets"] = shotgun->amount;
    state.counters["removed_per_volley"] =
        static_cast<double>(voxels - game.BossVoxels()) / static_cast<double>(state.iterations());
    game.GoHome();
}
BENCHMARK(BM_ShotgunVolley)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
