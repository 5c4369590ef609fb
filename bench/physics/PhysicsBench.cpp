// Physics benchmarks, each against its baseline in the same run:
// - an animated boss of 20,000 voxels in 12 turning parts, answering 50 sphere overlaps and
//   10 sphere sweeps per frame: the voxel lattice vs one Bullet object per part with a
//   compound shape of its boxes (Bullet's own tree per part, the same exact tests, the same
//   hits); the old row against 20,000 separate Bullet triggers is kept, labelled as such;
// - 1,000, 3,000 and 10,000 flying voxels thrown onto the arena for 5 simulated seconds: the
//   flying-voxel path vs plain Bullet boxes that meet only the static colliders, with the same
//   sleep rule (the old row, boxes that also collide with each other, is kept, labelled);
// - one step of an arena of 4,000 static tiles at rest vs plain Bullet holding the same tiles
//   with their bounds not recomputed each step, and vs the same tiles all moving.
// Each run reports wall time and the thread's CPU time. The ratios are printed after the table.
#include "platform/physics/Geometry.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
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

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

/// Wall and CPU time of the measured pieces of one benchmark.
struct Clocks {
    double wall = 0, cpu = 0;
    template <typename F> void Time(F&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        f();
        cpu += ThreadCpuSeconds() - c0;
        wall += Seconds(t0, std::chrono::steady_clock::now());
    }
    void Report(benchmark::State& state, const char* name, double per) const {
        state.counters[std::string(name) + "_ms"] = 1000 * wall / per;
        state.counters[std::string(name) + "_cpu_ms"] = 1000 * cpu / per;
    }
};

