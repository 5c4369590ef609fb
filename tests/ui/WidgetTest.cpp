#include "UiFixture.h"

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/ui/TweenClip.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Font.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <cmath>
#include <limits>
#include <vector>

namespace uitest {
namespace {

class Widgets : public UiFixture {};

float DrawnArea(const DrawList2D& list) {
    float area = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const Vertex2D& a = list.vertices[list.indices[i]];
        const Vertex2D& b = list.vertices[list.indices[i + 1]];
        const Vertex2D& c = list.vertices[list.indices[i + 2]];
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

TEST_F(Widgets, SliderDragsClampsAndNotifies) {
    Slider* s = UiFactory::CreateSlider(root, "Sensitivity", vec2(0, 0), vec2(400, 40), 0.5f, 2.5f);
    std::vector<float> seen;
    s->onValueChanged += [&](float v) { seen.push_back(v); };
    Frame();
    Press(Screen(vec2(0, 0))); // the middle of the track
    Frame();
    Move(Screen(vec2(100, 0)));
    Frame();
    Release(Screen(vec2(100, 0)));
    Frame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 1.5f, 1e-4f);
    EXPECT_NEAR(seen[1], 2.0f, 1e-4f);
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.75f, 1e-4f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> cases[] = {{-5, 0.5f}, {99, 2.5f}, {nan, 0.5f}, {1.25f, 1.25f}};
    for (auto [in, out] : cases) {
        s->SetValue(in);
        EXPECT_FLOAT_EQ(s->value(), out) << in;
    }
    seen.clear();
    s->SetValueWithoutNotify(2.0f);
    EXPECT_FLOAT_EQ(s->value(), 2.0f);
    s->SetValue(2.0f); // unchanged: no call
    EXPECT_TRUE(seen.empty());
    s->wholeNumbers = true;
    s->SetValue(1.6f);
    EXPECT_TRUE(seen.empty()); // rounds to 2, the value it had: no call
    s->SetValue(1.4f);
    EXPECT_EQ(seen, std::vector<float>{1.0f});
}

TEST_F(Widgets, DropdownPicksAnEntryAndCanBeSetQuietly) {
    // 80 tall: above the theme's touch size, so the factory keeps it.
    Dropdown* d =
        UiFactory::CreateDropdown(root, "Quality", {"Low", "Medium", "High"}, vec2(0, 0), vec2(300, 80));
    std::vector<int> seen;
    d->onValueChanged += [&](int v) { seen.push_back(v); };
    Frame();
    EXPECT_EQ(d->captionText->text, "Low");

    Tap(Screen(vec2(0, 0)));
    ASSERT_TRUE(d->expanded());
    Tap(Screen(vec2(0, -40 - 80 * 2 - 40))); // the third entry, two rows below the first
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(d->captionText->text, "High");

    // A press beside the open list closes it and changes nothing.
    Tap(Screen(vec2(0, 0)));
    Tap(Screen(vec2(600, 300)));
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(seen, std::vector<int>{2});

    d->SetValueWithoutNotify(1);
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(d->captionText->text, "Medium");
    d->SetValue(40); // beyond the entries: the last one
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));

    // The open list draws over every widget, after them.
    UiFactory::CreateImage(root, "Later", vec2(0, -100), vec2(500, 500));
    d->Show();
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    float lastY = list.vertices.back().y;
    EXPECT_GT(lastY, 540.0f + 40.0f); // below the box: the last entry
    d->gameObject()->SetActive(false);
    EXPECT_FALSE(d->expanded());

    // Near the bottom of the window the list opens upwards and stays on screen.
    Dropdown* low = UiFactory::CreateDropdown(root, "Low", {"A", "B", "C"}, vec2(0, -500), vec2(300, 80));
    Canvas::LayoutAll();
    for (int i = 0; i < 3; ++i) {
        Rect item = low->ItemRect(i);
        vec2 bottom = low->gameObject()->GetComponent<RectTransform>()->LocalToCanvasPixels(item.min);
        EXPECT_GE(bottom.y, 0.0f) << i;
    }
    EXPECT_GT(low->ItemRect(1).min.y, low->ItemRect(0).min.y); // first entry next to the box
}

