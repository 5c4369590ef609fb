#include "UiFixture.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UiImage.h"

#include <string>
#include <vector>

namespace uitest {
namespace {

class PointerRouting : public UiFixture {
  protected:
    Button* MakeButton(Transform* parent, const std::string& name, vec2 pos, vec2 size = vec2(200, 100)) {
        Button* b = UiFactory::CreateButton(parent, name, name, pos, size);
        b->onClick += [this, name] { clicks.push_back(name); };
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(PointerRouting, TheTopMostLiveWidgetTakesTheClick) {
    MakeButton(root, "under", vec2(0, 0));
    Button* over = MakeButton(root, "over", vec2(50, 0));
    const vec2 overlap = Screen(vec2(0, 0)), underOnly = Screen(vec2(-90, 0));

    Tap(overlap);
    Tap(underOnly);
    EXPECT_EQ(clicks, (std::vector<std::string>{"over", "under"}));

    // Hidden by deactivation: the press reaches what lies below.
    clicks.clear();
    over->gameObject()->SetActive(false);
    Tap(overlap);
    over->gameObject()->SetActive(true);
    // Not interactable: it still covers the one below, but runs nothing.
    over->interactable = false;
    Tap(overlap);
    EXPECT_EQ(clicks, (std::vector<std::string>{"under"}));
}

// The walk keeps what it found of each object's components; adding or removing one changes
// what is drawn and hit at the next frame.
TEST_F(PointerRouting, ComponentsAddedOrRemovedAfterAWalkCountAtOnce) {
    MakeButton(root, "under", vec2(0, 0));
    RectTransform* cover = UiFactory::CreateRect(root, "cover", vec2(0, 0), vec2(300, 300));
    const vec2 middle = Screen(vec2(0, 0));
    DrawList2D list;
    Tap(middle);
    Canvas::BuildDrawList(list, 1920, 1080);
    const size_t drawnBefore = list.vertices.size();
    EXPECT_EQ(clicks, std::vector<std::string>{"under"}) << "an empty rectangle takes no press";

    auto* image = cover->gameObject()->AddComponent<UiImage>();
    Tap(middle);
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_GT(list.vertices.size(), drawnBefore) << "the new picture is drawn";
    EXPECT_EQ(clicks, std::vector<std::string>{"under"}) << "the new picture takes the press";

    auto* group = cover->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap(middle);
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "under"})) << "a group that lets presses through";

    cover->gameObject()->RemoveComponent(group);
    Tap(middle);
    cover->gameObject()->RemoveComponent(image);
    Tap(middle);
    Canvas::BuildDrawList(list, 1920, 1080);
    EXPECT_EQ(list.vertices.size(), drawnBefore);
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "under", "under"}));
}

TEST_F(PointerRouting, InstallingInputTwiceKeepsTheFrameEdges) {
    Input::Install(*engine); // the interface installed it already
    Input::InjectKey("f", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("f"));
    Button* b = MakeButton(root, "b", vec2(0, 0));
    (void)b;
    Tap(Screen(vec2(0, 0)));
    EXPECT_EQ(clicks, std::vector<std::string>{"b"});
}

TEST_F(PointerRouting, APopupClosedByATapLetsTheNextTapOfTheSameFrameThrough) {
    MakeButton(root, "menu", vec2(0, 0));
    Button* close = MakeButton(root, "close", vec2(0, 0));
    close->onClick += [close] { close->gameObject()->SetActive(false); };
    const vec2 at = Screen(vec2(0, 0));
    Press(at);
    Release(at);
    Press(at, 1);
    Release(at, 1);
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"close", "menu"}));
}

