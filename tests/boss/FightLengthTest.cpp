// How long a level's fight lasts with the first-run weapons (0, 2, 24): the fight test scene
// on the level, the gunner aiming at the boss's body and holding fire until the boss dies, the
// boss fighting back. The player does not dodge; it gets a thousand lives' worth of health so
// that it stays in the fight, and the lives it would have lost are counted.
#include "FightProbe.h"
#include "levels/MissionLevels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kLives = 1000;
constexpr double kGiveUpSeconds = 300;

class FightLength : public testing::TestWithParam<int> {};

TEST_P(FightLength, TheFirstRunWeaponsKillTheLevelsBossInFortyToAHundredAndTwentySeconds) {
    const int level = GetParam();
    const auto wall = std::chrono::steady_clock::now();
    FightProbe probe;
    game::FightTestOptions options;
    options.level = level;
    options.fireSeconds = -1;
    ASSERT_EQ(probe.Start(options), 0);
    probe.RunUntil(kGiveUpSeconds, [&] { return probe.test() && probe.test()->startedAt() >= 0; });
    ASSERT_NE(PlayerControl::ins, nullptr);
    PlayerControl::ins->healthMax *= kLives;
    probe.RunUntil(kGiveUpSeconds, [&] { return probe.test()->endedAt() >= 0; });

    const game::FightTest& test = *probe.test();
    const double seconds = (test.endedAt() >= 0 ? test.endedAt() : platform::Time::time) - test.startedAt();
    const double livesLost = (1.0 - PlayerControl::ins->health) * kLives;
    const bool vitalCut = MissionLevels::ins && MissionLevels::ins->weakPointDown;
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    std::printf("level %d %s: %.1f s of fight%s, %.2f lives lost, %.1f s wall\n", level + 1,
                test.options.monster.c_str(), seconds, vitalCut ? " (vital cut)" : "", livesLost, wallSeconds);
    ASSERT_TRUE(Data::ins->victory) << test.options.monster << " still alive after " << seconds << " s";
    EXPECT_GE(seconds, 40.0) << test.options.monster;
    EXPECT_LE(seconds, 120.0) << test.options.monster;
    // Each weapon in turn: the change away from an empty one ends with the last loaded slot.
    EXPECT_EQ(probe.fired, (std::vector<int>{0, 24, 2}));
}

// Every level with CUBESLAYER_LONG_TESTS=1; otherwise the first and the last, as each probe
// is a whole fight of the game.
std::vector<int> ProbedLevels() {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) return {0, 29};
    std::vector<int> all;
    for (int i = 0; i < 30; ++i) all.push_back(i);
    return all;
}

INSTANTIATE_TEST_SUITE_P(Levels, FightLength, testing::ValuesIn(ProbedLevels()),
                         [](const testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param + 1); });

} // namespace
