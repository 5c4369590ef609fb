// The level road in the real game, headless, through its real buttons: home, the level list,
// the start panel, a fight, defeat with its ways out, a win with the second draw, the end
// panel, the next level, and the progress kept over a restart of the program.
#include "GameRoad.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/DefeatedUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "player/PlayerControl.h"
#include "platform/storage/SettingsStore.h"
#include "services/ServiceHub.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "voxel/SetupVoxels.h"
#include "voxel/ShowWeakPoint.h"

namespace {

// A null object counts as not active, so a widget that the scene cannot find and one that is
// hidden both read false here. Being active in the hierarchy also needs the parents to be on.
bool Active(platform::GameObject* g) { return g && g->activeInHierarchy(); }

// Asks for the current boss on each call, since moving to another level changes it. A test that
// wants to compare bosses keeps the earlier pointer itself. Null while no SelectLevel exists.
platform::GameObject* Boss() { return SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr; }

/// Presses "Start Play" and lets the level-load sequence run.
void StartFight(GameRoad& road) {
    // The start panel has to be open already, because the press goes through the button's place on
    // the window.
    road.Press("Start Play");
    road.Seconds(0.5);
}

/// Kills the player in the running fight.
void PlayerFalls() {
    ASSERT_NE(PlayerControl::ins, nullptr);
    // Twice the maximum is more than a full bar holds, so one hit is enough whatever health is
    // left.
    PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
}

TEST(GameRoad, FromHomeThroughTheLevelListToAFightAndBackHome) {
    GameRoad road;
    // A failed ASSERT inside Boot leaves just Boot. This wrapper ends the test as well, before the
    // lines below read singletons of a game that did not start.
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    EXPECT_EQ(road.TextOf("Home Level"), "Lv. 1");
    EXPECT_NE(road.State("Home"), "close");

    road.Press("Levels");
    EXPECT_EQ(road.State("Level List"), "open");
    // Level 2 is locked on a first run: its cell does nothing.
    EXPECT_TRUE(Active(road.Find("Level Cell 1")->FindChild("Lock")));
    // Cell names count from 0 and level texts from 1, so "Level Cell 1" is level 2. The locked
    // cell is really pressed, and the panel staying closed is the proof that it ignored the press.
    road.Press("Level Cell 1");
    EXPECT_EQ(road.State("Mission Panel"), "close");
    // The second page holds cells 15..29.
    EXPECT_EQ(road.Find("Level Cell 20"), nullptr);
    // Reads false whether the button is hidden or not found, which is all that matters at the
    // first page.
    EXPECT_FALSE(Active(road.Find("Level Page Previous"))) << "no page before the first";
    road.Press("Level Page Next");
    EXPECT_NE(road.Find("Level Cell 20"), nullptr);
    EXPECT_EQ(road.Find("Level Cell 0"), nullptr);
    EXPECT_FALSE(Active(road.Find("Level Page Next"))) << "no page after the last";
    road.Press("Level Page Previous");
    EXPECT_TRUE(Active(road.Find("Level Page Next")));

    // Choosing an open level swaps the panels: the list closes and the mission panel opens on its
    // start layout, with cell 0 shown as "level 1".
    road.Press("Level Cell 0");
    EXPECT_EQ(road.State("Level List"), "close");
    EXPECT_EQ(road.State("Mission Panel"), "open");
    EXPECT_EQ(road.TextOf("Mission Level"), "level 1");
    EXPECT_EQ(road.TextOf("Start Seconds"), "Win in 60 seconds");
    EXPECT_TRUE(Active(road.Find("Start Content")));

    StartFight(road);
    ASSERT_NE(Data::ins, nullptr);
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_EQ(SelectLevel::ins->levelNow, 0);
    EXPECT_TRUE(Active(Boss()));
    EXPECT_EQ(road.State("Mission Panel"), "close");
    // A lower bound, because the number of vital parts depends on the boss.
    EXPECT_GE(ShowWeakPoint::ins->ShownCount(), 1) << "the vital parts are marked at the start of a fight";
    EXPECT_TRUE(Active(road.Find("Healthbar"))) << "the boss's bar is on the fight screen";

    PlayerFalls();
    road.Seconds(0.5);
    EXPECT_EQ(road.State("Defeat"), "open");
    // Half a second has passed since the fall, less than one step of the countdown, so it still
    // reads its first number.
    EXPECT_EQ(road.TextOf("Defeat Count"), "10");
    road.Press("Defeat Home");
    road.Seconds(0.5);
    // Going home has to clear both flags. A defeat flag left set would carry over into the next
    // fight.
    EXPECT_FALSE(Data::ins->ingame);
    EXPECT_FALSE(Data::ins->defeat);
    EXPECT_EQ(road.State("Defeat"), "close");
    EXPECT_NE(road.State("Home"), "close");
    EXPECT_EQ(ShowWeakPoint::ins->ShownCount(), 0);
    EXPECT_FALSE(Active(road.Find("Healthbar"))) << "no boss bar over the home screen";

    // The home play button opens the offered level; its back button returns home.
    road.Press("Play");
    EXPECT_EQ(road.State("Mission Panel"), "open");
    EXPECT_EQ(road.State("Home"), "close");
    road.Press("Start Back");
    EXPECT_EQ(road.State("Mission Panel"), "close");
    EXPECT_NE(road.State("Home"), "close");
    EXPECT_TRUE(Active(Boss())) << "the offered boss stands behind the home screen again";
}

TEST(GameRoad, EveryLevelCellNamesItsBossLockedOrNot) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Levels");
    const std::vector<std::string>& names = SelectLevel::ins->bossName;
    // Fatal, since the names are indexed up to 29 below. Thirty names fill two pages of 15 cells.
    ASSERT_EQ(names.size(), 30u);
    // Gives "(none)" when the cell, its label or its text is missing or the label is hidden, so a
    // broken cell fails the comparison with both values printed instead of crashing on a null
    // pointer.
    auto shown = [&](int cell) {
        platform::GameObject* c = road.Find("Level Cell " + std::to_string(cell));
        platform::GameObject* label = c ? c->FindChild("Boss Name") : nullptr;
        auto* text = label ? label->GetComponent<platform::Text>() : nullptr;
        return text && label->activeInHierarchy() ? text->text : std::string("(none)");
    };
    // Both pages; all but the first cell are locked on a first run.
    for (int cell = 0; cell < 15; ++cell) EXPECT_EQ(shown(cell), names[static_cast<size_t>(cell)]) << "cell " << cell;
    // Cells of a hidden page are not found by name, so the page must be turned before 15 to 29 can
    // be read.
    road.Press("Level Page Next");
    for (int cell = 15; cell < 30; ++cell) EXPECT_EQ(shown(cell), names[static_cast<size_t>(cell)]) << "cell " << cell;
    // The names as the levels' data spells them.
    EXPECT_EQ(names[0], "Angry Flower");
    // The loops above compare the cells with the same list they are filled from. These fixed names
    // pin the list itself, at the start of the second page and at the very end, where a shifted
    // order would show.
    EXPECT_EQ(names[15], "Iguana");
    EXPECT_EQ(names[29], "Elder Werewolf");
}

