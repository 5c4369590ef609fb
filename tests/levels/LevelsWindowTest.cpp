// The level road in a real window on a private Xvfb display at 1280 x 720: boot to the home
// screen, open the level list, start level 1, win it; pictures of home, fight and victory.
#include "GameRoad.h"
#include "support/XvfbDisplay.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/MoneyFX.h"
#include "levels/SelectLevel.h"
#include "platform/core/Image.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Dropdown.h"

#include <SDL_syswm.h>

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

    // The end panel pays the level's gold: its coins fly out over the panel, not under it.
    auto coinsOut = [] {
        std::vector<platform::GameObject*> out;
        for (const MoneyFX::GoldImage& slot : MoneyFX::ins->goldImage)
            for (platform::GameObject* coin : slot.goldImage)
                if (coin->activeInHierarchy()) out.push_back(coin);
        return out;
    };
    // The draw's prize has flown to the wallet first.
    for (int i = 0; i < 100 && !coinsOut().empty(); ++i) road.Seconds(0.1);
    road.Press("Victory Continue");
    road.Seconds(0.4);
    ASSERT_EQ(road.State("Mission Panel"), "open_end");
    for (int i = 0; i < 60 && coinsOut().size() < 4; ++i) road.Frames(1);
    const platform::Image end = Picture(road, "levels_end_coins_1280x720.png");
    const platform::Rect box = road.Find("Mission Panel")->FindChild("Box")->GetComponent<platform::RectTransform>()->screenRect();
    int seen = 0;
    for (platform::GameObject* coin : coinsOut()) {
        const platform::Rect r = coin->GetComponent<platform::RectTransform>()->screenRect();
        const platform::vec2 c = r.min + r.size * 0.5f;
        if (c.x < box.min.x + 8 || c.y < box.min.y + 8 || c.x > box.max().x - 8 || c.y > box.max().y - 8) continue;
        // The coin's gold against the panel's dark blue: red well above blue.
        double red = 0, blue = 0;
        for (int y = int(c.y) - 4; y < int(c.y) + 4; ++y)
            for (int x = int(c.x) - 4; x < int(c.x) + 4; ++x) {
                const size_t i = static_cast<size_t>((y * end.width + x) * 4);
                red += end.rgba[i];
                blue += end.rgba[i + 2];
            }
        EXPECT_GT(red, blue + 64 * 40) << "a coin at " << c.x << ", " << c.y << " is hidden by the panel";
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no coin over the end panel";
}

} // namespace

namespace {

/// The caption the drop-down shows.
std::string Shown(const platform::Dropdown& list) {
    return list.value() >= 0 && list.value() < static_cast<int>(list.options.size()) ? list.options[static_cast<size_t>(list.value())]
                                                                                   : "<none>";
}

} // namespace

TEST(LevelsWindow, TheWindowSizeOnTheDesktopPageFollowsTheWindowAsThePlayerResizesIt) {
    testing_support::XvfbDisplay display;
    if (!display.ok() || std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb or xdotool is not available";
    setenv("DISPLAY", display.name().c_str(), 1);
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}, true));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(road.window->sdlWindow(), &info)) << SDL_GetError();
    const unsigned long id = static_cast<unsigned long>(info.info.x11.window);

    road.Press("Settings");
    road.Seconds(0.5);
    road.Press("Desktop");
    road.Seconds(0.5);
    auto* list = road.Find("Window Size")->GetComponent<platform::Dropdown>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Shown(*list), "1280 x 720");

    struct Case {
        int width, height;
        const char* shown; // on the page, stored and what the window ends at
    };
    const Case cases[] = {
        {1000, 600, "1000 x 600"},  // a size not in the list: an extra entry
        {1600, 900, "1600 x 900"},  // one of the list
        {1024, 1400, "1024 x 1400"}, // portrait
        {300, 200, "640 x 360"},    // smaller than the game lays out: back to the smallest size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ASSERT_EQ(std::system(("xdotool windowsize " + std::to_string(id) + " " + std::to_string(c.width) + " " +
                               std::to_string(c.height) + " >/dev/null 2>&1")
                                  .c_str()),
                  0);
        // The window's events as the game's loop reads them, until the page has caught up.
        for (int i = 0; i < 100 && Shown(*list) != c.shown; ++i) {
            road.window->PollEvents();
            road.Frames(1);
            SDL_Delay(10);
        }
        for (int i = 0; i < 10; ++i) { // and the window has settled at its size
            road.window->PollEvents();
            road.Frames(1);
        }
        EXPECT_EQ(Shown(*list), c.shown);
        const std::string stored = std::to_string(platform::SettingsStore::Main().GetInt("desktop_window_width")) + " x " +
                                   std::to_string(platform::SettingsStore::Main().GetInt("desktop_window_height"));
        EXPECT_EQ(stored, c.shown) << "stored for the next start";
        EXPECT_EQ(std::to_string(road.window->width()) + " x " + std::to_string(road.window->height()), c.shown);
    }
    // The page as a player sees it after the last resize.
    road.window->PollEvents();
    Picture(road, "desktop_resized.png");
}

