// The level list and the level flow: locks, the offered level, unlocking after a win, the
// load, restart and home sequences, the bosses kept per level and the analytics events.
#include "LevelsWorld.h"
#include "platform/core/Log.h"
#include "player/WeaponControl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// A cell is open when its lock object is switched off. The lock's own flag is read, so the count
// does not depend on whether the list around it is showing.
int UnlockedCells(const LevelsWorld& w) {
    int n = 0;
    for (auto* lock : w.select->locked) n += lock->activeSelf() ? 0 : 1;
    return n;
}

TEST(SelectLevel, FirstRunOpensOnlyTheFirstCellAndLoadsWithoutInterstitial) {
    LevelsWorld w;
    ASSERT_EQ(w.select->locked.size(), 30u);
    EXPECT_EQ(UnlockedCells(w), 1);
    EXPECT_FALSE(w.select->locked[0]->activeSelf());
    // Levels are counted from 0 inside and from 1 on screen: index 0 reads "Lv. 1", index 14 reads
    // "15" and index 29 uses picture 30.
    EXPECT_EQ(w.select->highestLevelText->text, "Lv. 1");
    EXPECT_EQ(w.select->levelId[14]->text, "15");
    EXPECT_EQ(w.select->levelImage[29]->picturePath(), "Level Images/30");
    EXPECT_EQ(w.select->levelNow, 0);
    ASSERT_NE(w.select->GetBossNow(), nullptr);
    EXPECT_EQ(w.select->GetBossNow()->name, "Boss/Angry_Flower");
    EXPECT_TRUE(w.select->GetBossNow()->activeSelf());

    w.select->button[0]->Click();
    EXPECT_EQ(LevelsWorld::State(w.select->missions), "open");
    w.missions->StartPlay();
    // Loading finishes some steps after StartPlay, so time has to run before its outcome is read.
    w.Seconds(0.1);
    EXPECT_EQ(w.mediation.interstitials, 0);
    EXPECT_TRUE(w.data->ingame);
}

TEST(SelectLevel, LockedCellIgnoresTheClick) {
    // The argument is the highest open index, not a count: 2 opens cells 0, 1 and 2, which makes
    // cell 3 the first locked one.
    LevelsWorld w(2);
    EXPECT_EQ(UnlockedCells(w), 3);
    w.select->ClickLevel(3);
    EXPECT_EQ(w.select->levelNow, 2);
    // An empty state means the mission panel was never told to open or close, so the refused click
    // did not reach it.
    EXPECT_EQ(LevelsWorld::State(w.select->missions), "");
    w.select->button[1]->Click();
    EXPECT_EQ(w.select->levelNow, 1);
    EXPECT_EQ(w.missions->levelText->text, "level 2");
}

