#include "PhysicsFixture.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test {
namespace {

class BodyTest : public PhysicsFixture {
  protected:
    GameObject* Body(vec3 pos, bool debris, float edge = 1.0f) {
        GameObject* g = scene.CreateObject(debris ? "flying voxel" : "box");
        g->layer = Layers::Fragment;
        g->transform.SetLocalPosition(pos);
        g->AddComponent<BoxCollider>()->SetSize(vec3(edge));
        g->AddComponent<Rigidbody>()->SetDebris(debris);
        return g;
    }
    /// Lowest point of a unit-size box body, from its eight corners.
    float Lowest(GameObject* g, float edge = 1.0f) {
        float lo = 1e9f;
        for (int k = 0; k < 8; ++k) {
            vec3 c((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
            lo = std::min(lo, g->transform.TransformPoint(c * edge).y);
        }
        return lo;
    }
};

struct Path {
    const char* name;
    bool debris;
};
const Path kPaths[] = {{"bullet", false}, {"flying voxel", true}};

TEST_F(BodyTest, DroppedBoxComesToRestOnTheFloorAndSleeps) {
    Floor();
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        GameObject* g = Body({0, 3, 0}, p.debris);
        g->transform.SetLocalRotation(math::Euler(20, 10, 35)); // lands on an edge first
        auto* rb = g->GetComponent<Rigidbody>();
        Step();
        EXPECT_EQ(rb->onDebrisPath(), p.debris);
        int steps = 0;
        while (!rb->IsSleeping() && steps < 500) {
            Step();
            ++steps;
        }
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_NEAR(Lowest(g), 0.0f, 0.06f);          // resting on the floor, not in it
        EXPECT_NEAR(g->transform.position().y, 0.5f, 0.08f); // on a face, not balanced on an edge
        EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
        float y = g->transform.position().y;
        Step(50);
        EXPECT_EQ(g->transform.position().y, y); // asleep means it stays put

        // A velocity set on a sleeping body wakes it.
        rb->SetVelocity({0, 4, 0});
        EXPECT_FALSE(rb->IsSleeping());
        Step(5);
        EXPECT_GT(g->transform.position().y, y + 0.2f);
        scene.Destroy(g);
        scene.EndFrame();
    }
}

TEST_F(BodyTest, FlyingVoxelsBounceAndTumbleOnLanding) {
    Floor();
    GameObject* g = Body({0, 2, 0}, true, 0.2f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetRestitution(0.4f);
    rb->SetVelocity({6, -8, 0});
    quat start = g->transform.rotation();
    bool bounced = false, landed = false;
    for (int i = 0; i < 300; ++i) {
        Step();
        if (Lowest(g, 0.2f) < 0.05f) landed = true;
        // The bounce counts only after a landing. The lower face falls 1.9 units from a start at 8
        // units/s, hits at about 10, and restitution 0.4 returns about 4, well over 0.5.
        if (landed && rb->velocity().y > 0.5f) bounced = true;
        EXPECT_GT(Lowest(g, 0.2f), -0.06f); // never sinks through the floor
    }
    EXPECT_TRUE(landed);
    EXPECT_TRUE(bounced);
    EXPECT_GT(math::Angle(start, g->transform.rotation()), 10.0f); // the hit set it turning
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_GT(g->transform.position().x, 1.0f); // slid on, then friction stopped it
    // Without friction 6 units/s over 300 steps (6 s) would carry it 36 units.
    EXPECT_LT(g->transform.position().x, 12.0f);
}

TEST_F(BodyTest, FastFlyingVoxelDoesNotTunnelThroughAThinFloor) {
    // The floor's top is at y = 0 and it is 0.1 thick. Testing only where the body ends each step
    // would miss it: the centre goes 3, 1.8, 0.6, -0.6.
    Box({0, -0.05f, 0}, {20, 0.1f, 20});
    GameObject* g = Body({0, 3, 0}, true, 0.1f);
    auto* rb = g->GetComponent<Rigidbody>();
    rb->SetRestitution(0);
    rb->SetVelocity({0, -60, 0}); // 1.2 units per step, twelve times its own size
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_GT(Lowest(g, 0.1f), -0.02f) << "step " << i;
    }
    EXPECT_LT(g->transform.position().y, 0.1f);
    EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(BodyTest, DeactivatedBodyLeavesTheWorldAndReturnsWhenActivated) {
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        GameObject* g = Body({0, 10, 0}, p.debris);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({1, 0, 0});
        Step();
        auto inWorld = [&] { return Physics::stats().bulletObjects + Physics::stats().flyingVoxels; };
        EXPECT_EQ(inWorld(), 1);
        EXPECT_EQ(Physics::OverlapSphere(g->transform.position(), 0.1f, Layers::Mask(Layers::Fragment)).size(), 1u);
        g->SetActive(false);
        EXPECT_EQ(Physics::OverlapSphere(g->transform.position(), 0.1f, Layers::Mask(Layers::Fragment)).size(), 0u);
        EXPECT_EQ(inWorld(), 0);
        vec3 parked = g->transform.position();
        Step(10);
        EXPECT_EQ(g->transform.position(), parked);
        // Back where the game puts it, with the velocity it had.
        g->transform.SetLocalPosition({5, 10, 0});
        g->SetActive(true);
        Step();
        EXPECT_EQ(inWorld(), 1);
        EXPECT_NEAR(g->transform.position().x, 5.02f, 1e-3f);
        EXPECT_NEAR(glm::length(rb->velocity() - vec3(1, 0, 0)), 0.0f, 1e-4f);
        scene.Destroy(g);
        scene.EndFrame();
        EXPECT_EQ(inWorld(), 0);
    }
}

TEST_F(BodyTest, GravityKinematicAndShapeChoosePath) {
    GameObject* floating = Body({0, 10, 0}, false);
    floating->GetComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* falling = Body({5, 10, 0}, false);
    GameObject* kinematic = Body({10, 10, 0}, false);
    kinematic->GetComponent<Rigidbody>()->SetKinematic(true);
    Step(25); // half a second
    EXPECT_EQ(floating->transform.position().y, 10.0f);
    EXPECT_NEAR(falling->transform.position().y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_EQ(kinematic->transform.position().y, 10.0f);
    // Gravity is a world setting: turned upwards, the falling body slows down.
    float vy = falling->GetComponent<Rigidbody>()->velocity().y;
    Physics::SetGravity({0, 9.81f, 0});
    Step();
    EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, vy + 9.81f * 0.02f, 1e-3f);
    Physics::SetGravity({0, -9.81f, 0});
    kinematic->transform.SetLocalPosition({10, 4, 0});
    Step();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 1, 0}, hit, Physics::Infinity, Layers::All));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f); // a moved kinematic body is found where it now is

    // A pooled flying voxel turned into a fragment: box off, convex hull on: Bullet takes it.
    GameObject* piece = Body({0, 20, 0}, true);
    auto* rb = piece->GetComponent<Rigidbody>();
    Step();
    EXPECT_TRUE(rb->onDebrisPath());
    piece->GetComponent<BoxCollider>()->SetEnabled(false);
    piece->AddComponent<MeshCollider>()->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    Step();
    EXPECT_FALSE(rb->onDebrisPath());
    EXPECT_LT(piece->transform.position().y, 20.0f);
}

