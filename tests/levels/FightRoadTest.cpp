// Every road into a fight in the real game, through its buttons, on levels past the first:
// the fight is credited to the level actually loaded, starts with clean counters and its own
// time mark, and a won fight pays its stars and level gold whichever way it is left.
#include "GameRoad.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/storage/SettingsStore.h"

#include <functional>

namespace fight_road {

// Levels 1 to 5 open; the home screen offers level 5 (index 4).
constexpr int kUnlocked = 4;

// Returns null when there is no SelectLevel or it has no boss at the moment, so callers test the
// result before using it.
platform::GameObject* Boss() { return SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr; }
// Looked up at every call and not stored, since a test may boot the game more than once. It needs
// a booted game, as the pointer is not checked.
MissionLevels& Missions() { return *MissionLevels::ins; }
int Gold() { return platform::SettingsStore::Main().GetInt("gold"); }

// Boots twice on purpose. The first start gives a store to write to, and the second lets the game
// read the unlocked level while starting, as it would for a returning player.
void BootWithLevelsOpen(GameRoad& road) {
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    platform::SettingsStore::Main().SetInt("level", kUnlocked);
    road.Frames(2); // committed at the end of a frame
    ASSERT_NO_FATAL_FAILURE(road.Boot());
}

// Needs the start panel to be open already. A failed ASSERT leaves only this function, so callers
// that must stop as well wrap the call in ASSERT_NO_FATAL_FAILURE; the same holds for the helpers
// below.
void StartFight(GameRoad& road) {
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins->ingame);
}

// The level is an index from 0, as in the cell names: 2 presses "Level Cell 2", which is the third
// level.
void FromTheList(GameRoad& road, int level) {
    road.Press("Levels");
    road.Press("Level Cell " + std::to_string(level));
    ASSERT_EQ(road.State("Mission Panel"), "open");
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
}

/// What a fight leaves behind when it is not finished through the end panel.
void DirtyCounters() {
    // The amounts are non-zero except the last, so counters carried over into the next fight fail
    // the checks for zero.
    Missions().IndexPlus(500, 40, 3, 2, 0);
    // Set apart from the counters because a new fight has to clear it too: left standing, it would
    // fail the check that no vital part was cut.
    Missions().weakPointDown = true;
}

void KillBoss() {
    auto* health = Boss() ? Boss()->GetComponent<BossHealthbar>() : nullptr;
    ASSERT_NE(health, nullptr);
    // Hands over the full voxel count in one call, so the boss dies at once, without any shot or
    // frame in between.
    health->ChangeHealth(health->sumVoxels);
}

// Twice the full health in one blow, so the player falls however much health is left.
void PlayerFalls() { PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2); }

/// Fight time that the player survives: health topped up between frames.
void Survive(GameRoad& road, double seconds) {
    // Ten steps of 0.1 seconds make a second, so 55 seconds run as 550 frames.
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
        // Set before each frame, so damage from one frame does not add up with that of the next
        // over a long fight.
        PlayerControl::ins->health = 1;
        road.Frames(1, 0.1);
    }
}

/// The boss dies and the victory board has drawn its prize.
void WinToTheBoard(GameRoad& road) {
    ASSERT_NO_FATAL_FAILURE(KillBoss());
    // No frame has run since the kill, so the victory must be declared within the killing call
    // itself.
    ASSERT_TRUE(Data::ins->victory);
    // Comes to timeCutout plus 9.4 seconds. The later tests that just ask whether the board is
    // open wait half a second less.
    road.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3 + 0.5);
    ASSERT_EQ(road.State("Victory"), "open");
}

// Goes on from the victory board to the end panel, where the level's reward has been settled and
// Next, Replay and Home can be pressed.
void WinToTheEndPanel(GameRoad& road) {
    ASSERT_NO_FATAL_FAILURE(WinToTheBoard(road));
    road.Press("Victory Continue");
    road.Seconds(0.5);
    ASSERT_EQ(road.State("Mission Panel"), "open_end");
}

