// The theme file and the look the factory gives widgets: sliced rounded boxes whose corners
// keep their size, soft shadows, text that shrinks to fit, buttons no smaller than a finger.
#include "UiFixture.h"

#include "platform/core/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiImage.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace uitest {
namespace {

using nlohmann::json;

json ShippedTheme() {
    std::ifstream in(Theme::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

struct BadTheme {
    const char* what;
    void (*damage)(json&);
    const char* message; // the one line, after "theme.json: "
};

TEST(ThemeFile, TheShippedFileLoadsAndEveryDamageIsOneClearLine) {
    std::string error;
    ASSERT_TRUE(Theme::Load(Theme::DefaultPath(), error)) << error;
    const Theme shipped = Theme::Current();
    EXPECT_GE(shipped.minimumTouchPixels, 48.0f);

    const BadTheme cases[] = {
        {"missing section", [](json& j) { j.erase("shapes"); }, "shapes: needs an object"},
        {"missing colour", [](json& j) { j["palette"].erase("accent"); }, "palette.accent: is missing"},
        {"short colour", [](json& j) { j["palette"]["panel"] = "#12345"; },
         "palette.panel: needs a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"not hex", [](json& j) { j["palette"]["panel"] = "#12345G"; },
         "palette.panel: needs a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"negative radius", [](json& j) { j["shapes"]["cornerRadius"] = -1; },
         "shapes.cornerRadius: needs a number from 0 to 200"},
        {"text as number", [](json& j) { j["text"]["body"] = "big"; }, "text.body: needs a number from 8 to 200"},
        {"one of a pair", [](json& j) { j["shapes"]["shadowOffset"] = json::array({1}); },
         "shapes.shadowOffset: needs two numbers from -100 to 100"},
        {"typo key", [](json& j) { j["palette"]["acent"] = "#FFFFFF"; }, "palette.acent: is not a theme key"},
        {"typo section", [](json& j) { j["colours"] = json::object(); }, "colours: is not a theme section"},
        {"minimum above small", [](json& j) { j["text"]["minimum"] = 30; },
         "text.minimum: is larger than the smallest text size"},
        {"tiny buttons", [](json& j) { j["shapes"]["smallButtonHeight"] = 200; },
         "shapes.smallButtonHeight: is larger than shapes.buttonHeight"},
    };
    for (const BadTheme& c : cases) {
        SCOPED_TRACE(c.what);
        json j = ShippedTheme();
        c.damage(j);
        Theme parsed;
        EXPECT_FALSE(Theme::Parse(j.dump(), "theme.json", parsed, error));
        EXPECT_EQ(error, std::string("theme.json: ") + c.message);
    }
    Theme untouched;
    EXPECT_FALSE(Theme::Parse("{ not json", "theme.json", untouched, error));
    EXPECT_EQ(error, "theme.json: not a JSON object");
    EXPECT_FALSE(Theme::Load("/nonexistent/theme.json", error));
    EXPECT_EQ(error, "/nonexistent/theme.json: cannot be read");
    // A failed load leaves the theme in use as it was.
    EXPECT_EQ(Theme::Current().accent, shipped.accent);
    EXPECT_EQ(Theme::Current().cornerRadius, shipped.cornerRadius);
}

class ThemedWidgets : public UiFixture {
  protected:
    /// The quads of the last list as window-pixel rectangles, in drawing order.
    static std::vector<Rect> Quads(const DrawList2D& list) {
        std::vector<Rect> out;
        for (size_t i = 0; i + 3 < list.vertices.size(); i += 4) {
            vec2 lo(1e9f), hi(-1e9f);
            for (size_t k = i; k < i + 4; ++k) {
                lo = glm::min(lo, vec2(list.vertices[k].x, list.vertices[k].y));
                hi = glm::max(hi, vec2(list.vertices[k].x, list.vertices[k].y));
            }
            out.push_back({lo, hi - lo});
        }
        return out;
    }
};

struct SliceCase {
    vec2 size;
    float corner; // expected corner width in units (pixels at 1920 x 1080)
    size_t parts; // a middle squeezed to nothing is left out
};

TEST_F(ThemedWidgets, SlicedBoxesKeepTheirCornersAndShrinkThemOnlyWhenTooSmall) {
    UiImage* box = UiFactory::CreateImage(root, "Box", vec2(0.0f), vec2(100.0f));
    box->borderScale = 0.5f; // 32 picture pixels: 16-unit corners
    const SliceCase cases[] = {
        {{400, 100}, 16, 9}, {{100, 400}, 16, 9}, {{1600, 900}, 16, 9}, {{20, 20}, 10, 4}, {{8, 40}, 4, 6}};
    DrawList2D list;
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y);
        box->gameObject()->GetComponent<RectTransform>()->sizeDelta = c.size;
        Canvas::BuildDrawList(list, 1920, 1080);
        const std::vector<Rect> quads = Quads(list);
        ASSERT_EQ(quads.size(), c.parts);
        EXPECT_NEAR(quads.front().size.x, c.corner, 0.01f); // bottom-left corner
        EXPECT_NEAR(quads.back().size.x, c.corner, 0.01f);  // top-right corner
        float area = 0;
        for (const Rect& q : quads) {
            EXPECT_GE(q.size.x, 0.0f);
            EXPECT_GE(q.size.y, 0.0f);
            area += q.size.x * q.size.y;
        }
        EXPECT_NEAR(area, c.size.x * c.size.y, 0.5f); // the nine parts tile the box exactly
    }

    // A rounded bar filled halfway is a shorter rounded bar, not a cut one.
    box->type = UiImage::Type::Filled;
    box->gameObject()->GetComponent<RectTransform>()->sizeDelta = vec2(400, 40);
    box->SetFillAmount(0.5f);
    Canvas::BuildDrawList(list, 1920, 1080);
    const std::vector<Rect> bar = Quads(list);
    ASSERT_EQ(bar.size(), 9u);
    EXPECT_NEAR(bar[8].max().x, 960.0f, 0.01f); // half of 400 from the left edge at 760
    EXPECT_NEAR(bar[8].size.x, 16.0f, 0.01f);
}

TEST_F(ThemedWidgets, APictureGivenToAPlainBoxDrawsWholeNotSliced) {
    Image pic;
    pic.width = pic.height = 8;
    pic.rgba.assign(8 * 8 * 4, 255);
    ImageRegistry::Name("Level Images/9", ImageRegistry::Add(pic));
    UiImage* box = UiFactory::CreateImage(root, "Picture", vec2(0.0f), vec2(300, 200));
    ASSERT_EQ(box->type, UiImage::Type::Sliced);
    box->SetPicture("Level Images/9"); // what a level cell does with its plain box
    EXPECT_EQ(box->type, UiImage::Type::Simple);
    EXPECT_EQ(box->border, vec4(0.0f));
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_EQ(Quads(list).size(), 1u);
    // Setting the same picture again keeps a border given for it.
    box->type = UiImage::Type::Sliced;
    box->border = vec4(2.0f);
    box->SetPicture("Level Images/9");
    EXPECT_EQ(box->type, UiImage::Type::Sliced);
}

TEST_F(ThemedWidgets, PanelsAndButtonsDrawASoftShadowUnderThemselves) {
    const Theme& t = Theme::Current();
    UiImage* panel = UiFactory::CreateBox(root, "Panel", vec2(0.0f), vec2(600, 400), UiFactory::Look::Panel);
    EXPECT_EQ(panel->color, t.panel);
    DrawList2D list;
    Canvas::BuildDrawList(list, 1920, 1080);
    std::vector<Rect> quads = Quads(list);
    ASSERT_EQ(quads.size(), 18u);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].image, Theme::ShadowPicture()); // first, so underneath
    Rect shadow{quads[0].min, quads[8].max() - quads[0].min}, body{quads[9].min, quads[17].max() - quads[9].min};
    EXPECT_NEAR(body.size.x, 600.0f, 0.01f);
    EXPECT_GT(shadow.size.x, body.size.x); // it spreads beyond the panel
    // Moved down by the theme's offset (y up in units, down in window pixels).
    EXPECT_NEAR(shadow.center().y - body.center().y, -t.shadowOffset.y, 0.01f);

    // An inset box is sunk into its parent: no shadow.
    panel->gameObject()->SetActive(false);
    UiImage* inset = UiFactory::CreateBox(root, "Inset", vec2(0.0f), vec2(600, 400), UiFactory::Look::Inset);
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_EQ(Quads(list).size(), 9u);
    // A large opaque plain box is taken for a panel; a see-through shade is not.
    inset->gameObject()->SetActive(false);
    EXPECT_NE(UiFactory::CreateImage(root, "Box", vec2(0.0f), vec2(800, 600), "", vec4(0, 0, 0, 0.95f))->shadow.picture, 0u);
    EXPECT_EQ(UiFactory::CreateImage(root, "Shade", vec2(0.0f), vec2(4000, 3000), "", t.shade)->shadow.picture, 0u);
    EXPECT_EQ(UiFactory::CreateImage(root, "Chip", vec2(0.0f), vec2(100, 60), "", vec4(1))->shadow.picture, 0u);
}

