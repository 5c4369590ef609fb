// Physics benchmarks, each against its baseline in the same run:
// - an animated boss of 20,000 voxels in 12 turning parts, answering 50 sphere overlaps and
//   10 sphere sweeps per frame: voxel lattice index vs the same voxels as Bullet trigger boxes;
// - 1,000 and 3,000 flying voxels thrown onto the arena for 5 simulated seconds: the
//   flying-voxel path vs plain Bullet boxes;
// - one step of an arena of 4,000 static tiles at rest vs the same tiles all moving: at rest
//   only the stamp check per level and Bullet's own bounds pass remain.
// The ratios and goals are printed after the table.
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace platform;

namespace {

// 20,000 voxels do not divide evenly by 12 parts: 20000 / 12 is 1666 with 8 left over, so parts 0
// to 7 hold 1667 voxels and parts 8 to 11 hold 1666.
constexpr int kBossVoxels = 20000;
constexpr int kBossParts = 12;
// Serves as voxel size, lattice spacing and the unit of the query radii, so changing it scales the
// parts and the shots together.
constexpr float kEdge = 0.25f;
constexpr int kOverlapsPerFrame = 50;
constexpr int kSweepsPerFrame = 10;

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// --- Animated boss ---

struct Boss {
    Scene scene;
    std::vector<GameObject*> parts;
    std::vector<vec3> overlapPoints;
    std::vector<std::pair<vec3, vec3>> sweeps;
    // Output buffers for the queries in Frame. As members they outlive a frame, so their storage
    // can be reused instead of being allocated inside the measured time.
    std::vector<Collider*> found;
    std::vector<RaycastHit> hits;
    int frame = 0;
    size_t hitsThisFrame = 0;

    explicit Boss(bool lattice) {
        // The fixed seed gives both variants the same overlap points and sweeps, so their times
        // compare equal work.
        Random::Seed(11);
        GameObject* root = scene.CreateObject("boss");
        for (int p = 0; p < kBossParts; ++p) {
            GameObject* part = scene.CreateObject(fmt::format("part {}", p), &root->transform);
            // Twelve blocks around the body, like limbs, head and trunk pieces.
            float a = p * 6.2831853f / kBossParts;
            // The parts stand on a circle of radius 5 at heights 4, 7.5 and 11 in turn. Part 3 has
            // a = 1.571, which puts it at about (0, 4, 5).
            part->transform.localPosition = vec3(std::cos(a) * 5, 4 + (p % 3) * 3.5f, std::sin(a) * 5);
            int count = kBossVoxels / kBossParts + (p < kBossVoxels % kBossParts ? 1 : 0);
            for (int i = 0; i < count; ++i) {
                // Fills the block along x, then y, then z, in layers of 144. Voxel 1000 gets x =
                // 4, y = 11, z = 6; the last layer, z = 11, stays partly empty.
                int x = i % 12, y = (i / 12) % 12, z = i / 144;
                GameObject* v = scene.CreateObject("voxel", &part->transform);
                v->layer = Layers::Voxel;
                // Subtracting 6 cells puts the part's origin near the middle of its block, so it
                // turns roughly in place: x runs from -1.5 to 1.25.
                v->transform.localPosition = (vec3(x, y, z) - 6.0f) * kEdge;
                auto* box = v->AddComponent<BoxCollider>();
                // Both variants give their voxels the same trigger boxes; the lattice registration
                // below is the only difference between them.
                box->SetTrigger(true);
                box->SetSize(vec3(kEdge));
            }
            // Comes after the loop, when the part already has its full set of voxel children.
            if (lattice) part->AddComponent<VoxelLattice>()->Register(kEdge);
            parts.push_back(part);
        }
        // Shots land on the body: points near the parts, sweeps from around the arena at it.
        for (int i = 0; i < kOverlapsPerFrame; ++i) {
            // The points are fixed once in world space. They stay near the parts because Frame
            // changes only rotations, never positions. With 50 points over 12 parts, parts 0 and 1
            // get five and the others four.
            vec3 c = parts[i % kBossParts]->transform.position();
            overlapPoints.push_back(c + vec3(Random::Range(-1.5f, 1.5f), Random::Range(-1.5f, 1.5f),
                                             Random::Range(-1.5f, 1.5f)));
        }
        for (int i = 0; i < kSweepsPerFrame; ++i) {
            vec3 from(Random::Range(-30.f, 30.f), 1.5f, Random::Range(-30.f, 30.f));
            // Stepping by 5 through 12 parts visits 0, 5, 10, 3, 8 and so on, so the ten sweeps
            // aim at ten different parts. Targets sit at height 4 or more and starts at 1.5, so
            // the direction never has zero length.
            vec3 target = parts[(i * 5) % kBossParts]->transform.position();
            sweeps.emplace_back(from, glm::normalize(target - from));
        }
        // One step before any frame is timed, so the first handling of the new colliders is not
        // charged to the measurement.
        Physics::Simulate(0.02f);
    }