// One way into a fight and what must hold once it has begun. The test runs enter and then checks
// the game against level and fresh.
struct Road {
    const char* name;
    /// From a fresh start with levels 1 to 5 open, into the fight.
    std::function<void(GameRoad&)> enter;
    // Index, from 0, of the level that must be loaded once enter has run, which may differ from
    // the one fought on the way.
    int level;
    /// A new fight (not the same one going on after a revive).
    bool fresh = true;
};

// Built at the first call and kept. The steps inside do not stop when a helper fails; the test
// catches the failure with the ASSERT_NO_FATAL_FAILURE around enter. Where a road passes through
// an earlier fight on another level, crediting that level instead shows up as a wrong index.
const std::vector<Road>& Roads() {
    static const std::vector<Road> roads = {
        {"PLAY on the home screen", [](GameRoad& r) {
             r.Press("Play");
             StartFight(r);
         }, kUnlocked},
        {"a cell of the level list", [](GameRoad& r) { FromTheList(r, 2); }, 2},
        {"NEXT on the end panel", [](GameRoad& r) {
             // Level index 1 is won first, so Next must load and credit index 2. It leads straight
             // into the fight, without the start panel.
             FromTheList(r, 1);
             WinToTheEndPanel(r);
             r.Press("End Next");
             r.Seconds(0.5);
         }, 2},
        {"REPLAY after a win, a while on the end panel", [](GameRoad& r) {
             FromTheList(r, 2);
             WinToTheEndPanel(r);
             r.Seconds(70); // longer than the time goal: it must not count
             r.Press("End Replay");

             r.Seconds(0.5);
         }, 2},
        {"REPLAY after a defeat", [](GameRoad& r) {
             FromTheList(r, 3);
             PlayerFalls();
             r.Seconds(0.5);
             // Turning the revive down leads to the end panel, which is where Replay is found.
             r.Press("Defeat No Thanks");
             r.Seconds(0.5);
             r.Press("End Replay");
             r.Seconds(0.5);
         }, 3},
        {"RESTART on the defeat screen after a long fight", [](GameRoad& r) {
             // The old fight is at least 63 seconds old by the restart: 55 survived and 8 on the
             // defeat screen. A time mark left from it would be far outside the one second allowed
             // later.
             FromTheList(r, 2);
             Survive(r, 55);
             DirtyCounters();
             PlayerFalls();
             r.Seconds(8);
             r.Press("Defeat Restart");
             r.Seconds(0.5);
         }, 2},
        {"RESTART in the pause menu after a long fight", [](GameRoad& r) {
             FromTheList(r, 3);
             // Same idea as above without a defeat: after 66 seconds a kept time mark cannot pass
             // for a new one.
             Survive(r, 66);
             DirtyCounters();
             r.Press("Pause");
             r.Press("Pause Restart");
         }, 3},
        {"a revive", [](GameRoad& r) {
             FromTheList(r, 3);
             PlayerFalls();
             r.Seconds(1);
             r.Press("Defeat Revive");
             // The result is not looked at here, because the test asserts right after enter that
             // the defeat is over. The fight goes on, so fresh is false and its counters may keep
             // what they had.
             r.AdvertWatched();
         }, 3, false},
        {"HOME on the victory board, then PLAY", [](GameRoad& r) {
             // The counters are dirtied on level index 1, while Play from the home screen starts
             // index 4, so leftovers would be credited to the wrong level.
             FromTheList(r, 1);
             DirtyCounters();
             WinToTheBoard(r);
             r.Press("Victory Exit");
             r.Seconds(0.5);
             r.Press("Play");
             StartFight(r);
         }, kUnlocked},
        {"HOME on the defeat screen, then the level list", [](GameRoad& r) {
             FromTheList(r, 1);
             DirtyCounters();
             PlayerFalls();
             r.Seconds(0.5);
             r.Press("Defeat Home");
             r.Seconds(0.5);
             FromTheList(r, 3);
         }, 3},
    };
    return roads;
}

