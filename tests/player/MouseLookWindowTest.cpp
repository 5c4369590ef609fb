// Mouse look on a real window (a private Xvfb display at 1280 x 720): the pointer is free at
// home, locked in a fight (SDL's relative mouse mode), let go by Escape with the pause menu
// open, locked again when the fight goes on, free while the desktop setting is off and once
// the fight ends, also on a lost fight's end panel. A picture of the fight with the pads hidden.
#include "../levels/GameRoad.h"
#include "support/XvfbDisplay.h"

#include "core/Data.h"
#include "economy/DesktopSettings.h"
#include "economy/MainUI.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Joystick.h"
#include "player/PlayerControl.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform;

bool Locked() { return Input::mouseLocked() && SDL_GetRelativeMouseMode() == SDL_TRUE; }

void Tap(GameRoad& road, const char* key) {
    Input::InjectKey(key, true);
    road.Frames(1);
    Input::InjectKey(key, false);
    road.Frames(3);
}

/// The game on its own display, booted to the home screen with no adverts.
class MouseLookWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
        setenv("DISPLAY", display.name().c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}, true));
    }
    testing_support::XvfbDisplay display;
    GameRoad road;
};

TEST_F(MouseLookWindow, ThePointerIsLockedInARunningFightAndFreeEverywhereElse) {
    road.Frames(3);
    EXPECT_FALSE(Input::mouseLocked()) << "home keeps the pointer";

    road.Press("Play");
    road.Seconds(0.3);
    EXPECT_FALSE(Input::mouseLocked()) << "the start panel keeps the pointer";
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins->ingame);
    EXPECT_TRUE(Locked()) << "locked in the fight";
    EXPECT_FALSE(PlayerControl::ins->joytLook->gameObject()->activeInHierarchy()) << "the pads hide";

    // A picture of the fight as a mouse player sees it: no pads, the crosshair in the middle.
    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/mouse_look_fight_1280x720.png";
    std::filesystem::remove(path);
    road.Draw(true);
    road.game->renderer().CaptureAfterFrames(2, path);
    road.Frames(2);
    road.Draw(false);
    EXPECT_TRUE(std::filesystem::exists(path));

    Tap(road, "escape");
    EXPECT_FALSE(Input::mouseLocked()) << "Escape lets go of the pointer";
    EXPECT_NE(road.State("Settings"), "close") << "and opens the pause menu";
    EXPECT_EQ(Time::timeScale, 0.0f);

    Tap(road, "escape"); // the pause menu closes, the fight goes on
    road.Frames(2);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(Locked()) << "locked again as the fight goes on";

    DesktopSettings::ins->SetMouseLook(false);
    road.Frames(2);
    EXPECT_EQ(SettingsStore::Main().GetInt("desktop_mouse_look"), 0) << "saved with the desktop settings";
    EXPECT_FALSE(DesktopSettings::ReadStored(SettingsStore::Main(), DesktopSettings::ShippedLimits()).mouseLook);
    EXPECT_FALSE(Input::mouseLocked()) << "the setting off keeps the pointer";
    EXPECT_TRUE(PlayerControl::ins->joytLook->gameObject()->activeInHierarchy()) << "and shows the pads";
    DesktopSettings::ins->SetMouseLook(true);
    road.Frames(2);
    EXPECT_TRUE(Locked());

    PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
    road.Frames(2);
    EXPECT_FALSE(Input::mouseLocked()) << "the defeat screen takes the pointer";
}

// A lost fight ends on the level's end panel once the defeat panel goes: the fight's flags are
// down again there, yet the pointer must stay free so that HOME and REPLAY can be clicked.
TEST_F(MouseLookWindow, TheEndPanelOfALostFightKeepsThePointerForItsButtons) {
    road.Press("Play");
    road.Seconds(0.3);
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Locked());

    struct Way {
        const char* button;
        bool fightAgain;
    };
    for (const Way& way : {Way{"End Replay", true}, Way{"End Home", false}}) {
        SCOPED_TRACE(way.button);
        PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
        road.Seconds(1);
        ASSERT_EQ(road.State("Defeat"), "open");
        road.Press("Defeat No Thanks");
        road.Seconds(1);
        ASSERT_EQ(road.State("Mission Panel"), "open_end_lose");
        road.Seconds(2);
        EXPECT_FALSE(Input::mouseLocked()) << "the end panel keeps the pointer";
        EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE);
        road.Press(way.button);
        road.Seconds(0.5);
        EXPECT_EQ(Data::ins->ingame, way.fightAgain);
        EXPECT_EQ(road.State("Mission Panel"), "close");
        EXPECT_EQ(Locked(), way.fightAgain) << "a new fight takes the pointer again, home leaves it free";
    }
}

} // namespace
