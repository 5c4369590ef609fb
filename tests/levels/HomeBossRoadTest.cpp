// The home screen's boss after every way home from a fight (a defeat, the pause menu, the
// victory board), in the whole game driven through its buttons: idle and facing the home view,
// however the fight left it turned and posed.
#include "GameRoad.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "player/PlayerControl.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform;

/// The boss the home screen shows: the model's own turn, facing the parked camera, idle and
/// staying idle.
void ExpectIdleFacingTheHomeView(GameRoad& road) {
    BossControl* boss = SelectLevel::ins->GetBossNow()->GetComponent<BossControl>();
    ASSERT_NE(boss, nullptr);
    const std::string idle = boss->anim->controller()->layers[0].defaultState;
    for (int check = 0; check < 2; ++check) {
        EXPECT_TRUE(math::SameRotation(boss->body->transform.localRotation(), quat(1, 0, 0, 0)))
            << "turned " << glm::degrees(glm::angle(boss->body->transform.localRotation()));
        vec3 towards = PlayerControl::ins->mainCamera->transform.position() - boss->body->transform.position();
        vec3 facing = boss->body->transform.forward();
        towards.y = facing.y = 0;
        EXPECT_GT(glm::dot(glm::normalize(towards), glm::normalize(facing)), 0.8f) << "facing the home view";
        EXPECT_EQ(boss->anim->currentState(), idle);
        road.Seconds(6); // past any cooldown: still idle, never walking in place
    }
}

TEST(HomeBoss, EveryWayHomeShowsTheBossIdleAndFacingTheView) {
    struct Way {
        const char* name;
        std::function<void(GameRoad&)> home;
    };
    const Way ways[] = {
        {"HOME after a defeat", [](GameRoad& r) {
             PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
             r.Seconds(0.5);
             r.Press("Defeat Home");
         }},
        {"HOME from the pause menu", [](GameRoad& r) {
             r.Press("Pause");
             r.Press("Pause Home");
         }},
        {"HOME from the victory board", [](GameRoad& r) {
             auto* health = SelectLevel::ins->GetBossNow()->GetComponent<BossHealthbar>();
             health->ChangeHealth(health->sumVoxels);
             r.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3 + 0.5);
             r.Press("Victory Exit");
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
        ASSERT_NO_FATAL_FAILURE(ExpectIdleFacingTheHomeView(road)) << "a first start";
        road.Press("Play");
        road.Seconds(0.3);
        road.Press("Start Play");
        road.Seconds(0.5);
        ASSERT_TRUE(Data::ins->ingame);
        // The player off to the boss's side: it turns to fight there, and attacks.
        PlayerControl::ins->transform()->SetPosition(vec3(25, 1, 0));
        for (int i = 0; i < 100; ++i) {
            PlayerControl::ins->health = 1;
            road.Frames(1, 0.05);
        }
        BossControl* fought = SelectLevel::ins->GetBossNow()->GetComponent<BossControl>();
        ASSERT_FALSE(math::SameRotation(fought->body->transform.localRotation(), quat(1, 0, 0, 0)))
            << "the fight turned the boss";
        way.home(road);
        road.Seconds(1);
        ASSERT_FALSE(Data::ins->ingame);
        ExpectIdleFacingTheHomeView(road);
    }
}

} // namespace
