// The laid-out home screen: its panels open and close through their own buttons, headless,
// and the home and daily reward panels drawn in a window on a private Xvfb display.
#include "EconomyWindow.h"
#include "EconomyWorld.h"

#include "economy/HomeScreen.h"
#include "platform/ui/CanvasGroup.h"

namespace economy_test {

// Builds the complete home screen with HomeScreen::Build on the fixture's canvas, then clicks
// buttons found by name and checks panel states, stored settings and gold. The last test opens a
// window on the engine first and then builds the same screen, so that it can be drawn to a
// picture.
class HomeScreenTest : public EconomyWorld {
  protected:
    void Build() {
        home = HomeScreen::Build(*scene, ui);
        // The inherited helpers, such as SettleCoins, read this pointer, and AddWallet is not
        // called here.
        money = home.money;
        Frame();
        Frame();
    }
    // A missing button is recorded as a failure and returns null, but the test goes on.
    Button* Press(const std::string& name) {
        Button* b = Find(ui->gameObject(), name);
        if (!b) ADD_FAILURE() << "no button " << name;
        else b->Click();
        return b;
    }
    HomeScreen::Parts home;
};

TEST_F(HomeScreenTest, PanelsOpenAndCloseThroughTheirButtons) {
    Build();
    ASSERT_TRUE(home.money && home.shop && home.missions && home.daily && home.spin && home.menu);
    EXPECT_EQ(home.shop->weapons.size(), 27u);
    EXPECT_EQ(home.money->goldText->text, "0");

    Press("Shop");
    EXPECT_TRUE(home.menu->shopWeaponsUI->IsInState("open"));
    EXPECT_TRUE(home.menu->homeUI->IsInState("close"));
    Press("Back");
    Press("Missions");
    EXPECT_TRUE(home.menu->missionsUI->IsInState("open"));
    Press("Daily");
    EXPECT_TRUE(home.daily->anim->IsInState("open"));
    home.daily->claim->GetComponent<Button>()->Click();
    EXPECT_EQ(Store().GetInt("claim_daily_reward"), 1);
    ASSERT_TRUE(SettleCoins());
    EXPECT_TRUE(home.daily->anim->IsInState("close"));
    Press("Spin");
    EXPECT_TRUE(home.spin->anim->IsInState("open"));
    Press("Free Spin");
    EXPECT_TRUE(home.spin->startSpin);
    // A spin takes many frames, so the limit is raised to 20000, or 400 seconds of game time.
    ASSERT_TRUE(FramesUntil([&] { return home.spin->claims == 1; }, 20000));
    Press("Settings");
    EXPECT_TRUE(home.menu->settingUI->IsInState("open2"));
    Press("Auto shoot");
    EXPECT_EQ(Store().GetInt("auto_shoot"), 0);
    // Nothing was bought on the way, so the balance is exactly the first day's reward plus the
    // segment the wheel stopped on.
    EXPECT_EQ(Store().GetInt("gold"), home.daily->gold[0] + home.spin->golds[home.spin->id]);
}

// The amount spent shows by the counter for a moment and fades out; the next spend shows again.
TEST_F(HomeScreenTest, TheWalletPopupFadesOutAfterEachSpend) {
    Build();
    auto* popup = money->fxAnim->GetComponent<CanvasGroup>();
    ASSERT_NE(popup, nullptr) << "the popup fades through its group";
    EXPECT_LT(popup->alpha, 0.02f) << "nothing to show before the first spend";
    for (int spend : {30, 20}) {
        SCOPED_TRACE(spend);
        // Refilled on each pass so that both amounts can be paid.
        Store().SetInt("gold", 100);
        money->UseGold({}, spend);
        Frame();
        EXPECT_EQ(money->fxText->text, "-" + std::to_string(spend));
        EXPECT_GT(popup->alpha, 0.9f);
        // Turns the popup's time into frames, with five spare for rounding: one second would give
        // about 55.
        Frames(static_cast<int>(money->popupSeconds / 0.02f) + 5);
        EXPECT_LT(popup->alpha, 0.02f) << "the amount does not stay by the counter";
    }
}

TEST_F(HomeScreenTest, HomeAndDailyRewardInAWindow) {
    // A local, so it closes before TearDown destroys the engine it is attached to.
    EconomyWindow window(*engine);
    if (!window.ok()) GTEST_SKIP() << window.why;
    Build();
    home.daily->SetupReward();
    ASSERT_TRUE(window.Shoot(*engine, "home_daily.png"));
    EXPECT_GT(window.shot.width, 0);
}

} // namespace economy_test
