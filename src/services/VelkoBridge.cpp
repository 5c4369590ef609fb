/*
 * Connects the game to analytics, remote settings, consent, app-open adverts and the
 * cross-promotion button. Awake takes the missing handles from the hub, keeps the first bridge
 * across scenes and starts analytics and adverts; Start begins the consent flow. Service answers
 * are posted to the main loop and dropped if the bridge is gone by then. Remote values pass a
 * range check before they reach the settings store, which the getters read. An app-open advert is
 * loaded, given its handlers and shown, and closing it or failing to show it loads the next.
 */
#include "services/VelkoBridge.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "services/CrossPromotion.h"
#include "services/IronSourceBridge.h"
#include "services/ServicesScreen.h"

#include <charconv>

using platform::Log;

namespace {
// Counted from the moment the loaded advert reaches the main loop; IsAdAvailable compares against
// it.
constexpr auto kAppOpenLifetime = std::chrono::hours(4);
constexpr float kPromotionSizeOfScreenWidth = 0.15f;
} // namespace

// --- Settings-store properties ---

float VelkoBridge::ReadFloat(std::string_view key, float absent) const {
    // Without a hub the getters answer their defaults and the setters drop the value, so a value
    // that was set is not read back.
    return hub ? hub->store().GetFloat(key, absent) : absent;
}
void VelkoBridge::WriteFloat(std::string_view key, float value) {
    if (hub) hub->store().SetFloat(key, value);
}

// Gives 45 until something stores the key; ApplyRemoteSettings does so from game_time_show_ad.
float VelkoBridge::TimeShowAds() const {
    return ReadFloat("TimeShowAds", 45);
}
void VelkoBridge::SetTimeShowAds(float value) {
    WriteFloat("TimeShowAds", value);
}
// The default of 2 is neither of the values LogAdsSpam reports, so nothing is logged until 0 or 1
// is stored.
float VelkoBridge::SettingCheckSpam() const {
    return ReadFloat("SettingCheckSpam", 2);
}
void VelkoBridge::SetSettingCheckSpam(float value) {
    WriteFloat("SettingCheckSpam", value);
}
// Seconds the app must have been away before a return may show an advert; see OnApplicationPause.
float VelkoBridge::TimeShowAOA() const {
    return ReadFloat("TimeShowAOA", 10);
}
void VelkoBridge::SetTimeShowAOA(float value) {
    WriteFloat("TimeShowAOA", value);
}
// Like the four settings after it, reads as 1 until a value is stored.
float VelkoBridge::InterAdsEndgame() const {
    return ReadFloat("InterAdsEndgame", 1);
}
void VelkoBridge::SetInterAdsEndgame(float value) {
    WriteFloat("InterAdsEndgame", value);
}
float VelkoBridge::InterAdsPause() const {
    return ReadFloat("InterAdsPause", 1);
}
void VelkoBridge::SetInterAdsPause(float value) {
    WriteFloat("InterAdsPause", value);
}
float VelkoBridge::InterAdsShop() const {
    return ReadFloat("InterAdsShop", 1);
}
void VelkoBridge::SetInterAdsShop(float value) {
    WriteFloat("InterAdsShop", value);
}
float VelkoBridge::InterAdsPlayGame() const {
    return ReadFloat("InterAdsPlayGame", 1);
}
void VelkoBridge::SetInterAdsPlayGame(float value) {
    WriteFloat("InterAdsPlayGame", value);
}
// The key is spelled the same way in the getter and the setter. Changing one would separate them,
// and changing both would lose sight of values already stored.
float VelkoBridge::InterAdscCraftOpen() const {
    return ReadFloat("InterAdscCraftOpen", 1);
}
void VelkoBridge::SetInterAdscCraftOpen(float value) {
    WriteFloat("InterAdscCraftOpen", value);
}

// --- Lifecycle ---

void VelkoBridge::Awake() {
    // Only empty handles and texts are filled, so anything assigned before Awake wins over the
    // hub.
    if (!hub) hub = ServiceHub::Current();
    if (hub) {
        if (!analytics) analytics = &hub->analytics();
        if (!remoteSettings) remoteSettings = &hub->remoteSettings();
        if (!gdpr) gdpr = &hub->consent();
        if (!appOpenService) appOpenService = &hub->appOpenAds();
        if (url.empty()) url = hub->config().url;
        if (appopenID.empty()) appopenID = hub->config().appopenID;
    }
    if (!promo) promo = gameObject()->GetComponent<CrossPromotion>();
    if (!promo) {
        promo = gameObject()->AddComponent<CrossPromotion>();
        // Applies only to a CrossPromotion added here; one already on the object keeps its own
        // flag.
        if (hub) promo->allowDraw = hub->config().crossPromotionDrawAllowed;
    }

    // The first bridge becomes the instance and survives scene changes. A later one destroys its
    // own object, adding no second screen and starting no analytics.
    if (!instance) {
        instance = this;
        scene()->DontDestroyOnLoad(gameObject());
        if (hub) gameObject()->AddComponent<ServicesScreen>()->promo = promo;
        StartAnalytics();
    } else {
        scene()->Destroy(gameObject());
    }
    InitAds();
}