TEST(GameRoad, DefeatEndsOnTheEndPanelAndReplayFightsTheSameBossAgain) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    StartFight(road);
    // Kept to compare identity later: a replay has to bring back this very object, not another
    // boss of the same kind.
    platform::GameObject* boss = Boss();
    ASSERT_TRUE(Active(boss));

    PlayerFalls();
    road.Seconds(0.5);
    // Declining the revive ends the level at once, with no need to wait for the countdown to run
    // out.
    road.Press("Defeat No Thanks");
    road.Seconds(0.5);
    EXPECT_EQ(road.State("Mission Panel"), "open_end_lose");
    EXPECT_TRUE(Active(road.Find("Defeat Logo")));
    EXPECT_EQ(road.Find("Victory Logo"), nullptr);
    EXPECT_EQ(road.Find("End Next"), nullptr) << "a defeat offers no next level";
    EXPECT_EQ(road.TextOf("End Level Gold"), "0");

    road.Press("End Replay");
    road.Seconds(0.5);
    EXPECT_EQ(road.State("Mission Panel"), "close");
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_EQ(Boss(), boss);
    EXPECT_TRUE(Active(boss));
    // Health is a share of the full bar, with 1 as full, so this says the player was healed after
    // the deadly hit.
    EXPECT_GT(PlayerControl::ins->health, 0.99f);

    // The restart button of the defeat screen goes straight into the fight again.
    PlayerFalls();
    road.Seconds(0.5);
    // Unlike the road above, this button skips the end panel, so the panel must not be left in its
    // defeat state.
    road.Press("Defeat Restart");
    road.Seconds(0.5);
    EXPECT_EQ(road.State("Defeat"), "close");
    EXPECT_NE(road.State("Mission Panel"), "open_end_lose");
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_EQ(Boss(), boss);
}

