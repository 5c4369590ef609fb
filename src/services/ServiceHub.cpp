/*
 * Reads the bridge settings, builds the local services and ties them to the engine's frame.
 * Callbacks from service threads wait in a queue: the end of a frame closes the batch, and the
 * start of the next one runs it on the main loop before the services advance by real time. The
 * engine hooks reach the hub through a weak pointer, so they do nothing once it is gone. The
 * newest hub is the current one, and it hands that place back to the hub before it when destroyed.
 */
#include "services/ServiceHub.h"

#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace {
// Set by the constructor, which saves the old value in previous_. Nested hubs therefore have to go
// away in reverse order of creation.
ServiceHub* g_current = nullptr;
}

// Every key read here is required, even those with a default in the struct, and the first problem
// found ends the load. Keys that are not named here are ignored.
std::optional<BridgeConfig> BridgeConfig::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        platform::Log::Errorf("{}: cannot be read", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto doc = platform::JsonText::Parse(text.str());
    // A discarded value is how the JSON library reports unparsable text without throwing. The
    // object test has to pass before any lookup by key below.
    if (doc.is_discarded() || !doc.is_object()) {
        platform::Log::Errorf("{}: not a valid JSON object", path);
        return std::nullopt;
    }
    auto fail = [&](std::string_view key, std::string_view what) {
        platform::Log::Errorf("{}: key \"{}\": {}", path, key, what);
        return std::nullopt;
    };
    BridgeConfig c;
    for (const char* key : {"url", "appopenID"}) {
        if (!doc.contains(key) || !doc[key].is_string() || doc[key].get<std::string>().empty())
            return fail(key, "expected non-empty text");
    }
    c.url = doc["url"].get<std::string>();
    c.appopenID = doc["appopenID"].get<std::string>();
    if (!doc.contains("crossPromotionDrawAllowed") || !doc["crossPromotionDrawAllowed"].is_boolean())
        return fail("crossPromotionDrawAllowed", "expected true or false");
    c.crossPromotionDrawAllowed = doc["crossPromotionDrawAllowed"].get<bool>();
    // Negative numbers and fractions such as 1.5 fail the unsigned test; 0 passes it and is
    // refused by the last test.
    if (!doc.contains("crossPromotionImageMaxBytes") ||
        !doc["crossPromotionImageMaxBytes"].is_number_unsigned() ||
        doc["crossPromotionImageMaxBytes"].get<uint64_t>() == 0)
        return fail("crossPromotionImageMaxBytes", "expected a whole number above 0");
    c.crossPromotionImageMaxBytes = doc["crossPromotionImageMaxBytes"].get<size_t>();
    if (!doc.contains("remoteLimits") || !doc["remoteLimits"].is_object())
        return fail("remoteLimits", "expected an object of key: [lowest, highest]");
    // The array and size tests come first, so the two elements exist before they are read. [5, 5]
    // is accepted and allows one value, [10, 5] is refused. An empty object is valid and leaves
    // every remote setting without a limit.
    for (auto& [key, range] : doc["remoteLimits"].items()) {
        if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() ||
            !range[1].is_number_integer() || range[0].get<int64_t>() > range[1].get<int64_t>())
            return fail("remoteLimits." + key, "expected [lowest, highest], two whole numbers in order");
        c.remoteLimits[key] = {range[0].get<int64_t>(), range[1].get<int64_t>()};
    }
    return c;
}

// Analytics, remote settings and consent share one worker, while the adverts are built without it;
// that is why WaitForServices waits for both.
ServiceHub::ServiceHub(platform::Engine& engine, ServiceHubOptions options, platform::SettingsStore& store)
    : options_(std::move(options)), store_(store), queue_(std::make_shared<platform::MainThreadQueue>()),
      worker_(std::make_shared<platform::ServiceWorker>(/*manualClock=*/options_.headless)) {
    const auto& s = options_.services;
    const std::string& folder = options_.dataFolder;
    adverts_ = std::make_unique<platform::LocalAdverts>(s.adverts, options_.headless);
    analytics_ = std::make_unique<platform::LocalAnalytics>(folder + "/analytics.jsonl", s.analyticsAvailable,
                                                            worker_);
    remote_ = std::make_unique<platform::LocalRemoteSettings>(
        s.remoteConfigPath.empty() ? folder + "/remote_config.json" : s.remoteConfigPath,
        s.remoteFetchSeconds, worker_);
    consent_ = std::make_unique<platform::LocalConsent>(folder, s.consentRequired, s.consentUpdateError,
                                                        options_.headless, s.headlessConsentSeconds, worker_);
    notifications_ = std::make_unique<platform::LocalNotifications>(folder);

    // The hooks hold a weak pointer to this cell instead of `this`. Resetting the cell turns all
    // of them off at once.
    hookTarget_ = std::make_shared<ServiceHub*>(this);
    std::weak_ptr<ServiceHub*> target = hookTarget_;
    engine.onBeforeFrame.Add([target] {
        // Unscaled time keeps adverts and forms running while HoldGameClock has timeScale at 0.
        if (auto hub = target.lock()) (*hub)->BeforeFrame(platform::Time::unscaledDeltaTime);
    });
    engine.onEndOfFrame.Add([target] {
        if (auto hub = target.lock()) (*hub)->EndFrame();
    });
    // Events are made durable whenever the app may be killed next.
    engine.onPause.Add([target](bool paused) {
        if (auto hub = target.lock(); hub && paused) (*hub)->analytics_->Flush();
    });
    engine.onQuit.Add([target] {
        if (auto hub = target.lock()) (*hub)->analytics_->Flush();
    });
    previous_ = g_current;
    g_current = this;
}