void VelkoBridge::Start() {
    if (auto* engine = platform::Engine::Get()) engine->targetFrameRate = 60;
    // Runs in Start because Awake has to fill in the consent handle first.
    StartConsentFlow();
    Log::Debug(fmt::format("Setting check ads{}", SettingCheckSpam()));
}

// Pausing only notes the time; the decision falls on the return. With the default of 10, an
// absence of exactly 10 seconds shows nothing and 10.5 seconds does, provided ShowAdIfReady or
// other code has set the flag.
void VelkoBridge::OnApplicationPause(bool paused) {
    if (paused) {
        _timeStartPause = platform::WallClock::Now();
        return;
    }
    const double away = std::chrono::duration<double>(platform::WallClock::Now() - _timeStartPause).count();
    if (away > TimeShowAOA() && isCanShowAOAWhenBackToGame) ShowAdIfReady();
}

void VelkoBridge::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the bridge that stays.
    if (instance == this) instance = nullptr;
    if (appOpenAd) appOpenAd->Destroy();
}

// --- Analytics and remote settings ---

void VelkoBridge::StartAnalytics() {
    // Three steps follow one another: availability, then the app_open event and the fetch, then
    // applying the values. The hub is needed for the poster that brings each answer back to the
    // main loop.
    if (!analytics || !hub) return;
    auto onMain = hub->PosterFor(life_, gameObject());
    analytics->CheckAvailability([this, onMain](bool available) {
        // Without analytics the remote settings are not fetched either.
        if (!available) return;
        onMain([this, onMain] {
            analytics->LogEvent("app_open");
            if (!remoteSettings) return;
            remoteSettings->FetchAndActivate(0, [this, onMain](bool ok) {
                // A failed fetch applies nothing, so the stored settings remain in force.
                if (ok) onMain([this] { ApplyRemoteSettings(); });
            });
        });
    });
}

void VelkoBridge::LogEvent(std::string_view name) {
    if (analytics) analytics->LogEvent(name);
}

// Values other than exactly 0 or 1 log nothing.
void VelkoBridge::LogAdsSpam() {
    const float check = SettingCheckSpam();
    if (check == 0)
        LogEvent("inter_completed_no_spam_ads");
    else if (check == 1)
        LogEvent("inter_completed_yes_spam_ads");
}

// A key that is not set and one set to empty text both give an empty string. CheckedRemoteInt asks
// GetString itself because it has to tell them apart.
std::string VelkoBridge::GetConfig(std::string_view key) const {
    if (!remoteSettings) return "";
    return remoteSettings->GetString(key).value_or("");
}

// The caller passes the value already parsed. A key that is not set is skipped silently, while
// text that is not a number or lies out of range writes an error; each of these returns nullopt,
// so the caller leaves its setting alone.
std::optional<int64_t> VelkoBridge::CheckedRemoteInt(std::string_view key,
                                                     std::optional<int64_t> value) const {
    if (!remoteSettings || !remoteSettings->GetString(key)) return std::nullopt; // not set remotely
    if (!value) {
        Log::Errorf("remote setting \"{}\": \"{}\" is not a whole number; the stored value stays", key,
                    GetConfig(key));
        return std::nullopt;
    }
    if (hub) {
        // Both ends are allowed: with limits of 10 and 60, 60 passes and 61 is refused. A key
        // without limits, or a bridge without a hub, accepts any whole number.
        auto it = hub->config().remoteLimits.find(key);
        if (it != hub->config().remoteLimits.end() &&
            (*value < it->second.first || *value > it->second.second)) {
            Log::Errorf("remote setting \"{}\": {} is outside {} to {}; the stored value stays", key, *value,
                        it->second.first, it->second.second);
            return std::nullopt;
        }
    }
    return value;
}