btVector3 Bt(vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(quat q) { return {q.x, q.y, q.z, q.w}; }
vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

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

    explicit Boss(bool lattice, bool colliders = true) {
        Random::Seed(11);
        GameObject* root = scene.CreateObject("boss");
        for (int p = 0; p < kBossParts; ++p) {
            GameObject* part = scene.CreateObject(fmt::format("part {}", p), &root->transform);
            // Twelve blocks around the body, like limbs, head and trunk pieces.
            float a = p * 6.2831853f / kBossParts;
            part->transform.SetLocalPosition(vec3(std::cos(a) * 5, 4 + (p % 3) * 3.5f, std::sin(a) * 5));
            int count = kBossVoxels / kBossParts + (p < kBossVoxels % kBossParts ? 1 : 0);
            for (int i = 0; i < count; ++i) {
                int x = i % 12, y = (i / 12) % 12, z = i / 144;
                GameObject* v = scene.CreateObject("voxel", &part->transform);
                v->layer = Layers::Voxel;
                v->transform.SetLocalPosition((vec3(x, y, z) - 6.0f) * kEdge);
                if (!colliders) continue;
                auto* box = v->AddComponent<BoxCollider>();
                box->SetTrigger(true);
                box->SetSize(vec3(kEdge));
            }
            if (lattice) part->AddComponent<VoxelLattice>()->Register(kEdge);
            parts.push_back(part);
        }
        // Shots land on the body: points near the parts, sweeps from around the arena at it.
        for (int i = 0; i < kOverlapsPerFrame; ++i) {
            vec3 c = parts[i % kBossParts]->transform.position();
            overlapPoints.push_back(c + vec3(Random::Range(-1.5f, 1.5f), Random::Range(-1.5f, 1.5f),
                                             Random::Range(-1.5f, 1.5f)));
        }
        for (int i = 0; i < kSweepsPerFrame; ++i) {
            vec3 from(Random::Range(-30.f, 30.f), 1.5f, Random::Range(-30.f, 30.f));
            vec3 target = parts[(i * 5) % kBossParts]->transform.position();
            sweeps.emplace_back(from, glm::normalize(target - from));
        }
        Physics::Simulate(0.02f);
    }

    void Turn() {
        ++frame;
        hitsThisFrame = 0;
        for (size_t p = 0; p < parts.size(); ++p)
            parts[p]->transform.SetLocalRotation(math::Euler(0, frame * 2.0f + p * 30.0f, std::sin(frame * 0.05f) * 20));
    }

    void Frame() {
        Turn();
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
    Clocks clocks;
    for (auto _ : state) {
        clocks.Time([&] { boss.Frame(); });
        hitsSeen += boss.hitsThisFrame;
    }
    clocks.Report(state, "frame", double(state.iterations()));
    state.counters["hits_per_frame"] = benchmark::Counter(double(hitsSeen), benchmark::Counter::kAvgIterations);
}

void BM_BossLattice(benchmark::State& s) { BossFrame(s, true); }
/// Old baseline, kept for reference: every voxel a separate Bullet trigger box.
void BM_BossBulletTriggers(benchmark::State& s) { BossFrame(s, false); }

/// What a good engineer writes with Bullet alone: one collision object per part whose shape is
/// a compound of its voxel boxes (Bullet keeps a bounding-volume tree per compound). Each frame
/// the parts are placed again; a query finds the parts through the broadphase, moves into
/// each part's frame and walks its compound tree, then runs the lattice's exact tests on the
/// boxes the tree returns.
struct CompoundBoss {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    btBoxShape voxelBox{btVector3(kEdge / 2, kEdge / 2, kEdge / 2)};
    std::vector<std::unique_ptr<btCompoundShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<const btDbvtNode*> found;
    btAlignedObjectArray<const btDbvtNode*> stack;
    std::vector<float> hitDistances;
    Boss boss{false, false};

    CompoundBoss() {
        for (GameObject* part : boss.parts) {
            auto shape = std::make_unique<btCompoundShape>(true, static_cast<int>(part->transform.childCount()));
            for (size_t i = 0; i < part->transform.childCount(); ++i) {
                btTransform at(btQuaternion::getIdentity(), Bt(part->transform.GetChild(i)->localPosition()));
                shape->addChildShape(at, &voxelBox);
            }
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(object.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(object));
        }
        Place();
    }

    void Place() {
        for (size_t p = 0; p < objects.size(); ++p) {
            const Transform& t = boss.parts[p]->transform;
            objects[p]->setWorldTransform(btTransform(Bt(t.rotation()), Bt(t.position())));
            world.updateSingleAabb(objects[p].get());
        }
    }

    struct Leaves : btDbvt::ICollide {
        std::vector<const btDbvtNode*>* out = nullptr;
        void Process(const btDbvtNode* leaf) override { out->push_back(leaf); }
        void Process(const btDbvtNode* leaf, btScalar) override { out->push_back(leaf); }
    };
    struct Parts : btBroadphaseRayCallback { // also an aabb callback
        std::vector<btCollisionObject*> hit;
        bool process(const btBroadphaseProxy* proxy) override {
            hit.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };

    void Box(const btCompoundShape& shape, const btDbvtNode* leaf, vec3& lo, vec3& hi) const {
        const vec3 c = Gl(shape.getChildTransform(leaf->dataAsInt).getOrigin());
        lo = c - 0.5f * kEdge;
        hi = c + 0.5f * kEdge;
    }

    size_t Overlap(vec3 centre, float radius) {
        Parts parts;
        broadphase.aabbTest(Bt(centre - radius), Bt(centre + radius), parts);
        size_t hits = 0;
        for (btCollisionObject* object : parts.hit) {
            const btTransform& placed = object->getWorldTransform();
            const vec3 q = Gl(placed.invXform(Bt(centre)));
            auto* shape = static_cast<btCompoundShape*>(object->getCollisionShape());
            found.clear();
            Leaves leaves;
            leaves.out = &found;
            shape->getDynamicAabbTree()->collideTV(shape->getDynamicAabbTree()->m_root,
                                                   btDbvtVolume::FromMM(Bt(q - radius), Bt(q + radius)), leaves);
            for (const btDbvtNode* leaf : found) {
                vec3 lo, hi;
                Box(*shape, leaf, lo, hi);
                hits += geometry::SqDistanceToBox(q, lo, hi) <= radius * radius;
            }
        }
        return hits;
    }

    size_t Sweep(vec3 from, float radius, vec3 dir, float length) {
        Parts parts;
        const vec3 to = from + dir * length;
        parts.m_rayDirectionInverse = Bt(1.0f / dir);
        for (int a = 0; a < 3; ++a) parts.m_signs[a] = parts.m_rayDirectionInverse[a] < 0.0f;
        parts.m_lambda_max = length;
        broadphase.rayTest(Bt(from), Bt(to), parts, Bt(vec3(-radius)), Bt(vec3(radius)));
        hitDistances.clear();
        for (btCollisionObject* object : parts.hit) {
            const btTransform& placed = object->getWorldTransform();
            const vec3 q0 = Gl(placed.invXform(Bt(from)));
            const vec3 dm = Gl(placed.getBasis().transpose() * Bt(dir));
            auto* shape = static_cast<btCompoundShape*>(object->getCollisionShape());
            btVector3 inverse = Bt(1.0f / dm);
            unsigned signs[3];
            for (int a = 0; a < 3; ++a) signs[a] = inverse[a] < 0.0f;
            found.clear();
            Leaves leaves;
            leaves.out = &found;
            shape->getDynamicAabbTree()->rayTestInternal(shape->getDynamicAabbTree()->m_root, Bt(q0),
                                                         Bt(q0 + dm * length), inverse, signs, length,
                                                         Bt(vec3(-radius)), Bt(vec3(radius)), stack, leaves);
            for (const btDbvtNode* leaf : found) {
                vec3 lo, hi, point, normal;
                Box(*shape, leaf, lo, hi);
                float t;
                if (geometry::CastBox(q0, dm, length, lo, hi, radius, t, point, normal)) hitDistances.push_back(t);
            }
        }
        std::sort(hitDistances.begin(), hitDistances.end()); // hits come nearest first
        return hitDistances.size();
    }

    void Frame() {
        boss.Turn();
        Place();
        for (vec3 c : boss.overlapPoints) boss.hitsThisFrame += Overlap(c, 2 * kEdge);
        for (auto& [from, dir] : boss.sweeps) boss.hitsThisFrame += Sweep(from, kEdge, dir, 1000.0f);
    }
};

void BM_BossBulletCompound(benchmark::State& state) {
    CompoundBoss boss;
    size_t hitsSeen = 0;
    Clocks clocks;
    for (auto _ : state) {
        clocks.Time([&] { boss.Frame(); });
        hitsSeen += boss.boss.hitsThisFrame;
    }
    clocks.Report(state, "frame", double(state.iterations()));
    state.counters["hits_per_frame"] = benchmark::Counter(double(hitsSeen), benchmark::Counter::kAvgIterations);
}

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
                tile->transform.SetLocalPosition(vec3((x - 5) * 10 + 5, -0.5f, (z - 5) * 10 + 5));
                tile->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
            }
        for (int i = 0; i < 8; ++i) {
            GameObject* block = scene.CreateObject("block");
            block->transform.SetLocalPosition(vec3((i % 4) * 12 - 18, 1, (i / 4) * 24 - 12));
            block->AddComponent<BoxCollider>()->SetSize({3, 2, 3});
        }
        GameObject* pool = scene.CreateObject("pool");
        for (int i = 0; i < count; ++i) {
            GameObject* v = scene.CreateInactive(fmt::format("Voxel Push Out {}", i), &pool->transform);
            v->layer = Layers::Fragment;
            v->AddComponent<BoxCollider>()->SetSize(vec3(0.2f));
            v->AddComponent<Rigidbody>()->SetDebris(debrisPath);
            pieces.push_back(v);
        }
    }

    /// A burst from the boss's body, as a cut throws them.
    void Throw() {
        Random::Seed(5);
        for (GameObject* v : pieces) {
            v->SetActive(false);
            v->transform.SetLocalPosition(vec3(Random::Range(-3.f, 3.f), Random::Range(4.f, 12.f), Random::Range(-3.f, 3.f)));
            v->transform.SetLocalRotation(math::Euler(Random::Range(0.f, 359.f), Random::Range(0.f, 359.f), 0));
            v->SetActive(true);
            vec3 e(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
            v->GetComponent<Rigidbody>()->SetVelocity(glm::normalize(e + vec3(0, 0.3f, 0)) * Random::Range(5.f, 15.f));
        }
        Physics::Simulate(0.0f); // bodies enter the world before the clock starts
    }
};

