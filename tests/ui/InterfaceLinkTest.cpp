#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceLink.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using namespace platform;

/// In its first Update (after the pointer routing laid the interface out) moves one widget
/// and adds another.
class LateChange : public Behaviour<LateChange> {
  public:
    RectTransform* moved = nullptr;
    GameObject* added = nullptr;
    void Update() override {
        if (added) return;
        moved->SetAnchoredPosition(vec2(300, 0));
        added = UiFactory::CreateImage(moved->transform()->parent(), "Added", vec2(-300, 200), vec2(100, 100))
                    ->gameObject();
    }
};

// Without a window nothing draws the interface: the frame still ends with it laid out where
// a drawn frame leaves it (changes made during the frame included), so presses and readers
// of rectangles between frames see the same, but no draw list is built.
TEST(InterfaceLinkHeadless, LaysOutAtTheFrameEndWithoutBuildingTheDrawList) {
    Time::Reset();
    Input::Reset();
    const int width = Screen::width, height = Screen::height;
    Screen::width = 1920;
    Screen::height = 1080;
    {
        Scene scene;
        Engine engine(scene);
        Renderer renderer;
        renderer.Attach(engine);
        InterfaceLink::Connect(engine, renderer);
        Canvas* canvas = UiFactory::CreateCanvas(scene, "Canvas");
        UiImage* badge = UiFactory::CreateImage(canvas->transform(), "Badge", vec2(0, 0), vec2(200, 100));
        auto* change = canvas->gameObject()->AddComponent<LateChange>();
        change->moved = badge->gameObject()->GetComponent<RectTransform>();

        engine.RunFrame(1.0 / 60.0);
        ASSERT_TRUE(renderer.headless());
        EXPECT_EQ(renderer.stats().uiDrawCalls, 0);
        ASSERT_NE(change->added, nullptr);
        struct Case {
            GameObject* widget;
            vec2 centre; // window pixels
        } cases[] = {{badge->gameObject(), {960 + 300, 540}}, {change->added, {960 - 300, 540 - 200}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.widget->name);
            const Rect r = c.widget->GetComponent<RectTransform>()->screenRect();
            EXPECT_NEAR(r.min.x + r.size.x / 2, c.centre.x, 0.01f);
            EXPECT_NEAR(r.min.y + r.size.y / 2, c.centre.y, 0.01f);
            EXPECT_EQ(Canvas::Raycast(c.centre), c.widget);
        }
    }
    Screen::width = width;
    Screen::height = height;
    Input::Reset();
}

} // namespace
} // namespace uitest