TEST_F(ThemedWidgets, ButtonsStayAFingerWideOnA720LineWindow) {
    const float minimum = Theme::Current().minimumTouchPixels;
    Button* tiny = UiFactory::CreateButton(root, "Tiny", "+", vec2(0.0f), vec2(30, 30));
    Button* big = UiFactory::CreateButton(root, "Big", "PLAY", vec2(0, 300), vec2(400, 120));
    for (auto [w, h] : {std::pair{1280, 720}, {1560, 720}, {2340, 1080}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Canvas::SetScreenSize(w, h);
        Canvas::LayoutAll();
        const Rect r = tiny->gameObject()->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(r.size.y + 0.01f, minimum * h / 720.0f);
        EXPECT_GE(r.size.x + 0.01f, minimum * h / 720.0f);
    }
    EXPECT_EQ(big->gameObject()->GetComponent<RectTransform>()->sizeDelta, vec2(400, 120)); // left as asked
}

struct FitCase {
    const char* text;
    vec2 box;
    bool wrap;
    bool fits; // false: even the smallest size runs over
};

TEST_F(ThemedWidgets, TextShrinksToFitItsBoxDownToTheMinimumSize) {
    Text* label = UiFactory::CreateText(root, "Label", "", 40, vec2(0.0f), vec2(100.0f));
    ASSERT_TRUE(label->shrinkToFit);
    const FitCase cases[] = {
        {"GOLD", {400, 60}, false, true},                          // fits as it is
        {"CLAIM x2 (advert)", {200, 60}, false, true},             // too wide: smaller
        {"Two\nlines", {400, 50}, false, true},                    // too tall: smaller
        {"Kill 100 monsters with the rocket", {300, 100}, true, true}, // wraps, then shrinks
        {"An impossibly long label for a tiny box", {40, 20}, false, false},
    };
    DrawList2D list;
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.text);
        label->text = c.text;
        label->wrap = c.wrap;
        label->gameObject()->GetComponent<RectTransform>()->sizeDelta = c.box;
        Canvas::BuildDrawList(list, 1920, 1080);
        const vec2 laid = label->laidSize();
        EXPECT_EQ(label->Overflows(), !c.fits);
        EXPECT_LE(label->shownFontSize(), 40.0f);
        EXPECT_GE(label->shownFontSize(), label->minFontSize);
        if (c.fits) {
            EXPECT_LE(laid.x, c.box.x + 1);
            EXPECT_LE(laid.y, c.box.y + 1);
        }
        if (c.fits) {
            for (const Vertex2D& v : list.vertices) EXPECT_LE(std::fabs(v.x - 960.0f), c.box.x / 2 + 4); // drawn glyphs too
        }
    }
    label->text = "GOLD";
    label->gameObject()->GetComponent<RectTransform>()->sizeDelta = vec2(400, 60);
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_EQ(label->shownFontSize(), 40.0f); // room again: back to its own size
}

} // namespace
} // namespace uitest
