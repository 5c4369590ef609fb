// The fight test scene: a roster monster as a level's boss in the whole game, started as the
// level list starts a level, and the test gunner's fire reaching it through the fire button.
#include "FightProbe.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbarUI.h"
#include "levels/SelectLevel.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

// Level 1's own boss already stands on the home screen of a first run: it is put away.
TEST(FightTestScene, AMonsterFoughtOnAnotherLevelIsThatLevelsBossAndTheGunnerHurtsIt) {
    FightProbe probe;
    game::FightTestOptions options;
    options.monster = "Golem";
    options.level = 0;
    options.fireSeconds = 3;
    ASSERT_EQ(probe.Start(options), 0);
    probe.RunUntil(1.0e9, [&] { return probe.test() && probe.test()->startedAt() >= 0; });
    const double start = probe.test()->startedAt();
    probe.RunUntil(start + 1.0, [] { return false; });
    SelectLevel& levels = *SelectLevel::ins;
    EXPECT_EQ(levels.levelNow, 0);
    ASSERT_NE(levels.GetBossNow(), nullptr);
    EXPECT_TRUE(levels.GetBossNow()->activeInHierarchy());
    EXPECT_EQ(levels.levelName[0], "Golem");
    EXPECT_EQ(levels.GetBossNow()->name.rfind("Golem", 0), 0u) << levels.GetBossNow()->name;
    int bossesShown = 0;
    for (const auto& root : probe.game().scene().roots())
        if (root->activeSelf() && root->GetComponent<BossControl>()) ++bossesShown;
    EXPECT_EQ(bossesShown, 1);
    EXPECT_EQ(probe.test()->boss(), levels.GetBossNow());
    EXPECT_TRUE(Data::ins->ingame);
    ASSERT_NE(BossHealthbarUI::ins, nullptr);

    probe.RunUntil(start + 3.5, [] { return Data::ins->victory; });
    EXPECT_LT(BossHealthbarUI::ins->Health(), 1.0f);
    EXPECT_FALSE(probe.fired.empty());
    // After its seconds of fire the gunner lets go.
    auto* gunner = probe.game().scene().Find("Fight Test")->GetComponent<game::FightTestGunner>();
    ASSERT_NE(gunner, nullptr);
    EXPECT_FALSE(gunner->firing());
}

TEST(FightTestScene, AnUnknownMonsterIsRefusedWithTheRosterNamed) {
    FightProbe probe;
    game::FightTestOptions options;
    options.monster = "Unicorn";
    platform::LogCapture log;
    EXPECT_EQ(probe.Start(options), 2);
    EXPECT_EQ(log.Count("no monster \"Unicorn\""), 1);
    EXPECT_EQ(log.Count("Wolf"), 1);
    EXPECT_EQ(probe.game().scene().Find("Fight Test"), nullptr);
}

} // namespace
