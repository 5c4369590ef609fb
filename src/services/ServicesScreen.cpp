/*
 * Builds the widgets once, hidden, under a canvas that survives scene changes, then copies the
 * services' state onto them in each LateUpdate. The buttons only report to the hub or to the
 * promotion; what is visible changes when a later LateUpdate reads the new state. Advert, consent
 * form and banner follow the hub, while the promotion button follows the CrossPromotion object.
 * Without a hub the update returns at once and everything stays hidden.
 */
#include "services/ServicesScreen.h"

#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "services/AdvertOverlay.h"
#include "services/CrossPromotion.h"
#include "services/ServiceHub.h"

using platform::UiFactory;
using platform::vec2;
using platform::vec4;

namespace {

using Look = UiFactory::Look;
constexpr float kPromotionEdge = 10; // window pixels

const platform::Theme& Th() { return platform::Theme::Current(); }

// Callers use the result without a test, so the component's object must have a RectTransform.
platform::RectTransform* RectOf(platform::Component* c) {
    return c->gameObject()->GetComponent<platform::RectTransform>();
}

// Called every frame with a state that seldom changes, so SetActive is reached only when the
// object's own flag differs.
void SetActive(platform::GameObject* object, bool active) {
    if (object->activeSelf() != active) object->SetActive(active);
}

} // namespace

// A hub assigned beforehand is kept. The canvas has to exist before the Build methods, which
// parent their widgets to it; marking its object to survive scene loads therefore covers all of
// them.
void ServicesScreen::Awake() {
    if (!hub) hub = ServiceHub::Current();
    canvas = UiFactory::CreateCanvas(*scene(), "Services Canvas", {1920, 1080}, kSortingOrder);
    scene()->DontDestroyOnLoad(canvas->gameObject());
    BuildBannerAndPromotion();
    BuildAdvert();
    BuildConsent();
}

// The texts start empty because LateUpdate fills them in the same pass that first shows the
// advert.
void ServicesScreen::BuildAdvert() {
    auto* blocker = UiFactory::CreateInputBlocker(canvas->transform(), "Advert Screen");
    blocker->color = Th().shade;
    // Root of the whole advert: switching this one object shows or hides the panel, the texts and
    // the close button together.
    advertRoot = blocker->gameObject();
    // The panel itself is a button: tapping the advert is a click on it.
    advertBody = UiFactory::CreateButton(&advertRoot->transform, "Advert", "", vec2(0.0f), vec2(100.0f));
    RectOf(advertBody)->Stretch(60);
    UiFactory::Style(advertBody, Look::Panel);
    // The hub is read when the tap happens, not when the handler is added, so a hub set or cleared
    // later is respected.
    advertBody->onClick += [this] {
        if (hub) hub->adverts().Click();
    };
    auto* panel = advertBody->transform();
    advertTitle = UiFactory::CreateText(panel, "Title", "", Th().headingSize, vec2(0.0f), vec2(1200, 70));
    advertTitle->color = Th().textMuted;
    // Anchor and pivot are both the top centre and y grows upwards, so -30 puts the title's top
    // edge 30 units below the panel's top. The status line mirrors this with +40 from the bottom.
    RectOf(advertTitle)->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, -30}, {1200, 70});
    advertHeadline = UiFactory::CreateText(panel, "Headline", "", 72, vec2(0.0f), vec2(1500, 420));
    advertHeadline->bold = true;
    advertHeadline->wrap = true;
    advertHeadline->color = Th().accent;
    advertStatus = UiFactory::CreateText(panel, "Status", "", Th().headingSize, vec2(0.0f), vec2(1200, 70));
    RectOf(advertStatus)->Place({0.5f, 0.0f}, {0.5f, 0.0f}, {0, 40}, {1200, 70});
    // A child of the body, which is a button itself: this one reports Close to the service, the
    // body reports Click. The offset of -20, -20 moves it inwards from the top right corner.
    advertClose = UiFactory::CreateButton(panel, "Close", "X", vec2(0.0f), vec2(110, 110));
    RectOf(advertClose)->Place({1.0f, 1.0f}, {1.0f, 1.0f}, {-20, -20}, {110, 110});
    advertClose->onClick += [this] {
        if (hub) hub->adverts().Close();
    };
    advertRoot->SetActive(false);
}

