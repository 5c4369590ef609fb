// The boss projectile pool and its two ball kinds: rows from the stored templates, straight
// and homing flight with their sweep rules, per-level effects, the time-out and the return.
#include "BossWorld.h"

#include "boss/Skill_0.h"
#include "boss/Skill_1.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

constexpr LayerMask kStraightMask = Layers::Mask({Layers::Default, Layers::Player});
// Default is in this mask, yet a homing ball is expected to fly through a wall on that layer. The
// mask alone therefore does not decide what stops it.
constexpr LayerMask kHomingMask = Layers::Mask({Layers::Default, Layers::Player, Layers::HomingBlocker});

/// A ball template: the behaviour of its row and one trail and one burst effect per level.
void RegisterBallTemplates() {
    // Row 1 is the homing kind, rows 0 and 2 fly straight. The row is captured by value because
    // the factory runs later, when the loop variable is gone.
    for (int row = 0; row < 3; ++row)
        Resources::Register(BossBulletsManagement::TemplatePath(row), [row](Scene& scene, Transform* holder) {
            GameObject* ball = scene.CreateObject("Ball " + std::to_string(row), holder);
            BossBall* behaviour = nullptr;
            if (row == 1) {
                auto* homing = ball->AddComponent<Skill_1>();
                homing->speedRotate = 360.0f;
                homing->layer = kHomingMask;
                behaviour = homing;
            } else {
                behaviour = ball->AddComponent<Skill_0>();
                behaviour->layer = kStraightMask;
            }
            behaviour->radius = 0.3f;
            for (int level = 0; level < BossWorld::kLevels; ++level) {
                behaviour->trailFX.push_back(
                    scene.CreateObject("Trail " + std::to_string(level), &ball->transform));
                behaviour->impactFX.push_back(
                    scene.CreateObject("Impact " + std::to_string(level), &ball->transform));
                // Bursts start hidden while trails are left active, so the level test also shows
                // that the trails of other levels get switched off.
                behaviour->impactFX.back()->SetActive(false);
            }
            return ball;
        });
}

// A fight world with a filled projectile pool. Templates are registered first and the pool's
// fields are set while its object is inactive, so everything the rows are built from is there when
// it is activated.
struct Bullets : BossWorld {
    BossBulletsManagement* bullets = nullptr;

    explicit Bullets(int level = 0, int rowSize = 3) : BossWorld(true, level) {
        RegisterBallTemplates();
        // Health is a fraction of this maximum, so a hit of d points lowers it by d / 100.
        player->healthMax = 100.0f;
        player->gameObject()->AddComponent<SphereCollider>()->SetRadius(1.2f);
        GameObject* poolObject = scene.CreateInactive("BossBulletsManagement");
        // A stray child that the pool has to remove when it sets itself up.
        scene.CreateObject("Left over", &poolObject->transform);
        bullets = poolObject->AddComponent<BossBulletsManagement>();
        bullets->ballSpeed.assign(kLevels, 10.0f);
        // Each of the three rows gets its size and an empty list, which the pool fills from the
        // row's template.
        bullets->bullets.assign(3, BossBulletsManagement::BossBullets{rowSize, {}});
        poolObject->SetActive(true);
        scene.RunStarts();
    }

    GameObject* Wall(vec3 at, int layer) {
        GameObject* wall = scene.CreateObject("Wall");
        wall->layer = layer;
        wall->transform.SetPosition(at);
        wall->AddComponent<BoxCollider>()->SetSize(vec3(6.0f, 6.0f, 0.5f));
        return wall;
    }

    /// Takes a ball of `row`, places it at `from` facing `towards` and launches it.
    BossBall* Launch(int row, vec3 from, vec3 towards) {
        // The pool hands out a ball that is still inactive, so it can be placed and turned before
        // it wakes. A full row gives null, which is passed on to the caller.
        GameObject* ball = bullets->GetPool(row);
        if (!ball) return nullptr;
        ball->transform.SetPosition(from);
        // The two points have to differ, or there is no direction to look along.
        ball->transform.SetRotation(math::LookRotation(towards - from));
        ball->SetActive(true);
        BossBall* behaviour = ball->GetComponent<BossBall>();
        behaviour->Shoot(10.0f);
        return behaviour;
    }
    int Plays(int slot) const { return static_cast<int>(PlayTimes(slot).size()); }
};