// The settings are handled one by one, so a refused value does not stop the others from being
// applied.
void VelkoBridge::ApplyRemoteSettings() {
    if (!remoteSettings) return;
    std::optional<int64_t> rateType;
    if (auto text = remoteSettings->GetString("game_rate_dialog")) {
        int64_t v = 0;
        auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
        // The whole text must be consumed: "5" is accepted, while "5x", " 5", "+5" and empty text
        // are not. A number too large for 64 bits fails through the error code.
        if (ec == std::errc() && end == text->data() + text->size()) rateType = v;
    }
    // The check runs before the hub test, so a bad value is reported even when there is no store
    // to write to.
    if (auto v = CheckedRemoteInt("game_rate_dialog", rateType); v && hub)
        hub->store().SetInt("RateType", static_cast<int>(*v));
    if (auto v = CheckedRemoteInt("game_time_show_ad", remoteSettings->GetInt64("game_time_show_ad"))) {
        SetTimeShowAds(static_cast<float>(*v));
        // The other bridge is told directly as well as through the store, if it exists at this
        // moment.
        if (IronSourceBridge::instance) IronSourceBridge::instance->SetTimeShowAds(static_cast<float>(*v));
    }
    // Called for its error line alone; a good value is not stored here.
    CheckedRemoteInt("spam_ads_time_check", remoteSettings->GetInt64("spam_ads_time_check"));
    if (auto v = CheckedRemoteInt("to_setting_spam_ads", remoteSettings->GetInt64("to_setting_spam_ads")))
        SetSettingCheckSpam(static_cast<float>(*v));
    CheckedRemoteInt("spam_ads_editor_time_check", remoteSettings->GetInt64("spam_ads_editor_time_check"));

    if (!promo) return;
    // A key that is not set leaves the link as it was, and the same goes for the picture below.
    if (auto link = remoteSettings->GetString("crosspromotion_url_game")) promo->link = *link;
    if (auto image = remoteSettings->GetString("image_url_game")) promo->imageLocation = *image;
    // Taken from the window width at this moment: 1280 pixels give a button of 192. A later resize
    // does not change it until the settings are applied again.
    promo->size = kPromotionSizeOfScreenWidth * static_cast<float>(hub ? hub->screenWidth : 0);
    // Corner 1 is the bottom left, as SyncPromotion reads it.
    SetCrosspromotionPosition(1);
    // Comes after the location has been updated, so the new picture is the one loaded, within the
    // configured byte limit.
    if (!promo->imageLocation.empty() && hub) promo->LoadImage(hub->config().crossPromotionImageMaxBytes);
}

// --- Rating and cross-promotion ---

void VelkoBridge::RateGame() {
    if (hub) hub->linkOpener().Open(url);
}

void VelkoBridge::SetCrosspromotionPosition(int corner) {
    if (promo) promo->corner = corner;
}

// Only gives permission. SyncPromotion still asks IsShown and keeps the button hidden during a
// fight.
void VelkoBridge::ShowPromotion() {
    if (promo) promo->allowDraw = true;
}

void VelkoBridge::HidePromotion() {
    if (promo) promo->allowDraw = false;
}

// --- Privacy consent ---

void VelkoBridge::StartConsentFlow() {
    // The update is requested first and the form is loaded only from its answer.
    if (!gdpr || !hub) return;
    auto onMain = hub->PosterFor(life_, gameObject());
    gdpr->RequestInfoUpdate(false, [this, onMain](std::optional<std::string> error) {
        onMain([this, error] {
            // Read before the error test, so the flag is refreshed even when the update failed;
            // only the form is skipped then.
            isHaveGDPR = gdpr->PrivacyOptionsRequired();
            if (error) return;
            gdpr->LoadAndShowFormIfRequired({});
        });
    });
}

// --- App-open adverts ---

void VelkoBridge::InitAds() {
    if (!appOpenService || !hub) return;
    auto onMain = hub->PosterFor(life_, gameObject());
    // The first load waits until the service reports that it is initialized.
    appOpenService->Initialize([this, onMain] { onMain([this] { LoadAppOpenAd(); }); });
}

void VelkoBridge::LoadAppOpenAd() {
    // The old advert is given up before the new one is requested, so between request and answer
    // there is none and ShowAppOpenAd reports it as not ready.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    Log::Debug("Loading the app open ad.");
    if (!appOpenService || !hub) return;
    auto onMain = hub->PosterFor(life_, gameObject());
    appOpenService->Load(appopenID, [this, onMain](std::shared_ptr<platform::AppOpenAd> ad,
                                                   std::optional<platform::AdError> error) {
        // The advert and the error are captured by value because they are used in a later frame,
        // after the service's own call has returned.
        onMain([this, ad, error] { OnAppOpenLoaded(ad, error); });
    });
}