    // One measured frame: turn the parts, step physics, then query. The step must come between the
    // two, or the queries would meet the previous frame's pose.
    void Frame() {
        ++frame;
        hitsThisFrame = 0;
        for (size_t p = 0; p < parts.size(); ++p)
            parts[p]->transform.localRotation = math::Euler(0, frame * 2.0f + p * 30.0f, std::sin(frame * 0.05f) * 20);
        Physics::Simulate(0.02f); // colliders follow their objects at the step
        const LayerMask voxels = Layers::Mask(Layers::Voxel);
        for (vec3 c : overlapPoints) {
            hitsThisFrame += Physics::OverlapSphere(found, c, 2 * kEdge, voxels);
        }
        for (auto& [from, dir] : sweeps) {
            hitsThisFrame += Physics::SphereCastAll(hits, from, kEdge, dir, Physics::Infinity, voxels);
        }
    }
};

void BossFrame(benchmark::State& state, bool lattice) {
    Boss boss(lattice);
    size_t hitsSeen = 0;
    // Timed by hand around Frame alone, because frame_ms is what main compares. Building the boss
    // happens before the loop and is not counted.
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        boss.Frame();
        total += Seconds(t0, std::chrono::steady_clock::now());
        hitsSeen += boss.hitsThisFrame;
    }
    state.counters["frame_ms"] = 1000 * total / state.iterations();
    // The counter divides the sum by the iterations. Comparing it between the two variants shows
    // whether they find a similar number of hits.
    state.counters["hits_per_frame"] = benchmark::Counter(double(hitsSeen), benchmark::Counter::kAvgIterations);
}

void BM_BossLattice(benchmark::State& s) { BossFrame(s, true); }
void BM_BossBulletTriggers(benchmark::State& s) { BossFrame(s, false); }

// --- Flying voxels ---

constexpr int kFlightSteps = 250; // 5 simulated seconds

struct Arena {
    Scene scene;
    std::vector<GameObject*> pieces;

    Arena(int count, bool debrisPath) {
        // The arena: a floor of 10 x 10 tiles, a few blocks standing on it.
        for (int z = 0; z < 10; ++z)
            for (int x = 0; x < 10; ++x) {
                GameObject* tile = scene.CreateObject("tile");
                // Tile centres run from -45 to 45, so the floor covers -50 to 50 in x and z. A
                // thickness of 1 centred at -0.5 puts its top at height 0.
                tile->transform.localPosition = vec3((x - 5) * 10 + 5, -0.5f, (z - 5) * 10 + 5);
                tile->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
            }
        for (int i = 0; i < 8; ++i) {
            GameObject* block = scene.CreateObject("block");
            // Two rows of four blocks, at z = -12 and z = 12. Block 5 stands at (-6, 1, 12), and
            // its height of 2 rests it on the floor.
            block->transform.localPosition = vec3((i % 4) * 12 - 18, 1, (i / 4) * 24 - 12);
            block->AddComponent<BoxCollider>()->SetSize({3, 2, 3});
        }
        GameObject* pool = scene.CreateObject("pool");
        for (int i = 0; i < count; ++i) {
            // Created inactive so that the layer, box and debris flag are set before Throw first
            // activates the piece.
            GameObject* v = scene.CreateInactive(fmt::format("Voxel Push Out {}", i), &pool->transform);
            v->layer = Layers::Fragment;
            v->AddComponent<BoxCollider>()->SetSize(vec3(0.2f));
            v->AddComponent<Rigidbody>()->SetDebris(debrisPath);
            pieces.push_back(v);
        }
    }