TEST(BossBullets, RowsAreMadeOnceFromTheirTemplatesAndAFullRowYieldsNothing) {
    Bullets w;
    // Three rows of three balls make 9; a surviving stray child would make it 10.
    EXPECT_EQ(w.bullets->transform()->childCount(), 9u); // the left-over child is gone
    for (int row = 0; row < 3; ++row) {
        const auto& pool = w.bullets->bullets[static_cast<size_t>(row)].pool;
        ASSERT_EQ(pool.size(), 3u);
        for (GameObject* ball : pool) {
            EXPECT_FALSE(ball->activeSelf());
            EXPECT_EQ(ball->transform.parent(), w.bullets->transform());
            EXPECT_EQ(ball->GetComponent<Skill_1>() != nullptr, row == 1);
            EXPECT_EQ(ball->GetComponent<Skill_0>() != nullptr, row != 1);
        }
    }
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        GameObject* ball = w.bullets->GetPool(0);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball, w.bullets->bullets[0].pool[static_cast<size_t>(i)]); // first free, in row order
        // Activation is what marks a ball as taken. Without it, each call would return the first
        // ball again.
        ball->SetActive(true);
    }
    EXPECT_EQ(w.bullets->GetPool(0), nullptr);
    EXPECT_EQ(log.Count("can tao them"), 1);
    EXPECT_NE(w.bullets->GetPool(1), nullptr); // other rows are unaffected
    // Valid rows are 0 to 2. A row past the end yields null like a full one, and the two failures
    // together log a single error.
    EXPECT_EQ(w.bullets->GetPool(3), nullptr);
    EXPECT_EQ(log.CountErrors(), 1);
}

TEST(BossBullets, AStraightBallBurstsOnAWallWithoutDamageAndReturnsASecondLater) {
    Bullets w;
    w.Wall(vec3(0.0f, 1.0f, 8.0f), Layers::Default);
    BossBall* ball = w.Launch(0, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 1.0f, 20.0f));
    ASSERT_NE(ball, nullptr);
    // The wall's near face is at z = 7.75, so a ball of radius 0.3 touches it at about z = 7.45.
    // At speed 10 that takes about 0.75 s, within this run.
    w.RunSeconds(1.0);
    EXPECT_FALSE(ball->shoot);
    EXPECT_LT(ball->transform()->position().z, 8.0f);
    EXPECT_FLOAT_EQ(w.player->health, 1.0f);
    EXPECT_EQ(w.Plays(Skill_0::kBurstSound), 1);
    EXPECT_TRUE(ball->impactFX[0]->activeSelf());
    EXPECT_FALSE(ball->trailFX[0]->activeSelf());
    // The burst near 0.75 s is followed by the return near 1.75 s, which the end of this run at 2
    // s has passed.
    w.RunSeconds(1.0);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_EQ(w.Plays(Skill_0::kBurstSound), 1); // the pending time-out ended with the ball
}

TEST(BossBullets, ABallThatReachesThePlayerDealsTheLevelsDamageOnce) {
    // Both kinds have to deal the same damage, so the straight and the homing row go through the
    // same checks.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        Bullets w(2);
        BossBall* ball = w.Launch(row, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 1.0f, 20.0f));
        w.RunSeconds(3.0);
        EXPECT_FALSE(ball->shoot);
        // Level index 2 picks the damage entry. Comparing for equality also catches a ball that
        // hits twice.
        EXPECT_NEAR(w.player->health, 1.0f - w.data->bossDamage[2] / 100.0f, 1e-5f);
        EXPECT_NE(w.recoil->targetRotation.y, 0.0f);
    }
}

TEST(BossBullets, AHomingBallPassesOtherLayersButTheBlockingLayerStopsIt) {
    struct Case {
        int wallLayer;
        bool reaches;
    };
    // The flight is the same in both cases and only the wall's layer differs, so the layer alone
    // explains the outcome.
    for (const Case c : {Case{Layers::Default, true}, Case{Layers::HomingBlocker, false}}) {
        SCOPED_TRACE(c.wallLayer);
        Bullets w;
        w.Wall(vec3(0.0f, 1.0f, 8.0f), c.wallLayer);
        // Launched sideways: it turns towards the camera on its way.
        BossBall* ball = w.Launch(1, vec3(0.0f, 1.0f, 0.0f), vec3(10.0f, 1.0f, 0.0f));
        // Four seconds are less than the five-second time-out, so a ball that has stopped by now
        // has hit something.
        w.RunSeconds(4.0);
        EXPECT_FALSE(ball->shoot);
        EXPECT_EQ(w.player->health < 1.0f, c.reaches);
        // One burst in either case: a ball that passes the wall does not burst there as well.
        EXPECT_EQ(w.Plays(Skill_1::kBurstSound), 1);
    }
}

TEST(BossBullets, ABallThatMeetsNothingBurstsAfterFiveSeconds) {
    Bullets w;
    // Fired towards negative z, away from the player, so only the time-out can end the flight.
    BossBall* ball = w.Launch(2, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 1.0f, -10.0f));
    // This run and the next bracket the time-out: still flying at 4.95 s, burst by 5.05 s.
    w.RunSeconds(4.95);
    EXPECT_TRUE(ball->shoot);
    w.RunSeconds(0.1);
    EXPECT_FALSE(ball->shoot);
    // The burst ball stays active for another second, so that its effect can be seen, and only
    // then goes back to the pool.
    EXPECT_TRUE(ball->gameObject()->activeSelf());
    w.RunSeconds(1.0);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
}