TEST(FightRoad, EveryRoadIntoAFightCreditsTheLoadedLevelFromCleanCounters) {
    for (const Road& road : Roads()) {
        SCOPED_TRACE(road.name);
        // A new game for each road, so that stars and gold from one do not reach the next.
        GameRoad game;
        ASSERT_NO_FATAL_FAILURE(BootWithLevelsOpen(game));
        ASSERT_NO_FATAL_FAILURE(road.enter(game));
        game.WaitOutAdvert(); // a paced interstitial may cover the load
        ASSERT_TRUE(Data::ins->ingame);
        ASSERT_FALSE(Data::ins->defeat);
        EXPECT_EQ(SelectLevel::ins->levelNow, road.level) << "the level loaded";
        EXPECT_TRUE(Boss() && Boss()->activeInHierarchy());
        if (road.fresh) {
            EXPECT_EQ(Missions().damage, 0);
            EXPECT_EQ(Missions().bullets, 0);
            EXPECT_EQ(Missions().grenades + Missions().rockets, 0);
            EXPECT_EQ(Missions().miniBoss, 0);
            EXPECT_FALSE(Missions().weakPointDown);
            EXPECT_NEAR(Missions().timeLine, platform::Time::time, 1.0) << "its own start time";
        }

        const auto& stars = Missions().infor;
        // A real copy is needed: stars is a reference to the live list, and comparing that with
        // itself would never show a change.
        const std::vector<MissionLevels::MissionsEachLevel> before = stars;
        ASSERT_NO_FATAL_FAILURE(WinToTheBoard(game));
        // Read after the board has drawn its prize and before Continue, so the difference checked
        // below is the level's gold alone.
        const int gold = Gold();
        game.Press("Victory Continue");
        game.Seconds(1.5);
        ASSERT_EQ(game.State("Mission Panel"), "open_end");
        const int levelGold = Missions().goldsEachLevel[static_cast<size_t>(road.level)];
        EXPECT_EQ(game.TextOf("End Level Gold"), "+" + std::to_string(levelGold));
        EXPECT_EQ(Gold(), gold + levelGold) << "the loaded level's gold";
        EXPECT_TRUE(stars[static_cast<size_t>(road.level)].stars[0]) << "the loaded level's win star";
        EXPECT_TRUE(stars[static_cast<size_t>(road.level)].stars[2]) << "won at once: in time";
        EXPECT_FALSE(stars[static_cast<size_t>(road.level)].stars[1]) << "no vital part was cut";
        // Every other level must equal its earlier copy. Only the message counts from 1, so index
        // 2 is reported as level 3.
        for (size_t l = 0; l < stars.size(); ++l)
            if (static_cast<int>(l) != road.level && !(before[l] == stars[l])) ADD_FAILURE() << "level " << l + 1 << " credited too";
    }
}

TEST(FightRoad, HomeFromTheVictoryBoardPaysTheStarsAndTheLevelGold) {
    GameRoad game;
    ASSERT_NO_FATAL_FAILURE(BootWithLevelsOpen(game));
    ASSERT_NO_FATAL_FAILURE(FromTheList(game, 3));
    ASSERT_NO_FATAL_FAILURE(WinToTheBoard(game));
    // Taken with the board already open, so what Home adds can be told from what came before. The
    // end panel is skipped on this way out, yet the stars and level gold must still arrive.
    const int gold = Gold();
    game.Press("Victory Exit");
    game.Seconds(1.5);
    EXPECT_FALSE(Data::ins->ingame);
    EXPECT_NE(game.State("Home"), "close");
    EXPECT_EQ(Gold(), gold + Missions().goldsEachLevel[3]);
    EXPECT_TRUE(Missions().infor[3].stars[0]);
    EXPECT_TRUE(Missions().infor[3].stars[2]);

    // Kept over a new start of the program.
    game.Frames(2);
    // The frames before this let the store commit. The new start must then load the star from what
    // was kept, which is why MissionLevels::ins is read afresh afterwards.
    ASSERT_NO_FATAL_FAILURE(game.Boot());
    EXPECT_TRUE(MissionLevels::ins->infor[3].stars[0]);
}

