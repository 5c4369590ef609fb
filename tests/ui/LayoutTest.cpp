#include "UiFixture.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiImage.h"

namespace uitest {
namespace {

class Layout : public UiFixture {};

struct WindowCase {
    int width, height;
    float expand; // expected window pixels per reference unit, whole reference rectangle kept
    float blend;  // the same, width and height blended halfway
};

TEST_F(Layout, CornerAndStretchedWidgetsFollowTheWindow) {
    // Top-right badge 20 units in from the corner, and a bar stretched along the bottom.
    RectTransform* badge = UiFactory::CreateRect(root, "Badge", vec2(0.0f), vec2(200, 100));
    badge->Place(vec2(1, 1), vec2(1, 1), vec2(-20, -20), vec2(200, 100));
    RectTransform* bar = UiFactory::CreateRect(root, "Bar", vec2(0.0f), vec2(0.0f));
    bar->anchorMin = vec2(0, 0);
    bar->anchorMax = vec2(1, 0);
    bar->pivot = vec2(0.5f, 0);
    bar->sizeDelta = vec2(-40, 60); // 20 units margin each side, 60 tall
    bar->SetAnchoredPosition(vec2(0, 10));

    const WindowCase cases[] = {
        {1920, 1080, 1.0f, 1.0f},
        {960, 540, 0.5f, 0.5f},
        {1280, 720, 720.0f / 1080.0f, 720.0f / 1080.0f},
        {2340, 1080, 1.0f, std::sqrt(2340.0f / 1920.0f)}, // a phone: the height rules
        {2560, 1080, 1.0f, std::sqrt(2560.0f / 1920.0f)},
        {1080, 1920, 1080.0f / 1920.0f, std::sqrt((1080.0f / 1920.0f) * (1920.0f / 1080.0f))},
    };
    for (const auto mode : {Canvas::ScaleMode::Expand, Canvas::ScaleMode::MatchWidthOrHeight})
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mode " << static_cast<int>(mode));
        canvas->scaleMode = mode;
        Canvas::SetScreenSize(c.width, c.height);
        Canvas::LayoutAll();
        const float s = mode == Canvas::ScaleMode::Expand ? c.expand : c.blend;
        EXPECT_NEAR(canvas->ScaleFactor(c.width, c.height), s, 1e-4f);
        Rect b = badge->screenRect();
        EXPECT_NEAR(b.max().x, c.width - 20 * s, 0.01f);
        EXPECT_NEAR(b.min.y, 20 * s, 0.01f);
        EXPECT_NEAR(b.size.x, 200 * s, 0.01f);
        EXPECT_NEAR(b.size.y, 100 * s, 0.01f);
        Rect r = bar->screenRect();
        EXPECT_NEAR(r.min.x, 20 * s, 0.01f);
        EXPECT_NEAR(r.max().x, c.width - 20 * s, 0.01f);
        EXPECT_NEAR(r.max().y, c.height - 10 * s, 0.01f);
        EXPECT_NEAR(r.size.y, 60 * s, 0.01f);
    }
}

TEST_F(Layout, ScaleAndTurnOfAParentCarryToItsChildren) {
    RectTransform* wheel = UiFactory::CreateRect(root, "Wheel", vec2(0.0f), vec2(400, 400));
    RectTransform* mark = UiFactory::CreateRect(wheel->transform(), "Mark", vec2(100, 0), vec2(10, 10));
    wheel->transform()->SetLocalEulerAngles(vec3(0, 0, 90)); // a quarter turn counter-clockwise
    wheel->transform()->SetLocalScale(vec3(2, 2, 1));
    Canvas::LayoutAll();
    vec2 p = mark->screenPosition();
    EXPECT_NEAR(p.x, 960.0f, 0.01f);
    EXPECT_NEAR(p.y, 540.0f - 200.0f, 0.01f); // 100 units right, doubled, turned to straight up

    // Pinning to a window pixel and reading back gives the same pixel, turned parent or not.
    mark->SetScreenPosition(vec2(1000, 300));
    Canvas::LayoutAll();
    EXPECT_NEAR(mark->screenPosition().x, 1000.0f, 0.01f);
    EXPECT_NEAR(mark->screenPosition().y, 300.0f, 0.01f);

    // Camera points count from the bottom-left corner.
    mark->SetCanvasPixelPosition(vec2(1000, 300));
    Canvas::LayoutAll();
    EXPECT_NEAR(mark->screenPosition().y, 1080.0f - 300.0f, 0.01f);
    EXPECT_NEAR(mark->canvasPixelPosition().y, 300.0f, 0.01f);

    // Scaled to nothing: no hit, no division by zero.
    wheel->transform()->SetLocalScale(vec3(0.0f));
    Canvas::LayoutAll();
    EXPECT_FALSE(mark->ContainsScreenPoint(vec2(960, 540)));
}

TEST_F(Layout, DrawListKeepsHierarchyOrderAndBatchesSharedPictures) {
    UiImage* back = UiFactory::CreateImage(root, "Back", vec2(0.0f), vec2(300, 300));
    UiImage* front = UiFactory::CreateImage(root, "Front", vec2(0.0f), vec2(100, 100));
    back->color = vec4(1, 0, 0, 1);
    front->color = vec4(0, 0, 1, 1);
    UiFactory::CreateImage(root, "Hidden", vec2(0.0f), vec2(50, 50))->gameObject()->SetActive(false);
    // A canvas inside another is drawn once, with the one it sits in.
    GameObject* inner = scene->CreateObject("Inner Canvas", root);
    inner->AddComponent<RectTransform>()->Stretch();
    inner->AddComponent<Canvas>();
    UiFactory::CreateImage(&inner->transform, "Badge", vec2(0.0f), vec2(40, 40));
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    // Plain boxes are the theme's rounded picture in nine parts each.
    const size_t quads = 9;
    ASSERT_EQ(list.vertices.size(), 3 * quads * 4); // the hidden one draws nothing
    ASSERT_EQ(list.commands.size(), 1u);            // all one picture: one draw
    EXPECT_EQ(list.commands[0].indexCount, 3 * quads * 6);
    EXPECT_EQ(list.vertices[0].rgba, PackColor(vec4(1, 0, 0, 1)));
    EXPECT_EQ(list.vertices[quads * 4].rgba, PackColor(vec4(0, 0, 1, 1)));
    EXPECT_FLOAT_EQ(list.vertices[quads * 4].x, 910.0f); // front's left edge in window pixels
}

// A panel faded out that takes no pointer (a closed panel) draws and takes nothing; opened
// after the window changed size, it shows and takes presses at its new place at once.
TEST_F(Layout, AClosedPanelIsLeftOutAndShowsInPlaceWhenOpened) {
    RectTransform* panel = UiFactory::CreateRect(root, "Panel", vec2(0.0f), vec2(800, 600));
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    UiImage* button = UiFactory::CreateImage(panel->transform(), "Button", vec2(100, 0), vec2(200, 100));
    struct Case {
        float alpha;
        bool blocks, drawn, hit;
    };
    const Case cases[] = {
        {0.0f, false, false, false}, // closed
        {0.0f, true, false, true},   // see-through but still in the way
        {0.5f, false, true, false},  // fading, letting presses through
        {1.0f, true, true, true},    // open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " blocks " << c.blocks);
        group->alpha = 0;
        group->blocksRaycasts = false;
        DrawList2D list;
        Canvas::BuildDrawList(list, 1920, 1080);
        EXPECT_TRUE(list.vertices.empty());
        Canvas::SetScreenSize(960, 540);
        group->alpha = c.alpha;
        group->blocksRaycasts = c.blocks;
        Canvas::BuildDrawList(list, 960, 540);
        EXPECT_EQ(!list.vertices.empty(), c.drawn);
        if (c.drawn) EXPECT_FLOAT_EQ(list.vertices[0].x, 480.0f); // the button's left edge at half size
        const vec2 middle(480.0f + 100.0f * 0.5f, 270.0f);
        EXPECT_EQ(Canvas::Raycast(middle), c.hit ? button->gameObject() : nullptr);
        Canvas::SetScreenSize(1920, 1080);
    }
}

} // namespace
} // namespace uitest
