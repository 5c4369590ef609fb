// The main menu: first-run settings, the switches, the slow-device drop, panels, timers.
#include "EconomyWorld.h"

#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

#include <cmath>
#include <limits>

namespace economy_test {

// Wires a MainUI by hand to simple objects, calls its methods directly and reads the outcome from
// the store, the indicators, the quality level and the time scale. BuildMenu adds the wallet, shop
// and missions before the menu and activates the menu last, so anything a test stores beforehand
// is what the menu starts from. RunFrames picks the frame length, which lets a test act as a slow
// device or play many minutes quickly.
class MenuTest : public EconomyWorld {
  protected:
    void BuildMenu() {
        AddWallet();
        AddShop();
        AddMissions();
        GameObject* obj = scene->CreateInactive("MainUI", ui);
        menu = obj->AddComponent<MainUI>();
        // A reference to the pointer, so that the loop fills the menu's own array.
        for (auto*& g : menu->settingButton) g = scene->CreateObject("Indicator", ui);
        menu->postProcessing = scene->CreateObject("Camera")->AddComponent<PostProcessing>();
        menu->slider = UiFactory::CreateSlider(ui, "Sensitivity", vec2(0), vec2(400, 40), 0.1f, 5);
        menu->dropdown = UiFactory::CreateDropdown(ui, "Quality", {"Low", "Medium", "High"}, vec2(0, 100), vec2(300, 60));
        for (auto*& b : menu->shootButton) b = scene->CreateObject("Fire", ui);
        menu->settingUI = UiFactory::CreatePanel(ui, "Settings");
        // Gives the panel the separate "open" and "open2" states that the tests tell apart.
        menu->settingUI->SetController(MainUI::SettingsPanelController());
        menu->homeUI = UiFactory::CreatePanel(ui, "Home");
        obj->SetActive(true);
    }
    // Each switch has two neighbouring indicators: switch 3 uses 6 and 7. On means the first is
    // shown and the second hidden, so both showing counts as off.
    bool On(int toggle) const {
        return menu->settingButton[2 * toggle]->activeSelf() && !menu->settingButton[2 * toggle + 1]->activeSelf();
    }
    void RunFrames(double seconds, int n) {
        for (int i = 0; i < n; ++i) engine->RunFrame(seconds);
    }
    MainUI* menu = nullptr;
};

TEST_F(MenuTest, FirstRunSettingsStayOnAFastDeviceAndDropOnASlowOne) {
    for (double frame : {0.02, 0.03}) {
        SCOPED_TRACE(testing::Message() << "frames of " << frame << " s");
        // The second pass needs an empty store again, or it would find the settings saved by the
        // first and no longer be a first run.
        TearDown();
        SetUp();
        BuildMenu();
        Frame();
        for (int k = 0; k < 6; ++k) EXPECT_TRUE(On(k)) << MainUI::kToggleKeys[k];
        EXPECT_EQ(menu->dropdown->value(), 2);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
        EXPECT_FLOAT_EQ(menu->slider->value(), 1.5f);
        EXPECT_FALSE(menu->shootButton[0]->activeSelf()) << "automatic firing on";
        // About 2.5 seconds either way: 125 frames of 0.02 s or 83 of 0.03 s.
        RunFrames(frame, static_cast<int>(2.5 / frame));
        // Only separates the two frame lengths used here; it does not state the menu's own limit.
        bool slow = frame > 0.025;
        EXPECT_EQ(QualitySettings::GetQualityLevel(), slow ? 0 : 2);
        EXPECT_EQ(Store().GetInt("quality_level"), slow ? 0 : 2);
        EXPECT_EQ(menu->dropdown->value(), slow ? 0 : 2);
        EXPECT_EQ(Store().GetInt("post_processing"), slow ? 0 : 1);
        EXPECT_EQ(menu->postProcessing->enabled(), !slow);
        EXPECT_EQ(On(3), !slow);
    }
    EXPECT_EQ(MainUI::EstimatedFrameRate(0.02f), 50);
    // A plain 1 / 0.03 would give about 33, so the estimate is not a simple reciprocal.
    EXPECT_EQ(MainUI::EstimatedFrameRate(0.03f), 48);
}

TEST_F(MenuTest, SwitchesFlipStoreAndApply) {
    BuildMenu();
    Frame();
    // Automatic firing is on after a first run, so this flip turns it off and brings up both fire
    // buttons.
    menu->AutoShootOnOff();
    EXPECT_TRUE(menu->shootButton[0]->activeSelf());
    EXPECT_TRUE(menu->shootButton[1]->activeSelf());
    EXPECT_TRUE(menu->ManualFire());
    EXPECT_EQ(Store().GetInt("auto_shoot"), 0);
    EXPECT_FALSE(On(4));
    menu->VibrateOnOff();
    EXPECT_FALSE(menu->vibrate);
    EXPECT_EQ(Store().GetInt("vibrate"), 0);
    menu->VibrateOnOff();
    EXPECT_TRUE(menu->vibrate);
    // The widget is moved first, because the handler called next stores the value it shows.
    menu->dropdown->SetValue(1);
    menu->ChangeQualityLevel();
    EXPECT_EQ(Store().GetInt("quality_level"), 1);
    menu->slider->SetValue(3.25f);
    menu->ChangeSensitivity();
    EXPECT_FLOAT_EQ(Store().GetFloat("sensitivity"), 3.25f);
}

TEST_F(MenuTest, BadStoredSettingsAreBroughtBackWithOneLineEach) {
    // Marks the first run as done, so the menu reads the bad values below instead of writing its
    // initial settings.
    Store().SetInt("first_open_game", 1);
    Store().SetInt("quality_level", 7);
    // NaN compares false with every limit, so a check of the form "below minimum or above maximum"
    // would let it through.
    Store().SetFloat("sensitivity", std::numeric_limits<float>::quiet_NaN());
    // Has to exist before BuildMenu to catch lines logged while the menu starts.
    LogCapture log;
    BuildMenu();
    Frame();
    // The dropdown has entries 0 to 2, so 7 is out of range and comes back as 2, the same level as
    // on a first run.
    EXPECT_EQ(Store().GetInt("quality_level"), 2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FLOAT_EQ(Store().GetFloat("sensitivity"), 1.5f);
    EXPECT_FLOAT_EQ(menu->slider->value(), 1.5f);
    EXPECT_EQ(log.Count("\"quality_level\" held 7"), 1);
    EXPECT_EQ(log.Count("\"sensitivity\" held"), 1);
}

TEST_F(MenuTest, SettingsPanelPausesAFightAndIsIgnoredOnTheVictoryScreen) {
    BuildMenu();
    Frame();
    // On the victory screen the call must leave both the panel and the time scale alone.
    data->victory = true;
    menu->OpenSeting(true);
    EXPECT_FALSE(menu->settingUI->IsInState("open"));
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    data->victory = false;
    data->ingame = true;
    menu->OpenSeting(true);
    EXPECT_TRUE(menu->settingUI->IsInState("open"));
    // Only a fight is paused; closing the panel starts time again. Outside a fight the panel uses
    // "open2" and time keeps running.
    EXPECT_FLOAT_EQ(Time::timeScale, 0);
    menu->OpenSeting(false);
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(menu->settingUI->IsInState("close"));
    data->ingame = false;
    menu->OpenSeting(true);
    EXPECT_TRUE(menu->settingUI->IsInState("open2"));
    EXPECT_FLOAT_EQ(Time::timeScale, 1);
}

TEST_F(MenuTest, PlayingTimeCountsAtMostSixteenMinutesPerStartAndNotWhilePaused) {
    BuildMenu();
    // A target far above any count reached here, so that completing the mission cannot affect the
    // result.
    missions->amount[4] = 1000;
    Frame();
    // 450 frames of a third of a second make 150 seconds, so only two full minutes are counted.
    RunFrames(1.0 / 3, 3 * 150); // two and a half minutes
    EXPECT_EQ(missions->infor[4].count, 2);
    Time::timeScale = 0;
    RunFrames(1.0 / 3, 3 * 120);
    EXPECT_EQ(missions->infor[4].count, 2) << "a paused fight stops the timer";
    Time::timeScale = 1;
    // Twenty more minutes go past the limit, and the two minutes already counted are part of it.
    RunFrames(1.0 / 3, 3 * 60 * 20);
    EXPECT_EQ(missions->infor[4].count, MainUI::kMinuteReports);
}

TEST_F(MenuTest, EveryButtonGetsTheClickSoundOnce) {
    // Both buttons exist before the menu starts, one of them inactive, to show that hidden buttons
    // get the sound too.
    Button* hidden = UiFactory::CreateButton(ui, "Hidden", "", vec2(0), vec2(10, 10));
    hidden->gameObject()->SetActive(false);
    Button* shown = UiFactory::CreateButton(ui, "Shown", "", vec2(0), vec2(10, 10));
    BuildMenu();
    // Taken after activation but before any frame. Five frames then have to add exactly one
    // listener, not one per frame.
    size_t before = shown->onClick.Count();
    Frames(5);
    EXPECT_EQ(shown->onClick.Count(), before + 1);
    EXPECT_EQ(hidden->onClick.Count(), 1u);
}

TEST_F(MenuTest, GoldForAnAdvertAndTheGoldShopOnlyOutsideAFight) {
    // The advert services must be running before the menu that asks for an advert.
    AddServices();
    BuildMenu();
    menu->shopGoldUI = UiFactory::CreatePanel(ui, "Gold Shop");
    Frame();
    data->ingame = true;
    menu->OpenShopGold(true);
    EXPECT_FALSE(menu->shopGoldUI->IsInState("open"));
    data->ingame = false;
    menu->OpenShopGold(true);
    EXPECT_TRUE(menu->shopGoldUI->IsInState("open"));
    menu->BuyGoldByWatchAd();
    WatchAdvert();
    // The store began empty, so the whole balance is the advert's reward.
    EXPECT_EQ(Store().GetInt("gold"), menu->goldAmount[0]);
}

} // namespace economy_test
