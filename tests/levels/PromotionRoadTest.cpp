// The services on an ordinary start of the real game: no remote settings file is no error, and
// the cross-promotion button, shown in the menus, stays off the fight screen at either size.
#include "GameRoad.h"

#include "support/OnePixelBmp.h"

#include "core/Data.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "services/ServicesScreen.h"

#include <fstream>

namespace promotion_road {

// A null pointer counts as not shown, so a Find that came back empty fails an ASSERT_TRUE here
// instead of crashing the test.
bool Active(platform::GameObject* g) { return g && g->activeInHierarchy(); }

TEST(PromotionRoad, AnOrdinaryStartHasNoRemoteSettingsFileAndSaysNoErrorAboutIt) {
    // The capture has to exist before Boot, since the lines to be judged are logged while the game
    // starts.
    platform::LogCapture log;
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    // The counts agree at 0 and 0 when nothing is logged, or at 1 and 1 when one line has both
    // texts. A line naming the file with other words, such as a failed read, makes them differ.
    EXPECT_EQ(log.Count("remote_config.json"), log.Count("no remote settings")) << "at most a debug line";
    for (const auto& line : log.Lines())
        if (line.text.find("remote") != std::string::npos) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

TEST(PromotionRoad, TheCrossPromotionShowsInTheMenusAndNeverOverTheFightControls) {
    GameRoad road;
    {
        // The promoted game's picture, and the remote settings naming it.
        std::ofstream(road.dir.path() + "/promo.bmp", std::ios::binary) << OnePixelBmp();
        // Both streams are temporaries that close at the end of their own statement, so the files
        // are complete on disk before Boot reads them.
        std::ofstream(road.dir.path() + "/remote_config.json")
            << R"({"crosspromotion_url_game": "https://cubeslayer.example.org/more", "image_url_game": "promo.bmp"})";
    }
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    platform::GameObject* promo = road.Find("Cross Promotion");
    ASSERT_TRUE(Active(promo)) << "the button shows on the home screen";

    road.Press("Play");
    road.Press("Start Play");
    road.WaitOutAdvert();
    ASSERT_TRUE(Data::ins->ingame);
    // The canvas size is static and outlives this road, so it is kept here and put back at the end
    // for the tests that follow.
    const platform::vec2 screen = platform::Canvas::screenSize();
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        platform::Canvas::SetScreenSize(w, h);
        road.Frames(3);
        // The move pad being up proves that the fight's controls are on screen, so the next check
        // cannot pass merely because nothing is drawn.
        EXPECT_TRUE(Active(road.Find("Move")));
        // The pointer was found active before the fight, so false here means hidden and not
        // missing.
        EXPECT_FALSE(Active(promo)) << "no promotion over the move pad and the fight's other controls";
    }
    road.Press("Pause");
    road.Press("Pause Home");
    road.Seconds(0.5);
    ASSERT_FALSE(Data::ins->ingame);
    EXPECT_TRUE(Active(promo)) << "back in the menus";
    platform::Canvas::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

/// The game started with a promoted game named in its remote settings.
void BootWithPromotion(GameRoad& road) {
    std::ofstream(road.dir.path() + "/promo.bmp", std::ios::binary) << OnePixelBmp();
    std::ofstream(road.dir.path() + "/remote_config.json")
        << R"({"crosspromotion_url_game": "https://cubeslayer.example.org/more", "image_url_game": "promo.bmp"})";
    // A fatal failure returns from this helper only, which is why the caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE once more.
    ASSERT_NO_FATAL_FAILURE(road.Boot());
}

TEST(PromotionRoad, TheCrossPromotionCoversNoHomeButtonOnAnyShapeOfWindow) {
    // Window sizes are static too: each pass overwrites them before making its road, and the
    // values kept here are restored after the loop.
    const int width = platform::Screen::width, height = platform::Screen::height;
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1080, 2340}, std::pair{900, 900}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        // Started at this size: the button's side is a share of the window's width at the start.
        platform::Screen::width = w;
        platform::Screen::height = h;
        platform::Input::SetWindowSize(w, h);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(BootWithPromotion(road));
        road.Frames(2);
        platform::GameObject* promo = road.Find("Cross Promotion");
        ASSERT_TRUE(Active(promo));
        const platform::Rect p = promo->GetComponent<platform::RectTransform>()->screenRect();
        // A floor on the size, more than 128 pixels at a width of 1280 and more than 90 at 900, so
        // that the button cannot clear its neighbours by shrinking away.
        EXPECT_GT(p.size.x, 0.1f * w) << "the promotion keeps its size";
        size_t checked = 0;
        for (platform::Button* b : MainUI::ins->homeUI->gameObject()->GetComponentsInChildren<platform::Button>()) {
            // A hidden button cannot be covered, and its rectangle may well lie under the
            // promotion.
            if (!b->gameObject()->activeInHierarchy()) continue;
            const platform::Rect r = b->gameObject()->GetComponent<platform::RectTransform>()->screenRect();
            // Two rectangles are apart when one ends where the other begins, or earlier, on at
            // least one axis. A button ending at x 200 beside a promotion starting at 200 passes;
            // ending at 201 it fails unless they are apart vertically.
            const bool apart = r.max().x <= p.min.x || p.max().x <= r.min.x || r.max().y <= p.min.y || p.max().y <= r.min.y;
            EXPECT_TRUE(apart) << b->gameObject()->name << " under the promotion";
            ++checked;
        }
        // With no active button found the loop would check nothing and still pass, hence the
        // minimum.
        EXPECT_GE(checked, 6u) << "the home buttons were there to check";
    }
    platform::Screen::width = width;
    platform::Screen::height = height;
    platform::Input::SetWindowSize(width, height);
}

} // namespace promotion_road

