// The services' interface on its canvas: what it shows and what its buttons do.
#include "ServicesTestSupport.h"
#include "support/OnePixelBmp.h"
#include "services/CrossPromotion.h"
#include "services/ServicesScreen.h"

#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace {

/// A window run with the interface layer installed; taps go through the real pointer routing.
class ScreenWorld : public ServicesWorld {
  public:
    // Not headless, so adverts and the consent form wait for taps. The canvas is installed and
    // sized before the bridges are created, and Pump lets the first answers arrive before `screen`
    // is looked up.
    explicit ScreenWorld(platform::ServiceSettings settings = InstantServices(),
                         const std::string& folder = "")
        : ServicesWorld(std::move(settings), /*headless=*/false, folder) {
        // Input state is shared by the whole process; it is reset here and in the destructor so
        // that no pointer carries over between tests.
        platform::Input::Reset();
        platform::Canvas::Install(*engine);
        platform::Canvas::SetScreenSize(1920, 1080);
        CreateBridges();
        Pump();
        screen = VelkoBridge::instance->gameObject()->GetComponent<ServicesScreen>();
    }
    ~ScreenWorld() { platform::Input::Reset(); }

    // Presses and releases pointer 0 at the widget's centre, then runs a frame so that the effect
    // can be checked at once. Layout comes first, because the rectangle may be out of date after a
    // change.
    void Tap(platform::Component* widget) {
        platform::Canvas::LayoutAll();
        const auto p = widget->gameObject()->GetComponent<platform::RectTransform>()->screenRect().center();
        platform::Input::InjectPointer(platform::PointerEvent::Kind::Down, 0, p);
        platform::Input::InjectPointer(platform::PointerEvent::Kind::Up, 0, p);
        Frame();
    }

    // Owned by its game object, so it is valid only while the scene lives; null if the bridge
    // object has no such component.
    ServicesScreen* screen = nullptr;
};

} // namespace

TEST(ServicesScreen, RewardedAdvertShowsItsCountdownAndClosesOnlyWhenWatched) {
    ScreenWorld w;
    ASSERT_NE(w.screen, nullptr);
    EXPECT_FALSE(w.screen->advertRoot->activeSelf());
    int granted = 0;
    // The first argument holds the reward callback; the second is left empty.
    ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {}));
    w.Frame();
    ASSERT_TRUE(w.screen->advertRoot->activeInHierarchy());
    EXPECT_EQ(w.screen->advertTitle->text, "Rewarded advert");
    // The 10 is `rewardedSeconds` from InstantServices, still shown after one frame.
    EXPECT_EQ(w.screen->advertStatus->text, "Reward in 10");
    EXPECT_FALSE(w.screen->advertHeadline->text.empty());
    EXPECT_FALSE(w.screen->advertClose->interactable);

    // The tap lands on a button that is not interactable, so the advert service itself must stay
    // open, not just the widget.
    w.Tap(w.screen->advertClose); // too early
    EXPECT_TRUE(w.hub->adverts().screen().visible);
    // Passes the whole watching time in one step instead of 600 frames; the next frame brings the
    // new state to the widgets.
    w.hub->adverts().Tick(10);
    w.Frame();
    EXPECT_EQ(w.screen->advertStatus->text, "Reward earned");
    EXPECT_TRUE(w.screen->advertClose->interactable);
    w.Tap(w.screen->advertClose);
    EXPECT_FALSE(w.hub->adverts().screen().visible);
    EXPECT_FALSE(w.screen->advertRoot->activeSelf());
    // The reward arrives as an answer in a later frame, hence the Pump. It must come once,
    // although the button was tapped twice.
    w.Pump();
    EXPECT_EQ(granted, 1);
}

TEST(ServicesScreen, ConsentFormButtonsAnswerIt) {
    auto settings = InstantServices();
    // Set before the world is built, because its constructor already runs the frames in which the
    // form appears.
    settings.consentRequired = true;
    ScreenWorld w(settings);
    ASSERT_TRUE(w.screen->consentRoot->activeSelf());
    EXPECT_EQ(w.screen->consentTitle->text, "Your privacy");
    w.Tap(w.screen->consentDecline);
    // The optional tells a refusal (false) from no answer yet (empty).
    EXPECT_EQ(w.hub->consentForms().answer(), std::optional<bool>(false));
    EXPECT_FALSE(w.screen->consentRoot->activeSelf());
}

TEST(ServicesScreen, CrossPromotionButtonSitsInItsCornerAndOpensTheLink) {
    TempFolder folder;
    folder.Write("promo.bmp", OnePixelBmp());
    folder.Write(
        "remote_config.json",
        R"({"crosspromotion_url_game": "https://cubeslayer.example.org/more", "image_url_game": "promo.bmp"})");
    ScreenWorld w(InstantServices(), folder.path);
    w.Frame();
    auto* button = w.screen->promoButton;
    ASSERT_TRUE(button->gameObject()->activeSelf());
    platform::Canvas::LayoutAll();
    const auto r = button->gameObject()->GetComponent<platform::RectTransform>()->screenRect();
    EXPECT_NEAR(r.min.x, 10, 0.5);
    // The bottom edge, 10 pixels above the screen's end at 1080, as y runs downwards.
    EXPECT_NEAR(r.min.y + r.size.y, 1080 - 10, 0.5);
    // 0.15 of the width, here 288 pixels.
    EXPECT_NEAR(r.size.x, 0.15 * 1920, 0.5);
    // Takes the full path from pointer to button to link opener, where the earlier button test
    // calls Click directly.
    w.Tap(button);
    ASSERT_EQ(w.launched.size(), 1u);
    EXPECT_EQ(w.launched[0][1], "https://cubeslayer.example.org/more");
    EXPECT_EQ(w.CountEvents("click_cross_promotion"), 1);
}
