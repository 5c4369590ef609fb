// The real game scene's screens laid out on a 16:9 window and on a 19.5:9 phone: nothing cut
// off, no sibling buttons on top of each other, no text over its box, finger-sized buttons.
#include "GameScreens.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1280, 720}, {2340, 1080}};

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
        }
    }
    // The screens were really there: the last one is the defeat screen in a fight.
    EXPECT_TRUE(Data::ins->ingame);
    EXPECT_FALSE(DefeatedUI::ins->anim->IsInState("close"));
}

} // namespace
} // namespace screens_test