// A fragment's hull is given its mesh's vertices: thousands, most repeated or inside. Only the
// corners may stay, and the hull they span must be the same hull.
TEST(MeshColliderTest, KeepsOnlyTheHullCornersOfWhatItIsGiven) {
    auto block = [](glm::ivec3 dims) {
        std::vector<vec3> v; // every cube's 24 vertices, as a mesh holds them
        for (int z = 0; z < dims.z; ++z)
            for (int y = 0; y < dims.y; ++y)
                for (int x = 0; x < dims.x; ++x)
                    for (int k = 0; k < 24; ++k)
                        v.push_back(vec3(x, y, z) * 0.4f + vec3((k & 1) ? 0.2f : -0.2f, (k & 2) ? 0.2f : -0.2f,
                                                                 (k & 4) ? 0.2f : -0.2f));
        return v;
    };
    std::vector<vec3> ball;
    Random::Seed(3);
    for (int i = 0; i < 3000; ++i) {
        vec3 d(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
        if (glm::length(d) <= 1) ball.push_back(d * 2.0f);
    }
    std::vector<vec3> flat;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) flat.emplace_back(i, 0.5f, j);
    struct Case {
        const char* what;
        std::vector<vec3> points;
        size_t most; // corners kept at most
    } cases[] = {
        {"a 10 x 6 x 4 voxel block", block({10, 6, 4}), 8},
        {"an L of voxels", [&] {
             auto v = block({6, 1, 1});
             for (vec3 p : block({1, 5, 1})) v.push_back(p + vec3(0, 0.4f, 0));
             return v;
         }(), 12},
        {"a ball of random points", ball, ball.size() / 4},
        {"a flat square", flat, 4},
        {"a tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshCollider hull;
        hull.SetVertices(c.points);
        const auto& kept = hull.vertices();
        EXPECT_LE(kept.size(), c.most);
        EXPECT_GE(kept.size(), 3u);
        // The same hull: the same farthest reach in every direction, to within what Bullet's
        // hull computer leaves out (points within about 1/5,000 of the size of the surface).
        for (int i = 0; i < 200; ++i) {
            vec3 d = glm::normalize(vec3(std::sin(i * 1.7f), std::cos(i * 0.9f), std::sin(i * 2.3f + 1)));
            float given = -1e9f, left = -1e9f;
            for (vec3 p : c.points) given = std::max(given, glm::dot(p, d));
            for (vec3 p : kept) left = std::max(left, glm::dot(p, d));
            EXPECT_NEAR(left, given, 1e-3f) << "direction " << i;
        }
    }
}

TEST_F(BodyTest, BodiesMeetStaticsWhereTheyAreAfterTheyMove) {
    GameObject* floor = Floor(5);
    Step();
    floor->transform.SetLocalPosition(floor->transform.localPosition() * vec3(1, 0, 1) + vec3(0, 1.5f, 0)); // top at 2; bounds are not refreshed unless it moves
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        GameObject* g = Body({0, 6, 0}, p.debris);
        Step(200);
        EXPECT_NEAR(Lowest(g), 2.0f, 0.06f) << "resting on the moved floor";
        scene.Destroy(g);
        scene.EndFrame();
    }
    floor->transform.SetLocalPosition(floor->transform.localPosition() * vec3(1, 0, 1) + vec3(0, -0.5f, 0));
    GameObject* g = Body({0, 6, 0}, false);
    Step(200);
    EXPECT_NEAR(Lowest(g), 0.0f, 0.06f) << "and where it went back to";
}

