// The advert and consent screens as the game draws them, and where taps go.
#include "ServicesTestSupport.h"
#include "services/AdvertOverlay.h"
#include "services/CrossPromotion.h"

#include <gtest/gtest.h>

// Checks how advert and consent screens are laid out and who gets a tap. The builders of
// AdvertOverlay turn a screen's state and a window size into rectangles and texts, and the first
// test feeds them hand-made screens without any services. The second test runs a ServicesWorld and
// sends points through Tap, first to the consent form and then to a rewarded advert. It aims with
// rectangles built for 1280 by 720, so that layout has to agree with the one Tap uses.
TEST(AdvertOverlay, TitleCountdownAndCloseButtonFollowTheAdvertOnScreen) {
    // The status shows the seconds left, rounded up: 10 - 2.5 = 7.5 reads 8, and 0.01 left still
    // reads 1, so 0 is not shown before the button opens.
    struct Case {
        platform::AdKind kind;
        double closableAfter, elapsed;
        const char* title;
        const char* status;
        bool closeEnabled;
    } cases[] = {
        {platform::AdKind::Rewarded, 10, 0, "Rewarded advert", "Reward in 10", false},
        {platform::AdKind::Rewarded, 10, 2.5, "Rewarded advert", "Reward in 8", false},
        {platform::AdKind::Rewarded, 10, 9.99, "Rewarded advert", "Reward in 1", false},
        {platform::AdKind::Rewarded, 10, 10, "Rewarded advert", "Reward earned", true},
        {platform::AdKind::Interstitial, 3, 1, "Advert", "Close in 2", false},
        {platform::AdKind::Interstitial, 3, 3, "Advert", "", true},
        {platform::AdKind::AppOpen, 3, 4, "Advert", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + std::to_string(c.elapsed));
        platform::AdvertScreen screen;
        screen.visible = true;
        screen.kind = c.kind;
        screen.headline = "Cube Slayer";
        screen.closableAfter = c.closableAfter;
        screen.elapsed = c.elapsed;
        const auto v = AdvertOverlay::BuildAdvert(screen, 1280, 720);
        EXPECT_TRUE(v.visible);
        EXPECT_EQ(v.title, c.title);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.closeEnabled, c.closeEnabled);
        EXPECT_EQ(v.headline, "Cube Slayer");
        // The close button sits inside the panel's top-right corner, clear of the body.
        EXPECT_FLOAT_EQ(v.closeButton.x + v.closeButton.w, v.panel.x + v.panel.w);
        EXPECT_FLOAT_EQ(v.closeButton.y, v.panel.y);
        EXPECT_GE(v.body.y, v.closeButton.y + v.closeButton.h);
    }
    // A default screen is not visible, and its view must not be either.
    EXPECT_FALSE(AdvertOverlay::BuildAdvert(platform::AdvertScreen{}, 1280, 720).visible);
}

TEST(AdvertOverlay, TapsCloseTheAdvertOnlyOnceAllowedAndAnswerTheConsentForm) {
    auto settings = InstantServices();
    settings.consentRequired = true;
    // Not headless, because a headless advert closes itself and would leave nothing to tap.
    ServicesWorld w(settings, /*headless=*/false);
    w.CreateBridges();
    w.Pump();
    // The consent form is on top and takes every tap.
    auto consent = AdvertOverlay::BuildConsent(w.hub->consentForms().screen(), 1280, 720);
    ASSERT_TRUE(consent.visible);
    EXPECT_TRUE(w.hub->FullScreenShown());
    // This point misses the buttons. The tap still counts as handled, so it does not reach the
    // game below.
    EXPECT_TRUE(AdvertOverlay::Tap(*w.hub, nullptr, 1, 1));
    EXPECT_TRUE(w.hub->consentForms().screen().visible);
    EXPECT_TRUE(AdvertOverlay::Tap(*w.hub, nullptr, consent.agreeButton.x + 1, consent.agreeButton.y + 1));
    EXPECT_FALSE(w.hub->consentForms().screen().visible);
    EXPECT_EQ(w.hub->consentForms().answer(), std::optional<bool>(true));

    int granted = 0;
    ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {}));
    auto advert = AdvertOverlay::BuildAdvert(w.hub->adverts().screen(), 1280, 720);
    // One unit inside the button's corner. The point is reused after the close to show that the
    // same spot then belongs to the game.
    const float cx = advert.closeButton.x + 1, cy = advert.closeButton.y + 1;
    EXPECT_TRUE(AdvertOverlay::Tap(*w.hub, nullptr, cx, cy)); // too early: still on screen
    EXPECT_TRUE(w.hub->adverts().screen().visible);
    // Ten seconds covers the wait before a rewarded advert may be closed.
    w.hub->adverts().Tick(10);
    EXPECT_TRUE(AdvertOverlay::Tap(*w.hub, nullptr, cx, cy));
    EXPECT_FALSE(w.hub->adverts().screen().visible);
    // The reward callback is queued for the main loop, so it needs a pump after the close.
    w.Pump();
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(AdvertOverlay::Tap(*w.hub, nullptr, cx, cy)); // nothing on screen any more
    EXPECT_FALSE(w.hub->FullScreenShown());
}
