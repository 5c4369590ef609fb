// The first-run arsenal against the first boss, in the whole game as it starts: a player who
// stays at the start corner, keeps the weak point under the crosshair and holds the fire
// trigger wins level 1 with weapons 0, 2 and 24 (the shipped data: about 52 s of the 60 s time
// goal, with four fifths of the health left). A fight of a game minute: run with CUBESLAYER_LONG_TESTS=1.
#include "../levels/GameRoad.h"
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/core/Time.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "voxel/SetupVoxels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <set>

namespace {

using namespace platform;

/// A present voxel of the boss, a different one for each `pick`, on a vital part while one
/// has voxels left (where the weak-point markers point the player), or the boss's origin.
vec3 BossPoint(GameObject& boss, size_t pick) {
    const auto& parts = boss.GetComponent<BossHealthbar>()->parts;
    for (bool vital : {true, false})
    for (size_t k = 0; k < parts.size(); ++k) {
        auto* body = parts[(pick + k) % parts.size()]->GetComponent<SetupVoxels>();
        if (!body || body->voxels.empty() || body->killAll != vital) continue;
        const size_t count = body->voxels.size();
        for (size_t i = 0; i < count; ++i) {
            Transform* v = body->voxels[(pick * 7919 + i) % count];
            if (v->gameObject()->activeSelf()) return v->position();
        }
    }
    return boss.transform.position();
}

TEST(FirstWeapons, WinLevelOne) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    SelectLevel::ins->ClickLevel(0);
    road.Seconds(0.3);
    SelectLevel::ins->StartPlay();
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins->ingame);
    WeaponControl* wc = WeaponControl::ins;
    ASSERT_EQ(wc->id, (std::array<int, 3>{0, 2, 24}));
    GameObject* boss = SelectLevel::ins->GetBossNow();
    ASSERT_NE(boss, nullptr);

    const double start = Time::time;
    const double goal = MissionLevels::ins->time[0];
    const double limit = 2 * goal;
    std::set<int> used;
    size_t pick = 0;
    while (!Data::ins->victory && !Data::ins->defeat && Time::time < start + limit) {
        // Keep a voxel under the crosshair, a new one every half second.
        if (static_cast<int>(Time::time * 2) != static_cast<int>((Time::time - 0.02) * 2)) ++pick;
        Transform& eye = PlayerControl::ins->mainCamera->transform;
        eye.LookAt(BossPoint(*boss, pick));
        // The crosshair kicks with the recoil: aim the kicked view, as a player does.
        eye.SetRotation(eye.rotation() * glm::inverse(GunRecoil::ins->camera->transform.localRotation()));
        Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 1.0f);
        road.Frames(1, 0.02);
        used.insert(wc->idUsed);
    }
    Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f);
    EXPECT_TRUE(Data::ins->victory) << "health left " << PlayerControl::ins->health << ", damage "
                                    << MissionLevels::ins->damage << " of "
                                    << boss->GetComponent<BossHealthbar>()->sumVoxels << " after "
                                    << Time::time - start << " s";
    EXPECT_FALSE(Data::ins->defeat);
    std::cout << "level 1 won in " << Time::time - start << " s of " << goal << " s, weapons used " << used.size()
              << ", health left " << PlayerControl::ins->health << "\n";
}

} // namespace