// The flying-voxel path keeps its own shapes; queries must see them as Bullet sees its boxes.
// A body keeps flying from wherever the game or its parent puts it between steps, and what the
// step writes back is its world placement, also under a turned, scaled and moved parent.
TEST_F(BodyTest, BodiesFlyOnFromWhereTheGameOrTheirParentPutsThem) {
    struct Holder {
        const char* name;
        vec3 position, euler, scale;
        bool none;
    } holders[] = {
        {"a root", {}, {}, vec3(1), true},
        {"under a plain parent", {}, {}, vec3(1), false},
        {"under a turned, scaled, moved parent", {10, -2, 4}, {0, 90, 30}, vec3(2, 1, 0.5f), false},
    };
    for (const Path& p : kPaths)
        for (const Holder& h : holders) {
            SCOPED_TRACE(std::string(p.name) + ", " + h.name);
            GameObject* holder = scene.CreateObject("holder");
            holder->transform.SetLocalPosition(h.position);
            holder->transform.SetLocalEulerAngles(h.euler);
            holder->transform.SetLocalScale(h.scale);
            GameObject* g = Body({}, p.debris, 0.2f);
            if (!h.none) g->transform.SetParent(&holder->transform);
            g->transform.SetPosition({0, 20, 0});
            g->transform.SetRotation(quat(1, 0, 0, 0));
            auto* rb = g->GetComponent<Rigidbody>();
            rb->SetUseGravity(false);
            rb->SetVelocity({1, 0, 0});
            struct Move {
                const char* what;
                std::function<void()> change;
                vec3 expected; // world position after the next step
            } moves[] = {
                {"a step", [] {}, {0.02f, 20, 0}},
                {"another step", [] {}, {0.04f, 20, 0}},
                {"placed by the game", [&] { g->transform.SetPosition({5, 20, 0}); }, {5.02f, 20, 0}},
                {"its parent moved", [&] {
                     if (h.none) g->transform.Translate({0, 0, 3});
                     else holder->transform.SetLocalPosition(holder->transform.localPosition() + vec3(0, 0, 3));
                 }, {5.04f, 20, 3}},
            };
            for (const Move& m : moves) {
                SCOPED_TRACE(m.what);
                m.change();
                Step();
                EXPECT_NEAR(glm::distance(g->transform.position(), m.expected), 0.0f, 2e-3f);
                EXPECT_NEAR(math::Angle(g->transform.rotation(), quat(1, 0, 0, 0)), 0.0f, 0.1f);
            }
            scene.Destroy(g);
            scene.Destroy(holder);
            scene.EndFrame();
        }
}

