// The laid-out home screen: its panels open and close through their own buttons, headless,
// and the home and daily reward panels drawn in a window on a private Xvfb display.
#include "EconomyWorld.h"
#include "support/XvfbDisplay.h"

#include "economy/HomeScreen.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/InterfaceLink.h"

#include <filesystem>

namespace economy_test {

/// The button of that name below `root` (depth first).
Button* Find(GameObject* root, const std::string& name) {
    for (Button* b : root->GetComponentsInChildren<Button>(true))
        if (b->gameObject()->name == name) return b;
    return nullptr;
}

class HomeScreenTest : public EconomyWorld {
  protected:
    void Build() {
        home = HomeScreen::Build(*scene, ui);
        money = home.money;
        Frame();
        Frame();
    }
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
    ASSERT_TRUE(FramesUntil([&] { return home.spin->claims == 1; }, 20000));
    Press("Settings");
    EXPECT_TRUE(home.menu->settingUI->IsInState("open2"));
    Press("Auto shoot");
    EXPECT_EQ(Store().GetInt("auto_shoot"), 0);
    EXPECT_EQ(Store().GetInt("gold"), home.daily->gold[0] + home.spin->golds[home.spin->id]);
}

TEST_F(HomeScreenTest, HomeAndDailyRewardInAWindow) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);
    Renderer renderer;
    renderer.Attach(*engine);
    InterfaceLink::Connect(*engine, renderer);
    std::string error;
    Window::Options options;
    options.vsync = false;
    auto window = Window::Open(options, &error);
    if (!window) GTEST_SKIP() << error;
    window->Connect(renderer);
    InterfaceLink::ConnectWindow();
    Build();
    home.daily->SetupReward();
    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/home_daily.png";
    std::filesystem::remove(path);
    renderer.CaptureAfterFrames(30, path);
    for (int i = 0; i < 30; ++i) {
        window->PollEvents();
        engine->RunFrame(1.0 / 60.0);
        window->Present();
    }
    ASSERT_EQ(renderer.screenshotsWritten(), 1);
    Image shot;
    ASSERT_TRUE(ReadPng(path, shot));
    EXPECT_GT(shot.width, 0);
    window.reset();
}

} // namespace economy_test
