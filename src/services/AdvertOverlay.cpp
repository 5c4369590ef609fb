/*
 * Works out rectangles and texts for the advert screen and the consent form, and routes taps to
 * them. The Build functions depend only on the screen state and window size passed in, and Tap
 * calls them afresh with the hub's size, so the drawing must use that same size for buttons and
 * tap areas to match. Nothing is kept between calls.
 */
#include "services/AdvertOverlay.h"

#include "services/CrossPromotion.h"
#include "services/ServiceHub.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPanelMargin = 0.06f; // of the shorter side
constexpr float kButtonSide = 0.09f;  // of the shorter side

/// Whole seconds left, rounded up, so "1" shows until the very end.
int SecondsLeft(double closableAfter, double elapsed) {
    // The small subtraction absorbs rounding noise: 3.0000000001 seconds left shows 3, not 4. Once
    // the time is up the result is 0.
    return static_cast<int>(std::ceil(std::max(0.0, closableAfter - elapsed) - 1e-9));
}

AdvertOverlay::Rect Panel(float width, float height) {
    // Both margins follow the shorter side: a 1080 x 1920 window gets 64.8 pixels all round and a
    // panel of 950.4 x 1790.4.
    const float m = kPanelMargin * std::min(width, height);
    return {m, m, width - 2 * m, height - 2 * m};
}

} // namespace

AdvertOverlay::AdvertView AdvertOverlay::BuildAdvert(const platform::AdvertScreen& screen, float width,
                                                     float height) {
    AdvertView v;
    // The default view has empty rectangles, which contain no point.
    if (!screen.visible) return v;
    v.visible = true;
    v.title = screen.kind == platform::AdKind::Rewarded ? "Rewarded advert" : "Advert";
    v.headline = screen.headline;
    v.closeEnabled = screen.CanClose();
    const int left = SecondsLeft(screen.closableAfter, screen.elapsed);
    if (screen.kind == platform::AdKind::Rewarded)
        v.status = v.closeEnabled ? "Reward earned" : "Reward in " + std::to_string(left);
    else if (!v.closeEnabled)
        v.status = "Close in " + std::to_string(left);
    v.panel = Panel(width, height);
    const float side = kButtonSide * std::min(width, height);
    v.closeButton = {v.panel.x + v.panel.w - side, v.panel.y, side, side};
    // Starts below the strip holding the close button, so the two areas never overlap and a near
    // miss beside the button is not a click on the advert.
    v.body = {v.panel.x, v.panel.y + side, v.panel.w, v.panel.h - side};
    return v;
}

AdvertOverlay::ConsentView AdvertOverlay::BuildConsent(const platform::ConsentScreen& screen, float width,
                                                       float height) {
    ConsentView v;
    if (!screen.visible) return v;
    v.visible = true;
    v.title = screen.privacyOptions ? "Privacy options" : "Your privacy";
    v.text = "Cube Slayer and its advert partners use data from this device to show and measure adverts. "
             "You can change your choice at any time in the settings.";
    v.panel = Panel(width, height);
    const float side = kButtonSide * std::min(width, height);
    const float buttonW = v.panel.w * 0.4f;
    // Leaves half a button height free below the buttons. They span 5% to 45% and 55% to 95% of
    // the panel width.
    const float y = v.panel.y + v.panel.h - side * 1.5f;
    v.agreeButton = {v.panel.x + v.panel.w * 0.05f, y, buttonW, side};
    v.declineButton = {v.panel.x + v.panel.w * 0.55f, y, buttonW, side};
    return v;
}

bool AdvertOverlay::Tap(ServiceHub& hub, CrossPromotion* promo, float x, float y) {
    const float w = static_cast<float>(hub.screenWidth), h = static_cast<float>(hub.screenHeight);
    const ConsentView consent = BuildConsent(hub.consentForms().screen(), w, h);
    if (consent.visible) {
        if (consent.agreeButton.Contains(x, y)) hub.consentForms().Answer(true);
        if (consent.declineButton.Contains(x, y)) hub.consentForms().Answer(false);
        return true; // the form takes every tap while it is up
    }
    const AdvertView advert = BuildAdvert(hub.adverts().screen(), w, h);
    if (advert.visible) {
        if (advert.closeButton.Contains(x, y))
            hub.adverts().Close();
        else if (advert.body.Contains(x, y))
            hub.adverts().Click();
        // Taps on the margin or the title strip are swallowed too, so they don't reach the game
        // underneath.
        return true;
    }
    // Unlike the two full-screen views, the button takes only taps that hit it; others return
    // false.
    if (promo && promo->IsShown()) {
        const auto r = promo->ButtonRect(w, h);
        if (Rect{r.x, r.y, r.w, r.h}.Contains(x, y)) {
            promo->Click();
            return true;
        }
    }
    return false;
}
