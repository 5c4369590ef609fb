/*
 * Checks the two pools that hand out prebuilt copies: FxManagement for effects and tracers,
 * PlayerBulletManagement for projectiles. Small test templates are registered once for the suite,
 * while every test gets a fresh scene and engine. A manager is created inactive, given its
 * entries, activated and run for one frame before it is used, because the copies are made and put
 * to rest in that span. The tests then step frames of 0.02 s by hand and read the managers' public
 * lists. Sizing a pool from a weapon table needs no frames at all.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/TrailRenderer.h"
#include "player/FxManagement.h"
#include "player/PlayerBulletManagement.h"
#include "player/WeaponTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform;

/// Counts restarts of a pooled copy.
class EnableCounter : public Behaviour<EnableCounter> {
  public:
    int enables = 0;
    void OnEnable() override { ++enables; }
};

/// A projectile that waits inactive until launched, as pooled projectiles do.
class WaitsInactive : public Behaviour<WaitsInactive> {
  public:
    // The copy switches itself off from Start and not at creation, which is why the pool test runs
    // a frame before it expects idle copies.
    void Start() override { gameObject()->SetActive(false); }
};

class PoolsTest : public ::testing::Test {
  protected:
    // Later tests still rely on these builders after TearDown has called ClearBuilt. The path is a
    // folder plus the entry name, so an effect entry named "Test Impact" is built by "FX/Test
    // Impact".
    static void SetUpTestSuite() {
        Resources::Register("FX/Test Impact", [](Scene& s, Transform* holder) {
            GameObject* g = s.CreateObject("Test Impact", holder);
            g->AddComponent<EnableCounter>();
            return g;
        });
        Resources::Register("FX/Test Tracer", [](Scene& s, Transform* holder) {
            GameObject* g = s.CreateObject("Test Tracer", holder);
            g->AddComponent<TrailRenderer>();
            return g;
        });
        Resources::Register("Player Bullets/Test Rocket", [](Scene& s, Transform* holder) {
            GameObject* g = s.CreateObject("Test Rocket", holder);
            g->AddComponent<WaitsInactive>();
            return g;
        });
    }
    void SetUp() override {
        Time::Reset();
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
    }
    void TearDown() override {
        // The engine was built on a reference to the scene, so it has to go first.
        engine.reset();
        scene.reset();
        Resources::ClearBuilt();
    }
    // PlayFX and PushFX address entries by constants such as kImpact and kTracer, so all five
    // places must be filled: `impacts` sets the copies of entry 1, `tracers` those of entry 4, and
    // the others get one copy each.
    FxManagement* MakeFx(int impacts, int tracers) {
        GameObject* g = scene->CreateInactive("FX");
        auto* fx = g->AddComponent<FxManagement>();
        // The first element spells out std::pair because the list's type is deduced from it; the
        // bare braces after it only convert to that type.
        for (auto [name, amount] : {std::pair{"Test Impact", 1}, {"Test Impact", impacts}, {"Test Impact", 1},
                                    {"Test Impact", 1}, {"Test Tracer", tracers}}) {
            fx->fx.emplace_back();
            fx->fx.back().name = name;
            fx->fx.back().amount = amount;
        }
        g->SetActive(true);
        engine->RunFrame(0.02);
        return fx;
    }
    void Frame() { engine->RunFrame(0.02); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
};

// With three copies, plays 0 to 2 use copies 0 to 2 and the fourth play wraps round to copy 0,
// which is still active. The fifth play lands on copy 1, this time with a parent.
TEST_F(PoolsTest, EffectsRotateAndTheFourthOfThreeRestartsTheFirst) {
    FxManagement* fx = MakeFx(3, 1);
    ASSERT_EQ(FxManagement::ins, fx);
    for (GameObject* copy : fx->fx[1].pool) EXPECT_FALSE(copy->activeSelf());
    GameObject* parent = scene->CreateObject("Muzzle");
    const vec3 places[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    GameObject* first = fx->fx[1].pool[0];
    for (int i = 0; i < 3; ++i) fx->PlayFX(FxManagement::kImpact, places[i], quat(1, 0, 0, 0), nullptr);
    // Read after the first three plays, so the expected increase of one comes from the fourth play
    // alone, however often filling the pool enabled the copy.
    const int enables = first->GetComponent<EnableCounter>()->enables;
    fx->PlayFX(FxManagement::kImpact, places[3], quat(1, 0, 0, 0), nullptr);
    EXPECT_EQ(first->transform.position(), places[3]) << "taken back and moved";
    EXPECT_EQ(first->GetComponent<EnableCounter>()->enables, enables + 1) << "restarted while still playing";
    EXPECT_EQ(fx->fx[1].pool[1]->transform.position(), places[1]);
    EXPECT_EQ(first->transform.parent(), nullptr);
    fx->PlayFX(FxManagement::kImpact, vec3(0), quat(1, 0, 0, 0), parent);
    EXPECT_EQ(fx->fx[1].pool[1]->transform.parent(), &parent->transform);
}

struct TracerCase {
    float distanceToOff;
    int framesInList; // frames after which the tracer has left the moving list
};

// The target is 12 units away and the step is 5, so the tracer stands at 5, 10 and 12 with 7, 2
// and 0 units left. A distanceToOff of 0.5 keeps it listed until the third frame; with 3.0 the
// remaining 2 units already take it out in the second.
TEST_F(PoolsTest, TracersMoveAFixedStepPerFrameAndLeaveNearTheirTarget) {
    for (const TracerCase c : {TracerCase{0.5f, 3}, TracerCase{3.0f, 2}}) {
        FxManagement* fx = MakeFx(1, 2);
        fx->speedTrail = 5;
        fx->distanceToOff = c.distanceToOff;
        fx->PushFX(FxManagement::kTracer, vec3(0), vec3(0, 0, 12));
        // Kept in a variable because the list drops the tracer on arrival while the checks on its
        // position and activity go on.
        GameObject* tracer = fx->pushFX.at(0);
        EXPECT_TRUE(tracer->activeSelf());
        EXPECT_TRUE(tracer->GetComponent<TrailRenderer>()->emitting);
        const float expected[] = {5, 10, 12};
        for (int f = 0; f < 3; ++f) {
            if (fx->pushFX.empty()) break;
            Frame();
            EXPECT_NEAR(tracer->transform.position().z, expected[f], 1e-4f) << f;
            EXPECT_EQ(fx->pushFX.empty(), f + 1 >= c.framesInList) << c.distanceToOff << " frame " << f;
        }
        EXPECT_TRUE(fx->target.empty());
        EXPECT_TRUE(tracer->activeSelf()) << "the trail fades by itself";
        // FxManagement keeps one static ins, so the old manager goes, and a frame passes, before
        // the next case builds another.
        scene->Destroy(fx->gameObject());
        Frame();
    }
}

TEST_F(PoolsTest, ATracerThatMovesIntoAFreedPlaceIsTestedNextFrame) {
    FxManagement* fx = MakeFx(1, 3);
    fx->distanceToOff = 0.5f;
    fx->PushFX(FxManagement::kTracer, vec3(0), vec3(0, 0, 4));
    fx->PushFX(FxManagement::kTracer, vec3(0), vec3(4, 0, 0));
    Frame(); // both arrive; the second slides into place 0 untested
    ASSERT_EQ(fx->pushFX.size(), 1u);
    // target runs parallel to pushFX, so a removal must drop the same index from both. What stays
    // is the second tracer's target and not the first one's (0, 0, 4).
    EXPECT_EQ(fx->target[0], vec3(4, 0, 0));
    Frame();
    EXPECT_TRUE(fx->pushFX.empty());
}

TEST_F(PoolsTest, AnExhaustedProjectilePoolSaysSoAndHandsOutNothing) {
    GameObject* g = scene->CreateInactive("Player Bullets");
    // Placed under the pool before activation. With an amount of 2, a child count of 2 after the
    // frame shows that this child went; 3 would mean it was kept.
    scene->CreateObject("Leftover", &g->transform);
    auto* pool = g->AddComponent<PlayerBulletManagement>();
    pool->bullets.resize(1);
    pool->bullets[0].name = "Test Rocket";
    pool->bullets[0].amount = 2;
    g->SetActive(true);
    Frame();
    ASSERT_EQ(g->transform.childCount(), 2u) << "the leftover child was removed";
    for (GameObject* copy : pool->bullets[0].pool) EXPECT_FALSE(copy->activeSelf()) << "waits inactive";
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        GameObject* p = pool->GetPool(0);
        ASSERT_NE(p, nullptr);
        // GetPool picks a copy by its being inactive and leaves the activation to the caller.
        // Without this line the second call would return the same copy again.
        p->SetActive(true);
    }
    EXPECT_EQ(log.Count("can tao them"), 0);
    EXPECT_EQ(pool->GetPool(0), nullptr);
    EXPECT_EQ(log.Count("can tao them"), 1);
    pool->bullets[0].pool[1]->SetActive(false);
    EXPECT_EQ(pool->GetPool(0), pool->bullets[0].pool[1]) << "the first free one in order";
    pool->AllAmmoOFF();
    EXPECT_EQ(pool->bullets[0].pool[0]->transform.position(), vec3(100, 100, 0));
    EXPECT_FALSE(pool->bullets[0].pool[0]->activeSelf());
}

// Entry 0 follows the faster of its two launchers: 5 / 0.8 = 6.25 gives 6 whole intervals and a
// size of 8. Entry 1 gets 5 / 0.5 = 10 intervals and a size of 12. Entry 2 has no launcher and
// still ends with one copy.
TEST_F(PoolsTest, ProjectilePoolIsSizedFromTheWeaponTable) {
    WeaponTable table;
    table.weapons.resize(27);
    auto launcher = [&](int id, WeaponKind kind, float fireRate, int entry) {
        WeaponStats& w = table.weapons[id];
        w.kind = kind;
        w.fireRate = fireRate;
        w.bulletID = {entry, 0};
    };
    launcher(21, WeaponKind::RocketLauncher, 1.2f, 0);
    launcher(22, WeaponKind::RocketLauncher, 0.8f, 0);
    launcher(24, WeaponKind::GrenadeLauncher, 0.5f, 1);
    PlayerBulletManagement pool;
    pool.bullets.resize(3);
    pool.SizeFrom(table);
    EXPECT_EQ(pool.bullets[0].amount, 8) << "6 launches 0.8 s apart within 5 s, and one timing out";
    EXPECT_EQ(pool.bullets[1].amount, 12);
    EXPECT_EQ(pool.bullets[2].amount, 1);
}

} // namespace