    /// A burst from the boss's body, as a cut throws them.
    void Throw() {
        // Reseeding on each throw repeats the same burst, so iterations and both variants simulate
        // the same start.
        Random::Seed(5);
        for (GameObject* v : pieces) {
            // The piece is off while its pose is rewritten, so it starts again from the new place;
            // the velocity follows once it is active.
            v->SetActive(false);
            v->transform.localPosition = vec3(Random::Range(-3.f, 3.f), Random::Range(4.f, 12.f), Random::Range(-3.f, 3.f));
            v->transform.localRotation = math::Euler(Random::Range(0.f, 359.f), Random::Range(0.f, 359.f), 0);
            v->SetActive(true);
            vec3 e(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
            // The lift of 0.3 shifts the vertical range from -1..1 to -0.7..1.3, so more pieces
            // rise than fall. Normalizing first makes the speed exactly the 5 to 15 drawn.
            v->GetComponent<Rigidbody>()->SetVelocity(glm::normalize(e + vec3(0, 0.3f, 0)) * Random::Range(5.f, 15.f));
        }
        Physics::Simulate(0.0f); // bodies enter the world before the clock starts
    }
};

void FlyingVoxels(benchmark::State& state, bool debrisPath) {
    const int count = static_cast<int>(state.range(0));
    Arena arena(count, debrisPath);
    double total = 0;
    int steps = 0, asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.Throw();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFlightSteps; ++i) Physics::Simulate(0.02f);
        total += Seconds(t0, std::chrono::steady_clock::now());
        steps += kFlightSteps;
        // Reset per iteration, so the counter shows the sleepers after the last throw and not a
        // sum over throws.
        asleep = 0;
        for (GameObject* v : arena.pieces) asleep += v->GetComponent<Rigidbody>()->IsSleeping();
    }
    state.counters["step_ms"] = 1000 * total / steps;
    state.counters["asleep_at_end"] = asleep;
}

void BM_FlyingVoxels(benchmark::State& s) { FlyingVoxels(s, true); }
void BM_BulletBoxes(benchmark::State& s) { FlyingVoxels(s, false); }

// MinTime, Arg and Iterations become part of the reported run name. main looks results up by those
// full names, so a change here needs the same change there, or the ratio line silently disappears.
BENCHMARK(BM_BossLattice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BossBulletTriggers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FlyingVoxels)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulletBoxes)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Static colliders at rest ---

constexpr int kTileRows = 40;
constexpr int kTilesPerRow = 100;