void ServicesScreen::BuildConsent() {
    auto* blocker = UiFactory::CreateInputBlocker(canvas->transform(), "Consent Form");
    blocker->color = Th().shade;
    consentRoot = blocker->gameObject();
    auto* panel = UiFactory::CreateBox(&consentRoot->transform, "Panel", vec2(0.0f), vec2(1300, 760), Look::Panel);
    consentTitle = UiFactory::CreateText(panel->transform(), "Title", "", Th().titleSize, vec2(0.0f), vec2(1200, 90));
    consentTitle->bold = true;
    consentTitle->color = Th().accent;
    RectOf(consentTitle)->Place({0.5f, 1.0f}, {0.5f, 1.0f}, {0, -40}, {1200, 90});
    // The body text is taken once from a view built as visible. LateUpdate refreshes only the
    // title, so wording that changes with the form's state would need to be copied there too.
    const auto view = AdvertOverlay::BuildConsent({true, false, 0}, 1920, 1080);
    auto* text =
        UiFactory::CreateText(panel->transform(), "Text", view.text, Th().bodySize, vec2(0, 40), vec2(1150, 360));
    text->wrap = true;
    // With centres at -300 and 300 and a width of 480, the two buttons leave a gap of 120 units
    // between them.
    consentAgree =
        UiFactory::CreateButton(panel->transform(), "Agree", "Agree", vec2(-300, -270), vec2(480, 120));
    consentDecline =
        UiFactory::CreateButton(panel->transform(), "Decline", "Decline", vec2(300, -270), vec2(480, 120));
    UiFactory::Style(consentAgree, Look::Success);
    UiFactory::Style(consentDecline, Look::Secondary);
    // Only passes the answer on; the form disappears once the consent service stops reporting it
    // as visible.
    consentAgree->onClick += [this] {
        if (hub) hub->consentForms().Answer(true);
    };
    consentDecline->onClick += [this] {
        if (hub) hub->consentForms().Answer(false);
    };
    consentRoot->SetActive(false);
}

void ServicesScreen::BuildBannerAndPromotion() {
    auto* banner = UiFactory::CreateImage(canvas->transform(), "Banner", vec2(0.0f), vec2(100.0f), "",
                                          vec4(0.95f, 0.95f, 0.9f, 1.0f));
    banner->SetPicture(0u); // edge to edge: square corners
    banner->type = platform::UiImage::Type::Simple;
    auto* rt = RectOf(banner);
    // The anchors span the full width, so a sizeDelta of 0 in x means exactly as wide as the
    // canvas. With the pivot on the bottom edge, the 90 units of height grow upwards from the
    // screen's lower border.
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 0.0f};
    rt->pivot = {0.5f, 0.0f};
    rt->sizeDelta = {0.0f, 90.0f};
    rt->SetAnchoredPosition(vec2(0.0f));
    auto* label =
        UiFactory::CreateText(banner->transform(), "Text", "Advert - Cube Slayer: new bosses every week", 36,
                              vec2(0.0f), vec2(100.0f));
    label->color = vec4(0.1f, 0.1f, 0.1f, 1.0f);
    // Zero alpha switches off the shadow behind the dark label.
    label->shadowColor.w = 0;
    RectOf(label)->Stretch();
    bannerRoot = banner->gameObject();
    bannerRoot->SetActive(false);

    // Position and size are provisional; SyncPromotion sets them whenever the button is shown.
    promoButton =
        UiFactory::CreateButton(canvas->transform(), "Cross Promotion", "", vec2(0.0f), vec2(100.0f));
    promoButton->onClick += [this] {
        // The bridge assigns promo only after this component has been added, so it can still be
        // null here.
        if (promo) promo->Click();
    };
    promoButton->gameObject()->SetActive(false);
}

