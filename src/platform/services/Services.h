// The outside services the game reaches through its bridges: advert mediation, app-open
// adverts, analytics, remote settings, privacy consent, the link opener and local
// notifications. Each is an interface; Local* classes are the stand-ins that run on a desktop.
//
// Threads: every operation is called on the main loop. Callbacks marked "worker" arrive on the
// service's own thread (ServiceWorker), as they would from a real outside service; whoever
// changes game state from them must hand the work to the main loop (MainThreadQueue).
#pragma once
#include "platform/core/Time.h"
#include "platform/services/ServiceWorker.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class CommandLine;

// --- Settings of the local stand-ins (assets/services/local_services.json, flags) ---

struct AdvertSettings {
    /// false ("--ads off"): every load comes back with "no advert".
    bool enabled = true;
    /// Chance in [0, 1] that a load that did not fail brings an advert.
    double fillRate = 1;
    /// Chance in [0, 1] that a load fails with a network error.
    double loadFailRate = 0;
    /// Chance in [0, 1] that a ready advert fails to open when shown.
    double showFailRate = 0;
    /// Real seconds from a load request to its result.
    double loadSeconds = 1;
    /// Real seconds before an interstitial or app-open advert can be closed.
    double closableAfterSeconds = 3;
    /// Real seconds a rewarded advert must be watched before it can be closed.
    double rewardedSeconds = 10;
    /// Real seconds after which a headless run closes a shown advert by itself.
    double headlessShowSeconds = 0.5;
    /// What the house adverts advertise (the game's own bosses), shown in turn.
    std::vector<std::string> houseAdverts{"Cube Slayer"};
    /// Revenue reported for one app-open impression.
    int64_t appOpenValueMicros = 1200;
    std::string currencyCode = "USD";
};

struct ServiceSettings {
    AdvertSettings adverts;
    /// false ("--analytics off"): the service reports itself unavailable and drops events.
    bool analyticsAvailable = true;
    /// Real seconds a remote-settings fetch takes.
    double remoteFetchSeconds = 0.2;
    /// File the remote settings are fetched from; empty: remote_config.json in the data folder.
    std::string remoteConfigPath;
    /// The region asks for privacy consent: the form shows until answered, privacy options apply.
    bool consentRequired = false;
    /// The consent information update fails (error text); empty: it succeeds.
    std::string consentUpdateError;
    /// Real seconds after which a headless run answers the consent form (agreeing).
    double headlessConsentSeconds = 0.5;

    /// Reads `path`; on a bad file writes one error line (file, key, problem) and returns nullopt.
    static std::optional<ServiceSettings> Load(const std::string& path);
    /// Applies --ads, --ad-fill-rate, --ad-load-seconds, --analytics, --remote-config, --consent.
    /// A bad value writes one error line and returns false; the settings are then unchanged.
    bool ApplyFlags(const CommandLine& flags);
};

// --- Adverts ---

struct AdError {
    int code = 0;
    std::string message;
};

enum class AdKind { Interstitial, Rewarded, AppOpen };

/// The advert on screen, for the game to draw. Main loop only.
struct AdvertScreen {
    bool visible = false;
    AdKind kind = AdKind::Interstitial;
    /// What the house advert shows (one of AdvertSettings::houseAdverts).
    std::string headline;
    /// Real seconds the advert has been on screen.
    double elapsed = 0;
    double closableAfter = 0;
    /// Rewarded adverts: seconds left to watch; 0 once earned.
    double Countdown() const {
        return kind == AdKind::Rewarded && elapsed < closableAfter ? closableAfter - elapsed : 0;
    }
    bool CanClose() const { return visible && elapsed >= closableAfter; }
};

/// Advert mediation notifications (worker thread).
struct AdMediationEvents {
    std::function<void()> interstitialOpened;
    std::function<void()> interstitialClosed;
    std::function<void(AdError)> interstitialShowFailed;
    std::function<void()> rewardedOpened;
    /// The rewarded advert was watched to its end.
    std::function<void()> rewardedEarned;
    std::function<void()> rewardedClosed;
    std::function<void(AdError)> rewardedShowFailed;
};

/// Interstitial, rewarded and banner adverts.
class AdMediation {
  public:
    virtual ~AdMediation() = default;
    /// Subscribes the notifications and starts loading an interstitial, a rewarded advert and
    /// the banner.
    virtual void Init(AdMediationEvents events) = 0;
    virtual bool IsInterstitialReady() const = 0;
    /// Starts a load unless one is ready or loading.
    virtual void LoadInterstitial() = 0;
    /// Shows the ready interstitial; false (and nothing shown) when none is ready.
    virtual bool ShowInterstitial() = 0;
    virtual bool IsRewardedReady() const = 0;
    virtual void LoadRewarded() = 0;
    /// Shows the ready rewarded advert; false when none is ready. A new one loads after it.
    virtual bool ShowRewarded() = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    /// A banner is loaded and shown (ShowBanner; hidden until then).
    virtual bool BannerVisible() const = 0;
};

struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
    /// "Unknown", "Estimated", "PublisherProvided" or "Precise".
    std::string precision;
};

/// App-open advert notifications (worker thread).
struct AppOpenAdEvents {
    std::function<void(AdValue)> paid;
    std::function<void()> impressionRecorded;
    std::function<void()> clicked;
    std::function<void()> fullScreenContentOpened;
    std::function<void()> fullScreenContentClosed;
    std::function<void(AdError)> fullScreenContentFailed;
};

/// One loaded app-open advert.
class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;
    virtual void SetEvents(AppOpenAdEvents events) = 0;
    /// Loaded, not destroyed, not yet shown.
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    /// Releases the advert; no further events arrive.
    virtual void Destroy() = 0;
    virtual std::string ResponseInfo() const = 0;
    /// Name of the mediation adapter that served it.
    virtual std::string AdapterClassName() const = 0;
};

class AppOpenAdService {
  public:
    virtual ~AppOpenAdService() = default;
    /// `done` on the worker once the service is ready.
    virtual void Initialize(std::function<void()> done) = 0;
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
    /// `done` on the worker with an advert, or with none and an error.
    virtual void Load(const std::string& adUnitId, LoadCallback done) = 0;
};

/// The stand-in for both advert services: adverts load after a delay on the worker thread
/// with the configured fill and failure rates, and a shown advert is an on-screen state that
/// the game draws and the player closes (or a headless run closes by itself).
class LocalAdverts final : public AdMediation, public AppOpenAdService {
  public:
    /// `headless`: delays count the seconds given to Tick instead of real time, and a shown
    /// advert closes by itself after AdvertSettings::headlessShowSeconds.
    LocalAdverts(AdvertSettings settings, bool headless);
    ~LocalAdverts() override;

    void Init(AdMediationEvents events) override;
    bool IsInterstitialReady() const override;
    void LoadInterstitial() override;
    bool ShowInterstitial() override;
    bool IsRewardedReady() const override;
    void LoadRewarded() override;
    bool ShowRewarded() override;
    void ShowBanner() override;
    void HideBanner() override;
    bool BannerVisible() const override;

    void Initialize(std::function<void()> done) override;
    void Load(const std::string& adUnitId, LoadCallback done) override;

    // --- The advert screen (main loop) ---
    const AdvertScreen& screen() const;
    /// Advances the shown advert by real seconds; headless runs close it when due. Headless, the
    /// load delays count these seconds too.
    void Tick(double realSeconds);
    /// The player pressed close; ignored until the advert can be closed. True when it closed.
    bool Close();
    /// The player tapped the advert itself.
    void Click();

    /// Blocks until the worker has delivered everything due (tests).
    void WaitIdle();
    std::thread::id workerThread() const;

  private:
    struct State;
    friend struct LocalAppOpenAd;
    std::shared_ptr<State> state_;          // shared with the adverts it handed out
    std::unique_ptr<ServiceWorker> worker_; // joined first, while state_ is still held
};

// --- Analytics ---

using AnalyticsValue = std::variant<int64_t, double, std::string>;
struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

class Analytics {
  public:
    virtual ~Analytics() = default;
    /// `done(available)` on the worker.
    virtual void CheckAvailability(std::function<void(bool available)> done) = 0;
    /// Dropped without effect while the service is unavailable.
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) = 0;
    /// Makes every logged event durable.
    virtual void Flush() = 0;
};

/// Appends one JSON object per event ({"time", "event", "parameters"}) to a file; each line
/// goes out in one append so a crash cannot interleave or tear earlier lines.
class LocalAnalytics final : public Analytics {
  public:
    LocalAnalytics(std::string filePath, bool available, std::shared_ptr<ServiceWorker> worker);
    ~LocalAnalytics() override;
    void CheckAvailability(std::function<void(bool available)> done) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {}) override;
    void Flush() override;
    const std::string& filePath() const { return path_; }

  private:
    std::string path_;
    bool available_;
    std::shared_ptr<ServiceWorker> worker_;
    std::mutex mutex_;
    int fd_ = -1;
    bool openFailed_ = false;
};

// --- Remote settings ---

class RemoteSettings {
  public:
    virtual ~RemoteSettings() = default;
    /// Fetches unless the last fetch is younger than `cacheSeconds`, then activates the fetched
    /// values. `done(ok)` on the worker; on failure the active values stay as they were.
    virtual void FetchAndActivate(double cacheSeconds, std::function<void(bool ok)> done) = 0;
    /// The active value as text; nullopt when the key has none.
    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    /// The active value as a 64-bit whole number; nullopt when absent or not a whole number.
    virtual std::optional<int64_t> GetInt64(std::string_view key) const = 0;
};