// The world tells colliders and bodies apart by their role, not by a cast: every kind says
// what it is, and so does each copy.
TEST_F(BodyTest, EveryColliderAndBodyKindAndItsCopyCarryItsRole) {
    GameObject* g = scene.CreateObject("all kinds");
    std::vector<Component*> made = {g->AddComponent<BoxCollider>(),  g->AddComponent<SphereCollider>(),
                                    g->AddComponent<CapsuleCollider>(), g->AddComponent<MeshCollider>(),
                                    g->AddComponent<CharacterBody>(), g->AddComponent<Rigidbody>(),
                                    g->AddComponent<VoxelLattice>()};
    GameObject* copy = scene.Instantiate(*g);
    ASSERT_EQ(copy->components().size(), made.size());
    for (size_t i = 0; i < made.size(); ++i)
        for (Component* c : {made[i], copy->components()[i].get()}) {
            SCOPED_TRACE(i);
            const auto role = dynamic_cast<Collider*>(c)    ? Component::EngineRole::Collider
                              : dynamic_cast<Rigidbody*>(c) ? Component::EngineRole::Rigidbody
                                                            : Component::EngineRole::None;
            EXPECT_EQ(c->engineRole(), role);
        }
}

TEST_F(BodyTest, FlyingVoxelsAnswerQueriesLikeBulletBodies) {
    GameObject* fast = Body({0, 5, 0}, true, 0.5f);
    GameObject* plain = Body({0, 45, 0}, false, 0.5f); // far enough that no cast of one reaches the other
    for (GameObject* g : {fast, plain}) {
        g->transform.SetLocalRotation(math::Euler(25, 40, 10));
        g->GetComponent<Rigidbody>()->SetUseGravity(false);
    }
    Step();
    const LayerMask fragments = Layers::Mask(Layers::Fragment);
    struct Case {
        vec3 from, dir;
        float radius;
    };
    const Case cases[] = {{{0, 5, -5}, {0, 0, 1}, 0.1f}, {{0.2f, 3, 0.1f}, {0, 1, 0}, 0.3f},
                          {{-4, 6, -4}, glm::normalize(vec3(1, -0.25f, 1)), 0.2f}, {{0, 5, 0}, {-1, 0, 0}, 0.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        vec3 shift(0, 40, 0);
        RaycastHit a, b;
        ASSERT_EQ(Physics::Raycast(c.from, c.dir, a, 20, fragments), Physics::Raycast(c.from + shift, c.dir, b, 20, fragments));
        if (a.collider) {
            EXPECT_EQ(a.collider->gameObject(), fast);
            EXPECT_NEAR(a.distance, b.distance, 1e-4f);
            EXPECT_NEAR(glm::distance(a.normal, b.normal), 0.0f, 1e-4f);
        }
        auto sa = Physics::SphereCastAll(c.from, c.radius, c.dir, 20, fragments);
        auto sb = Physics::SphereCastAll(c.from + shift, c.radius, c.dir, 20, fragments);
        ASSERT_EQ(sa.size(), 1u);
        ASSERT_EQ(sb.size(), 1u);
        EXPECT_EQ(sa[0].rigidbody(), fast->GetComponent<Rigidbody>());
        EXPECT_NEAR(sa[0].distance, sb[0].distance, 1e-4f);
        EXPECT_NEAR(glm::distance(sa[0].point + shift, sb[0].point), 0.0f, 1e-4f);
        EXPECT_EQ(Physics::OverlapSphere(c.from + c.dir * sa[0].distance, c.radius * 1.01f, fragments).size(), 1u);
    }
}

TEST_F(BodyTest, ForcesChangeVelocityByModeAndMass) {
    struct Case {
        ForceMode mode;
        float expectedDv; // for a push of 10 on a body of mass 2
    };
    // Force depends on step and mass, 10 / 2 * 0.02 = 0.1; Acceleration ignores mass, 0.2; Impulse
    // ignores the step, 5; VelocityChange ignores both, 10.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2 * 0.02f},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2},
                          {ForceMode::VelocityChange, 10.0f}};
    for (const Path& p : kPaths)
        for (const Case& c : cases) {
            SCOPED_TRACE(p.name);
            GameObject* g = Body({0, 50, 0}, p.debris);
            auto* rb = g->GetComponent<Rigidbody>();
            rb->SetMass(2);
            rb->SetUseGravity(false);
            Step();
            rb->AddForce({10, 0, 0}, c.mode);
            // Read without another step, so AddForce() has to change the velocity at once.
            EXPECT_NEAR(rb->velocity().x, c.expectedDv, 1e-4f);
            scene.Destroy(g);
            scene.EndFrame();
        }
}

