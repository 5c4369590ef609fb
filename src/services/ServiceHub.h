// The running set of outside services the bridges hold handles to, and the one point of the
// frame at which their callbacks reach the game: the start of the frame (Engine::onBeforeFrame),
// before any fixed step or Update.
#pragma once
#include "platform/services/Services.h"
#include "platform/storage/SettingsStore.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class CommandLine;
class Engine;
class GameObject;
} // namespace platform

/// Deployment values of the bridges (assets/services/bridge.json).
struct BridgeConfig {
    /// The store page the rating button opens.
    std::string url;
    std::string appopenID;
    /// Whether the cross-promotion button may be drawn before anything allows or forbids it.
    bool crossPromotionDrawAllowed = true;
    /// Largest cross-promotion picture file accepted.
    size_t crossPromotionImageMaxBytes = 1 << 20;
    /// Accepted range of each whole-number remote setting, both ends included.
    std::map<std::string, std::pair<int64_t, int64_t>, std::less<>> remoteLimits;

    /// Reads `path`; on a bad file writes one error line (file, key, problem) and returns nullopt.
    static std::optional<BridgeConfig> Load(const std::string& path);
};

struct ServiceHubOptions {
    platform::ServiceSettings services;
    BridgeConfig bridge;
    /// Where analytics.jsonl, remote_config.json, consent.json and notifications.json live.
    std::string dataFolder;
    bool headless = true;
};

class ServiceHub {
  public:
    /// Starts the services and hooks them into `engine`'s frame. `store` holds the bridges'
    /// settings keys and must outlive the hub; the hub must outlive the scene objects whose
    /// bridges use it.
    ServiceHub(platform::Engine& engine, ServiceHubOptions options,
               platform::SettingsStore& store = platform::SettingsStore::Main());
    ~ServiceHub();
    ServiceHub(const ServiceHub&) = delete;
    ServiceHub& operator=(const ServiceHub&) = delete;

    /// Reads assets/services/*.json and the service flags; nullptr (with an error line) when a
    /// file or a flag is bad. An empty `dataFolder` means the opened DataFolder.
    static std::unique_ptr<ServiceHub>
    Create(platform::Engine& engine, const platform::CommandLine& flags, const std::string& dataFolder,
           bool headless, platform::SettingsStore& store = platform::SettingsStore::Main());

    /// The hub the bridges take their handles from when they are created; nullptr if none.
    static ServiceHub* Current();

    /// Any thread: `callback` runs on the main loop at the start of a later frame, unless the
    /// object owning `alive` is gone by then.
    void PostToMain(std::weak_ptr<const void> alive, std::function<void()> callback);
    using Poster = std::function<void(std::function<void()>)>;
    /// A PostToMain for one component, callable from any thread: the callback is dropped if
    /// the component is gone or its object was destroyed by the time it would run.
    Poster PosterFor(const class LifeToken& life, const platform::GameObject* owner);

    platform::AdMediation& mediation() { return *adverts_; }
    platform::AppOpenAdService& appOpenAds() { return *adverts_; }
    /// The advert on screen, for drawing and for the close button.
    platform::LocalAdverts& adverts() { return *adverts_; }
    platform::Analytics& analytics() { return *analytics_; }
    platform::RemoteSettings& remoteSettings() { return *remote_; }
    platform::Consent& consent() { return *consent_; }
    /// The consent form on screen, for drawing and for the answer buttons.
    platform::LocalConsent& consentForms() { return *consent_; }
    platform::LinkOpener& linkOpener() { return linkOpener_; }
    platform::LocalNotifications& notifications() { return *notifications_; }
    platform::SettingsStore& store() { return store_; }
    const BridgeConfig& config() const { return options_.bridge; }
    const ServiceHubOptions& options() const { return options_; }
    /// Tests replace the opener so that nothing is launched.
    void SetLinkOpener(platform::LinkOpener opener) { linkOpener_ = std::move(opener); }

    /// An advert or a consent form covers the game: input meant for the game is to be ignored.
    bool FullScreenShown() { return adverts_->screen().visible || consent_->screen().visible; }

    /// Window size in pixels, for the cross-promotion button's size; the services' screen
    /// keeps it equal to the interface layer's.
    int screenWidth = 1280;
    int screenHeight = 720;

    /// Blocks until every service worker has delivered what is due (tests).
    void WaitForServices();
    /// The start-of-frame step: runs the callbacks queued before this frame, advances the
    /// on-screen forms, and holds the game clock (timeScale 0) while an advert or consent form
    /// covers the game. Called by the engine hook.
    void BeforeFrame(double realSeconds);
    /// The end-of-frame step (engine hook): what was queued so far may run from the next frame.
    void EndFrame();

  private:
    /// Stops the game clock while something covers the game and gives it back afterwards.
    void HoldGameClock();

    ServiceHubOptions options_;
    platform::SettingsStore& store_;
    std::shared_ptr<platform::MainThreadQueue> queue_;
    std::shared_ptr<platform::ServiceWorker> worker_;
    std::unique_ptr<platform::LocalAdverts> adverts_;
    std::unique_ptr<platform::LocalAnalytics> analytics_;
    std::unique_ptr<platform::LocalRemoteSettings> remote_;
    std::unique_ptr<platform::LocalConsent> consent_;
    std::unique_ptr<platform::LocalNotifications> notifications_;
    platform::LinkOpener linkOpener_;
    std::shared_ptr<ServiceHub*> hookTarget_; // the engine hook outlives the hub; it checks this
    ServiceHub* previous_ = nullptr;
    bool clockHeld_ = false;
    float heldTimeScale_ = 1;
};

/// A guard a component hands to PostToMain: copies get their own, so a callback queued for one
/// object never runs on its copy.
class LifeToken {
  public:
    LifeToken() : token_(std::make_shared<char>()) {}
    LifeToken(const LifeToken&) : LifeToken() {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    std::weak_ptr<const void> Watch() const { return token_; }

  private:
    std::shared_ptr<char> token_;
};
