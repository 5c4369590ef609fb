// A week of daily starts on a settable wall clock: login days, rewards, free spins and the
// missions' daily reset, with a fixed seed.
#include "EconomyWorld.h"

namespace economy_test {

class WeekTest : public EconomyWorld {
  protected:
    /// A fresh game scene over the same store and data folder: one start of the game.
    void StartGame() {
        scene.reset(); // before the notification service its reminder component points at
        engine.reset();
        notifications.reset();
        NewScene();
        AddWallet();
        StartDailies();
    }
    void Quit() { engine->SendQuit(); }
};

TEST_F(WeekTest, SevenDailyStartsAndASecondStartOnTheSameDay) {
    Random::Seed(20270301);
    int expectedGold = 0;
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(testing::Message() << "day " << day);
        SetNow(2027, 3, day, 8 + day);
        StartGame();
        EXPECT_EQ(Store().GetInt("login_count"), day);
        EXPECT_EQ(missions->infor[0].count, 0) << "the missions start afresh";
        EXPECT_TRUE(daily->anim->IsInState("open"));
        EXPECT_EQ(spin->anim->IsInState("open"), day > 1) << "the wheel opens itself from the second day";
        EXPECT_TRUE(spin->freeSpinButton->activeSelf());

        missions->UpdateQuest(0, 1);
        daily->claim->GetComponent<Button>()->Click();
        expectedGold += daily->gold[day - 1];
        int weapon = DailyReward::WeaponOfDay(day - 1);
        if (weapon >= 0) {
            EXPECT_EQ(Store().GetInt("weapon_0"), weapon);
        }

        int beforeSpin = Store().GetInt("gold");
        spin->freeSpinButton->GetComponent<Button>()->Click();
        ASSERT_TRUE(FramesUntil([&] { return spin->claims == 1 && !spin->startSpin; }, 20000));
        EXPECT_NE(spin->id, SpinHome::kWeaponSegment) << "the first spin of a start is never rigged";
        expectedGold += spin->golds[spin->id];
        EXPECT_EQ(Store().GetInt("gold") - beforeSpin, spin->golds[spin->id]);
        ASSERT_TRUE(SettleCoins());
        EXPECT_TRUE(daily->anim->IsInState("close"));

        if (day == 3) { // back later the same day: nothing new, nothing reopened
            Quit();
            SetNow(2027, 3, day, 20);
            StartGame();
            EXPECT_EQ(Store().GetInt("login_count"), day);
            EXPECT_FALSE(daily->anim->IsInState("open"));
            EXPECT_FALSE(spin->anim->IsInState("open"));
            EXPECT_FALSE(spin->freeSpinButton->activeSelf());
            EXPECT_EQ(missions->infor[0].count, 1) << "today's progress is kept";
        }
        Quit();
        EXPECT_EQ(Store().GetString("log_out_timeline").substr(0, 10), fmt::format("03/{:02}/2027", day));
    }
    EXPECT_EQ(Store().GetInt("gold"), expectedGold);
    for (int w : {21, 22, 25}) EXPECT_TRUE(shop->Bought(w)) << w;
    EXPECT_EQ(Store().GetInt("weapon_0"), 25);
    EXPECT_EQ(notifications->entries().size(), 1u);
}

} // namespace economy_test