TEST_F(BodyTest, NonFiniteMotionIsRefusedAndBrokenPlacementsDoNotPoisonTheWorld) {
    Floor();
    const float nan = std::nanf("");
    for (const Path& p : kPaths) {
        SCOPED_TRACE(p.name);
        GameObject* g = Body({0, 5, 0}, p.debris);
        auto* rb = g->GetComponent<Rigidbody>();
        rb->SetVelocity({1, 0, 0});
        Step();
        vec3 v = rb->velocity();
        LogCapture log;
        rb->SetVelocity({nan, 0, 0});
        rb->SetAngularVelocity({0, INFINITY, 0});
        rb->AddForce({0, nan, 0}, ForceMode::Impulse);
        EXPECT_EQ(log.Count("not finite"), 3);
        EXPECT_EQ(rb->velocity(), v);
        // The game breaks the object's placement for one step, then mends it.
        g->transform.SetLocalPosition({nan, 5, 0});
        Step();
        g->transform.SetLocalPosition({3, 5, 0});
        Step();
        EXPECT_NEAR(g->transform.position().x, 3.0f + 0.02f, 0.01f);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit)); // the floor is still found
        scene.Destroy(g);
        scene.EndFrame();
    }
    GameObject* wall = Box({0, 0, 10}, {2, 2, 2});
    wall->transform.SetLocalPosition({0, nan, 10});
    Step();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    wall->transform.SetLocalPosition({0, 0, 10});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), wall);
}

TEST_F(BodyTest, EngineStepsThePhysicsAfterFixedUpdate) {
    Engine engine(scene);
    Physics::Install(engine);
    Physics::Install(engine); // harmless: still one step per fixed step
    Time::Reset();
    GameObject* g = Body({0, 10, 0}, false);
    g->GetComponent<Rigidbody>()->SetUseGravity(false);
    g->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
    engine.RunFrame(0.1); // five physics steps of 0.02 s
    // 1 unit/s for 5 * 0.02 s gives 0.1; stepping twice because of the double Install() would give
    // 0.2.
    EXPECT_NEAR(g->transform.position().z, 0.1f, 1e-4f);
    // Paused game time runs no physics steps.
    Time::timeScale = 0;
    engine.RunFrame(0.1);
    Time::timeScale = 1;
    EXPECT_NEAR(g->transform.position().z, 0.1f, 1e-4f);
}

TEST_F(BodyTest, AFreshEngineAtAReusedAddressIsInstalledAgain) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Engine engine(scene); // the same stack slot both times
        Physics::Install(engine);
        // The step count carries on between runs, so the difference is compared: 0.04 s makes two
        // steps. An Install() that knew engines by address alone would take the second for
        // installed and add none.
        uint64_t before = Physics::stats().steps;
        engine.RunFrame(0.04);
        EXPECT_EQ(Physics::stats().steps, before + 2);
    }
}

} // namespace
} // namespace physics_test
