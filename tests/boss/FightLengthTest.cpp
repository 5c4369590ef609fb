// How long a level's fight lasts with the first-run weapons (0, 2, 24): the fight test scene
// on the level, the gunner aiming at the middle of the boss's body and holding fire until the
// boss dies, the boss fighting back. The player does not dodge; it gets a thousand lives' worth
// of health so that it stays in the fight, and the lives it would have lost are counted.
#include "FightProbe.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "levels/MissionLevels.h"
#include "voxel/SetupVoxels.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

constexpr int kLives = 1000;
constexpr double kGiveUpSeconds = 300;

struct FightResult {
    std::string monster;
    double seconds = 0;
    bool won = false;
    /// The vital part whose cut ended the fight; empty when the bar ran out.
    std::string vitalCut;
    std::vector<int> fired;
};

// A whole fight of `options`; prints one line about it.
FightResult Fight(game::FightTestOptions options) {
    FightResult r;
    const auto wall = std::chrono::steady_clock::now();
    FightProbe probe;
    options.fireSeconds = -1;
    if (probe.Start(options) != 0) {
        ADD_FAILURE() << "the fight test did not start";
        return r;
    }
    probe.RunUntil(kGiveUpSeconds, [&] { return probe.test() && probe.test()->startedAt() >= 0; });
    if (!PlayerControl::ins) {
        ADD_FAILURE() << "no player";
        return r;
    }
    PlayerControl::ins->healthMax *= kLives;
    probe.RunUntil(kGiveUpSeconds, [&] { return probe.test()->endedAt() >= 0; });

    const game::FightTest& test = *probe.test();
    r.monster = test.options.monster;
    r.seconds = (test.endedAt() >= 0 ? test.endedAt() : platform::Time::time) - test.startedAt();
    r.won = Data::ins->victory;
    r.fired = probe.fired;
    if (MissionLevels::ins && MissionLevels::ins->weakPointDown && test.boss())
        if (auto* control = test.boss()->GetComponent<BossControl>(); control && control->bossHealthbar)
            for (platform::GameObject* part : control->bossHealthbar->parts)
                if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr; body && body->killAll && body->cutout)
                    r.vitalCut = part->name;
    const double livesLost = (1.0 - PlayerControl::ins->health) * kLives;
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const std::string cut = r.vitalCut.empty() ? "" : " (vital cut: " + r.vitalCut + ")";
    std::printf("level %d %s: %.1f s of fight%s, %.2f lives lost, %.1f s wall\n", test.options.level + 1,
                r.monster.c_str(), r.seconds, cut.c_str(), livesLost, wallSeconds);
    return r;
}

class FightLength : public testing::TestWithParam<int> {};

TEST_P(FightLength, TheFirstRunWeaponsKillTheLevelsBossInFortyToAHundredAndTwentySeconds) {
    game::FightTestOptions options;
    options.level = GetParam();
    const FightResult r = Fight(options);
    ASSERT_TRUE(r.won) << r.monster << " still alive after " << r.seconds << " s";
    EXPECT_GE(r.seconds, 40.0) << r.monster;
    EXPECT_LE(r.seconds, 120.0) << r.monster;
    // Each weapon in turn: the change away from an empty one ends with the last loaded slot.
    EXPECT_EQ(r.fired, (std::vector<int>{0, 24, 2}));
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

// A monster on its first level, shot in the middle of its body: where the player naturally
// aims. A vital part sitting there must not give the fight away in a few seconds.
class MidBodyFight : public testing::TestWithParam<std::string> {};

TEST_P(MidBodyFight, LastsAtLeastFortySecondsOnTheMonstersFirstLevel) {
    game::FightTestOptions options;
    options.monster = GetParam();
    const FightResult r = Fight(options);
    ASSERT_TRUE(r.won) << r.monster << " still alive after " << r.seconds << " s";
    EXPECT_GE(r.seconds, 40.0) << r.monster << (r.vitalCut.empty() ? "" : ", killed by a cut of " + r.vitalCut);
    EXPECT_LE(r.seconds, 120.0) << r.monster;
}

// The monsters whose vital core or head sits nearest to where a shot at the middle lands. By
// default a core and a head, each a whole fight of the game; all of them with
// CUBESLAYER_LONG_TESTS=1 (the other monsters' first levels are the long FightLength probes).
std::vector<std::string> ProbedMonsters() {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) return {"FC3", "Bat"};
    return {"Golem", "Ent", "FC3", "Bat", "iguana", "Arachnid", "goblin"};
}

INSTANTIATE_TEST_SUITE_P(Monsters, MidBodyFight, testing::ValuesIn(ProbedMonsters()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
