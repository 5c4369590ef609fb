// The defeat screen: the countdown, its ways out, and what each of them leaves behind.
#include "LevelsWorld.h"
#include "economy/MissionsUI.h"
#include "levels/DefeatedUI.h"
#include "player/PlayerControl.h"

#include <gtest/gtest.h>

namespace {

// The tests run on a hand-built defeat screen over the shared level world: a count text, an
// animated panel and two buttons, handed straight to DefeatedUI. The constructor also starts play,
// so every test begins inside a fight. Most tests enter through Die, which raises the defeat flag
// and then calls Begin; the last one lets the player's own damage do it. Time then moves by
// Seconds or Frames, and results are read from the count text, the panel states, the shared flags
// and the quest record.
struct DefeatWorld : LevelsWorld {
    DefeatedUI* defeat = nullptr;
    MissionsUI* quests = nullptr;
    platform::GameObject* revive = nullptr;
    platform::GameObject* noThanks = nullptr;

    DefeatWorld() {
        quests = scene.CreateObject("MissionsUI")->AddComponent<MissionsUI>();
        quests->amount = {1000, 1000, 1000, 1000, 1000};
        defeat = scene.CreateObject("DefeatedUI")->AddComponent<DefeatedUI>();
        defeat->countDownText = scene.CreateObject("Count")->AddComponent<platform::Text>();
        auto* screen = scene.CreateObject("DefeatScreen")->AddComponent<platform::Animator>();
        screen->SetController(platform::TweenClip::PanelController());
        defeat->anim = screen;
        revive = scene.CreateObject("Revive");
        // Hidden at first, so finding it active after Die proves that Begin showed it.
        revive->SetActive(false);
        noThanks = scene.CreateObject("NoThanks");
        defeat->reviveButton = revive;
        defeat->noThankButton = noThanks;
        select->StartPlay();
        Seconds(0.1);
    }
    void Die() {
        data->defeat = true;
        defeat->Begin();
    }
    // Each way out tested for it (count run out, revive, restart) must leave exactly one ended
    // fight here.
    int EndedFights() const { return quests->infor[0].count; }
};

TEST(DefeatedUI, CountsDownFromTenToZeroThenOpensTheLosingEndPanel) {
    DefeatWorld w;
    // The 500 must reach the end panel's damage text, although a defeat pays 0 gold.
    w.missions->IndexPlus(500, 40, 0, 0, 0);
    w.Die();
    EXPECT_EQ(LevelsWorld::State(w.defeat->anim), "open");
    EXPECT_TRUE(w.revive->activeSelf());
    // Read before any frame runs, so "10" has to be on the screen as soon as Begin returns.
    std::vector<std::string> shown{w.defeat->countDownText->text};
    // Only changes are recorded, so a skipped number breaks the comparison; the 600 frames keep a
    // stuck count from looping forever.
    for (int frame = 0; frame < 600 && shown.back() != "0"; ++frame) {
        w.Frames(1);
        if (w.defeat->countDownText->text != shown.back()) shown.push_back(w.defeat->countDownText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    EXPECT_FALSE(w.data->defeat);
    EXPECT_EQ(LevelsWorld::State(w.defeat->anim), "close");
    EXPECT_EQ(LevelsWorld::State(w.missions->anim), "open_end_lose");
    EXPECT_EQ(w.missions->infor[0].stars, (std::array<bool, 3>{}));
    EXPECT_EQ(w.missions->goldsEachLevelText->text, "0");
    EXPECT_EQ(w.missions->damageText->text, "500");
    EXPECT_EQ(w.EndedFights(), 1);
}

TEST(DefeatedUI, TheCountHoldsWhilePlayIsPaused) {
    DefeatWorld w;
    w.Die();
    w.Seconds(2.5);
    platform::Time::timeScale = 0;
    // Three times the whole count: anything running on unscaled time would reach 0 here.
    w.Seconds(30);
    EXPECT_EQ(w.defeat->countDownText->text, "8");
    platform::Time::timeScale = 1;
    // 2.5 s before the pause and 8.1 s after it make 10.6 s, just past the ten.
    w.Seconds(8.1);
    EXPECT_EQ(w.defeat->countDownText->text, "0");
}

TEST(DefeatedUI, ReviveWithThreeSecondsLeftStopsTheCountAndTheFightGoesOn) {
    DefeatWorld w;
    w.Die();
    // After 7.1 s seven whole seconds are gone, so 10 - 7 = 3 is shown.
    w.Seconds(7.1);
    ASSERT_EQ(w.defeat->countDownText->text, "3");
    w.defeat->End(); // what the revive advert's completion does
    // Longer than the 3 s left, so a count still running would reach 0 and open the end panel.
    w.Seconds(5);
    EXPECT_EQ(w.defeat->countDownText->text, "3");
    EXPECT_FALSE(w.data->defeat);
    EXPECT_EQ(LevelsWorld::State(w.defeat->anim), "close");
    EXPECT_EQ(LevelsWorld::State(w.missions->anim), ""); // no end panel
    EXPECT_EQ(w.EndedFights(), 1);

    // A second death in the same fight counts from 10 again.
    w.Die();
    EXPECT_EQ(w.defeat->countDownText->text, "10");
    w.Seconds(1.02);
    EXPECT_EQ(w.defeat->countDownText->text, "9");
}

TEST(DefeatedUI, RestartFromTheScreenClosesItAndRestartsWithoutTheEndPanel) {
    DefeatWorld w;
    platform::GameObject* boss = w.select->GetBossNow();
    // Taken before the restart, which must enable the same boss exactly once more.
    const int enables = boss->GetComponent<EnableCounter>()->enables;
    w.Die();
    w.Seconds(4);
    w.defeat->ResetLevel();
    EXPECT_TRUE(w.overlay->activeSelf());
    // Only 6 s of the count were left, so 12 s would expose one that survived the restart.
    w.Seconds(12);
    EXPECT_EQ(LevelsWorld::State(w.missions->anim), "");
    EXPECT_EQ(boss->GetComponent<EnableCounter>()->enables, enables + 1);
    EXPECT_EQ(w.EndedFights(), 1);
    EXPECT_FALSE(w.data->defeat);
    EXPECT_TRUE(w.data->ingame);
}

TEST(DefeatedUI, ContinueStateHidesBothButtonsAndStopsTheScreenAnimation) {
    DefeatWorld w;
    w.Die();
    w.defeat->ShowContinue();
    EXPECT_FALSE(w.revive->activeSelf());
    EXPECT_FALSE(w.noThanks->activeSelf());
    EXPECT_FALSE(w.defeat->anim->enabled());
    // End has to undo the disabled animator as well, or the panel could not animate afterwards.
    w.defeat->End();
    EXPECT_TRUE(w.defeat->anim->enabled());
}

} // namespace

namespace {

TEST(DefeatedUI, ThePlayersDeathOpensTheScreen) {
    DefeatWorld w;
    platform::GameObject* body = w.scene.CreateObject("Player");
    auto* player = body->AddComponent<PlayerControl>();
    w.Frames(1);
    player->TakeDamge(100000);
    EXPECT_TRUE(w.data->defeat);
    EXPECT_EQ(LevelsWorld::State(w.defeat->anim), "open");
    EXPECT_EQ(w.defeat->countDownText->text, "10");
}

} // namespace
