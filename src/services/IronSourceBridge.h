// The game's side of the advert mediation: paced interstitials, rewarded adverts with their
// completion callbacks, the banner. Lives for the whole run; reached through
// IronSourceBridge::instance.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/services/Services.h"
#include "services/ServiceHub.h"

#include <deque>

class IronSourceBridge : public platform::Behaviour<IronSourceBridge> {
  public:
    static inline IronSourceBridge* instance = nullptr;

    platform::AdMediation* iron = nullptr;
    /// Game-clock time of the last interstitial shown; 0 at start.
    float lastTimeShowAd = 0;

    /// Taken from ServiceHub::Current() when the bridge is created, unless set before.
    ServiceHub* hub = nullptr;

    /// Least game-clock seconds between two interstitials ("Iron_TimeShowAds", default 45).
    float TimeShowAds() const;
    void SetTimeShowAds(float value);

    /// A paced interstitial; true when one was shown. `onClose` runs on the main loop in a frame
    /// after the advert closed (or failed to open).
    bool ShowInterAdsIron(platform::Callbacks onClose = {});
    /// A rewarded advert; true when one was ready and shown. `onCompleted` runs on the main loop
    /// in a frame after the shown advert closed; `onFailed` when it failed to open. When none
    /// was ready neither runs.
    bool ShowRewarAdsIron(platform::Callbacks onCompleted, platform::Callbacks onFailed);
    void ShowBanner();
    void HiddenBanner();
    void ShowInterTest();
    void ShowRewardTest();

    void Awake() override;
    void ListReferences(platform::ReferenceList& refs) const override;
    void OnDestroy() override;

  private:
    void Subscribe();
    void Finish(std::deque<platform::Callbacks>& waiting);

    // Callbacks of adverts on screen or closed but not yet reported, oldest first: the service
    // reports closes in the order the adverts were shown.
    std::deque<platform::Callbacks> interstitialClose_;
    std::deque<platform::Callbacks> rewardedComplete_;
    std::deque<platform::Callbacks> rewardedFail_;
    LifeToken life_;
};