void FlyingVoxels(benchmark::State& state, bool debrisPath) {
    const int count = static_cast<int>(state.range(0));
    Arena arena(count, debrisPath);
    Clocks clocks;
    int steps = 0, asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.Throw();
        state.ResumeTiming();
        clocks.Time([&] {
            for (int i = 0; i < kFlightSteps; ++i) Physics::Simulate(0.02f);
        });
        steps += kFlightSteps;
        asleep = 0;
        for (GameObject* v : arena.pieces) asleep += v->GetComponent<Rigidbody>()->IsSleeping();
    }
    clocks.Report(state, "step", double(steps));
    state.counters["asleep_at_end"] = asleep;
}

void BM_FlyingVoxels(benchmark::State& s) { FlyingVoxels(s, true); }
/// Old baseline, kept for reference: Bullet boxes that also collide with each other.
void BM_BulletBoxes(benchmark::State& s) { FlyingVoxels(s, false); }

/// The fair Bullet baseline for flying voxels: the same arena, the same throw, Bullet rigid
/// boxes whose collision mask holds only the static objects (no box-box pairs, as the flying
/// voxels have none), sleeping after 0.3 s below 0.2 units/s and 0.5 rad/s, one 0.02 s step
/// each frame, no transforms written back to game objects.
void BM_BulletBoxesStaticOnly(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Arena arena(count, true); // only for its layout and its throw
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    const btScalar oldDeactivation = gDeactivationTime;
    gDeactivationTime = 0.3f;
    std::vector<std::unique_ptr<btBoxShape>> staticShapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    for (auto& object : arena.scene.roots()) {
        auto* box = object->GetComponent<BoxCollider>();
        if (!box) continue;
        staticShapes.push_back(std::make_unique<btBoxShape>(Bt(box->size() * 0.5f)));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(staticShapes.back().get());
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(object->transform.position())));
        o->setRestitution(0.3f);
        o->setFriction(0.6f);
        o->forceActivationState(ISLAND_SLEEPING); // bounds never recomputed
        world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics.push_back(std::move(o));
    }
    btBoxShape voxel(btVector3(0.1f, 0.1f, 0.1f));
    btVector3 inertia;
    voxel.calculateLocalInertia(1.0f, inertia);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int i = 0; i < count; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &voxel, inertia);
        info.m_restitution = 0.3f;
        info.m_friction = 0.6f;
        info.m_linearSleepingThreshold = 0.2f;
        info.m_angularSleepingThreshold = 0.5f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::StaticFilter);
    }
    Clocks clocks;
    int steps = 0, asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.Throw();
        for (int i = 0; i < count; ++i) {
            const Transform& t = arena.pieces[static_cast<size_t>(i)]->transform;
            btRigidBody& b = *bodies[static_cast<size_t>(i)];
            b.setWorldTransform(btTransform(Bt(t.rotation()), Bt(t.position())));
            b.setLinearVelocity(Bt(arena.pieces[static_cast<size_t>(i)]->GetComponent<Rigidbody>()->velocity()));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.forceActivationState(ACTIVE_TAG);
            b.setDeactivationTime(0);
        }
        state.ResumeTiming();
        clocks.Time([&] {
            for (int i = 0; i < kFlightSteps; ++i) world.stepSimulation(0.02f, 0);
        });
        steps += kFlightSteps;
        asleep = 0;
        for (auto& b : bodies) asleep += b->getActivationState() == ISLAND_SLEEPING;
    }
    clocks.Report(state, "step", double(steps));
    state.counters["asleep_at_end"] = asleep;
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    gDeactivationTime = oldDeactivation;
}

