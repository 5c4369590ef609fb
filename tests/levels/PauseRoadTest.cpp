// The pause menu of a fight in the real game: the on-screen pause button and Esc open it over
// the stopped fight, and its buttons resume, restart the level or go home; at home the same
// panel is the settings panel without them.
#include "GameRoad.h"

#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/storage/SettingsStore.h"
#include "player/PlayerControl.h"

namespace pause_road {

bool Active(platform::GameObject* g) { return g && g->activeInHierarchy(); }
// The panel: "Settings" also names the home screen's button that opens it.
std::string SettingsState() { return std::string(MainUI::ins->settingUI->currentState()); }

void Escape(GameRoad& road) {
    platform::Input::InjectKey(platform::Keys::Escape, true);
    road.Frames(1);
    platform::Input::InjectKey(platform::Keys::Escape, false);
    road.Frames(2);
}

void IntoLevelThree(GameRoad& road) {
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    platform::SettingsStore::Main().SetInt("level", 2);
    road.Frames(2);
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Levels");
    road.Press("Level Cell 2");
    road.Press("Start Play");
    road.WaitOutAdvert();
    ASSERT_TRUE(Data::ins->ingame);
}

void ExpectPaused(GameRoad& road) {
    EXPECT_EQ(SettingsState(), "open");
    EXPECT_EQ(platform::Time::timeScale, 0.0f) << "the fight stands still";
    for (const char* b : {"Pause Resume", "Pause Restart", "Pause Home"}) EXPECT_TRUE(Active(road.Find(b))) << b;
    EXPECT_FALSE(Active(road.Find("Rate us"))) << "the home-only buttons make room";
}

void ExpectRunning(GameRoad& road) {
    EXPECT_EQ(SettingsState(), "close");
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
}

TEST(PauseRoad, ThePauseButtonAndEscOpenAMenuThatResumesRestartsAndGoesHome) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(IntoLevelThree(road));
    ASSERT_TRUE(Active(road.Find("Pause"))) << "the fight screen has a pause button";

    road.Press("Pause");
    ExpectPaused(road);
    const double stood = platform::Time::time;
    road.Seconds(2);
    EXPECT_EQ(platform::Time::time, stood);
    road.Press("Pause Resume");
    ExpectRunning(road);
    EXPECT_TRUE(Data::ins->ingame);

    // Esc opens it too; restart plays the same level again from its start.
    Escape(road);
    ExpectPaused(road);
    MissionLevels::ins->IndexPlus(300, 20, 0, 0, 0);
    road.Press("Pause Restart");
    road.WaitOutAdvert();
    ExpectRunning(road);
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_EQ(SelectLevel::ins->levelNow, 2);
    EXPECT_EQ(MissionLevels::ins->level, 2);
    EXPECT_EQ(MissionLevels::ins->damage, 0) << "a restart is a new fight";
    EXPECT_NEAR(MissionLevels::ins->timeLine, platform::Time::time, 1.0);
    EXPECT_TRUE(SelectLevel::ins->GetBossNow()->activeInHierarchy());

    Escape(road);
    ExpectPaused(road);
    road.Press("Pause Home");
    road.Seconds(0.5);
    ExpectRunning(road);
    EXPECT_FALSE(Data::ins->ingame);
    EXPECT_NE(road.State("Home"), "close");

    // At home the panel is the settings panel: privacy and rating, no ways out of a fight.
    road.Press("Settings");
    road.Seconds(0.5);
    EXPECT_NE(SettingsState(), "close");
    EXPECT_TRUE(Active(road.Find("Rate us")));
    EXPECT_FALSE(Active(road.Find("Pause Restart")));
    EXPECT_EQ(platform::Time::timeScale, 1.0f);
}

TEST(PauseRoad, PausedDuringTheDefeatCountdownRestartAndHomeEndTheDefeat) {
    for (const char* way : {"Pause Restart", "Pause Home"}) {
        SCOPED_TRACE(way);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(IntoLevelThree(road));
        PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
        road.Seconds(1);
        ASSERT_EQ(road.State("Defeat"), "open");
        Escape(road);
        ExpectPaused(road);
        road.Press(way);
        road.WaitOutAdvert();
        ExpectRunning(road);
        EXPECT_FALSE(Data::ins->defeat);
        EXPECT_EQ(road.State("Defeat"), "close");
        EXPECT_EQ(Data::ins->ingame, std::string(way) == "Pause Restart");
        // No end panel opens later from the interrupted countdown.
        road.Seconds(11);
        EXPECT_NE(road.State("Mission Panel"), "open_end_lose");
    }
}

platform::Rect RectOf(GameRoad& road, const std::string& name) {
    platform::GameObject* g = road.Find(name);
    auto* r = g ? g->GetComponent<platform::RectTransform>() : nullptr;
    return r ? r->screenRect() : platform::Rect{};
}

bool Inside(platform::Rect inner, platform::Rect outer) {
    return inner.min.x >= outer.min.x - 1 && inner.min.y >= outer.min.y - 1 && inner.max().x <= outer.max().x + 1 &&
           inner.max().y <= outer.max().y + 1;
}

// The same panel names itself for what it is: "SETTINGS" at home, "PAUSED" over a fight; at
// home without privacy options the rating button stands alone in the middle of its row.
TEST(PauseRoad, ThePanelIsTitledForWhereItOpensAndItsHomeRowIsCentredOnEveryShapeOfWindow) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1080, 1920}, std::pair{900, 900}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        HeadlessWindowSize size(w, h);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        const platform::Rect screen{platform::vec2(0), platform::vec2(float(w), float(h))};

        road.Press("Settings");
        road.Seconds(0.5);
        platform::GameObject* panel = MainUI::ins->settingUI->gameObject();
        EXPECT_TRUE(Active(panel->FindChild("Title")));
        EXPECT_FALSE(Active(road.Find("Pause Title")));
        EXPECT_FALSE(Active(road.Find("Privacy options"))) << "no consent service asks for them here";
        ASSERT_TRUE(Active(road.Find("Rate us")));
        const platform::Rect rate = RectOf(road, "Rate us");
        const platform::Rect box = panel->FindChild("Backdrop")->GetComponent<platform::RectTransform>()->screenRect();
        EXPECT_NEAR(rate.min.x + rate.size.x / 2, box.min.x + box.size.x / 2, 2.0) << "the lone button is centred";
        EXPECT_TRUE(Inside(rate, box));
        road.Press("Rate us");
        road.Seconds(0.5);
        EXPECT_NE(road.State("Rate Game"), "close") << "the moved button still opens the rating panel";
        road.Press(road.Find("Rate Game")->FindChild("Back"));
        road.Seconds(0.5);
        road.Press(panel->FindChild("Back"));
        road.Seconds(0.5);

        road.Press("Play");
        road.Seconds(0.3);
        road.Press("Start Play");
        road.WaitOutAdvert();
        ASSERT_TRUE(Data::ins->ingame);
        road.Press("Pause");
        ExpectPaused(road);
        EXPECT_FALSE(Active(panel->FindChild("Title")));
        ASSERT_TRUE(Active(road.Find("Pause Title")));
        EXPECT_EQ(road.TextOf("Pause Title"), "PAUSED");
        EXPECT_TRUE(Inside(RectOf(road, "Pause Title"), screen));
        road.Press("Pause Home");
        road.Seconds(0.5);
        road.Press("Settings");
        road.Seconds(0.5);
        EXPECT_TRUE(Active(panel->FindChild("Title"))) << "home again: the settings title is back";
        EXPECT_FALSE(Active(road.Find("Pause Title")));
    }
}

} // namespace pause_road
