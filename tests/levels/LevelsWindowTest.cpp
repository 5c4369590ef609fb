// The level road in a real window on a private Xvfb display at 1280 x 720: boot to the home
// screen, open the level list, start level 1, win it; pictures of home, fight and victory.
#include "GameRoad.h"
#include "support/XvfbDisplay.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/core/Image.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"

#include <cstdlib>
#include <filesystem>

namespace {

/// Mean difference of the colour channels of two pictures over a window rectangle (y down).
double Difference(const platform::Image& a, const platform::Image& b, platform::Rect area) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(area.min.y); y < static_cast<int>(area.max().y); ++y)
        for (int x = static_cast<int>(area.min.x); x < static_cast<int>(area.max().x); ++x) {
            const size_t i = static_cast<size_t>((y * a.width + x) * 4);
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            n += 3;
        }
    return n ? sum / n : 0;
}

/// Draws a few frames and writes the last one to `name` in the test's folder.
platform::Image Picture(GameRoad& road, const std::string& name) {
    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/" + name;
    std::filesystem::remove(path);
    const int before = road.game->renderer().screenshotsWritten();
    road.Draw(true);
    road.game->renderer().CaptureAfterFrames(2, path);
    road.Frames(2);
    road.Draw(false);
    EXPECT_EQ(road.game->renderer().screenshotsWritten(), before + 1) << name;
    platform::Image shot;
    EXPECT_TRUE(platform::ReadPng(path, shot)) << path;
    return shot;
}

platform::Rect ScreenRectOf(GameRoad& road, const std::string& name) {
    platform::GameObject* g = road.Find(name);
    return g ? g->GetComponent<platform::RectTransform>()->screenRect() : platform::Rect{};
}

TEST(LevelsWindow, HomeLevelListFightAndVictoryAt1280x720) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);

    GameRoad road;
    // No adverts: the pictures show the game's own screens.
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}, true));
    if (testing::Test::IsSkipped()) return;
    ASSERT_EQ(platform::Screen::width, 1280);

    const platform::Image home = Picture(road, "levels_home_1280x720.png");
    const platform::Rect play = ScreenRectOf(road, "Play");
    EXPECT_GE(play.size.y, 48) << "a touch target of at least 48 pixels at 720 lines";

    road.Press("Levels");
    road.Seconds(0.3);
    const platform::Image list = Picture(road, "levels_list_1280x720.png");
    EXPECT_GT(Difference(home, list, ScreenRectOf(road, "Level Cell 7")), 10) << "the list covers the home view";

    road.Press("Level Cell 0");
    road.Seconds(0.3);
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins && Data::ins->ingame);
    const platform::Image fight = Picture(road, "levels_fight_1280x720.png");

    platform::GameObject* boss = SelectLevel::ins->GetBossNow();
    ASSERT_NE(boss, nullptr);
    auto* health = boss->GetComponent<BossHealthbar>();
    health->ChangeHealth(health->sumVoxels);
    road.Seconds(Data::ins->timeCutout + 5 + 1.6 + 2.3);
    EXPECT_EQ(road.State("Victory"), "open");
    const platform::Image victory = Picture(road, "levels_victory_1280x720.png");
    EXPECT_GT(Difference(fight, victory, ScreenRectOf(road, "Victory Slot 1")), 10) << "the board is drawn";
}

} // namespace