TEST(SelectLevel, WinningUnlocksTheNextLevelOnlyFromTheFrontier) {
    struct Case {
        const char* name;
        int unlocked, won, after;
    };
    // The stored level rises by one only when the level won equals it. With 5 stored, winning 2
    // leaves 5 and winning 5 gives 6. Index 29 is the last of the 30 levels, so a win at 28 is the
    // last one that can raise it.
    const Case cases[] = {
        {"older level", 5, 2, 5},
        {"the frontier", 5, 5, 6},
        {"first level", 0, 0, 1},
        {"next to last", 28, 28, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsWorld w(c.unlocked);
        w.select->levelNow = c.won;
        w.select->CheckNextLevel();
        EXPECT_EQ(LevelsWorld::Stored("level"), c.after);
        // While levels remain to be unlocked, a win moves the stored level but leaves the current
        // one on the fight just won.
        EXPECT_EQ(w.select->levelNow, c.won);
        // The highest open index is one less than the number of open cells: 6 stored means 7 open
        // cells and "Lv. 7".
        EXPECT_EQ(UnlockedCells(w), c.after + 1);
        EXPECT_EQ(w.select->highestLevelText->text, "Lv. " + std::to_string(c.after + 1));
    }
}

TEST(SelectLevel, OnceEveryLevelIsOpenTheGameOffersRandomLevelsInRange) {
    LevelsWorld w(29);
    std::set<int> home, won, next;
    // With even draws, 400 rounds miss a given one of 30 levels about once in 800,000 runs, so the
    // exact set sizes below are steady in practice.
    for (int i = 0; i < 400; ++i) {
        w.select->LoadBossInHome();
        home.insert(w.select->levelNow);
        EXPECT_EQ(LevelsWorld::Stored("random_level"), w.select->levelNow);
        w.select->CheckNextLevel();
        won.insert(w.select->levelNow);
        // Each round starts NextLevel from the last index, where there is no following level to
        // step to. Results spread over all 30 levels show that it neither stays put nor runs past
        // the end.
        w.select->levelNow = 29;
        w.select->NextLevel();
        next.insert(w.select->levelNow);
    }
    EXPECT_EQ(*home.begin(), 0);
    EXPECT_EQ(*home.rbegin(), 28); // the home screen never offers the last level
    // 29 different values between 0 and 28 mean that none of them was left out.
    EXPECT_EQ(home.size(), 29u);
    EXPECT_EQ(won.size(), 30u); // a win picks from every level, the last included
    EXPECT_EQ(*next.rbegin(), 29);
    EXPECT_EQ(next.size(), 30u);
    // Hundreds of wins at the last level never push the stored value to 30, which would have no
    // cell.
    EXPECT_EQ(LevelsWorld::Stored("level"), 29);
}

// The win picks the next level at random before "End Next": the boss just beaten must still
// be the one hidden, or it stays out beside the next level's boss.
TEST(SelectLevel, OnceEveryLevelIsOpenTheNextLevelShowsOnlyItsOwnBoss) {
    LevelsWorld w(29);
    w.select->levelNow = 3;
    w.select->StartPlay();
    w.Seconds(0.1);
    for (int fight = 0; fight < 12; ++fight) {
        SCOPED_TRACE(fight);
        // Taken before CheckNextLevel, which can change levelNow here; asked afterwards,
        // GetBossNow could answer for the next level instead of the one beaten.
        platform::GameObject* beaten = w.select->GetBossNow();
        ASSERT_NE(beaten, nullptr);
        w.select->CheckNextLevel();
        w.select->NextLevel();
        w.Seconds(0.1);
        int shown = 0;
        // The list can hold null for a level whose boss has not been made yet.
        for (platform::GameObject* boss : w.select->bosses) shown += boss && boss->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(w.select->GetBossNow()->activeSelf());
        // The draw may pick the same level again, and then the beaten boss must be showing.
        // Comparing both sides covers that case as well as the usual one, where it must be hidden.
        EXPECT_EQ(beaten->activeSelf(), beaten == w.select->GetBossNow());
    }
}

TEST(SelectLevel, BossesAreMadeOncePerLevelAndReused) {
    LevelsWorld w(3);
    platform::GameObject* first = w.select->GetBossNow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Boss/Bat");
    w.select->PlayNow();
    EXPECT_FALSE(first->activeSelf()); // the start panel hides the home boss
    w.missions->StartPlay();
    w.Seconds(0.1);
    EXPECT_EQ(w.select->GetBossNow(), first);
    EXPECT_TRUE(first->activeSelf());

    // Replay: the same object goes off and on again, which sets it up to play once more.
    const int enables = first->GetComponent<EnableCounter>()->enables;
    w.select->ResetLevel();
    w.Seconds(0.1);
    // Exactly one more enable: a boss left on throughout would add none and would not be set up
    // again.
    EXPECT_EQ(first->GetComponent<EnableCounter>()->enables, enables + 1);
    EXPECT_EQ(w.select->GetBossNow(), first);
    EXPECT_TRUE(first->activeSelf());

    // Another level makes its own boss; going home and back finds both again.
    w.select->levelNow = 1;
    w.select->StartPlay();
    w.Seconds(0.1);
    platform::GameObject* second = w.select->GetBossNow();
    EXPECT_NE(second, first);
    EXPECT_FALSE(first->activeSelf());
    w.select->GoHome();
    w.Seconds(0.1);
    EXPECT_EQ(w.select->GetBossNow(), first); // home offers the stored "level" 3
    EXPECT_FALSE(second->activeSelf());
    w.select->levelNow = 1;
    w.select->StartPlay();
    w.Seconds(0.1);
    // The second boss was hidden by going home, not destroyed, so the same pointer comes back.
    EXPECT_EQ(w.select->GetBossNow(), second);
}

TEST(SelectLevel, LevelLoadRunsBehindTheOverlayAndLogsLevelAndWeapons) {
    LevelsWorld w(5);
    w.scene.CreateObject("WeaponControl")->AddComponent<WeaponControl>();
    // The value stored for slot 1 shows up as "use_weapon_07" below; the other two weapon events
    // come from slots this test leaves alone.
    platform::SettingsStore::Main().SetInt("weapon_1", 7);
    w.data->victory = true;
    w.select->ClickLevel(2);
    w.AllowInterstitial();
    // Cleared after the click, so that the comparison below sees only what StartPlay logs.
    w.analytics.events.clear();
    const double shownAt = platform::Time::time;
    w.missions->StartPlay();
    // No time has passed since StartPlay, so this group is what the call does at once. What
    // follows the next Seconds happens when the overlay lifts.
    EXPECT_TRUE(w.overlay->activeSelf());
    EXPECT_TRUE(w.data->ingame);
    EXPECT_TRUE(w.data->victory); // cleared only when the fight is shown
    EXPECT_EQ(w.mediation.interstitials, 1);
    EXPECT_EQ(w.analytics.events,
              (std::vector<std::string>{"use_weapon_00", "use_weapon_07", "use_weapon_24", "play_level_003"}));
    w.Seconds(0.1);
    EXPECT_FALSE(w.overlay->activeSelf());
    EXPECT_FALSE(w.data->victory);
    EXPECT_EQ(LevelsWorld::State(w.select->ingameAnim), "open");
    EXPECT_EQ(LevelsWorld::State(w.select->selectWeaponAnim), "open");
    // Stamped when the overlay lifts, two steps of 0.02 s after the start.
    EXPECT_NEAR(w.victory->timePlay, shownAt + 0.04, 0.021);
    EXPECT_EQ(w.select->levelNow, 2);
}

TEST(SelectLevel, RestartKeepsTheFightOpenAndGoingHomeEndsIt) {
    LevelsWorld w(1);
    w.select->StartPlay();
    w.Seconds(0.1);
    // ResetLevel has to set the scale back to 1 itself, or the restarted fight would stand still.
    platform::Time::timeScale = 0; // paused by the settings panel
    w.analytics.events.clear();
    // The first start may already have shown an advert, so the restart is measured as a
    // difference.
    const int shown = w.mediation.interstitials;
    w.AllowInterstitial();
    w.select->ResetLevel();
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
    EXPECT_EQ(LevelsWorld::State(w.select->settingAnim), "close");
    EXPECT_TRUE(w.overlay->activeSelf());
    EXPECT_EQ(w.mediation.interstitials, shown + 1);
    // The whole list is compared: a restart logs the level, index 1 as "002", and no weapon event
    // with it.
    EXPECT_EQ(w.analytics.events, (std::vector<std::string>{"play_level_002"}));
    w.Seconds(0.1);
    EXPECT_FALSE(w.overlay->activeSelf());
    EXPECT_TRUE(w.data->ingame);

    w.data->victory = true;
    w.select->GoHome();
    // Going home ends the fight immediately, while the victory flag is cleared later, once the
    // overlay has lifted.
    EXPECT_FALSE(w.data->ingame);
    EXPECT_TRUE(w.overlay->activeSelf());
    EXPECT_EQ(LevelsWorld::State(w.select->ingameAnim), "close");
    w.Seconds(0.1);
    EXPECT_FALSE(w.overlay->activeSelf());
    EXPECT_FALSE(w.data->victory);
    EXPECT_EQ(LevelsWorld::State(w.select->homeaAnim), "open");
    EXPECT_EQ(w.select->highestLevelText->text, "Lv. 2");
}

TEST(SelectLevel, ExitVictoryHidesTheBossAndReturnsHome) {
    LevelsWorld w;
    w.select->StartPlay();
    w.Seconds(0.1);
    // Held from before the win, because by the end GetBossNow answers for the newly unlocked
    // level.
    platform::GameObject* boss = w.select->GetBossNow();
    w.select->CheckNextLevel();
    w.select->ExitVictory();
    // Hidden within the call itself, before any time runs; the check at the end makes sure that
    // loading home does not bring it back.
    EXPECT_FALSE(boss->activeSelf());
    EXPECT_FALSE(w.data->ingame);
    w.Seconds(0.1);
    EXPECT_EQ(w.select->levelNow, 1); // the newly unlocked level is offered
    EXPECT_EQ(w.select->GetBossNow()->name, "Boss/Ape_beast");
    EXPECT_FALSE(boss->activeSelf());
}

TEST(SelectLevel, BadSceneDataNamesFileAndKey) {
    TempFolder files;
    struct Case {
        const char* text;
        const char* key;
    };
    // Three levels are expected. A missing list or a wrong count names the list, and a bad entry
    // names its index: in the second case the empty entry 1 is reported ahead of the number at
    // index 2.
    const Case cases[] = {
        {R"({"levelName":["Wolf","Bat"]})", "levelName"},
        {R"({"levelName":["Wolf","",3]})", "levelName[1]"},
        {R"({})", "levelName"},
        {R"({"levelName":["Wolf","Bat","Ogre"]})", "bossName"},
        {R"({"levelName":["Wolf","Bat","Ogre"],"bossName":["Wolf","Bat"]})", "bossName"},
        {R"({"levelName":["Wolf","Bat","Ogre"],"bossName":["Wolf","","Ogre"]})", "bossName[1]"},
    };
    for (const Case& c : cases) {
        files.Plant("l.json", c.text);
        SelectLevel s;
        std::string error;
        EXPECT_FALSE(s.LoadSceneData(files.File("l.json"), 3, error));
        EXPECT_NE(error.find("l.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        // Nothing is kept from a failed load, even in the cases where levelName was valid and only
        // bossName was wrong.
        EXPECT_TRUE(s.levelName.empty());
    }
}

TEST(SelectLevel, ShippedLevelsNameOnlyMonstersOfTheRoster) {
    SelectLevel s;
    std::string error;
    ASSERT_TRUE(s.LoadSceneData(SelectLevel::DefaultDataPath(), 30, error)) << error;
    // The last index, one less than the 30 levels loaded.
    EXPECT_EQ(s.maxLevel, 29);
    std::ifstream roster(std::string(CUBESLAYER_ASSET_DIR) + "/bosses/roster.json");
    const auto names = nlohmann::json::parse(roster)["bosses"].get<std::vector<std::string>>();
    // Names must match the roster exactly, letter case included.
    for (const auto& n : s.levelName) EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

} // namespace
