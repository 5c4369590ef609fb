// The mission stars: start and end panels, payouts, and the stars' record file.
#include "LevelsWorld.h"
#include "economy/MoneyFX.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds the record file's text exactly as the game is expected to write it, without spaces,
// because tests compare it character by character. A comma goes before each record but the first,
// so n = 2 gives two records with one comma between them.
std::string AllFalse(int n) {
    std::string s = R"({"Items":[)";
    for (int i = 0; i < n; ++i) s += std::string(i ? "," : "") + R"({"stars":[false,false,false]})";
    return s + "]}";
}

TEST(MissionLevels, FirstRunWritesEveryLevelWithThreeFalseStars) {
    LevelsWorld w;
    EXPECT_EQ(w.dir.Read("MissionLevels.json"), AllFalse(LevelsWorld::kLevels));
    ASSERT_EQ(w.missions->infor.size(), 30u);
    for (const auto& level : w.missions->infor) EXPECT_EQ(level.stars, (std::array<bool, 3>{}));
}

TEST(MissionLevels, StoredStarsReachTheLevelListAndAFileWithMoreRecordsKeepsTheLevelCount) {
    std::string text = R"({"Items":[{"stars":[true,false,true]})";
    // One record above and 31 here make 32, two more than the world has levels. The first record
    // differs from the rest, so a shift by one would show up in cell 0.
    for (int i = 1; i < 32; ++i) text += R"(,{"stars":[true,true,true]})";
    text += "]}";
    // The world must not start yet: the stars are read during the start, and a file planted later
    // would be ignored.
    LevelsWorld w(0, false);
    w.dir.Plant("MissionLevels.json", text);
    w.Start();
    ASSERT_EQ(w.missions->infor.size(), 30u);
    EXPECT_EQ(w.missions->infor[0].stars, (std::array<bool, 3>{true, false, true}));
    // Cell 0 shows the stored stars.
    EXPECT_TRUE(w.missions->starImages[0].starImages[0]->activeSelf());
    EXPECT_FALSE(w.missions->starImages[0].starImages[1]->activeSelf());
    // The last level takes record 30 of the file, so the records beyond it are dropped from the
    // end and not from the front.
    EXPECT_TRUE(w.missions->starImages[29].starImages[1]->activeSelf());
    // The save after the load writes the level list's 30 records, never the file's 32.
    const auto saved = JsonHelper::FromJson<MissionLevels::MissionsEachLevel>(w.dir.Read("MissionLevels.json"));
    EXPECT_EQ(saved.size(), 30u);
}

TEST(MissionLevels, DamagedFileStartsOverWithFalseStarsAndSaysSo) {
    LevelsWorld w(0, false);
    // The text breaks off in the middle of a value, as after an interrupted write, and cannot be
    // parsed.
    w.dir.Plant("MissionLevels.json", R"({"Items":[{"stars":[tru)");
    // The capture must exist before Start, since the error is logged while the file is being read.
    platform::LogCapture log;
    w.Start();
    EXPECT_GE(log.CountErrors(), 1);
    EXPECT_EQ(w.dir.Read("MissionLevels.json"), AllFalse(LevelsWorld::kLevels));
}

TEST(MissionLevels, StartPanelShowsTheLevelItsGoalAndItsStars) {
    // A stored level of 4 keeps index 3 unlocked, otherwise the click below would be ignored.
    // Index 3 appears as level 4 in both the text and the picture path.
    LevelsWorld w(4);
    w.missions->infor[3].stars = {false, true, false};
    w.select->ClickLevel(3);
    EXPECT_EQ(w.missions->levelText->text, "level 4");
    EXPECT_EQ(w.missions->seconds->text, "Win in 65 seconds");
    EXPECT_EQ(w.missions->mapImage->picturePath(), "Level Images/4");
    EXPECT_FALSE(w.missions->stars[0]->activeSelf());
    EXPECT_TRUE(w.missions->stars[1]->activeSelf());
    // A fraction is printed only where there is one: 65 gives "65", while 42.5 keeps its decimal.
    EXPECT_EQ(MissionLevels::TimeGoalText(42.5f), "Win in 42.5 seconds");
}

