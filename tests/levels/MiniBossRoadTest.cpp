// Mini-bosses in the whole game, in fights of levels 1, 5 and 15 played from the start corner:
// once near they come round the side of the line from the camera to the boss instead of
// hanging in it, and still ram the player.
#include "GameRoad.h"

#include "boss/MiniBoss.h"
#include "boss/MiniBossControl.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/storage/SettingsStore.h"
#include "player/PlayerControl.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace platform;

/// From home through the level list and the start panel into level `number`'s fight.
void FightLevel(GameRoad& road, int number) {
    SettingsStore::Main().SetInt("level", 29);
    SelectLevel::ins->UpdateLevel();
    road.Press("Levels");
    road.Seconds(0.3);
    if (number > 15) {
        road.Press("Level Page Next");
        road.Seconds(0.3);
    }
    road.Press("Level Cell " + std::to_string(number - 1));
    road.Seconds(0.3);
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins && Data::ins->ingame);
    ASSERT_EQ(SelectLevel::ins->levelNow, number - 1);
}

TEST(MiniBossRoad, MiniBossesComeRoundTheSideOfTheBossAndStillRamThePlayer) {
    for (int level : {1, 5, 15}) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
        ASSERT_NO_FATAL_FAILURE(FightLevel(road, level));
        struct Flight {
            double start = 0;
            double inTheWay = 0; // close, and between the camera and the boss
        };
        std::map<MiniBoss*, Flight> flights;
        int rams = 0, flown = 0;
        double longestInTheWay = 0, longestFlight = 0;
        const double seconds = 100;
        for (int f = 0; f < static_cast<int>(seconds * 30); ++f) {
            PlayerControl::ins->health = 1; // the player stands the whole time
            road.Frames(1);
            const double t = f / 30.0;
            const Transform& eye = PlayerControl::ins->mainCamera->transform;
            const vec3 toBoss = SelectLevel::ins->GetBossNow()->transform.position() + vec3(0, 5, 0) - eye.position();
            for (MiniBoss* m : MiniBossControl::ins->miniBoss) {
                const vec3 to = m->transform()->position() - eye.position();
                const bool flying = m->gameObject()->activeSelf() && !m->die;
                auto it = flights.find(m);
                if (!flying) {
                    if (it == flights.end()) continue;
                    ++flown;
                    // Burst at the player by its contact sweep, two units ahead of it.
                    rams += glm::length(to) < 4 ? 1 : 0;
                    longestFlight = std::max(longestFlight, t - it->second.start);
                    longestInTheWay = std::max(longestInTheWay, it->second.inTheWay);
                    flights.erase(it);
                    continue;
                }
                if (it == flights.end()) it = flights.emplace(m, Flight{t}).first;
                const float d = glm::length(to);
                if (d < 12 && glm::dot(to, toBoss) > 0.95f * d * glm::length(toBoss)) it->second.inTheWay += 1.0 / 30;
            }
        }
        EXPECT_GE(flown, 4) << "mini-bosses came";
        EXPECT_EQ(rams, flown) << "every one rammed the player";
        EXPECT_LT(longestFlight, 40) << "none circles for ever";
        EXPECT_LT(longestInTheWay, 1.0) << "none hangs close in front of the boss";
    }
}

TEST(MiniBoss, AFarFlightSteersBesideTheCameraAndACloseOneAtIt) {
    MiniBoss mini;
    mini.flankDistance = 4;
    mini.flankShare = 0.5f;
    mini.closeIn = 6;
    const vec3 eye(0, 2, -30), boss(0, 0, 0);
    struct Case {
        vec3 at;
        vec3 aim;
    };
    for (const Case& c : {Case{{0, 8, -10}, {10.44f, 2, -30}},  // on the line: round one side
                          Case{{-3, 8, -10}, {-10.55f, 2, -30}}, // left of it: round the left
                          Case{{12, 2, -30}, {6, 2, -30}},     // beside the camera: half way in
                          Case{{5, 2, -28}, {0, 2, -30}},      // close: at the camera
                          Case{{0, 2, -37}, {4, 2, -30}}}) {   // behind the camera, not far
        const vec3 aim = mini.AimPoint(c.at, eye, boss);
        EXPECT_LT(glm::distance(aim, c.aim), 0.2f) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    }
    mini.flankFrom = 18;
    EXPECT_EQ(mini.AimPoint(vec3(0, 8, -10), eye, boss), eye) << "far off: straight at the camera";
    EXPECT_GT(mini.AimPoint(vec3(0, 8, -15), eye, boss).x, 5) << "nearer: round the side";
    mini.flankDistance = mini.flankShare = 0;
    EXPECT_EQ(mini.AimPoint(vec3(0, 8, -15), eye, boss), eye) << "no flank: straight at the camera";
}

} // namespace
