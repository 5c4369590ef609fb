// The game's side of analytics, remote settings, app-open adverts, privacy consent, rating
// and cross-promotion. Lives for the whole run; reached through VelkoBridge::instance.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Time.h"
#include "platform/services/Services.h"
#include "services/ServiceHub.h"

#include <memory>
#include <string>

class CrossPromotion;

class VelkoBridge : public platform::Behaviour<VelkoBridge> {
  public:
    static inline VelkoBridge* instance = nullptr;

    std::string url;
    float lastTimeShowAd = 0;
    bool isHaveGDPR = false;
    platform::Analytics* analytics = nullptr;
    CrossPromotion* promo = nullptr;
    platform::Consent* gdpr = nullptr;
    std::string appopenID;
    bool isAppOpenAdsShowOnStartUp = false;
    bool isCanShowAOAWhenBackToGame = true;
    platform::WallClock::TimePoint _expireTime{};
    std::shared_ptr<platform::AppOpenAd> appOpenAd;
    platform::WallClock::TimePoint _timeStartPause = platform::WallClock::Now();

    // Handles taken from the ServiceHub when the bridge is created (when not set before).
    platform::RemoteSettings* remoteSettings = nullptr;
    platform::AppOpenAdService* appOpenService = nullptr;
    ServiceHub* hub = nullptr;

    // --- Settings-store properties ---
    float TimeShowAds() const;
    void SetTimeShowAds(float value);
    float SettingCheckSpam() const;
    void SetSettingCheckSpam(float value);
    float TimeShowAOA() const;
    void SetTimeShowAOA(float value);
    float InterAdsEndgame() const;
    void SetInterAdsEndgame(float value);
    float InterAdsPause() const;
    void SetInterAdsPause(float value);
    float InterAdsShop() const;
    void SetInterAdsShop(float value);
    float InterAdsPlayGame() const;
    void SetInterAdsPlayGame(float value);
    float InterAdscCraftOpen() const;
    void SetInterAdscCraftOpen(float value);
    CrossPromotion* Crosspromotion() const { return promo; }

    // --- Operations ---
    void LogEvent(std::string_view name);
    void LogAdsSpam();
    std::string GetConfig(std::string_view key) const;
    void RateGame();
    void ShareGame() {}
    void SetCrosspromotionPosition(int corner);
    void ShowPromotion();
    void HidePromotion();
    void InitAds();
    void LoadAppOpenAd();
    void RegisterEventHandlers(const std::shared_ptr<platform::AppOpenAd>& ad);
    void ShowAppOpenAd();
    void ShowAdsOnStartUp();
    void ShowAdIfReady();
    bool IsAdAvailable() const;

    /// Applies the fetched remote settings once; called on the main loop after a successful fetch.
    void ApplyRemoteSettings();

    // --- Lifecycle ---
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void ListReferences(platform::ReferenceList& refs) const override;
    void OnDestroy() override;

  private:
    float ReadFloat(std::string_view key, float absent) const;
    void WriteFloat(std::string_view key, float value);
    void StartAnalytics();
    void StartConsentFlow();
    void OnAppOpenLoaded(std::shared_ptr<platform::AppOpenAd> ad, std::optional<platform::AdError> error);
    /// The remote value of `key` if present and inside its configured range.
    std::optional<int64_t> CheckedRemoteInt(std::string_view key, std::optional<int64_t> value) const;

    LifeToken life_;
};
