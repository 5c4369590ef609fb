// Every screen of the game drawn in a window on a private Xvfb display at 1280 x 720, at a
// phone's 2340 x 1080, in portrait at 1080 x 2340 and square at 900 x 900, each written as a PNG
// into the build folder (screens/<name>_<w>x<h>.png) and checked to hold a picture. The screens are reached headless; only the shots are drawn,
// since software GL draws the whole game at a few frames a second.
#include "GameScreens.h"
#include "support/XvfbDisplay.h"

#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/InterfaceLink.h"

#include <gtest/gtest.h>

#include <set>

namespace screens_test {
namespace {

/// How many different colours a picture holds, sampled on a grid, and how much of it is
/// the one most common colour.
struct Variety {
    size_t colours = 0;
    double commonest = 1;
};
Variety Measure(const Image& img) {
    std::map<uint32_t, int> counts;
    int samples = 0;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            const uint8_t* p = &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
            ++counts[(p[0] >> 3) | ((p[1] >> 3) << 5) | ((p[2] >> 3) << 10)];
            ++samples;
        }
    int most = 0;
    for (auto& [c, n] : counts) most = std::max(most, n);
    return {counts.size(), samples ? static_cast<double>(most) / samples : 1.0};
}

struct WindowPixels {
    int width, height;
};

TEST(GameScreensWindow, EveryScreenDrawnAt16By9AndOnAPhone) {
    testing_support::XvfbDisplay display("2400x2400x24");
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);
    GameScreens game(false);
    ASSERT_TRUE(game.ok());
    std::string error;
    Window::Options options;
    options.vsync = false;
    auto window = Window::Open(options, &error);
    if (!window) GTEST_SKIP() << error;
    InterfaceLink::ConnectWindow();
    Renderer& renderer = game.game().renderer();
    game.tour().beforeFrame = [&] { window->PollEvents(); };
    ASSERT_TRUE(game.Boot()); // drawn nowhere: the renderer has no device yet

    const std::string folder = std::string(CUBESLAYER_TEST_BIN_DIR) + "/screens";
    fs::create_directories(folder);
    const WindowPixels sizes[] = {{1280, 720}, {2340, 1080}, {1080, 2340}, {900, 900}};
    int written = 0;
    for (const GameScreens::Screen& screen : GameScreens::All()) {
        SCOPED_TRACE(screen.name);
        game.Show(screen);
        for (const WindowPixels& size : sizes) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            SDL_SetWindowSize(window->sdlWindow(), size.width, size.height);
            window->PollEvents();
            const std::string path =
                folder + "/" + screen.name + "_" + std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
            fs::remove(path);
            // Two drawn frames: the first uploads the pictures, the second is the shot.
            window->Connect(renderer);
            renderer.CaptureAfterFrames(2, path);
            for (int i = 0; i < 2; ++i) {
                game.Frame();
                window->Present();
            }
            renderer.SetDevice(nullptr);
            Image shot;
            ASSERT_TRUE(ReadPng(path, shot)) << path;
            EXPECT_EQ(shot.width, size.width);
            EXPECT_EQ(shot.height, size.height);
            const Variety v = Measure(shot);
            EXPECT_GT(v.colours, 40u) << path << " looks blank";
            EXPECT_LT(v.commonest, 0.85) << path << " is mostly one colour";
            ++written;
        }
    }
    EXPECT_EQ(written, static_cast<int>(GameScreens::All().size() * std::size(sizes)));
    window.reset();
}

} // namespace
} // namespace screens_test
