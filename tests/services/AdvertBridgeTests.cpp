// Interstitial pacing, rewarded placements, the banner and registration of the bridges.
#include "ServicesTestSupport.h"
#include "services/CheckAOA.h"
#include "services/HiddenBanner.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

/// Shows an interstitial at game-clock time `at` and lets it close; leaves a new one loaded.
void ShowAndCloseInterstitial(ServicesWorld& w, double at) {
    platform::Time::time = at;
    ASSERT_TRUE(IronSourceBridge::instance->ShowInterAdsIron());
    ASSERT_TRUE(w.hub->adverts().screen().visible);
    w.hub->adverts().Tick(1); // a headless show closes itself
    ASSERT_FALSE(w.hub->adverts().screen().visible);
    w.hub->mediation().LoadInterstitial();
    w.Deliver();
    ASSERT_TRUE(w.hub->mediation().IsInterstitialReady());
}

} // namespace

TEST(InterstitialPacing, GameClockSecondsSinceTheLastShownAdvert) {
    struct Case {
        double secondsAfter;
        bool shown;
    } cases[] = {{44, false}, {45, true}, {120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAfter);
        ServicesWorld w;
        w.CreateBridges();
        w.Pump();
        ShowAndCloseInterstitial(w, 100);
        EXPECT_FLOAT_EQ(IronSourceBridge::instance->lastTimeShowAd, 100);

        platform::Time::time = 100 + c.secondsAfter;
        EXPECT_EQ(IronSourceBridge::instance->ShowInterAdsIron(), c.shown);
        EXPECT_FLOAT_EQ(IronSourceBridge::instance->lastTimeShowAd, c.shown ? 100 + c.secondsAfter : 100);
        // A paced-out request does not even reach the service: the loaded advert is still there.
        EXPECT_EQ(w.hub->mediation().IsInterstitialReady(), !c.shown);
    }
}

TEST(InterstitialPacing, NothingInTheFirst45SecondsAndRemoteValueChangesThePace) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    platform::Time::time = 44.9;
    EXPECT_FALSE(IronSourceBridge::instance->ShowInterAdsIron());
    IronSourceBridge::instance->SetTimeShowAds(10);
    EXPECT_FLOAT_EQ(w.store.GetFloat("Iron_TimeShowAds", 0), 10);
    platform::Time::time = 10;
    EXPECT_TRUE(IronSourceBridge::instance->ShowInterAdsIron());
}

TEST(InterstitialPacing, NoAdvertLoadedLeavesTheClockAndAsksForOne) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    ShowAndCloseInterstitial(w, 100);
    // Use up the one loaded after the close, so none is ready at 150.
    platform::Time::time = 146;
    ASSERT_TRUE(IronSourceBridge::instance->ShowInterAdsIron());
    w.hub->adverts().Tick(1);
    ASSERT_FALSE(w.hub->mediation().IsInterstitialReady());

    platform::Time::time = 200;
    EXPECT_FALSE(IronSourceBridge::instance->ShowInterAdsIron());
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->lastTimeShowAd, 146);
    w.Deliver(); // the request started a load
    platform::Time::time = 200.5;
    EXPECT_TRUE(IronSourceBridge::instance->ShowInterAdsIron());
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->lastTimeShowAd, 200.5f);
}

TEST(InterstitialPacing, CloseCallbackRunsAfterTheCloseEvenWhenAnotherShowFollowsAtOnce) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    IronSourceBridge::instance->SetTimeShowAds(0);
    std::vector<int> closed;
    platform::Time::time = 50;
    ASSERT_TRUE(IronSourceBridge::instance->ShowInterAdsIron({[&] { closed.push_back(1); }}));
    w.hub->adverts().Tick(1);
    w.hub->mediation().LoadInterstitial();
    w.hub->WaitForServices();
    // The first close is still on its way to the main loop when the second advert shows.
    ASSERT_TRUE(IronSourceBridge::instance->ShowInterAdsIron({[&] { closed.push_back(2); }}));
    w.Deliver();
    EXPECT_EQ(closed, std::vector<int>{1});
    w.hub->adverts().Tick(1);
    w.Deliver();
    EXPECT_EQ(closed, (std::vector<int>{1, 2}));
}

TEST(RewardedAdvert, ButtonWithoutAnAdvertLogsItsEventAndGrantsNothing) {
    auto settings = InstantServices();
    settings.adverts.enabled = false; // --ads off
    ServicesWorld w(settings);
    w.CreateBridges();
    w.Pump();
    int granted = 0, failed = 0;
    // What every rewarded button does: ask, then log whether or not an advert was ready.
    const bool shown =
        IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {[&] { ++failed; }});
    VelkoBridge::instance->LogEvent("watch_ad_to_spin_at_home");
    EXPECT_FALSE(shown);
    w.Pump();
    for (int i = 0; i < 30; ++i)
        w.Frame();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_FALSE(w.hub->adverts().screen().visible);
    EXPECT_EQ(w.CountEvents("watch_ad_to_spin_at_home"), 1);
}

TEST(RewardedAdvert, CompletionRunsOnceInAFrameAfterTheClose) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    int granted = 0;
    ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {}));
    EXPECT_FALSE(VelkoBridge::instance->isCanShowAOAWhenBackToGame);
    EXPECT_EQ(w.hub->adverts().screen().kind, platform::AdKind::Rewarded);
    int frames = 0;
    while (w.hub->adverts().screen().visible && frames < 100) {
        w.Frame();
        ++frames;
    }
    ASSERT_LT(frames, 100);
    w.hub->WaitForServices();
    EXPECT_EQ(granted, 0); // the close is queued for the main loop, not run from the service
    // The service reports the close from its thread, during the close's frame or just after
    // it, so the completion runs one or two frames later.
    w.Frame();
    w.Frame();
    EXPECT_EQ(granted, 1);
    w.Pump();
    EXPECT_EQ(granted, 1);
    // The service loaded the next rewarded advert by itself.
    EXPECT_TRUE(w.hub->mediation().IsRewardedReady());
}