void VelkoBridge::OnAppOpenLoaded(std::shared_ptr<platform::AppOpenAd> ad,
                                  std::optional<platform::AdError> error) {
    // A missing advert counts as a failure even without an error, in which case the message is
    // empty. No new load is started from here.
    if (!ad || error) {
        Log::Error("app open ad failed to load an ad with error : " +
                   (error ? error->message : std::string()));
        return;
    }
    Log::Debug("App open ad loaded with response : " + ad->ResponseInfo());
    _expireTime = platform::WallClock::Now() + kAppOpenLifetime;
    if (appOpenAd && appOpenAd != ad) appOpenAd->Destroy(); // two loads crossed: keep the newer
    appOpenAd = ad;
    RegisterEventHandlers(ad);
}

void VelkoBridge::RegisterEventHandlers(const std::shared_ptr<platform::AppOpenAd>& ad) {
    // The handlers need the hub's poster, so without a hub none are attached.
    if (!ad || !hub) return;
    // Every event arrives on the service's thread; each one is finished on the main loop.
    auto onMain = hub->PosterFor(life_, gameObject());
    // Copied now so that the handlers need not capture the advert, which would then hold a
    // reference to itself and never be released.
    const std::string network = ad->AdapterClassName();
    platform::AppOpenAdEvents events;
    events.paid = [this, onMain, network](platform::AdValue value) {
        onMain([this, value, network] {
            if (analytics)
                analytics->LogEvent("paid_ad_impression", {{"valuemicros", value.valueMicros},
                                                           {"currency", value.currencyCode},
                                                           {"precision", value.precision},
                                                           {"adunitid", appopenID},
                                                           {"network", network}});
            Log::Debug(fmt::format("Interstitial ad paid {0} {1}.", value.valueMicros, value.currencyCode));
        });
    };
    // This handler and the two after it use nothing of the bridge, but they still go through its
    // poster and so fall silent once it is gone.
    events.impressionRecorded = [onMain] {
        onMain([] { Log::Debug("App open ad recorded an impression."); });
    };
    events.clicked = [onMain] { onMain([] { Log::Debug("App open ad was clicked."); }); };
    events.fullScreenContentOpened = [onMain] {
        onMain([] { Log::Debug("App open ad full screen content opened."); });
    };
    events.fullScreenContentClosed = [this, onMain] {
        onMain([this] {
            // LoadAppOpenAd destroys the very advert that sent this event. Posting it means this
            // happens in a later frame, not inside the advert's own callback.
            LoadAppOpenAd();
            Log::Debug("App open ad full screen content closed.");
        });
    };
    events.fullScreenContentFailed = [this, onMain](platform::AdError error) {
        onMain([this, error] {
            // An advert that could not be shown is replaced in the same way as one that was
            // closed.
            LoadAppOpenAd();
            Log::Error("App open ad failed to open full screen content with error : " + error.message);
        });
    };
    ad->SetEvents(std::move(events));
}

void VelkoBridge::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->CanShowAd()) {
        Log::Debug("Showing app open ad.");
        appOpenAd->Show();
        // Remembers whether the latest attempt got as far as Show; ShowAdsOnStartUp decides by it.
        isAppOpenAdsShowOnStartUp = true;
    } else {
        Log::Error("App open ad is not ready yet.");
        isAppOpenAdsShowOnStartUp = false;
    }
}

// After an attempt that reached Show, the next call loads a fresh advert; after one that found
// nothing ready, it tries to show again.
void VelkoBridge::ShowAdsOnStartUp() {
    if (isAppOpenAdsShowOnStartUp)
        LoadAppOpenAd();
    else
        ShowAppOpenAd();
}

void VelkoBridge::ShowAdIfReady() {
    ShowAppOpenAd();
    // Set even when no advert was ready, so later returns to the game pass the flag test in
    // OnApplicationPause.
    isCanShowAOAWhenBackToGame = true;
}

// Adds the age limit to the advert's own test: one received at 10:00 counts as available until
// just before 14:00.
bool VelkoBridge::IsAdAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd() && platform::WallClock::Now() < _expireTime;
}

// The service handles come from the hub in Awake, so without a hub those not assigned beforehand
// are still null here.
void VelkoBridge::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("analytics", analytics);
    refs.Need("promo", promo);
    refs.Need("gdpr", gdpr);
    refs.Need("remoteSettings", remoteSettings);
    refs.Need("appOpenService", appOpenService);
    refs.Need("hub", hub);
}
