// The real game scene's screens laid out on a 16:9 window, on a 19.5:9 phone, in portrait and
// on a square: nothing cut off, no sibling buttons on top of each other, no text over its box,
// finger-sized buttons, the open panel's shade over the whole window, the fight's bars at the
// window's edges.
#include "GameScreens.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {2340, 1080}, {1080, 2340}, {900, 900}};

/// The fight screen keeps its bars at the window's edges on any shape of window: the boss's
/// bar and the weapon slots along the top, heal and shield at the bottom, the pads over the
/// lower half of each side.
void ExpectFightEdges(Scene& scene, WindowSize size) {
    const float h = static_cast<float>(size.height);
    // Window pixels per reference unit: the 1920 x 1080 frame fits the window.
    const float k = std::min(static_cast<float>(size.width) / 1920.0f, h / 1080.0f);
    auto rect = [&](const char* name) {
        GameObject* g = scene.Find(name);
        EXPECT_NE(g, nullptr) << name;
        return g ? g->GetComponent<RectTransform>()->screenRect() : Rect{};
    };
    for (const char* top : {"Healthbar", "Slot 0", "Slot 1", "Slot 2"})
        EXPECT_LT(rect(top).max().y, 250 * k) << top << " is at the top edge";
    for (const char* bottom : {"Heal", "Shield"})
        EXPECT_GT(rect(bottom).min.y, h - 450 * k) << bottom << " is at the bottom edge";
    for (const char* pad : {"Move", "Look"}) {
        const Rect r = rect(pad);
        EXPECT_GT(r.max().y, 0.95f * h) << pad << " reaches down to the bottom";
        EXPECT_GT(r.size.y, 0.6f * h) << pad << " covers most of the height";
    }
}

TEST(GameLayout, EveryScreenFitsA16By9WindowAndA19point5By9Phone) {
    GameScreens game(true);
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(game.Boot());
    for (const GameScreens::Screen& screen : GameScreens::All()) {
        SCOPED_TRACE(screen.name);
        game.Show(screen);
        EXPECT_TRUE(screen.shown()) << "the screen did not open";
        for (const WindowSize& size : kSizes) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            size_t buttons = 0;
            for (const std::string& problem : LayoutProblems(game.game().scene(), size.width, size.height, &buttons,
                                                                  GameScreens::PanelOf(screen.name),
                                                                  GameScreens::CompanionOf(screen.name)))
                ADD_FAILURE() << problem;
            EXPECT_GE(buttons, 2u) << "every screen has buttons to check";
            if (std::string(screen.name) == "fight") ExpectFightEdges(game.game().scene(), size);
        }
    }
    // The screens were really there: the last one is the defeat screen in a fight.
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_FALSE(DefeatedUI::ins->anim->IsInState("close"));
}

} // namespace
} // namespace screens_test