BENCHMARK(BM_BossLattice)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BossBulletCompound)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_BossBulletTriggers)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FlyingVoxels)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BulletBoxesStaticOnly)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BulletBoxes)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(2);

// --- Static colliders at rest ---

constexpr int kTileRows = 40;
constexpr int kTilesPerRow = 100;

void StaticTiles(benchmark::State& state, bool moving) {
    Scene scene;
    // Tiles under rows under the map, as the game's arena holds them.
    GameObject* map = scene.CreateObject("map");
    for (int r = 0; r < kTileRows; ++r) {
        GameObject* row = scene.CreateObject("row", &map->transform);
        row->transform.SetLocalPosition(vec3(0, 0, r * 2.0f));
        for (int i = 0; i < kTilesPerRow; ++i) {
            GameObject* tile = scene.CreateObject("tile", &row->transform);
            tile->transform.SetLocalPosition(vec3(i * 2.0f, 0, 0));
            tile->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        }
    }
    Physics::Simulate(0.02f);
    const uint64_t placedBefore = Physics::stats().staticsResynced;
    int frame = 0;
    Clocks clocks;
    for (auto _ : state) {
        if (moving) map->transform.SetLocalPosition(vec3(0, 0.01f * float(++frame % 2), 0));
        clocks.Time([] { Physics::Simulate(0.02f); });
    }
    clocks.Report(state, "step", double(state.iterations()));
    state.counters["placed_per_step"] =
        double(Physics::stats().staticsResynced - placedBefore) / double(state.iterations());
}