TEST(BossBullets, TheTrailAndTheBurstAreThoseOfTheLevelIndex) {
    Bullets w(3);
    // Aimed away from the player so that no hit interferes; the burst is then forced by calling
    // OFF directly.
    BossBall* ball = w.Launch(0, vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, 1.0f, -10.0f));
    for (int level = 0; level < BossWorld::kLevels; ++level)
        EXPECT_EQ(ball->trailFX[static_cast<size_t>(level)]->activeSelf(), level == 3) << level;
    ball->OFF();
    // After the burst no trail is left, and of the burst effects only the one at index 3 shows.
    for (int level = 0; level < BossWorld::kLevels; ++level) {
        EXPECT_FALSE(ball->trailFX[static_cast<size_t>(level)]->activeSelf());
        EXPECT_EQ(ball->impactFX[static_cast<size_t>(level)]->activeSelf(), level == 3) << level;
    }
}

TEST(BossBullets, TheTuningFileGivesTheSpeedsAndRowsAndABadFileChangesNothing) {
    Bullets w;
    std::string error;
    ASSERT_TRUE(w.bullets->LoadTuning(BossBulletsManagement::DefaultTuningPath(), error)) << error;
    EXPECT_EQ(w.bullets->ballSpeed.size(), 30u);
    EXPECT_EQ(w.bullets->bullets.size(), 3u);

    // The process id keeps test processes that run at the same time from overwriting each other's
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("cs-boss-levels-" + std::to_string(getpid()) + ".json")).string();
    struct Case {
        const char* json;
        const char* key;
    };
    // Each entry breaks one rule: too few speeds for the level count, a negative speed, two rows
    // where three are needed, an unknown key, a zero radius, and text that is cut off. Where a key
    // is at fault, the error has to name it along with the path.
    const Case cases[] = {
        {R"({"levelCount": 2, "ballSpeed": [10], "bulletRows": [1, 1, 1], "ballRadius": 1, "homingTurn": 9})",
         "ballSpeed"},
        {R"({"levelCount": 2, "ballSpeed": [10, -1], "bulletRows": [1, 1, 1], "ballRadius": 1, "homingTurn": 9})",
         "ballSpeed"},
        {R"({"levelCount": 2, "ballSpeed": [10, 11], "bulletRows": [1, 1], "ballRadius": 1, "homingTurn": 9})",
         "bulletRows"},
        {R"({"levelCount": 2, "ballSpeed": [10, 11], "bulletRows": [1, 1, 1], "ballRadius": 1, "homingTurn": 9, "speed": 3})",
         "speed"},
        {R"({"levelCount": 2, "ballSpeed": [10, 11], "bulletRows": [1, 1, 1], "ballRadius": 0, "homingTurn": 9})",
         "ballRadius"},
        {R"({"levelCount": 2, "ballSpeed": [10, 11)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Opening truncates the previous case's text, and the temporary stream closes before the
        // loader reads the file.
        std::ofstream(path) << c.json;
        error.clear();
        EXPECT_FALSE(w.bullets->LoadTuning(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        // Still the 30 speeds loaded at the start. The bad files declare two levels, so even a
        // partly applied one would show up here.
        EXPECT_EQ(w.bullets->ballSpeed.size(), 30u);
    }
    std::filesystem::remove(path);
}

TEST(BossBullets, TheShippedPoolFlightsBallsOfEveryRowWithAnEffectPerLevel) {
    // Index 29 is the last of the 30 levels, so an effect list that is one too short would fail.
    BossWorld w(true, 29);
    BossBulletsManagement* made = BossBulletsManagement::Create(w.scene);
    ASSERT_NE(made, nullptr);
    w.scene.RunStarts();
    for (int row = 0; row < 3; ++row) {
        const auto& pool = made->bullets[static_cast<size_t>(row)].pool;
        ASSERT_EQ(static_cast<int>(pool.size()), made->bullets[static_cast<size_t>(row)].amount);
        auto* flight = pool[0]->GetComponent<BossBall>();
        ASSERT_NE(flight, nullptr);
        EXPECT_EQ(flight->trailFX.size(), 30u);
        EXPECT_EQ(flight->impactFX.size(), 30u);
        // A copied ball has to refer to its own children. A reference still pointing into the
        // template would switch effects on the wrong object.
        EXPECT_EQ(flight->trailFX[29]->transform.parent(), &pool[0]->transform); // remapped into the copy
        pool[0]->SetActive(true);
        EXPECT_TRUE(flight->trailFX[29]->activeSelf());
    }
    LogCapture log;
    // A missing tuning file makes Create return null and log one error, instead of leaving a
    // half-built pool.
    EXPECT_EQ(BossBulletsManagement::Create(w.scene, "/nonexistent/levels.json"), nullptr);
    EXPECT_EQ(log.CountErrors(), 1);
}

} // namespace