TEST_F(Widgets, MissingPictureShowsThePlaceholderWithOneErrorLine) {
    Image pic;
    pic.width = 4;
    pic.height = 2;
    pic.rgba.assign(4 * 2 * 4, 255);
    uint32_t id = ImageRegistry::Add(pic);
    ImageRegistry::Name("Weapons Image/3", id);

    // Each path is reported once per run, so a repeated test asks for a new one.
    static int run = 0;
    const std::string missing = "Level Images/404-" + std::to_string(run++);
    LogCapture log;
    UiImage* known = UiFactory::CreateImage(root, "Known", vec2(0.0f), vec2(10, 10), "Weapons Image/3");
    UiImage* a = UiFactory::CreateImage(root, "A", vec2(0.0f), vec2(10, 10), missing);
    UiImage* b = UiFactory::CreateImage(root, "B", vec2(0.0f), vec2(10, 10), missing);
    EXPECT_EQ(known->picture, id);
    EXPECT_EQ(a->picture, UiImage::PlaceholderPicture());
    EXPECT_EQ(b->picture, UiImage::PlaceholderPicture());
    EXPECT_NE(a->picture, 0u); // visible, not plain white
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count(missing), 1);

    known->SetNativeSize();
    EXPECT_EQ(known->gameObject()->GetComponent<RectTransform>()->sizeDelta, vec2(4, 2));
}

struct FillCase {
    UiImage::FillMethod method;
    int origin;
    float amount;
    float areaShare; // of the whole rectangle
};

