// The attract mode: `cubeslayer --autoplay` on a window (a private Xvfb display with Mesa's
// software drawing, so a short run) plays from the splash through the home screen into the
// first fight; its last frame is kept as autoplay_fight_1280x720.png in the test's folder.
#include "Program.h"
#include "support/XvfbDisplay.h"

#include "platform/core/Image.h"
#include "platform/render/Screenshot.h"

#include <cstdlib>
#include <set>

namespace {

TEST(AutoplayWindow, PlaysFromTheSplashIntoTheFirstFightOnTheWindow) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);

    const std::string shot = std::string(CUBESLAYER_TEST_BIN_DIR) + "/autoplay_fight_1280x720.png";
    std::filesystem::remove(shot);
    // The splash holds 480 frames; the bot's taps through home and the start panel about 250 more.
    Program run("attract", {"--autoplay", "--seed", "4", "--screenshot", shot, "--frames", "800"});
    ASSERT_EQ(run.Wait(), 0) << run.Errors();

    std::ifstream events(run.data() / "analytics.jsonl");
    std::stringstream all;
    all << events.rdbuf();
    EXPECT_NE(all.str().find("\"play_level_001\""), std::string::npos) << "the bot started level 1:\n" << all.str();

    platform::Image picture;
    ASSERT_TRUE(platform::ReadPng(shot, picture)) << shot;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    // A drawn scene, not an empty or one-colour window.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < picture.rgba.size() && colours.size() < 500; i += 4 * 97)
        colours.insert(uint32_t(picture.rgba[i]) << 16 | uint32_t(picture.rgba[i + 1]) << 8 | picture.rgba[i + 2]);
    EXPECT_GE(colours.size(), 500u);
}

} // namespace