/// Reads a JSON object of key → string, number or boolean from a file on the worker thread.
class LocalRemoteSettings final : public RemoteSettings {
  public:
    LocalRemoteSettings(std::string filePath, double fetchSeconds, std::shared_ptr<ServiceWorker> worker);
    ~LocalRemoteSettings() override;
    void FetchAndActivate(double cacheSeconds, std::function<void(bool ok)> done) override;
    std::optional<std::string> GetString(std::string_view key) const override;
    std::optional<int64_t> GetInt64(std::string_view key) const override;
    const std::string& filePath() const { return path_; }

  private:
    struct State;
    std::string path_;
    double fetchSeconds_;
    std::shared_ptr<ServiceWorker> worker_;
    std::shared_ptr<State> state_;
};

// --- Privacy consent ---

/// The consent form on screen, for the game to draw. Main loop only.
struct ConsentScreen {
    bool visible = false;
    /// false: the first consent form; true: the privacy-options form from the settings panel.
    bool privacyOptions = false;
    double elapsed = 0;
};

class Consent {
  public:
    virtual ~Consent() = default;
    using Done = std::function<void(std::optional<std::string> error)>;
    /// Refreshes what the region requires; `done` on the worker.
    virtual void RequestInfoUpdate(bool underAgeOfConsent, Done done) = 0;
    /// Privacy options must be offered (known after an update).
    virtual bool PrivacyOptionsRequired() const = 0;
    /// Shows the consent form when one is required and not yet answered; `done` on the worker
    /// when it is dismissed or was not needed.
    virtual void LoadAndShowFormIfRequired(Done done) = 0;
    /// Shows the privacy-options form; `done` on the worker when it is dismissed.
    virtual void ShowPrivacyOptionsForm(Done done) = 0;
};

/// Keeps the answer in consent.json in the data folder, so the form is asked once.
class LocalConsent final : public Consent {
  public:
    LocalConsent(std::string dataFolder, bool required, std::string updateError, bool headless,
                 double headlessAnswerSeconds, std::shared_ptr<ServiceWorker> worker);
    void RequestInfoUpdate(bool underAgeOfConsent, Done done) override;
    bool PrivacyOptionsRequired() const override;
    void LoadAndShowFormIfRequired(Done done) override;
    void ShowPrivacyOptionsForm(Done done) override;

    // --- The form screen (main loop) ---
    const ConsentScreen& screen() const { return screen_; }
    void Tick(double realSeconds);
    /// The player's answer; closes the form and stores the answer.
    void Answer(bool agreed);
    /// The stored answer, if any.
    std::optional<bool> answer() const { return answer_; }

  private:
    void LoadAnswer();
    std::string path_;
    bool required_;
    std::string updateError_;
    bool headless_;
    double headlessAnswerSeconds_;
    std::shared_ptr<ServiceWorker> worker_;
    bool updated_ = false;
    std::optional<bool> answer_;
    ConsentScreen screen_;
    Done pending_;
};

// --- Link opener ---

/// Opens web links with the desktop's opener (xdg-open), started with an argument vector and
/// never through a shell. Only plain https:// links pass; everything else is refused.
class LinkOpener {
  public:
    /// Starts a program; argv[0] is the program name. True when it was started.
    using Exec = std::function<bool(const std::vector<std::string>& argv)>;
    explicit LinkOpener(Exec exec = SpawnDetached);

    /// Refused links write one error line and return false.
    bool Open(std::string_view url);
    /// Why `url` may not be opened; nullopt when it may.
    static std::optional<std::string> Refusal(std::string_view url);
    /// fork/exec of argv[0] found on PATH, detached so that no child is left to reap.
    static bool SpawnDetached(const std::vector<std::string>& argv);

  private:
    Exec exec_;
};

// --- Local notifications ---

struct NotificationChannel {
    std::string id;
    std::string name;
    int importance = 3;
    std::string description;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    WallClock::TimePoint fireTime;
    /// Zero: fires once.
    std::chrono::seconds repeatInterval{0};
};

enum class NotificationStatus { Unknown, Scheduled, Delivered };

/// Channels and scheduled notifications, kept in notifications.json in the data folder (written
/// whole to a temporary file and renamed over the old one) so a schedule survives a restart.
class LocalNotifications {
  public:
    explicit LocalNotifications(std::string dataFolder);

    void RegisterChannel(const NotificationChannel& channel);
    /// The id of the new notification; -1 (with an error line) for an unknown channel.
    int Schedule(const LocalNotification& notification, const std::string& channelId);
    NotificationStatus Status(int id) const;
    void Cancel(int id);
    void CancelAllScheduled();
    /// Removes every notification already shown.
    void CancelAllDisplayed();
    /// Shows what is due by `now` (a log line per notification); repeating ones move on.
    void Update(WallClock::TimePoint now);

    struct Entry {
        int id = 0;
        std::string channelId;
        LocalNotification notification;
        bool delivered = false;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::string& filePath() const { return path_; }

  private:
    void Load();
    void Save() const;
    std::string path_;
    std::vector<NotificationChannel> channels_;
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

} // namespace platform