// While the button is hidden only its active flag is kept up to date; picture, colour and
// placement are brought up to date again when it shows.
void ServicesScreen::SyncPromotion(float width, float height) {
    // The fight screen's corners hold its controls (the move pad, wallet and health, pause,
    // heal and shield): the promotion waits for the menus.
    const bool fighting = Data::ins && Data::ins->ingame;
    const bool shown = promo && promo->IsShown() && !fighting;
    SetActive(promoButton->gameObject(), shown);
    if (!shown) return;
    auto* image = promoButton->gameObject()->GetComponent<platform::UiImage>();
    // Comparing the ids avoids setting the same picture again every frame.
    if (image->picture != promo->imageId) {
        image->SetPicture(promo->imageId);
        image->type = platform::UiImage::Type::Simple; // the promoted game's own picture, whole
    }
    image->color = vec4(1.0f);
    // The button's size and margin are window pixels; the canvas works in reference units.
    const float scale =
        std::max(canvas->ScaleFactor(static_cast<int>(width), static_cast<int>(height)), 1e-6f);
    // At a scale of 0.5, a size of 192 pixels becomes 384 canvas units and the margin of 10
    // becomes 20. The lower bound on the scale keeps these divisions away from zero.
    const float side = promo->size / scale, edge = kPromotionEdge / scale;
    // Corner 0 is top left, 1 bottom left, 2 top right, and any other value bottom right.
    const bool left = promo->corner == 0 || promo->corner == 1;
    const bool top = promo->corner == 0 || promo->corner == 2;
    const vec2 anchor{left ? 0.0f : 1.0f, top ? 1.0f : 0.0f};
    // The corner serves as both anchor and pivot, so the button grows inwards from it. The signs
    // push the margin the same way: corner 1 gives +edge, +edge.
    RectOf(promoButton)->Place(anchor, anchor, {left ? edge : -edge, top ? -edge : edge}, {side, side});
}

void ServicesScreen::LateUpdate() {
    if (!hub) return;
    const vec2 screen = platform::Canvas::screenSize();
    // A canvas size that is not yet known leaves the hub's last size in place, so the layout below
    // still has usable numbers.
    if (screen.x > 0 && screen.y > 0) {
        hub->screenWidth = static_cast<int>(screen.x);
        hub->screenHeight = static_cast<int>(screen.y);
    }
    const float w = static_cast<float>(hub->screenWidth), h = static_cast<float>(hub->screenHeight);

    const auto advert = AdvertOverlay::BuildAdvert(hub->adverts().screen(), w, h);
    SetActive(advertRoot, advert.visible);
    if (advert.visible) {
        advertTitle->text = advert.title;
        advertHeadline->text = advert.headline;
        advertStatus->text = advert.status;
        // The button is switched and recoloured together, so it looks disabled for as long as the
        // advert may not be closed.
        advertClose->interactable = advert.closeEnabled;
        advertClose->gameObject()->GetComponent<platform::UiImage>()->color =
            advert.closeEnabled ? Th().danger : Th().secondary;
    }
    const auto consent = AdvertOverlay::BuildConsent(hub->consentForms().screen(), w, h);
    SetActive(consentRoot, consent.visible);
    if (consent.visible) consentTitle->text = consent.title;
    // The banner gives way to a full-screen advert but not to the consent form.
    SetActive(bannerRoot, hub->mediation().BannerVisible() && !advert.visible);
    SyncPromotion(w, h);
}

// The hub is not listed, and the code here copes without one. The widget pointers are null until
// Awake has run.
void ServicesScreen::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("promo", promo);
    refs.Need("canvas", canvas);
    refs.Need("advertRoot", advertRoot);
    refs.Need("advertTitle", advertTitle);
    refs.Need("advertHeadline", advertHeadline);
    refs.Need("advertStatus", advertStatus);
    refs.Need("advertClose", advertClose);
    refs.Need("advertBody", advertBody);
    refs.Need("consentRoot", consentRoot);
    refs.Need("consentTitle", consentTitle);
    refs.Need("consentAgree", consentAgree);
    refs.Need("consentDecline", consentDecline);
    refs.Need("bannerRoot", bannerRoot);
    refs.Need("promoButton", promoButton);
}