TEST_F(PointerRouting, ClickNeedsReleaseOverTheSameWidget) {
    Button* b = MakeButton(root, "b", vec2(0, 0));
    Press(Screen(vec2(0, 0)));
    Frame();
    EXPECT_TRUE(b->pressed());
    Release(Screen(vec2(600, 0))); // slid off before letting go
    Frame();
    EXPECT_FALSE(b->pressed());
    EXPECT_TRUE(clicks.empty());

    // Code presses buttons the same way the player does, also through Click().
    b->Click();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(PointerRouting, BlockersGroupsAndCanvasOrderDecideWhoIsHit) {
    MakeButton(root, "menu", vec2(0, 0));
    Animator* panel = UiFactory::CreatePanel(root, "Panel");
    MakeButton(panel->transform(), "panel button", vec2(0, 0));
    Tap(Screen(vec2(0, 0)));

    // A group that takes no input lets presses through to what lies below.
    panel->gameObject()->GetComponent<CanvasGroup>()->blocksRaycasts = false;
    Tap(Screen(vec2(0, 0)));

    // An input blocker swallows everything under it.
    InputBlocker* blocker = UiFactory::CreateInputBlocker(root);
    Tap(Screen(vec2(0, 0)));
    blocker->gameObject()->SetActive(false);

    // A canvas drawn above takes the pointer first.
    Canvas* popup = UiFactory::CreateCanvas(*scene, "Popup", vec2(1920, 1080), 5);
    MakeButton(popup->transform(), "popup", vec2(0, 0));
    Tap(Screen(vec2(0, 0)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel button", "menu", "popup"}));
}

TEST_F(PointerRouting, ClosedPanelTakesNoInputOnceItsTweenEnds) {
    MakeButton(root, "home", vec2(0, 0));
    Animator* panel = UiFactory::CreatePanel(root, "Shop");
    MakeButton(panel->transform(), "buy", vec2(0, 0));
    auto* group = panel->gameObject()->GetComponent<CanvasGroup>();

    panel->Play("open");
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Tap(Screen(vec2(0, 0)));

    panel->Play("close");
    for (int i = 0; i < 30; ++i)
        Frame();
    EXPECT_TRUE(panel->finished());
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);
    Tap(Screen(vec2(0, 0)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"buy", "home"}));
}

TEST_F(PointerRouting, DraggingAcrossAListItemScrollsInsteadOfClicking) {
    ScrollRect* list = UiFactory::CreateScrollList(root, "Shop List", vec2(0, 0), vec2(800, 200));
    list->content->sizeDelta = vec2(2400, 200); // three screens wide
    for (int i = 0; i < 12; ++i) {
        Button* item = MakeButton(list->content->transform(), "item " + std::to_string(i), vec2(0.0f));
        item->gameObject()->GetComponent<RectTransform>()->Place(vec2(0, 0.5f), vec2(0, 0.5f),
                                                                 vec2(10 + 200.0f * i, 0), vec2(180, 180));
    }
    Frame();
    const vec2 start = Screen(vec2(-300, 0));
    Press(start);
    Frame();
    Move(start + vec2(-400, 0)); // drag the content 400 units to the left
    Frame();
    Release(start + vec2(-400, 0));
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_NEAR(list->position(), 400.0f / 1600.0f, 1e-4f); // 1600 units of overflow
    EXPECT_NEAR(list->scrollbar()->value(), list->position(), 1e-6f);
    EXPECT_NEAR(list->content->anchoredPosition().x, -400.0f, 1e-3f);

    // A plain tap on an item still clicks it: item 3 now sits where item 1 was.
    Tap(Screen(vec2(-400 + 10 + 90 + 200, 0)));
    EXPECT_EQ(clicks, (std::vector<std::string>{"item 3"}));
}

TEST_F(PointerRouting, ScrollPositionFromTheBarStaysWithinRange) {
    ScrollRect* list = UiFactory::CreateScrollList(root, "List", vec2(0, 0), vec2(800, 200));
    list->content->sizeDelta = vec2(1600, 200);
    Frame();
    std::vector<float> seen;
    list->scrollbar()->onValueChanged += [&](float v) { seen.push_back(v); };
    const std::pair<float, float> cases[] = {
        {0.5f, -400.0f}, {1.0f, -800.0f}, {7.0f, -800.0f}, {-1.0f, 0.0f}};
    for (auto [value, contentX] : cases) {
        list->scrollbar()->SetValue(value);
        Frame();
        EXPECT_NEAR(list->content->anchoredPosition().x, contentX, 1e-3f) << value;
        EXPECT_GE(list->position(), 0.0f);
        EXPECT_LE(list->position(), 1.0f);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.0f, 0.0f})); // 7 clamps to 1: no change, no call
    list->scrollbar()->SetValueWithoutNotify(0.25f);
    EXPECT_NEAR(list->position(), 0.25f, 1e-6f); // the list follows even without the handler
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(PointerRouting, VerticalListStartsAtTheTopAndItsBarAgrees) {
    ScrollRect* list = UiFactory::CreateScrollList(root, "Missions", vec2(0, 0), vec2(400, 300), false);
    list->content->sizeDelta = vec2(400, 900);
    Frame();
    Scrollbar* bar = list->scrollbar();
    RectTransform* handle = bar->handleRect;
    EXPECT_NEAR(handle->anchorMax.y, 1.0f, 1e-5f); // position 0: handle at the top
    EXPECT_NEAR(bar->size, 300.0f / 900.0f, 1e-5f);

    // Pulling the content up shows what lies below.
    Press(Screen(vec2(0, -100)));
    Frame();
    Move(Screen(vec2(0, 200)));
    Frame();
    Release(Screen(vec2(0, 200)));
    Frame();
    EXPECT_NEAR(list->position(), 0.5f, 1e-4f); // 300 of 600 units of overflow
    EXPECT_NEAR(list->content->anchoredPosition().y, 300.0f, 1e-3f);
    EXPECT_NEAR(handle->anchorMin.y + handle->anchorMax.y, 1.0f, 1e-4f); // handle centred

    // Dragging the handle to the bottom of its track shows the end.
    Rect track = bar->gameObject()->GetComponent<RectTransform>()->screenRect();
    vec2 grab = handle->screenRect().center();
    Press(grab);
    Frame();
    Move(vec2(grab.x, track.max().y + 50));
    Frame();
    Release(vec2(grab.x, track.max().y + 50));
    Frame();
    EXPECT_NEAR(list->position(), 1.0f, 1e-5f);
    EXPECT_NEAR(handle->anchorMin.y, 0.0f, 1e-5f);
}

} // namespace
} // namespace uitest