// Boot's default flags make adverts fill every time and load in half a second. The two seconds
// waited before the press therefore also give the advert time to load.
TEST(GameRoad, ReviveThroughTheRewardedAdvertGoesOnWithTheFight) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    StartFight(road);
    PlayerFalls();
    road.Seconds(2);
    // Two seconds after the fall the count has gone from 10 to 8, one step a second.
    EXPECT_EQ(road.TextOf("Defeat Count"), "8");
    road.Press("Defeat Revive");
    // True only if an advert was seen on the screen. The wait is at most 120 frames of 1/30 s,
    // which is 4 seconds, and a little more for the panels to settle.
    EXPECT_TRUE(road.AdvertWatched());
    EXPECT_EQ(road.State("Defeat"), "close");
    EXPECT_FALSE(Data::ins->defeat);
    EXPECT_FLOAT_EQ(PlayerControl::ins->health, 1.0f);
    EXPECT_TRUE(Data::ins->ingame);
    // The count stopped: no end panel opens later.
    road.Seconds(10);
    // Ten seconds is longer than the 8 that were left on the count, so a countdown still running
    // would have opened the end panel by now.
    EXPECT_EQ(road.State("Mission Panel"), "close");
}

TEST(GameRoad, AWinLeadsThroughTheVictoryBoardToTheNextLevelAndSurvivesARestart) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    StartFight(road);
    platform::GameObject* firstBoss = Boss();
    auto* health = firstBoss->GetComponent<BossHealthbar>();
    ASSERT_NE(health, nullptr);
    // Takes off as much as the boss has voxels, which empties the bar in one call. No frame runs
    // before the next checks, so the victory flag and the saved level have to be set inside this
    // call.
    health->ChangeHealth(health->sumVoxels);
    EXPECT_TRUE(Data::ins->victory);
    // The saved level counts from 0, so 1 stands for level 2, which the home screen later shows as
    // "Lv. 2".
    EXPECT_EQ(platform::SettingsStore::Main().GetInt("level"), 1) << "the win unlocks level 2 at once";

    // The board opens after the death has played, the draw runs, then the second-draw button.
    road.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3);
    EXPECT_EQ(road.State("Victory"), "open");
    ASSERT_TRUE(Active(road.Find("Victory Spin Again")));
    // Adds 1 for each lit slot. The sum must be exactly 1: 0 would mean that the draw has not
    // ended on a slot, and 2 that an earlier highlight was left on.
    int lit = 0;
    for (int i = 0; i < 8; ++i) lit += Active(road.Find("Victory Slot " + std::to_string(i))->FindChild("Highlight"));
    EXPECT_EQ(lit, 1);
    road.Press("Victory Spin Again");
    EXPECT_TRUE(road.AdvertWatched());
    EXPECT_EQ(road.Find("Victory Spin Again"), nullptr) << "one second draw per victory";
    road.Seconds(2.5);
    EXPECT_EQ(platform::SettingsStore::Main().GetInt("first_spin_again"), 2);

    road.Press("Victory Continue");
    road.Seconds(0.2);
    EXPECT_EQ(road.State("Victory"), "close");
    EXPECT_EQ(road.State("Mission Panel"), "open_end");
    EXPECT_TRUE(Active(road.Find("Victory Logo")));
    EXPECT_TRUE(MissionLevels::ins->infor[0].stars[0]);
    EXPECT_EQ(road.TextOf("End Level Gold"), "+100");

    road.Press("End Next");
    road.Seconds(0.5);
    // The next level starts its fight directly, without the start panel, so no "Start Play" press
    // is needed here.
    EXPECT_EQ(SelectLevel::ins->levelNow, 1);
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_TRUE(Active(Boss()));
    // The old boss is released by now, so its pointer is good for comparing and must not be read
    // through. The same goes for the health pointer taken from it.
    EXPECT_NE(Boss(), firstBoss);
    EXPECT_EQ(SelectLevel::ins->bosses[0], nullptr) << "the beaten boss is released, not kept hidden";

    // A new start of the program keeps the unlocked level and the stars.
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    // The same GameRoad keeps its data folder, while Boot drops the old runtime and builds a new
    // one. What is read from here on must have come from the saved files, and pointers into the
    // earlier scene are dead.
    EXPECT_EQ(road.TextOf("Home Level"), "Lv. 2");
    EXPECT_TRUE(MissionLevels::ins->infor[0].stars[0]);
    road.Press("Levels");
    EXPECT_FALSE(Active(road.Find("Level Cell 1")->FindChild("Lock")));
    // Found by position: the first child of "Stars" is the first star, and that star's first child
    // is the picture shown once it is won. Reordering these children in the layout breaks this
    // check.
    EXPECT_TRUE(Active(road.Find("Level Cell 0")->FindChild("Stars")->children()[0]->children()[0].get()))
        << "level 1 shows its won star";
    road.Press("Level Cell 1");
    EXPECT_EQ(road.State("Level List"), "close");
    EXPECT_EQ(road.State("Mission Panel"), "open");
    EXPECT_EQ(road.TextOf("Mission Level"), "level 2");
}

} // namespace