TEST(RewardedAdvert, FailureToOpenRunsOnlyTheFailureCallbacks) {
    auto settings = InstantServices();
    settings.adverts.showFailRate = 1;
    ServicesWorld w(settings);
    w.CreateBridges();
    w.Pump();
    int granted = 0, failed = 0;
    EXPECT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {[&] { ++failed; }}));
    w.Pump();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 1);
}

TEST(BridgeRegistration, ADuplicateDestroysItselfAndTheFirstStays) {
    ServicesWorld w;
    platform::LogCapture log;
    w.CreateBridges();
    auto* velko = VelkoBridge::instance;
    auto* iron = IronSourceBridge::instance;
    w.CreateBridges(" copy");
    EXPECT_EQ(VelkoBridge::instance, velko);
    EXPECT_EQ(IronSourceBridge::instance, iron);
    EXPECT_TRUE(w.scene->Find("VelkoBridge copy") == nullptr); // inactive at once
    w.Pump();
    for (const auto& root : w.scene->roots())
        EXPECT_EQ(root->name.find("copy"), std::string::npos);
    EXPECT_NE(w.scene->Find("VelkoBridge"), nullptr);
    // The duplicate started its advert initialisation too, but it was gone before the answer.
    EXPECT_EQ(log.Count("Loading the app open ad."), 1);

    // The registered bridges survive a scene load.
    w.scene->RegisterScene("Game", [](platform::Scene&) {});
    w.scene->LoadScene("Game");
    w.Frame();
    EXPECT_NE(w.scene->Find("VelkoBridge"), nullptr);
    EXPECT_NE(w.scene->Find("IronSourceBridge"), nullptr);
    EXPECT_EQ(VelkoBridge::instance, velko);
}

TEST(Banner, HiddenBannerHidesItsBackdropAndTheBannerFollowsTheBridge) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    EXPECT_FALSE(w.hub->mediation().BannerVisible()); // loaded, but no screen asked for it
    IronSourceBridge::instance->ShowBanner();
    EXPECT_TRUE(w.hub->mediation().BannerVisible());
    IronSourceBridge::instance->HiddenBanner();
    EXPECT_FALSE(w.hub->mediation().BannerVisible());

    auto* holder = w.scene->CreateInactive("Banner holder");
    auto* bg = w.scene->CreateObject("bg", &holder->transform);
    holder->AddComponent<HiddenBanner>()->bg = bg;
    holder->AddComponent<CheckAOA>();
    EXPECT_TRUE(bg->activeSelf());
    holder->SetActive(true);
    EXPECT_FALSE(bg->activeSelf());
}

TEST(SpamEvent, LogAdsSpamFollowsSettingCheckSpam) {
    struct Case {
        float setting;
        const char* event; // nullptr: nothing logged
    } cases[] = {{0, "inter_completed_no_spam_ads"}, {1, "inter_completed_yes_spam_ads"}, {2, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        ServicesWorld w;
        w.CreateBridges();
        w.Pump();
        VelkoBridge::instance->SetSettingCheckSpam(c.setting);
        const size_t before = w.AnalyticsLines().size();
        VelkoBridge::instance->LogAdsSpam();
        auto lines = w.AnalyticsLines();
        ASSERT_EQ(lines.size(), before + (c.event ? 1 : 0));
        if (c.event) {
            EXPECT_EQ(lines.back()["event"], c.event);
        }
    }
}

TEST(RateGame, OpensTheStorePageWithTheLinkOpener) {
    ServicesWorld w;
    w.CreateBridges();
    VelkoBridge::instance->RateGame();
    ASSERT_EQ(w.launched.size(), 1u);
    EXPECT_EQ(w.launched[0], (std::vector<std::string>{"xdg-open", "https://cubeslayer.example.org/rate"}));
    VelkoBridge::instance->url = "javascript:alert(1)";
    platform::LogCapture log;
    VelkoBridge::instance->RateGame();
    EXPECT_EQ(w.launched.size(), 1u);
    EXPECT_EQ(log.CountErrors(), 1);
}

TEST(GameClock, StandsStillWhileAnAdvertCoversTheGame) {
    struct Case {
        float before;     // timeScale when the advert opens
        float setDuring;  // < 0: nobody touches it while the advert is up
        float afterClose; // expected once it closed
    } cases[] = {{1, -1, 1}, {0.5f, -1, 0.5f}, {1, 0.25f, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ServicesWorld w;
        w.CreateBridges();
        w.Pump();
        platform::Time::timeScale = c.before;
        ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({}, {}));
        w.Frame();
        EXPECT_EQ(platform::Time::timeScale, 0);
        const double gameTime = platform::Time::time;
        w.Frame();
        EXPECT_EQ(platform::Time::time, gameTime);
        if (c.setDuring >= 0) platform::Time::timeScale = c.setDuring;
        for (int i = 0; i < 60 && w.hub->adverts().screen().visible; ++i)
            w.Frame();
        ASSERT_FALSE(w.hub->adverts().screen().visible);
        w.Frame();
        EXPECT_EQ(platform::Time::timeScale, c.afterClose);
        platform::Time::timeScale = 1;
    }
}
