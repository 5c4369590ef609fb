// The victory screen: the board, the duration event, the twenty-step draw and its prizes,
// the second draw, and the way on to the end panel.
#include "LevelsWorld.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "core/AudioControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/GameClips.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

namespace {

// A world with what the victory screen touches: shop, money, quests, rating panel and eight prize
// slots. Slots 0 to 5 hold gold, slots 6 and 7 hold weapons. Loops over seeds or cases build a new
// world for each round.
struct VictoryWorld : LevelsWorld {
    static constexpr int kWeapons = 25;
    ShopWeapons* shop = nullptr;
    MainUI* menu = nullptr;
    platform::Animator* rating = nullptr;

    platform::AudioRecorder sounds;

    explicit VictoryWorld(int unlocked = 0) : LevelsWorld(unlocked) {
        if (!platform::AudioClips::Find("Audio/click")) platform::RegisterGameClips();
        platform::SettingsStore::Main().SetInt("sound", 1);
        AudioControl::Create(scene);
        // The shop stays inactive until infor has its 25 entries, so code that runs on activation
        // finds the list at full size.
        platform::GameObject* shopObject = scene.CreateInactive("ShopWeapons");
        shop = shopObject->AddComponent<ShopWeapons>();
        shop->infor.resize(kWeapons);
        shopObject->SetActive(true);
        scene.CreateObject("MoneyFX")->AddComponent<MoneyFX>();
        auto* quests = scene.CreateObject("MissionsUI")->AddComponent<MissionsUI>();
        quests->amount = {1000, 1000, 1000, 1000, 1000};
        menu = MainUI::ins;
        rating = scene.CreateObject("Rating")->AddComponent<platform::Animator>();
        rating->SetController(platform::TweenClip::PanelController());
        menu->rateGameUI = rating;

        std::string error;
        EXPECT_TRUE(victory->LoadSceneData(VictoryUI::DefaultDataPath(), kLevels, error)) << error;
        auto* screen = scene.CreateObject("VictoryScreen")->AddComponent<platform::Animator>();
        screen->SetController(platform::TweenClip::PanelController());
        victory->anim = screen;
        // Each list gets one entry per turn, so index i means the same slot in all of them. The
        // frames start hidden, which makes Highlighted() empty until a draw lights one. The
        // amounts of slots 6 and 7 start hidden too, since a weapon prize shows no number.
        for (int i = 0; i < 8; ++i) {
            platform::GameObject* slot = scene.CreateObject("Slot" + std::to_string(i));
            victory->reward.push_back(slot);
            platform::GameObject* frame = scene.CreateObject("Frame", &slot->transform);
            frame->SetActive(false);
            victory->selected.push_back(frame);
            victory->rewardImage.push_back(scene.CreateObject("Picture", &slot->transform)->AddComponent<platform::UiImage>());
            victory->goldText.push_back(scene.CreateObject("Amount", &slot->transform)->AddComponent<platform::Text>());
            if (i >= 6) victory->goldText.back()->gameObject()->SetActive(false);
        }
        victory->goldReward.assign(8, 0);
        victory->spinAgainButton = scene.CreateObject("SpinAgain");
        victory->continueButton = scene.CreateObject("Continue")->AddComponent<platform::Button>();
        victory->exitButton = scene.CreateObject("Exit")->AddComponent<platform::Button>();
        // Pictures are found by name, so names 0 to 200 get a one-pixel image unless they have
        // one. That covers the weapon ids and the 100 that a gold-paying weapon slot shows.
        for (int w = 0; w <= 200; ++w)
            if (!platform::ImageRegistry::Find("Weapons Image/" + std::to_string(w)))
                platform::ImageRegistry::Name("Weapons Image/" + std::to_string(w),
                                              platform::ImageRegistry::Add(platform::Image{1, 1, {0, 0, 0, 255}}));
    }
    // Includes last itself: BuyUpTo(9) marks ids 0 to 9. last must stay below kWeapons, as the
    // index is not checked.
    void BuyUpTo(int last) {
        for (int w = 0; w <= last; ++w) shop->infor[static_cast<size_t>(w)].bought = true;
    }
    /// The highlighted slots now.
    std::vector<int> Highlighted() const {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            if (victory->selected[static_cast<size_t>(i)]->activeSelf()) out.push_back(i);
        return out;
    }
    // Stops 8.6 s after Begin(), which is 1.6 s after the screen opens. Callers wait 2.5 s more to
    // see the result of the draw.
    void WinAndWaitForTheDraw() {
        victory->Begin();
        Seconds(7 + 1.6);
    }
};

TEST(VictoryUI, DurationBuckets) {
    // The upper bound belongs to the lower bucket: 45 is still <=45s, while 45.1 falls into the
    // next one.
    const std::pair<double, const char*> cases[] = {
        {0, "<=45s"},           {45, "<=45s"},           {45.1, ">45s_and_<=90s"},    {90, ">45s_and_<=90s"},
        {90.5, ">90s_and_<=135s"}, {135, ">90s_and_<=135s"}, {180, ">135s_and_<=180s"}, {200, ">180s"},
    };
    for (auto [seconds, bucket] : cases) EXPECT_EQ(VictoryUI::DurationBucket(seconds), bucket) << seconds;
}

TEST(VictoryUI, TheScreenOpensSevenSecondsAfterTheDeathAndLogsTheFightsLength) {
    VictoryWorld w;
    w.select->StartPlay();
    w.Seconds(0.1);
    // timePlay holds a clock time while the fight runs and becomes a length once the screen opens,
    // so the start has to be saved here.
    const double shown = w.victory->timePlay;
    w.Seconds(30);
    w.analytics.events.clear();
    const double death = platform::Time::time;
    w.victory->Begin();
    // The unlocked level is stored inside Begin(), not when the screen opens seven seconds later.
    EXPECT_EQ(LevelsWorld::Stored("level"), 1);
    EXPECT_DOUBLE_EQ(w.missions->timeLine2, death);
    EXPECT_FALSE(w.victory->spinAgainButton->activeSelf());
    w.Seconds(6.9);
    EXPECT_EQ(LevelsWorld::State(w.victory->anim), "");
    w.Seconds(0.2);
    EXPECT_EQ(LevelsWorld::State(w.victory->anim), "open");
    // The wait counts as play time: about 30 s of fight plus 7 s gives roughly 37 s, hence the
    // <=45s event below. The tolerance leaves room for the opening to fall on a frame.
    EXPECT_NEAR(w.victory->timePlay, death + 7 - shown, 0.03);
    EXPECT_EQ(w.analytics.events, (std::vector<std::string>{"time_play_level_<=45s"}));
    w.Seconds(3.7);
    EXPECT_TRUE(w.victory->spinAgainButton->activeSelf());
}

TEST(VictoryUI, WeaponSlotsOfferTheFirstUnownedWeaponsAndPayGoldWhenNoneIsLeft) {
    struct Case {
        const char* name;
        std::vector<int> owned; // besides 0..9
        std::array<int, 2> offered; // -1: the slot pays gold
    };
    // Ids 10, 11, 15, 18, 20 and 21 are passed over even when unowned. With 0 to 9 owned the first
    // offers are therefore 12 and 13, and in the last case both slots pay gold although those six
    // weapons were not bought.
    const Case cases[] = {
        {"10 and 11 are never offered", {}, {12, 13}},
        {"one left", {12, 13, 14, 16, 17, 19, 22, 23}, {24, -1}},
        {"none left", {12, 13, 14, 16, 17, 19, 22, 23, 24}, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VictoryWorld w;
        w.BuyUpTo(9);
        for (int id : c.owned) w.shop->infor[static_cast<size_t>(id)].bought = true;
        w.victory->Begin();
        for (int k = 0; k < 2; ++k) {
            const size_t slot = 6 + static_cast<size_t>(k);
            platform::GameObject* amount = w.victory->goldText[slot]->gameObject();
            // goldReward has two meanings for slots 6 and 7: a weapon id, or an amount of gold
            // when paysGold is set.
            if (c.offered[k] >= 0) {
                EXPECT_EQ(w.victory->goldReward[slot], c.offered[k]);
                EXPECT_EQ(w.victory->rewardImage[slot]->picturePath(), "Weapons Image/" + std::to_string(c.offered[k]));
                EXPECT_FALSE(amount->activeSelf());
            } else {
                EXPECT_TRUE(w.victory->paysGold[slot]);
                EXPECT_EQ(w.victory->rewardImage[slot]->picturePath(), "Weapons Image/100");
                EXPECT_TRUE(amount->activeSelf());
                EXPECT_EQ(w.victory->goldText[slot]->text, "+" + std::to_string(w.victory->goldReward[slot]));
                EXPECT_GE(w.victory->goldReward[slot], w.victory->goldsMin[0]);
            }
        }
    }
}

TEST(VictoryUI, GoldAmountsNeverReachTheUpperBound) {
    VictoryWorld w;
    w.victory->goldsMin[0] = 100; // the level just won: unlocking leaves levelNow as it was
    w.victory->goldsMax[0] = 101;
    w.victory->Begin();
    // With bounds 100 and 101 an exclusive upper limit leaves 100 as the sole possible amount.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(w.victory->goldReward[static_cast<size_t>(i)], 100);
        EXPECT_EQ(w.victory->goldText[static_cast<size_t>(i)]->text, "+100");
    }
}

TEST(VictoryUI, TheDrawJumpsTwentyTimesNeverStayingAndPaysTheLastSlot) {
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        VictoryWorld w;
        // Seeding comes after the world is built, so random numbers used during setup cannot shift
        // the draw.
        platform::Random::Seed(seed);
        w.victory->Begin();
        // One step per draw sound: the slot it lit.
        std::vector<int> path;
        std::vector<double> at;
        // Runs frame by frame, because a step can be read only while its slot is lit. The 700
        // frames have to cover the opening delay and the whole draw, or the count of 20 below
        // fails.
        for (int frame = 0; frame < 700; ++frame) {
            const int before = w.sounds.CountPlays(VictoryUI::kDrawSound);
            w.Frames(1);
            if (w.sounds.CountPlays(VictoryUI::kDrawSound) == before) continue;
            const auto lit = w.Highlighted();
            ASSERT_EQ(lit.size(), 1u);
            path.push_back(lit[0]);
            at.push_back(platform::Time::time);
        }
        ASSERT_EQ(path.size(), 20u);
        // Twenty steps have 19 gaps between them, so 1.9 s means 0.1 s per step.
        EXPECT_NEAR(at.back() - at.front(), 1.9, 0.03);
        path.pop_back(); // the prize does not depend on where the highlight wandered
        for (size_t i = 1; i < path.size(); ++i) EXPECT_NE(path[i], path[i - 1]);
        const auto lit = w.Highlighted();
        ASSERT_EQ(lit.size(), 1u);
        const int prize = lit[0];
        // The balance can be compared exactly because the wallet starts at zero and the draw pays
        // once. For a weapon prize goldReward is the id to look up in the shop.
        if (prize < 6 || w.victory->paysGold[static_cast<size_t>(prize)])
            EXPECT_EQ(MoneyFX::Balance(), w.victory->goldReward[static_cast<size_t>(prize)]);
        else
            EXPECT_TRUE(w.shop->infor[static_cast<size_t>(w.victory->goldReward[static_cast<size_t>(prize)])].bought);
    }
}