namespace {

/// Cuts the level boss's first vital part as a shot through it would: every voxel gone,
/// then the part's cut check.
void CutVitalPart(BossHealthbar& health) {
    // Null parts, parts without voxels of their own and parts that do not kill are passed over.
    // The first vital one is cut and the function returns, so other vital parts stay whole.
    for (platform::GameObject* part : health.parts) {
        auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body || !body->killAll) continue;
        // The voxels have to go before the check runs, so that it finds a part with nothing left
        // of it.
        for (platform::Transform* v : body->voxels) v->gameObject()->SetActive(false);
        body->CheckCutOut();
        return;
    }
    ADD_FAILURE() << "the boss has no vital part";
}

/// Every part back on the boss, drawn, whole and hittable, and the markers over the vital parts.
void ExpectWholeAgain(BossHealthbar& health) {
    // The same check serves a fresh boss and a restored one, so a replay is held to the state of a
    // first fight.
    EXPECT_FALSE(health.dead);
    int vital = 0;
    for (platform::GameObject* part : health.parts) {
        auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        // Fatal, because the body is used below. A null entry in the list also ends here, since it
        // gives a null body. Callers wrap this function so that the test stops too.
        ASSERT_NE(body, nullptr);
        SCOPED_TRACE(part->name);
        EXPECT_TRUE(part->activeInHierarchy());
        auto* drawn = part->GetComponent<platform::MeshRenderer>();
        EXPECT_TRUE(drawn && drawn->enabled()) << "a part cut out or burst is drawn again";
        // Counts each voxel's own switch rather than its state in the hierarchy, so a voxel left
        // off by a cut is noticed for itself.
        size_t present = 0;
        for (platform::Transform* v : body->voxels) present += v->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(present, body->voxels.size());
        // A voxel can be switched on and still be out of reach of shots. This asks the physics
        // world directly, with a sphere around the first voxel that looks at the voxel layer
        // alone.
        EXPECT_FALSE(platform::Physics::OverlapSphere(body->voxels[0]->position(), body->sizeVoxels,
                                                      platform::Layers::Mask(platform::Layers::Voxel))
                         .empty())
            << "shots find the part's voxels";
        vital += body->killAll ? 1 : 0;
    }
    // One marker for each vital part: a boss with two of them must show two, with none left over
    // from the fight before.
    EXPECT_EQ(ShowWeakPoint::ins->ShownCount(), vital);
}