// The hooks are cut off before the services go, so none of them can reach a service that is
// already destroyed. A clock still held is given back first, or the game would stay frozen.
ServiceHub::~ServiceHub() {
    if (g_current == this) g_current = previous_;
    if (clockHeld_ && platform::Time::timeScale == 0) platform::Time::timeScale = heldTimeScale_;
    hookTarget_.reset();
    // The workers stop (the shared one with its last user) before the queue goes away.
    adverts_.reset();
    consent_.reset();
    remote_.reset();
    analytics_.reset();
    worker_.reset();
}

// Flags are applied on top of the settings file. Any failure returns before a hub is built, so the
// current hub stays as it was.
std::unique_ptr<ServiceHub> ServiceHub::Create(platform::Engine& engine, const platform::CommandLine& flags,
                                               const std::string& dataFolder, bool headless,
                                               platform::SettingsStore& store) {
    const std::string assets = platform::AssetFolder::Path();
    auto services = platform::ServiceSettings::Load(assets + "/services/local_services.json");
    if (!services || !services->ApplyFlags(flags)) return nullptr;
    auto bridge = BridgeConfig::Load(assets + "/services/bridge.json");
    if (!bridge) return nullptr;
    ServiceHubOptions options{std::move(*services), std::move(*bridge),
                              dataFolder.empty() ? platform::DataFolder::Path() : dataFolder, headless};
    return std::make_unique<ServiceHub>(engine, std::move(options), store);
}

ServiceHub* ServiceHub::Current() {
    return g_current;
}

void ServiceHub::PostToMain(std::weak_ptr<const void> alive, std::function<void()> callback) {
    queue_->Post([alive = std::move(alive), callback = std::move(callback)] {
        // Tested when the callback is due, not when it is posted, so an object that dies in
        // between is still noticed.
        if (alive.lock()) callback();
    });
}

// The returned function keeps a plain pointer to the hub and must not be called after the hub is
// gone. The owner is looked at only once the token is found alive; a null owner skips that test.
ServiceHub::Poster ServiceHub::PosterFor(const LifeToken& life, const platform::GameObject* owner) {
    return [this, alive = life.Watch(), owner](std::function<void()> f) {
        PostToMain(alive, [owner, f = std::move(f)] {
            if (!owner || !owner->destroyed()) f();
        });
    };
}

void ServiceHub::HoldGameClock() {
    // A phone suspends the game under a full-screen advert; here the advert is drawn inside the
    // game, so the game clock stops instead: a defeat countdown must not run out while the
    // player watches the advert that revives them.
    const bool covered = FullScreenShown();
    // Only the change from uncovered to covered saves the scale. With a scale of 1.5, an advert
    // followed directly by a consent form saves 1.5 once, and 1.5 comes back when both are gone. A
    // game already paused at 0 gets 0 back.
    if (covered && !clockHeld_) {
        heldTimeScale_ = platform::Time::timeScale;
        platform::Time::timeScale = 0;
        clockHeld_ = true;
    } else if (!covered && clockHeld_) {
        if (platform::Time::timeScale == 0)
            platform::Time::timeScale = heldTimeScale_; // unless changed meanwhile
        clockHeld_ = false;
    }
}

void ServiceHub::EndFrame() {
    // Headless, everything the services owe by now is in before the frame closes, so a run
    // repeats frame for frame however fast the machine is.
    if (options_.headless) WaitForServices();
    // Comes after the headless wait, so callbacks posted during that wait belong to this batch and
    // run next frame.
    queue_->EndFrame();
}

void ServiceHub::WaitForServices() {
    adverts_->WaitIdle();
    worker_->WaitIdle();
    // Waits again for advert work that was handed over while the worker was finishing.
    adverts_->WaitIdle();
}

// Callbacks run first and the clock is decided last, so a form opened or closed by a callback or a
// tick changes timeScale in this same frame.
void ServiceHub::BeforeFrame(double realSeconds) {
    queue_->Drain();
    worker_->Advance(realSeconds);
    adverts_->Tick(realSeconds);
    consent_->Tick(realSeconds);
    notifications_->Update(platform::WallClock::Now());
    HoldGameClock();
}