TEST(VictoryUI, TheFirstSecondDrawAlwaysGivesTheFirstWeaponSlot) {
    for (uint64_t seed : {7u, 8u, 9u}) {
        SCOPED_TRACE(seed);
        VictoryWorld w;
        platform::Random::Seed(seed);
        w.WinAndWaitForTheDraw();
        w.Seconds(2.5);
        const auto first = w.Highlighted();
        ASSERT_EQ(first.size(), 1u);
        const int weapon = w.victory->goldReward[6];
        w.victory->SpinAgain();
        EXPECT_EQ(LevelsWorld::Stored("first_spin_again"), 1);
        EXPECT_FALSE(w.victory->reward[static_cast<size_t>(first[0])]->activeSelf());
        EXPECT_FALSE(w.victory->spinAgainButton->activeSelf());
        w.Seconds(2.5);
        // Each of the three seeds has to land on slot 6, so chance does not decide here. The
        // stored value is 1 right after the press and 2 once the draw is over.
        EXPECT_EQ(w.Highlighted(), std::vector<int>{6});
        EXPECT_TRUE(w.shop->infor[static_cast<size_t>(weapon)].bought);
        EXPECT_EQ(LevelsWorld::Stored("first_spin_again"), 2);
    }
}

TEST(VictoryUI, RatingPromptOpensOnEveryThirdLevelUntilTheGameIsRated) {
    for (int rated : {0, 1}) {
        SCOPED_TRACE(rated);
        VictoryWorld w(2);
        platform::SettingsStore::Main().SetInt("rate_game", rated);
        // Levels count from 0: index 2 is the third level, and winning it raises the stored level
        // to 3.
        w.select->levelNow = 2;
        w.WinAndWaitForTheDraw();
        ASSERT_EQ(LevelsWorld::Stored("level"), 3);
        w.Seconds(2.5);
        EXPECT_EQ(LevelsWorld::State(w.rating), rated ? "" : "open");
    }
}