TEST(MissionLevels, EndPanelAwardsStarsByResultTimeAndWeakPoint) {
    struct Case {
        const char* name;
        bool win;
        double deathAfter; // seconds after the time mark; goal of level 1 is 60 s
        bool weakPoint;
        // The order is: won, won through the weak point, won in less than the goal time. The time
        // goal is strict, so 60 s against a goal of 60 s earns no third star.
        std::array<bool, 3> earned;
        const char* levelGold;
        const char* state;
    };
    const Case cases[] = {
        {"win in time", true, 30, false, {true, false, true}, "+100", "open_end"},
        {"win exactly at the goal", true, 60, false, {true, false, false}, "+100", "open_end"},
        {"win through a vital part, late", true, 90, true, {true, true, false}, "+100", "open_end"},
        {"defeat", false, 10, false, {false, false, false}, "0", "open_end_lose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsWorld w;
        w.missions->SetupStart();
        // The two marks are set by hand after SetupStart, and only their difference counts: 100
        // and 130 mean a fight of 30 s, which is under the goal of 60 s.
        w.missions->timeLine = 100;
        w.missions->timeLine2 = 100 + c.deathAfter;
        w.missions->weakPointDown = c.weakPoint;
        w.missions->SetupEnd(c.win);
        EXPECT_EQ(w.missions->infor[0].stars, c.earned);
        EXPECT_EQ(w.missions->victoryLogo->activeSelf(), c.win);
        EXPECT_EQ(w.missions->goldsEachLevelText->text, c.levelGold);
        EXPECT_EQ(LevelsWorld::State(w.missions->anim), c.state);
        // Saved with the panel, and the cell in the level list shows it.
        const auto saved = JsonHelper::FromJson<MissionLevels::MissionsEachLevel>(w.dir.Read("MissionLevels.json"));
        EXPECT_EQ(saved[0].stars, c.earned);
        EXPECT_EQ(w.missions->starImages[0].starImages[2]->activeSelf(), c.earned[2]);
        // The panel clears the flag, otherwise the next fight would begin with the weak point star
        // already earned.
        EXPECT_FALSE(w.missions->weakPointDown);
    }
}

TEST(MissionLevels, CountersShowOnTheEndPanelAndStartAgainAtZero) {
    LevelsWorld w;
    // The arguments are damage, bullets, grenades, rockets and mini-bosses, in that order. Calls
    // add up, so twelve rockets counted singly show as 12.
    for (int i = 0; i < 12; ++i) w.missions->IndexPlus(0, 0, 0, 1, 0);
    for (int i = 0; i < 3; ++i) w.missions->IndexPlus(0, 0, 1, 0, 0);
    w.missions->IndexPlus(340, 25, 0, 0, 2);
    w.missions->SetupEnd(false);
    EXPECT_EQ(w.missions->rocketsText->text, "12");
    EXPECT_EQ(w.missions->grenadesText->text, "3");
    EXPECT_EQ(w.missions->damageText->text, "340");
    EXPECT_EQ(w.missions->bulletsText->text, "25");
    EXPECT_EQ(w.missions->miniBossesText->text, "2");
    // The level was lost, so this gold comes from the two mini-bosses alone.
    EXPECT_EQ(w.missions->goldsText->text, "+100");
    // The counters here only ever grew from zero, so a sum of 0 means that each of them was reset.
    EXPECT_EQ(w.missions->damage + w.missions->bullets + w.missions->grenades + w.missions->rockets +
                  w.missions->miniBoss,
              0);
    // Showing the end panel also sets the time mark to the present. No frame has run since then,
    // so the two values are exactly equal.
    EXPECT_DOUBLE_EQ(w.missions->timeLine, platform::Time::time);
}

TEST(MissionLevels, DefeatPaysOnlyTheMiniBossesAfterSevenTenths) {
    LevelsWorld w;
    w.scene.CreateObject("MoneyFX")->AddComponent<MoneyFX>();
    w.missions->IndexPlus(0, 0, 0, 0, 2);
    w.missions->SetupEnd(false);
    // 34 frames stop just short of 0.7 s, and two more reach 0.72 s, so the payment must fall
    // between the two checks. The last wait shows that it is made once and not repeated.
    w.Seconds(0.68);
    EXPECT_EQ(MoneyFX::Balance(), 0);
    w.Seconds(0.04);
    EXPECT_EQ(MoneyFX::Balance(), 100);
    w.Seconds(1);
    EXPECT_EQ(MoneyFX::Balance(), 100);
}

TEST(MissionLevels, WinPaysTheLevelGoldAfterSixTenths) {
    LevelsWorld w;
    w.scene.CreateObject("MoneyFX")->AddComponent<MoneyFX>();
    w.missions->SetupEnd(true);
    // Here the checks stand at 0.58 s and 0.62 s, on either side of 0.6 s. No mini-boss was
    // counted, so the 100 is the level's own gold.
    w.Seconds(0.58);
    EXPECT_EQ(MoneyFX::Balance(), 0);
    w.Seconds(0.04);
    EXPECT_EQ(MoneyFX::Balance(), 100);
}

TEST(MissionLevels, ReplayAfterDefeatKeepsEveryEarnedStar) {
    LevelsWorld w;
    w.missions->infor[0].stars = {true, true, true};
    // A defeat earns no star by itself. New results are added to the stored stars and never take
    // one away.
    w.missions->SetupEnd(false);
    EXPECT_EQ(w.missions->infor[0].stars, (std::array<bool, 3>{true, true, true}));
}

TEST(MissionLevels, BadSceneDataNamesFileAndKeyAndChangesNothing) {
    TempFolder files;
    struct Case {
        const char* text;
        const char* key;
    };
    // Three levels are asked for below. The first list is one entry short, the second holds a
    // negative amount, and the third is complete but has a key that is not known, which is refused
    // too.
    const Case cases[] = {
        {R"({"time":[60,60],"goldsEachLevel":[1,2,3]})", "time"},
        {R"({"time":[60,60,60],"goldsEachLevel":[1,-2,3]})", "goldsEachLevel"},
        {R"({"time":[60,60,60],"goldsEachLevel":[1,2,3],"tme":1})", "tme"},
    };
    for (const Case& c : cases) {
        files.Plant("m.json", c.text);
        MissionLevels m;
        // A value that no case contains, so the test can tell whether a refused file has
        // overwritten the old data.
        m.time = {5};
        std::string error;
        EXPECT_FALSE(m.LoadSceneData(files.File("m.json"), 3, error));
        EXPECT_NE(error.find("m.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_EQ(m.time, std::vector<float>{5});
        EXPECT_TRUE(m.infor.empty());
    }
}

} // namespace