void BM_StaticTilesAtRest(benchmark::State& s) { StaticTiles(s, false); }
void BM_StaticTilesMoving(benchmark::State& s) { StaticTiles(s, true); }

/// Plain Bullet with the same 4,000 tiles as static objects whose bounds are not recomputed
/// each step (not forced, and the objects inactive), and one step with nothing moving.
void BM_BulletStaticTilesAtRest(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setForceUpdateAllAabbs(false);
    btBoxShape tile(btVector3(1, 0.5f, 1));
    std::vector<std::unique_ptr<btCollisionObject>> tiles;
    for (int r = 0; r < kTileRows; ++r)
        for (int i = 0; i < kTilesPerRow; ++i) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(&tile);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(i * 2.0f, 0, r * 2.0f)));
            o->forceActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            tiles.push_back(std::move(o));
        }
    world.stepSimulation(0.02f, 0);
    Clocks clocks;
    for (auto _ : state) clocks.Time([&] { world.stepSimulation(0.02f, 0); });
    clocks.Report(state, "step", double(state.iterations()));
    for (auto& o : tiles) world.removeCollisionObject(o.get());
}

BENCHMARK(BM_StaticTilesAtRest)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
BENCHMARK(BM_BulletStaticTilesAtRest)->Unit(benchmark::kMicrosecond)->MinTime(0.5);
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    Ratio(reporter, "boss frame: lattice vs Bullet compound per part", "BM_BossLattice/min_time:1.000",
          "BM_BossBulletCompound/min_time:1.000", "frame_cpu_ms", 2);
    for (const char* n : {"3000", "10000"}) {
        std::string fast = std::string("BM_FlyingVoxels/") + n + "/iterations:3";
        std::string slow = std::string("BM_BulletBoxesStaticOnly/") + n + "/iterations:2";
        Ratio(reporter, (std::string(n) + " flying voxels vs Bullet, statics only").c_str(), fast, slow,
              "step_cpu_ms", 4);
    }
    const double atRest = reporter.Get("BM_StaticTilesAtRest/min_time:0.500", "step_cpu_ms");
    const double plain = reporter.Get("BM_BulletStaticTilesAtRest/min_time:0.500", "step_cpu_ms");
    if (atRest > 0 && plain > 0)
        std::printf("%-44s %8.3f ms vs %8.3f ms: %6.2fx the time (goal <= 1.5x) %s\n",
                    "4000 static tiles at rest vs plain Bullet", atRest, plain, atRest / plain,
                    atRest / plain <= 1.5 ? "met" : "NOT MET");
    benchmark::Shutdown();
    return 0;
}