// Left early, a draw would pay and open the rating prompt over the end panel or the next fight.
TEST(VictoryUI, TheScreenCannotBeLeftWhileADrawRuns) {
    VictoryWorld w(2);
    w.select->levelNow = 2; // the rating prompt comes with this draw
    auto leavable = [&] { return w.victory->continueButton->interactable && w.victory->exitButton->interactable; };
    // after is the wait since the previous check, not since Begin(). The checks fall at 0 s, at
    // 9.6 s during the draw, and at 11.1 s when it has ended.
    struct Moment {
        double after;
        bool open;
    } moments[] = {{0, false}, {7 + 1.6 + 1, false}, {1.5, true}};
    w.victory->Begin();
    for (const Moment& m : moments) {
        w.Seconds(m.after);
        EXPECT_EQ(leavable(), m.open) << "at " << platform::Time::time;
    }
    EXPECT_EQ(LevelsWorld::State(w.rating), "open");
    w.victory->SpinAgain();
    EXPECT_FALSE(leavable());
    w.Seconds(2.5);
    EXPECT_TRUE(leavable());
}

TEST(VictoryUI, ContinueLeadsToTheWinningEndPanelAndExitGoesHome) {
    VictoryWorld w;
    w.select->StartPlay();
    w.Seconds(0.1);
    w.missions->StartPlay();
    w.Seconds(10);
    w.victory->Begin();
    w.Seconds(10);
    w.victory->Continue();
    // Continue() closes this screen and opens the end panel in the same call, so no time has to
    // pass before the checks.
    EXPECT_EQ(LevelsWorld::State(w.victory->anim), "close");
    EXPECT_EQ(LevelsWorld::State(w.missions->anim), "open_end");
    EXPECT_EQ(w.missions->infor[0].stars, (std::array<bool, 3>{true, false, true}));
    w.victory->Exit();
    EXPECT_FALSE(w.data->ingame);
    EXPECT_FALSE(w.select->locked[1]->activeSelf());
    w.Seconds(0.1);
    EXPECT_EQ(LevelsWorld::State(w.select->homeaAnim), "open");
}

} // namespace