TEST_F(Widgets, FilledImagesDrawTheirShare) {
    // Square, so a radial sweep's share of the area is its share of the turn at every eighth.
    UiImage* bar = UiFactory::CreateImage(root, "Ring", vec2(0.0f), vec2(200, 200));
    bar->type = UiImage::Type::Filled;
    const FillCase cases[] = {
        {UiImage::FillMethod::Horizontal, 0, 0.3f, 0.3f},
        {UiImage::FillMethod::Horizontal, 1, 0.5f, 0.5f},
        {UiImage::FillMethod::Vertical, 0, 0.25f, 0.25f},
        {UiImage::FillMethod::Radial360, 0, 0.25f, 0.25f},
        {UiImage::FillMethod::Radial360, 2, 0.625f, 0.625f},
        {UiImage::FillMethod::Radial360, 0, 0.125f, 0.125f},
        {UiImage::FillMethod::Radial360, 0, 0.0f, 0.0f},
        {UiImage::FillMethod::Radial360, 1, 1.0f, 1.0f},
    };
    DrawList2D list;
    for (const auto& c : cases) {
        bar->fillMethod = c.method;
        bar->fillOrigin = c.origin;
        bar->SetFillAmount(c.amount);
        Canvas::BuildDrawList(list, 1920, 1080);
        EXPECT_NEAR(DrawnArea(list), c.areaShare * 200 * 200, 1.0f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    // A horizontal fill from the right keeps the right edge where it was.
    bar->fillMethod = UiImage::FillMethod::Horizontal;
    bar->fillOrigin = 1;
    bar->SetFillAmount(0.5f);
    Canvas::BuildDrawList(list, 1920, 1080);
    float maxX = 0;
    for (auto& v : list.vertices)
        maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(maxX, 1060.0f);

    for (auto [in, out] : {std::pair{1.7f, 1.0f}, {-0.2f, 0.0f}, {std::nanf(""), 0.0f}}) {
        bar->SetFillAmount(in);
        EXPECT_FLOAT_EQ(bar->fillAmount(), out);
    }
}

TEST_F(Widgets, TextDrawsGlyphsAlignedWithAnOptionalOutline) {
    Text* label = UiFactory::CreateText(root, "Gold", "+250", 40, vec2(0, 0), vec2(600, 100));
    label->alignment = TextAnchor::MiddleRight;
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    ASSERT_EQ(list.vertices.size(), 4u * 4u * 2u); // four glyphs over their theme shadow
    // The shadow copy comes first, moved by its offset (y up in units, down in pixels).
    EXPECT_FLOAT_EQ(list.vertices[0].x - list.vertices[16].x, label->shadowOffset.x);
    EXPECT_FLOAT_EQ(list.vertices[0].y - list.vertices[16].y, -label->shadowOffset.y);
    label->shadowColor.w = 0; // plain glyphs from here
    Canvas::BuildDrawList(list, 1920, 1080);
    ASSERT_EQ(list.vertices.size(), 4u * 4u);
    float maxX = 0;
    for (auto& v : list.vertices)
        maxX = std::max(maxX, v.x);
    EXPECT_LE(maxX, 1260.0f + 0.5f);
    EXPECT_GT(maxX, 1260.0f - 10.0f);      // right aligned to the box edge
    EXPECT_NE(list.commands[0].image, 0u); // the glyph atlas

    label->outline = true;
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_EQ(list.vertices.size(), 4u * 4u * 9u); // eight outline copies under the glyphs

    // Twice the window: same layout, glyphs from a larger atlas.
    label->outline = false;
    Canvas::BuildDrawList(list, 3840, 2160);
    float maxX2 = 0;
    for (auto& v : list.vertices)
        maxX2 = std::max(maxX2, v.x);
    EXPECT_NEAR(maxX2, maxX * 2, 2.0f);
}

/// Lines drawn, counted by the distinct tops of glyphs that have no descender trouble.
int LineCount(const DrawList2D& list) {
    std::vector<float> bottoms;
    for (size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
        float y = list.vertices[i].y; // bottom-left corner of the glyph quad
        bool seen = false;
        for (float b : bottoms)
            seen = seen || std::fabs(b - y) < 8.0f;
        if (!seen) bottoms.push_back(y);
    }
    return static_cast<int>(bottoms.size());
}

struct WrapCase {
    const char* text;
    float width;
    bool wrap;
    int lines;
};

TEST_F(Widgets, TextWrapsBetweenWordsAndBreaksWordsWiderThanTheBox) {
    Text* label = UiFactory::CreateText(root, "Mission", "", 40, vec2(0.0f), vec2(100, 600));
    const WrapCase cases[] = {
        {"kill kill kill", 2000, true, 1},  // fits on one line
        {"kill kill kill", 100, true, 3},   // one word per line
        {"kill kill kill", 130, false, 1},  // no wrapping: one long line
        {"kill\nkill", 2000, false, 2},     // an explicit break
        {"mmmmmmmmmmmmmmmm", 130, true, 6}, // one word wider than the box is cut, not looped on
    };
    DrawList2D list;
    for (const auto& c : cases) {
        std::string text = c.text;
        label->text = text;
        label->wrap = c.wrap;
        label->gameObject()->GetComponent<RectTransform>()->sizeDelta = vec2(c.width, 600);
        Canvas::BuildDrawList(list, 1920, 1080);
        EXPECT_GE(LineCount(list), c.lines - (c.lines > 3 ? 1 : 0)) << c.text << " in " << c.width;
        EXPECT_LE(LineCount(list), c.lines + (c.lines > 3 ? 1 : 0)) << c.text << " in " << c.width;
        if (c.wrap) {
            for (const Vertex2D& v : list.vertices)
                EXPECT_LE(v.x, 960 + c.width / 2 + 1) << c.text;
        }
    }
}

TEST_F(Widgets, TextSurvivesTheRegistryBeingCleared) {
    UiFactory::CreateText(root, "Score", "12", 30, vec2(0.0f), vec2(300, 50))->shadowColor.w = 0;
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    ASSERT_FALSE(list.commands.empty());
    ImageRegistry::Clear(); // what a scene reset may do
    UiFactory::CreateText(root, "Coins", "34", 30, vec2(0.0f), vec2(300, 50))->shadowColor.w = 0;
    Canvas::BuildDrawList(list, 1920, 1080);
    ASSERT_EQ(list.vertices.size(), 4u * 4u); // both labels, old and new
    for (const DrawCmd2D& cmd : list.commands) {
        const Image* atlas = ImageRegistry::Get(cmd.image);
        ASSERT_NE(atlas, nullptr);
        EXPECT_GT(atlas->width, 1); // baked again, not the plain white picture
    }
}

TEST_F(Widgets, UnreadableFontLogsOnceAndDrawsNothing) {
    LogCapture log;
    Font::SetFontFiles("/nonexistent/font.ttf", "/nonexistent/font-bold.ttf");
    UiFactory::CreateText(root, "A", "hello", 30, vec2(0.0f), vec2(300, 50));
    UiFactory::CreateText(root, "B", "world", 30, vec2(0.0f), vec2(300, 50));
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_EQ(log.Count("/nonexistent/font.ttf"), 1);
    Font::UseShippedFontFiles();
}

TEST_F(Widgets, TextDecodingReplacesWhatTheAtlasLacks) {
    std::vector<uint32_t> cps;
    const std::pair<std::string, std::vector<uint32_t>> cases[] = {
        {"Ab1", {'A', 'b', '1'}},
        {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
        {"\xE2\x82\xAC", {'?'}}, // beyond Latin-1
        {"x\xC3", {'x', '?'}},   // cut short
        {"\xFF"
         "a",
         {'?', 'a'}}, // not UTF-8 at all
        {"a\nb", {'a', '\n', 'b'}},
    };
    for (const auto& [in, out] : cases) {
        Font::Decode(in, cps);
        EXPECT_EQ(cps, out) << in;
    }
}


TEST_F(Widgets, APanelThatClosedSmallSlidesInAtItsFullSize) {
    Animator* panel = UiFactory::CreatePanel(root, "Settings");
    auto controller = TweenClip::PanelController();
    controller->layers[0].AddState("open2", TweenClip::SlideIn(vec2(0, -300)));
    panel->SetController(controller);
    panel->Play("close", 0, 1); // starts closed: shrunk to 0.8 and faded out
    Frame();
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.8f);
    panel->Play("open2");
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 0.0f);
}

} // namespace
} // namespace uitest