// Two things are kept apart here: Missions().stars are the star objects shown on the panel, while
// infor holds what each level has earned. A loss must hide the shown star and leave the earned one
// alone.
TEST(FightRoad, ALostFightShowsNoTimeStarEvenWhereOneWasEarnedBefore) {
    struct Case {
        const char* name;
        /// From an in-time win of level 3 to the start of a new fight on it.
        std::function<void(GameRoad&)> again;
    };
    const Case cases[] = {
        {"REPLAY on the end panel", [](GameRoad& r) {
             r.Press("End Replay");
             r.Seconds(0.5);
         }},
        {"the level list, whose start panel shows the earned stars", [](GameRoad& r) {
             r.Press("End Home");
             r.Seconds(1);
             r.Press("Levels");
             r.Press("Level Cell 2");
             ASSERT_EQ(r.State("Mission Panel"), "open");
             // This makes sure the star object really is on before the fight, so finding it off
             // after the loss means that the loss turned it off.
             ASSERT_TRUE(Missions().stars[2]->activeSelf()) << "the start panel shows the earned time star";
             StartFight(r);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRoad game;
        ASSERT_NO_FATAL_FAILURE(BootWithLevelsOpen(game));
        ASSERT_NO_FATAL_FAILURE(FromTheList(game, 2));
        ASSERT_NO_FATAL_FAILURE(WinToTheEndPanel(game));
        ASSERT_TRUE(Missions().stars[2]->activeSelf()) << "won at once: in time";
        ASSERT_NO_FATAL_FAILURE(c.again(game));
        game.WaitOutAdvert();
        ASSERT_TRUE(Data::ins->ingame);

        PlayerFalls();
        game.Seconds(0.5);
        game.Press("Defeat No Thanks");
        game.Seconds(1);
        ASSERT_EQ(game.State("Mission Panel"), "open_end_lose");
        EXPECT_FALSE(Missions().stars[0]->activeSelf()) << "no win star";
        EXPECT_FALSE(Missions().stars[2]->activeSelf()) << "no time star after a loss";
        EXPECT_TRUE(Missions().infor[2].stars[2]) << "the star earned before is kept";
    }
}

TEST(FightRoad, ADeadPlayerFiresNothingAndTheBossDyingMeanwhileOpensNoVictory) {
    GameRoad game;
    ASSERT_NO_FATAL_FAILURE(BootWithLevelsOpen(game));
    ASSERT_NO_FATAL_FAILURE(FromTheList(game, 2));
    WeaponControl& weapons = *WeaponControl::ins;
    // Looks up the weapon in use at each call, so the count belongs to whichever weapon is
    // selected then.
    auto ammo = [&] { return weapons.bullets[static_cast<size_t>(weapons.idUsed)]; };
    // Both sticks stay at zero and only the trigger changes. It is held over the following frames
    // until a second call lets it go.
    auto pullTrigger = [&](bool on) { platform::Input::InjectGamepad(platform::vec2(0), platform::vec2(0), on ? 1.0f : 0.0f); };

    // Alive, the trigger fires.
    const int full = ammo();
    pullTrigger(true);
    game.Seconds(0.5);
    pullTrigger(false);
    game.Seconds(0.2);
    // Without this check the test could pass on a trigger that never worked, as the ammo would
    // stand still for the wrong reason.
    ASSERT_LT(ammo(), full) << "the trigger fires while alive";

    PlayerFalls();
    game.Seconds(0.5);
    ASSERT_EQ(game.State("Defeat"), "open");
    // Both baselines are taken after the fall, so the shots fired while alive do not count. The
    // ammo left and the mission's bullet counter must each stay where they are.
    const int left = ammo();
    const int shots = MissionLevels::ins->bullets;
    pullTrigger(true);
    // The key is held together with the gamepad trigger, so neither kind of input may get a shot
    // through.
    platform::Input::InjectKey("f", true);
    game.Seconds(1);
    pullTrigger(false);
    platform::Input::InjectKey("f", false);
    game.Seconds(0.2);
    EXPECT_EQ(ammo(), left) << "no shot during the countdown";
    EXPECT_EQ(MissionLevels::ins->bullets, shots);

    // The boss dies under a shot already in flight: no victory over the defeat.
    ASSERT_NO_FATAL_FAILURE(KillBoss());
    EXPECT_FALSE(Data::ins->victory);
    // As long as a won fight needs to open its board, so a victory that was merely delayed would
    // show up here.
    game.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3);
    EXPECT_NE(game.State("Victory"), "open");
    EXPECT_EQ(game.State("Mission Panel"), "open_end_lose") << "the countdown ran out: the defeat stands";
    EXPECT_FALSE(MissionLevels::ins->infor[2].stars[0]);
}

TEST(FightRoad, ABossThatDiesWhileThePlayerIsDownFallsOnlyAfterARevive) {
    GameRoad game;
    ASSERT_NO_FATAL_FAILURE(BootWithLevelsOpen(game));
    ASSERT_NO_FATAL_FAILURE(FromTheList(game, 2));
    PlayerFalls();
    game.Seconds(0.5);
    // The kill comes while the player is down, as in the test before. Here the revive follows, and
    // it alone must turn the dead boss into a victory.
    ASSERT_NO_FATAL_FAILURE(KillBoss());
    EXPECT_FALSE(Data::ins->victory);
    game.Press("Defeat Revive");
    // Asserted, since without a finished advert there is no revive and the check below would fail
    // for another reason.
    ASSERT_TRUE(game.AdvertWatched());
    EXPECT_TRUE(Data::ins->victory) << "back on its feet, the player has won";
    game.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3);
    EXPECT_EQ(game.State("Victory"), "open");
}