/// From a win to the end panel's replay and the restart's end.
void ReplayAfterTheWin(GameRoad& road) {
    // The same waits as in the win test above, the death, the board's opening and the draw, with 3
    // seconds added. Apart from timeCutout that makes 11.9 s, or 119 frames of 0.1 s.
    road.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3 + 3);
    road.Press("Victory Continue");
    road.Seconds(0.5);
    ASSERT_EQ(road.State("Mission Panel"), "open_end");
    road.Press("End Replay");
    road.Seconds(1.0);
    ASSERT_TRUE(Data::ins->ingame);
    // The flag has to be down again. Otherwise a later check for victory would pass on the old
    // win.
    ASSERT_FALSE(Data::ins->victory);
}

} // namespace

TEST(GameRoad, ReplayAfterAWinFightsTheRestoredBossToASecondWin) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    StartFight(road);
    platform::GameObject* boss = Boss();
    auto* health = boss->GetComponent<BossHealthbar>();
    ASSERT_NE(health, nullptr);
    health->ChangeHealth(health->sumVoxels);
    ASSERT_TRUE(Data::ins->victory);
    ASSERT_NO_FATAL_FAILURE(ReplayAfterTheWin(road));
    EXPECT_EQ(Boss(), boss) << "the kept boss fights again";
    EXPECT_TRUE(Active(boss));
    EXPECT_FALSE(health->dead);
    // The pointer from before the replay still holds, because a replay keeps the boss object.
    // Going on to the next level would have released it.
    health->ChangeHealth(health->sumVoxels);
    EXPECT_TRUE(Data::ins->victory) << "the replayed fight can be won";
}

// The wins run cut, bar, cut, so each way of winning is tried on a boss restored after the other.
TEST(GameRoad, ReplayAfterAVitalCutRestoresTheBossToBeWonAgainByTheBarAndByACut) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    StartFight(road);
    platform::GameObject* boss = Boss();
    auto* health = boss->GetComponent<BossHealthbar>();
    ASSERT_NE(health, nullptr);
    road.Seconds(0.5);
    // Checks the untouched boss first. If this passes and a later call fails, the restore is at
    // fault and not the check.
    ASSERT_NO_FATAL_FAILURE(ExpectWholeAgain(*health));

    CutVitalPart(*health);
    ASSERT_TRUE(Data::ins->victory) << "a vital cut wins";
    ASSERT_NO_FATAL_FAILURE(ReplayAfterTheWin(road));
    EXPECT_EQ(Boss(), boss);
    ASSERT_NO_FATAL_FAILURE(ExpectWholeAgain(*health));
    health->ChangeHealth(health->sumVoxels);
    EXPECT_TRUE(Data::ins->victory) << "after a cut, the replay is won by the bar";

    ASSERT_NO_FATAL_FAILURE(ReplayAfterTheWin(road));
    ASSERT_NO_FATAL_FAILURE(ExpectWholeAgain(*health));
    CutVitalPart(*health);
    EXPECT_TRUE(Data::ins->victory) << "and by a vital cut again";
    EXPECT_TRUE(MissionLevels::ins->weakPointDown);
}

