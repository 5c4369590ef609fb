// What the game draws over everything while a service shows something full-screen: the advert
// screen, the consent form, and the cross-promotion button; and where taps on them go.
// Layout and texts are worked out here; the interface layer only draws the result.
#pragma once
#include "platform/services/Services.h"

#include <string>

class CrossPromotion;
class ServiceHub;

class AdvertOverlay {
  public:
    struct Rect {
        float x = 0, y = 0, w = 0, h = 0;
        bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    };

    struct AdvertView {
        bool visible = false;
        /// "Advert" or "Rewarded advert".
        std::string title;
        /// The house advert's own text.
        std::string headline;
        /// "Reward in 7", "Reward earned", "Close in 2" or empty once closable.
        std::string status;
        bool closeEnabled = false;
        Rect panel, closeButton, body;
    };
    /// The advert screen for a window of `width` x `height` pixels (y down).
    static AdvertView BuildAdvert(const platform::AdvertScreen& screen, float width, float height);

    struct ConsentView {
        bool visible = false;
        std::string title;
        std::string text;
        Rect panel, agreeButton, declineButton;
    };
    static ConsentView BuildConsent(const platform::ConsentScreen& screen, float width, float height);

    /// Routes a tap (window pixels) to whatever is on top: the consent form, then the advert,
    /// then the cross-promotion button. True when the tap was taken.
    static bool Tap(ServiceHub& hub, CrossPromotion* promo, float x, float y);
};
