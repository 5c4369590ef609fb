// The interface of the outside services, drawn over the game on its own canvas: the advert
// screen, the consent form, the banner and the cross-promotion button. Follows the services'
// on-screen states every frame; its buttons close, click and answer them.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Button;
class Canvas;
class GameObject;
class RectTransform;
class Text;
class UiImage;
} // namespace platform

class CrossPromotion;
class ServiceHub;

class ServicesScreen : public platform::Behaviour<ServicesScreen> {
  public:
    /// Above every game canvas.
    static constexpr int kSortingOrder = 1000;

    ServiceHub* hub = nullptr;       // taken from ServiceHub::Current() unless set
    CrossPromotion* promo = nullptr; // the bridge's button, not owned

    // The widgets, built in Awake (their objects belong to the canvas object).
    platform::Canvas* canvas = nullptr;
    platform::GameObject* advertRoot = nullptr;
    platform::Text* advertTitle = nullptr;
    platform::Text* advertHeadline = nullptr;
    platform::Text* advertStatus = nullptr;
    platform::Button* advertClose = nullptr;
    platform::Button* advertBody = nullptr;
    platform::GameObject* consentRoot = nullptr;
    platform::Text* consentTitle = nullptr;
    platform::Button* consentAgree = nullptr;
    platform::Button* consentDecline = nullptr;
    platform::GameObject* bannerRoot = nullptr;
    platform::Button* promoButton = nullptr;

    void Awake() override;
    /// After the game's own steps, so the frame draws the services' latest state.
    void LateUpdate() override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void BuildAdvert();
    void BuildConsent();
    void BuildBannerAndPromotion();
    void SyncPromotion(float width, float height);
};
