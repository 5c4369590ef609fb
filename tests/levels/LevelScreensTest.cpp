// The level road's screens: their layout file and its checks, the widgets each component
// gets from them, and the weak-point marker pinned to its point on the window.
#include "LevelsWorld.h"
#include "levels/DefeatedUI.h"
#include "levels/LevelScreens.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "voxel/ShowWeakPoint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

// Reads the whole file as text. A file that cannot be opened gives an empty string, which Edited
// then reports as text not found.
std::string ShippedLayout() {
    std::ifstream in(LevelScreensLayout::DefaultPath());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The shipped file with `from` replaced by `to` (the first time it occurs).
std::string Edited(const std::string& from, const std::string& to) {
    // Starting from the shipped file keeps the rest of it valid, so an error can come only from
    // the one edit.
    std::string text = ShippedLayout();
    const size_t at = text.find(from);
    // Not fatal, as ASSERT cannot be used in a function that returns a value. When the shipped
    // file no longer holds the text, the message names it and the file comes back unedited.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(LevelScreensLayout, TheShippedFileLoads) {
    LevelScreensLayout layout;
    std::string error;
    ASSERT_TRUE(layout.Load(LevelScreensLayout::DefaultPath(), error)) << error;
    EXPECT_EQ(layout.listColumns, 5);
    // One rectangle and one step are read back by their dotted names, to show that both tables
    // were filled.
    EXPECT_GT(layout.Rect("home.play").size.y, 0);
    EXPECT_NE(layout.Step("list.cell_step"), platform::vec2(0));
}

TEST(LevelScreensLayout, ABadFileNamesFileAndKeyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
        const char* key;
    };
    // Each text has one mistake. The misspelt names are added beside the right ones, so the
    // unknown key is the sole error and nothing is missing as well. Four columns are refused
    // because a page has 15 cells: rows of 4 leave 3 in the last row, while rows of 5 fill three
    // rows.
    const Case cases[] = {
        {"a rectangle missing", Edited(R"("home.play": [620, -380, 440, 150],)", ""), "rects.home.play"},
        {"a name no screen reads", Edited(R"("home.play")", R"("home.ply": [0, 0, 1, 1], "home.play")"),
         "rects.home.ply"},
        {"three numbers", Edited("[620, -380, 440, 150]", "[620, -380, 440]"), "rects.home.play"},
        {"no width", Edited("[620, -380, 440, 150]", "[620, -380, 0, 150]"), "rects.home.play"},
        {"text for a number", Edited("[620, -380, 440, 150]", R"([620, "x", 440, 150])"), "rects.home.play"},
        {"far off the canvas", Edited("[620, -380, 440, 150]", "[620, -380, 1e9, 150]"), "rects.home.play"},
        {"a step missing", Edited(R"("cell.star_step": [60, 0],)", ""), "steps.cell.star_step"},
        {"columns that leave a page ragged", Edited(R"("listColumns": 5)", R"("listColumns": 4)"), "listColumns"},
        {"a misspelt key", Edited(R"("boardColumns")", R"("bordColumns": 4, "boardColumns")"), "bordColumns"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        LevelScreensLayout layout;
        std::string error;
        // A good file is loaded first, so there are real values that a failed load could damage.
        // An empty layout could not show a half-applied file.
        ASSERT_TRUE(layout.Load(LevelScreensLayout::DefaultPath(), error)) << error;
        const platform::vec2 before = layout.Rect("home.play").position;
        dir.Plant("screens.json", c.text);
        EXPECT_FALSE(layout.Load(dir.File("screens.json"), error)) << c.what;
        EXPECT_NE(error.find("screens.json"), std::string::npos) << c.what << ": " << error;
        // The key is given with its section in front, as in "rects.home.play", so that the reader
        // of the message can find the entry in the file.
        EXPECT_NE(error.find(c.key), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
        // A refused file must leave the earlier layout whole, including entries read before the
        // mistake was met.
        EXPECT_EQ(layout.Rect("home.play").position, before) << c.what << ": nothing changed";
        EXPECT_EQ(layout.listColumns, 5) << c.what;
    }
}

/// The shared level fixture with the real screens built over it.
struct ScreensWorld : LevelsWorld {
    DefeatedUI* defeat = nullptr;
    ShowWeakPoint* markers = nullptr;
    LevelScreens::Parts parts;

    // The order matters: the components exist first, Build then hands them their widgets, and
    // Start runs last, so that their start code already finds the widgets in place.
    ScreensWorld() : LevelsWorld(1, false) {
        defeat = scene.CreateObject("DefeatedUI")->AddComponent<DefeatedUI>();
        markers = scene.CreateObject("ShowWeakPoint")->AddComponent<ShowWeakPoint>();
        LevelScreensLayout layout;
        std::string error;
        EXPECT_TRUE(layout.Load(LevelScreensLayout::DefaultPath(), error)) << error;
        // The components of the fixture and the two made above are passed as pointers. Build fills
        // their fields, and the tests read the results from the components themselves.
        LevelScreens::Targets targets{select, missions, victory, defeat, markers, loading, MainUI::ins};
        parts = LevelScreens::Build(scene, layout, targets);
        Start();
    }
};

TEST(LevelScreens, TheListGivesEveryLevelItsCellInTheOrderTheLevelFlowReads) {
    ScreensWorld w;
    ASSERT_EQ(w.select->panel.size(), 2u);
    ASSERT_EQ(w.select->button.size(), 30u);
    // A set drops repeated pointers, so a star shared by two cells would bring the total below 30
    // times 3.
    std::set<const platform::GameObject*> stars;
    for (int m = 0; m < 30; ++m) {
        ASSERT_NE(w.select->button[m], nullptr) << m;
        EXPECT_EQ(w.select->button[m]->gameObject()->name, "Level Cell " + std::to_string(m));
        ASSERT_NE(w.select->levelImage[m], nullptr) << m;
        // Pictures and labels count from 1 and the lists from 0: entry 0 has "Level Images/1" and
        // the label "1".
        EXPECT_EQ(w.select->levelImage[m]->picturePath(), "Level Images/" + std::to_string(m + 1));
        ASSERT_NE(w.select->levelId[m], nullptr) << m;
        EXPECT_EQ(w.select->levelId[m]->text, std::to_string(m + 1));
        EXPECT_EQ(w.select->locked[m]->name, "Lock");
        // With the saved level at 1, cells 0 and 1 are open and 2 to 29 show their lock.
        EXPECT_EQ(w.select->locked[m]->activeSelf(), m > 1) << m; // "level" is 1
        for (platform::GameObject* star : w.missions->starImages[m].starImages) {
            ASSERT_NE(star, nullptr) << m;
            stars.insert(star);
        }
    }
    EXPECT_EQ(stars.size(), 90u) << "every cell has three stars of its own";
}

TEST(LevelScreens, TheMissionPanelShowsItsStartOrItsEndLayout) {
    ScreensWorld w;
    // Calls the button directly, without a pointer press, so this test does not depend on where
    // the cell is laid out.
    w.select->button[1]->Click();
    EXPECT_EQ(LevelsWorld::State(w.missions->anim), "open");
    EXPECT_EQ(w.select->missions, w.missions->anim) << "one panel for start and end";
    EXPECT_TRUE(w.missions->startContent->activeSelf());
    EXPECT_FALSE(w.missions->endContent->activeSelf());
    EXPECT_EQ(w.missions->levelText->text, "level 2");

    struct Case {
        bool win;
        const char* state;
    };
    // The defeat comes first and the win second on the same panel, so the win also has to switch
    // back on what the defeat hid, such as the next button.
    for (Case c : {Case{false, "open_end_lose"}, Case{true, "open_end"}}) {
        w.missions->SetupEnd(c.win);
        w.Frames(1);
        EXPECT_EQ(LevelsWorld::State(w.missions->anim), c.state);
        EXPECT_FALSE(w.missions->startContent->activeSelf());
        EXPECT_TRUE(w.missions->endContent->activeSelf());
        EXPECT_EQ(w.missions->victoryLogo->activeSelf(), c.win);
        EXPECT_EQ(w.missions->loseLogo->activeSelf(), !c.win);
        EXPECT_EQ(w.missions->nextButton->activeSelf(), c.win) << "no next level after a defeat";
    }
}

TEST(LevelScreens, TheVictoryBoardAndTheDefeatScreenHaveEveryWidget) {
    ScreensWorld w;
    // The sizes are fatal checks, because the loop below indexes these lists up to 7.
    ASSERT_EQ(w.victory->reward.size(), 8u);
    ASSERT_EQ(w.victory->selected.size(), 8u);
    ASSERT_EQ(w.victory->rewardImage.size(), 8u);
    ASSERT_EQ(w.victory->goldText.size(), 8u);
    ASSERT_EQ(w.victory->goldReward.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(w.victory->selected[i]->activeSelf());
        // Weapon slots show an amount only when they pay gold instead.
        EXPECT_EQ(w.victory->goldText[i]->gameObject()->activeSelf(), i < 6) << i;
    }
    EXPECT_FALSE(w.victory->spinAgainButton->activeSelf());
    // The animators that Build returns and the ones it gave to the components must be the same
    // objects, or a screen would play on the wrong panel.
    EXPECT_EQ(w.victory->anim, w.parts.victory);
    EXPECT_EQ(w.defeat->anim, w.parts.defeat);
    EXPECT_TRUE(w.defeat->reviveButton && w.defeat->noThankButton && w.defeat->countDownText);
    ASSERT_EQ(w.loading->open.size(), 2u); // the fixture's own overlay and the built one
    EXPECT_FALSE(w.loading->open[1]->activeSelf());
}

TEST(LevelScreens, AMarkerSitsOnTheWindowPixelOfItsPointOfTheBoss) {
    ScreensWorld w;
    // Fixes the canvas at a known size, since the marker's place is compared in window pixels.
    platform::Canvas::SetScreenSize(1280, 720);
    platform::GameObject* eye = w.scene.CreateObject("Camera");
    eye->AddComponent<platform::Camera>();
    ASSERT_EQ(w.markers->weak.size(), 3u);
    EXPECT_EQ(w.markers->gameObject()->parent(), w.parts.markerCanvas->gameObject());
    for (platform::GameObject* marker : w.markers->weak) {
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->parent(), w.markers->gameObject()) << "copies sit beside slot 0";
        EXPECT_FALSE(marker->activeSelf());
    }

    struct Case {
        platform::vec3 point;
    };
    for (Case c : {Case{{0, 0, 10}}, Case{{-3, 2, 12}}, Case{{4, -1, 30}}}) {
        platform::GameObject* point = w.scene.CreateObject("Point");
        point->transform.SetPosition(c.point);
        w.markers->Show(1, &point->transform);
        // The first layout gives the canvas its measures before the frame moves the marker. The
        // second applies the move, so that the pixel position read below is the new one.
        platform::Canvas::LayoutAll();
        w.Frames(1);
        platform::Canvas::LayoutAll();
        // The camera's own projection is the reference, so the test holds for whatever view the
        // camera has by default.
        const platform::vec3 expected = platform::Camera::main()->WorldToScreenPoint(c.point);
        auto* rect = w.markers->weak[1]->GetComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Half a pixel of room allows for rounding between canvas units and window pixels.
        EXPECT_NEAR(rect->canvasPixelPosition().x, expected.x, 0.5f);
        EXPECT_NEAR(rect->canvasPixelPosition().y, expected.y, 0.5f);
        EXPECT_NEAR(w.markers->weak[1]->transform.localPosition().z, expected.z, 0.01f);
    }
    // Slot 1 is still shown from the last point, so the count of 0 proves that it was really
    // hidden.
    w.markers->InactiveAll();
    EXPECT_EQ(w.markers->ShownCount(), 0);
}

} // namespace
