/*
 * Shows interstitials, rewarded adverts and the banner through the mediation service and runs the
 * callers' callbacks when an advert ends. Awake registers one instance and subscribes to the
 * service's events. A successful show call queues its callbacks; the matching event later posts a
 * task that takes the oldest entry and runs it.
 */
#include "services/IronSourceBridge.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "services/VelkoBridge.h"

float IronSourceBridge::TimeShowAds() const {
    return hub ? hub->store().GetFloat("Iron_TimeShowAds", 45) : 45;
}

void IronSourceBridge::SetTimeShowAds(float value) {
    if (hub) hub->store().SetFloat("Iron_TimeShowAds", value);
}

void IronSourceBridge::Awake() {
    if (!hub) hub = ServiceHub::Current();
    if (!iron && hub) iron = &hub->mediation();
    // A second bridge removes its object and returns before subscribing, so it sets up no event
    // handlers of its own.
    if (instance) {
        scene()->Destroy(gameObject());
        return;
    }
    instance = this;
    scene()->DontDestroyOnLoad(gameObject());
    Subscribe();
}

void IronSourceBridge::OnDestroy() {
    // A duplicate that is being removed must not clear the registered instance.
    if (instance == this) instance = nullptr;
}

void IronSourceBridge::Finish(std::deque<platform::Callbacks>& waiting) {
    if (waiting.empty()) return;
    // The entry leaves the queue before it runs, so a callback that shows another advert finds the
    // queue already up to date.
    platform::Callbacks callbacks = std::move(waiting.front());
    waiting.pop_front();
    platform::InvokeAll(callbacks);
}

void IronSourceBridge::Subscribe() {
    if (!iron || !hub) return;
    auto onMain = hub->PosterFor(life_, gameObject());
    platform::AdMediationEvents events;
    events.interstitialClosed = [this, onMain] { onMain([this] { Finish(interstitialClose_); }); };
    events.interstitialShowFailed = [this, onMain](platform::AdError) {
        onMain([this] { Finish(interstitialClose_); });
    };
    // A shown rewarded advert that closes counts as earned: the service only lets it close once
    // it was watched to the end.
    events.rewardedClosed = [this, onMain] {
        onMain([this] {
            // Each shown rewarded advert adds an entry to both queues. Dropping the unused one
            // keeps the two fronts paired with the same advert.
            if (!rewardedFail_.empty()) rewardedFail_.pop_front();
            Finish(rewardedComplete_);
        });
    };
    events.rewardedShowFailed = [this, onMain](platform::AdError) {
        onMain([this] {
            if (!rewardedComplete_.empty()) rewardedComplete_.pop_front();
            Finish(rewardedFail_);
        });
    };
    iron->Init(std::move(events));
}

bool IronSourceBridge::ShowInterAdsIron(platform::Callbacks onClose) {
    const float now = static_cast<float>(platform::Time::time);
    // After an interstitial at 100 seconds, the default pacing refuses another until 145. As the
    // last time starts at 0, the first one also waits until the clock reaches 45.
    if (now - lastTimeShowAd < TimeShowAds()) return false;
    if (!iron) return false;
    // With nothing ready, the call asks for a load and gives up without queuing onClose; a later
    // call can show the advert.
    if (!iron->IsInterstitialReady()) {
        iron->LoadInterstitial();
        return false;
    }
    if (!iron->ShowInterstitial()) return false;
    interstitialClose_.push_back(std::move(onClose));
    if (VelkoBridge::instance) VelkoBridge::instance->isCanShowAOAWhenBackToGame = false;
    lastTimeShowAd = static_cast<float>(platform::Time::time);
    return true;
}

bool IronSourceBridge::ShowRewarAdsIron(platform::Callbacks onCompleted, platform::Callbacks onFailed) {
    if (!iron) return false;
    if (!iron->IsRewardedReady()) {
        iron->LoadRewarded();
        return false;
    }
    if (VelkoBridge::instance) VelkoBridge::instance->isCanShowAOAWhenBackToGame = false;
    if (!iron->ShowRewarded()) return false;
    rewardedComplete_.push_back(std::move(onCompleted));
    rewardedFail_.push_back(std::move(onFailed));
    return true;
}

void IronSourceBridge::ShowBanner() {
    if (iron) iron->ShowBanner();
}

void IronSourceBridge::HiddenBanner() {
    if (iron) iron->HideBanner();
}

void IronSourceBridge::ShowInterTest() {
    ShowInterAdsIron();
}

void IronSourceBridge::ShowRewardTest() {
    ShowRewarAdsIron({}, {});
}

void IronSourceBridge::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("iron", iron);
    refs.Need("hub", hub);
}