// Too little gold for a heal: the wallet's popup says so where it can be read, below the
// health bar rather than over it, and nothing is paid or healed.
TEST(FightRoad, AHealWithTooLittleGoldSaysNotEnoughClearOfTheHealthBar) {
    // A wide, a tall and a square window, because the layout may place the popup and the bar
    // differently in each.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}, std::pair{900, 900}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Declared before the game, so the game boots at this size and is destroyed before the
        // size object is.
        HeadlessWindowSize size(w, h);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        platform::SettingsStore::Main().SetInt("gold", 100);
        road.Press("Play");
        road.Seconds(0.3);
        ASSERT_NO_FATAL_FAILURE(StartFight(road));
        // Half the health is taken so that a heal would have something to restore; at full health
        // an unchanged value would prove nothing.
        PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax / 2);
        road.Frames(1);
        // Read after the frame that follows the blow, and compared exactly, so even a small heal
        // would be seen.
        const float health = PlayerControl::ins->health;
        road.Press("Heal");
        EXPECT_EQ(PlayerControl::ins->health, health);
        EXPECT_EQ(Gold(), 100);
        EXPECT_EQ(road.TextOf("Popup Text"), "not enough");
        platform::GameObject* popup = road.Find("Gold Popup");
        ASSERT_TRUE(popup && popup->activeInHierarchy());
        const platform::Rect shown = popup->GetComponent<platform::RectTransform>()->screenRect();
        const platform::Rect bar = road.Find("Health Back")->GetComponent<platform::RectTransform>()->screenRect();
        // Clear means apart in height, on either side, or wholly to the right of the bar. Edges
        // that just touch count as clear.
        EXPECT_TRUE(shown.min.y >= bar.max().y || shown.max().y <= bar.min.y || shown.min.x >= bar.max().x)
            << "the popup covers the health bar";
        EXPECT_GE(shown.min.x, 0);
        EXPECT_GE(shown.min.y, 0);
        EXPECT_LE(shown.max().x, float(w));
        for (const char* hud : {"Heal", "Shield", "Pause"}) {
            const platform::Rect r = road.Find(hud)->GetComponent<platform::RectTransform>()->screenRect();
            // Two rectangles are apart as soon as one of the four sides separates them. With the
            // popup's right edge at 300, a button that starts at 300 still passes.
            EXPECT_TRUE(r.min.x >= shown.max().x || r.max().x <= shown.min.x || r.min.y >= shown.max().y ||
                        r.max().y <= shown.min.y)
                << "the popup covers " << hud;
        }
    }
}

} // namespace fight_road