// Builds 40 rows of 100 tiles and times single steps, with the map either left alone or nudged
// before each one.
void StaticTiles(benchmark::State& state, bool moving) {
    Scene scene;
    // Tiles under rows under the map, as the game's arena holds them.
    GameObject* map = scene.CreateObject("map");
    for (int r = 0; r < kTileRows; ++r) {
        GameObject* row = scene.CreateObject("row", &map->transform);
        row->transform.localPosition = vec3(0, 0, r * 2.0f);
        for (int i = 0; i < kTilesPerRow; ++i) {
            GameObject* tile = scene.CreateObject("tile", &row->transform);
            tile->transform.localPosition = vec3(i * 2.0f, 0, 0);
            tile->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        }
    }
    Physics::Simulate(0.02f);
    // The counter keeps running across steps, so the difference from this value, taken after the
    // first placement, belongs to the loop alone.
    const uint64_t placedBefore = Physics::stats().staticsResynced;
    int frame = 0;
    double total = 0;
    for (auto _ : state) {
        // The height alternates between 0.01 and 0, so it differs from the previous step each
        // time. Moving the root shifts all 4,000 tiles with one write, made before the clock
        // starts.
        if (moving) map->transform.localPosition.y = 0.01f * float(++frame % 2);
        auto t0 = std::chrono::steady_clock::now();
        Physics::Simulate(0.02f);
        total += Seconds(t0, std::chrono::steady_clock::now());
    }
    state.counters["step_ms"] = 1000 * total / state.iterations();
    state.counters["placed_per_step"] =
        double(Physics::stats().staticsResynced - placedBefore) / double(state.iterations());
}

void BM_StaticTilesAtRest(benchmark::State& s) { StaticTiles(s, false); }
void BM_StaticTilesMoving(benchmark::State& s) { StaticTiles(s, true); }

BENCHMARK(BM_StaticTilesAtRest)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_StaticTilesMoving)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

/// Keeps every run's counters so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, std::map<std::string, double>> counters;
    // Stores the values, then hands the runs to the base class, which prints the table. A repeated
    // name overwrites its earlier values.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            for (auto& [k, c] : r.counters) counters[r.benchmark_name()][k] = c.value;
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns -1 for an unknown run or counter, which callers treat as no result.
    double Get(const std::string& run, const std::string& key) const {
        auto it = counters.find(run);
        if (it == counters.end()) return -1;
        auto k = it->second.find(key);
        return k == it->second.end() ? -1 : k->second;
    }
};

void Ratio(const RatioReporter& r, const char* label, const std::string& fast, const std::string& slow,
           const char* key, double goal) {
    double a = r.Get(fast, key), b = r.Get(slow, key);
    // A run left out, for example by a benchmark filter, gives -1, and the line is skipped.
    // Otherwise 0.5 ms against 12 ms prints 24.0x, which meets a goal of 20.
    if (a <= 0 || b <= 0) return;
    std::printf("%-44s %8.3f ms vs %8.3f ms: %6.1fx faster (goal >= %.0fx) %s\n", label, a, b, b / a, goal,
                b / a >= goal ? "met" : "NOT MET");
}

} // namespace

// A main of its own is needed to pass in the reporter, whose counters are filled only once the
// benchmarks have run. Missed goals are printed but leave the exit code at 0.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    Ratio(reporter, "boss frame: lattice vs Bullet trigger boxes", "BM_BossLattice/min_time:1.000",
          "BM_BossBulletTriggers/min_time:1.000", "frame_ms", 20);
    for (const char* n : {"1000", "3000"}) {
        std::string fast = std::string("BM_FlyingVoxels/") + n + "/iterations:3";
        std::string slow = std::string("BM_BulletBoxes/") + n + "/iterations:2";
        Ratio(reporter, (std::string(n) + " flying voxels vs plain Bullet boxes").c_str(), fast, slow, "step_ms", 3);
    }
    Ratio(reporter, "4000 static tiles at rest vs all moving", "BM_StaticTilesAtRest/min_time:0.500",
          "BM_StaticTilesMoving/min_time:0.500", "step_ms", 5);
    // An absolute limit beside the ratios: being faster than the baseline does not by itself meet
    // the 3 ms goal.
    double step3000 = reporter.Get("BM_FlyingVoxels/3000/iterations:3", "step_ms");
    if (step3000 > 0)
        std::printf("%-44s %8.3f ms per step (goal <= 3 ms) %s\n", "3000 flying voxels", step3000,
                    step3000 <= 3 ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