// Starts the game by hand, because Boot hurries through the splash in frames of 0.1 s and closes
// the start panels, the rating panel among them. Both would hide what is looked for here.
TEST(GameRoad, TheRatingPanelNeverShowsInTheFirstFramesOfAFirstStart) {
    GameRoad first;
    // Input and time are static and outlive a game, so what an earlier test left is cleared before
    // the new one is created.
    platform::Input::Reset();
    platform::Time::Reset();
    int code = 0;
    first.game = game::GameRuntime::Create(
        platform::CommandLine(std::vector<std::string>{"cubeslayer", "--data-dir", first.dir.path(), "--seed", "7", "--headless"}), code);
    ASSERT_TRUE(first.game) << "exit code " << code;
    first.game->scene().LoadScene("Splash");
    // Frame by frame at 30 frames a second, through the splash and the home screen's first seconds.
    int homeFrames = 0;
    // 400 frames at 1/30 s are about 13.3 s. The splash holds for 8 s, or 240 frames, which leaves
    // some 160 frames of the home screen to watch.
    for (int frame = 0; frame < 400; ++frame) {
        first.Frames(1);
        if (!first.InGameScene()) continue;
        ++homeFrames;
        platform::GameObject* panel = first.Find("Rate Game");
        auto* group = panel ? panel->GetComponent<platform::CanvasGroup>() : nullptr;
        // An active panel whose group is fully transparent is not seen, so it does not count as
        // shown. Without a group, being active is enough.
        const bool shows = panel && panel->activeInHierarchy() && (!group || group->alpha > 0);
        EXPECT_FALSE(shows) << "the rating panel shows in frame " << frame;
    }
    // Keeps the test from passing for nothing: had the splash never ended, no frame would have
    // been checked.
    EXPECT_GT(homeFrames, 30) << "the home screen was reached";
}

/// The home screen's tile of that name (the panels it opens may share the name).
platform::GameObject* HomeTile(const std::string& name) {
    // Searches below the home screen alone, where Find over the whole scene could return a panel
    // of the same name.
    for (platform::Button* b : MainUI::ins->homeUI->gameObject()->GetComponentsInChildren<platform::Button>())
        if (b->gameObject()->name == name) return b->gameObject();
    return nullptr;
}

TEST(GameRoad, AClaimedMissionPaysOnceAndSaysDoneAlsoAfterARestart) {
    // The mission's row. The same index reads its count text, claim button, target and reward,
    // which stand in parallel lists.
    constexpr int kKills = 1;
    // A wide and a tall window, each with its own program and data folder, because whether the
    // text fits depends on the layout.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Declared before the road, so the size is set before the interface is laid out and put
        // back only after the game is gone.
        HeadlessWindowSize size(w, h);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        MissionsUI& missions = *MissionsUI::ins;
        // What the bosses' deaths report over a day of fights.
        missions.UpdateQuest(kKills, missions.amount[kKills]);
        road.Press(HomeTile("Missions"));
        road.Seconds(0.5);
        ASSERT_EQ(missions.countText[kKills]->text, "CLAIM");
        // Read before the claim, so the checks below look at the difference and not at a fixed
        // sum. Both numbers are copies and stay usable after the restart.
        const int gold = platform::SettingsStore::Main().GetInt("gold");
        const int reward = missions.goldReward[kKills];
        road.Press(missions.claimButtons[kKills]->gameObject());
        road.Seconds(1);
        EXPECT_EQ(platform::SettingsStore::Main().GetInt("gold"), gold + reward);
        // The first pass checks the panel just after the claim, then restarts the program and
        // opens the panel again. The second pass repeats the checks on the loaded state and leaves
        // before another restart.
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start ? "after a restart" : "just claimed");
            // Fetched anew in each pass, since the restart replaces the panel and the earlier
            // reference ends with the old game.
            MissionsUI& now = *MissionsUI::ins;
            EXPECT_FALSE(Active(now.claimButtons[kKills]->gameObject()));
            EXPECT_EQ(now.countText[kKills]->text, MissionsUI::kDoneText);
            EXPECT_FALSE(now.countText[kKills]->Overflows());
            EXPECT_NE(now.countText[kKills + 1]->text, MissionsUI::kDoneText) << "the unclaimed ones keep their counts";
            if (start) break;
            road.Frames(2);
            ASSERT_NO_FATAL_FAILURE(road.Boot());
            road.Press(HomeTile("Missions"));
            road.Seconds(0.5);
        }
        // Read after the restart, so neither loading the claimed mission nor opening the panel
        // again may have paid a second time.
        EXPECT_EQ(platform::SettingsStore::Main().GetInt("gold"), gold + reward) << "paid once";
    }
}
