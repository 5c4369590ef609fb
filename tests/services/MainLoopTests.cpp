// Callbacks of the services arrive on their worker thread; the game sees them only on the main
// loop, at the start of a frame, never in the middle of another component's step.
#include "ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

/// Records its frame steps; on request closes the advert on screen during its Update and waits
/// there until the service has reported the close from its thread.
class CloseDuringUpdate : public platform::Behaviour<CloseDuringUpdate> {
  public:
    std::vector<std::string>* journal = nullptr;
    ServiceHub* hub = nullptr;
    bool closeNow = false;
    void Update() override {
        journal->push_back("update begin");
        if (closeNow) {
            closeNow = false;
            EXPECT_TRUE(hub->adverts().Close());
            hub->WaitForServices();
        }
        journal->push_back("update end");
    }
};

} // namespace

TEST(MainLoop, RewardCompletionRunsOnTheMainThreadBetweenFramesNotDuringAnUpdate) {
    auto settings = InstantServices();
    settings.adverts.rewardedSeconds = 0; // closable at once; the window run closes it by hand
    ServicesWorld w(settings, /*headless=*/false);
    w.CreateBridges();
    w.Pump();
    std::vector<std::string> journal;
    auto* recorder = w.scene->CreateObject("recorder")->AddComponent<CloseDuringUpdate>();
    recorder->journal = &journal;
    recorder->hub = w.hub.get();

    std::thread::id callbackThread;
    ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] {
                                                                 journal.push_back("completed");
                                                                 callbackThread = std::this_thread::get_id();
                                                             }},
                                                             {}));
    w.Frame();
    journal.clear();
    recorder->closeNow = true;
    w.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"update begin", "update end"}));
    w.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"update begin", "update end", "completed", "update begin",
                                                 "update end"}));
    EXPECT_EQ(callbackThread, std::this_thread::get_id());
    EXPECT_NE(callbackThread, w.hub->adverts().workerThread());
}

TEST(MainLoop, CallbacksForABridgeThatIsGoneAreDropped) {
    ServicesWorld w;
    w.CreateBridges();
    w.Pump();
    int granted = 0;
    ASSERT_TRUE(IronSourceBridge::instance->ShowRewarAdsIron({[&] { ++granted; }}, {}));
    w.scene->Destroy(w.scene->Find("IronSourceBridge"));
    w.Frame(); // freed at the end of this frame
    EXPECT_EQ(IronSourceBridge::instance, nullptr);
    w.hub->adverts().Tick(1);
    w.Pump();
    EXPECT_EQ(granted, 0);
}

TEST(MainLoop, WorkerRunsTasksByDueTimeThenInPostingOrder) {
    platform::ServiceWorker worker;
    platform::MainThreadQueue queue;
    std::vector<int> order;
    std::thread::id ran;
    worker.Post([&] { queue.Post([&] { order.push_back(3); }); }, 0.002);
    worker.Post([&] {
        ran = std::this_thread::get_id();
        queue.Post([&] { order.push_back(1); });
    });
    worker.Post([&] { queue.Post([&] { order.push_back(2); }); });
    while (queue.Pending() < 3)
        worker.WaitIdle();
    EXPECT_TRUE(order.empty());   // nothing runs until the main loop drains
    EXPECT_EQ(queue.Drain(), 0u); // and never in the frame they were posted in
    queue.EndFrame();
    EXPECT_EQ(queue.Drain(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ran, worker.threadId());
}

TEST(MainLoop, HeadlessServiceDelaysCountFramesNotMachineSpeed) {
    auto settings = InstantServices();
    settings.adverts.loadSeconds = 0.5;
    settings.remoteFetchSeconds = 0.5;
    TempFolder folder;
    folder.Write("remote_config.json", R"({"game_time_show_ad": 30})");
    ServicesWorld w(settings, /*headless=*/true, folder.path);
    w.CreateBridges();
    for (int i = 0; i < 25; ++i)
        w.Frame();
    // However long those frames took on this machine, the services have seen 25/60 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    w.Frame();
    EXPECT_FALSE(w.hub->mediation().IsInterstitialReady());
    EXPECT_EQ(VelkoBridge::instance->appOpenAd, nullptr);
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->TimeShowAds(), 45);
    for (int i = 0; i < 15; ++i)
        w.Frame();
    EXPECT_TRUE(w.hub->mediation().IsInterstitialReady());
    EXPECT_NE(VelkoBridge::instance->appOpenAd, nullptr);
    EXPECT_FLOAT_EQ(IronSourceBridge::instance->TimeShowAds(), 30);
}
