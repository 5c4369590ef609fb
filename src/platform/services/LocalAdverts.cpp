// The local advert stand-in: loads with delays, fill and failure rates decided on the main
// loop (through the seeded generator), results and notifications delivered on the worker.
#include "platform/core/Random.h"
#include "platform/services/Services.h"

#include <fmt/format.h>

#include <algorithm>

namespace platform {

namespace {

enum class Slot { Empty, Loading, Ready };
enum class Outcome { Filled, NoFill, Failed };

// Rates at or below 0 and at or above 1 are settled without drawing a number, so such settings
// leave the seeded sequence untouched for later draws.
bool Chance(double p) {
    if (p <= 0) return false;
    if (p >= 1) return true;
    return Random::Value() < p;
}

AdError NoFillError() {
    return {3, "No fill."};
}
AdError NetworkError() {
    return {2, "Network error while loading the advert."};
}
AdError ShowError() {
    return {4, "The advert could not be shown."};
}

const char* kAdapterName = "LocalHouseAdvertAdapter";

} // namespace

struct LocalAppOpenAd;

// Shared by LocalAdverts and every app-open advert it has loaded, so it can outlive LocalAdverts.
// The worker's tasks touch only what the mutex guards; the screen fields are used without a lock
// and must stay on the main loop.
struct LocalAdverts::State {
    AdvertSettings settings;
    bool headless = false;

    mutable std::mutex mutex; // slots, events, worker pointer
    // Null once LocalAdverts is gone; Post then drops its task.
    ServiceWorker* worker = nullptr;
    AdMediationEvents events;
    Slot interstitial = Slot::Empty;
    Slot rewarded = Slot::Empty;
    bool bannerLoaded = false;
    bool bannerLoading = false;
    bool bannerHidden = true; // loaded by the service, shown only when asked

    // Main loop only.
    AdvertScreen screen;
    // Keeps the advert alive while it is on screen, even if the game lets go of it, and tells
    // Close and Click whose events to fire.
    std::shared_ptr<LocalAppOpenAd> showingAppOpen;
    // Set once per showing, because the time condition in Tick stays true on later frames and
    // would pay the reward again.
    bool rewardEarned = false;
    size_t nextHeadline = 0;
    int nextSerial = 1;

    // Takes the mutex, which is not recursive, so callers must have released it first.
    void Post(std::function<void()> task, double delay = 0) {
        std::lock_guard lock(mutex);
        if (worker) worker->Post(std::move(task), delay);
    }

    // The fill rate is drawn only when the load did not fail, so the rates multiply. With
    // loadFailRate 0.1 and fillRate 0.8, 10% of loads fail, 0.9 * 0.8 = 72% fill and the remaining
    // 18% have no fill.
    Outcome Decide() const {
        if (!settings.enabled) return Outcome::NoFill;
        if (Chance(settings.loadFailRate)) return Outcome::Failed;
        if (!Chance(settings.fillRate)) return Outcome::NoFill;
        return Outcome::Filled;
    }

    // Takes the headlines in turn and wraps around: with three of them the indexes run 0, 1, 2, 0.
    // An empty list gives an empty headline.
    std::string NextHeadline() {
        if (settings.houseAdverts.empty()) return "";
        return settings.houseAdverts[nextHeadline++ % settings.houseAdverts.size()];
    }

    // The member pointer selects which slot to load. The slot is marked Loading under the same
    // lock that found it Empty, so a repeated call during a load, or with an advert ready, neither
    // draws from the generator nor posts a second task.
    void StartLoad(Slot State::*slot) {
        {
            std::lock_guard lock(mutex);
            if (this->*slot != Slot::Empty) return;
            this->*slot = Slot::Loading;
        }
        // No fill and a failed load both put the slot back to Empty with no notification and no
        // retry, so a further load call is needed.
        const bool filled = Decide() == Outcome::Filled;
        Post(
            [this, slot, filled] {
                std::lock_guard lock(mutex);
                this->*slot = filled ? Slot::Ready : Slot::Empty;
            },
            settings.loadSeconds);
    }

    bool IsReady(Slot State::*slot) const {
        std::lock_guard lock(mutex);
        return this->*slot == Slot::Ready;
    }

    /// Fires one mediation notification on the worker, if subscribed.
    template <typename F> void Emit(F pick) {
        // The handler is looked up when the task runs, copied under the lock and called after the
        // lock is released. A handler may therefore call back into the adverts without deadlocking
        // on this mutex.
        Post([this, pick] {
            std::function<void()> call;
            {
                std::lock_guard lock(mutex);
                call = pick(events);
            }
            if (call) call();
        });
    }

    /// Shows the ready advert of `slot`: false when none is ready or one is on screen. A failure
    /// to open is reported through `failed` and still counts as shown.
    bool ShowSlot(Slot State::*slot, AdKind kind, double closableAfter,
                  std::function<void(AdError)> AdMediationEvents::*failed,
                  std::function<void()> AdMediationEvents::*opened) {
        // Both refusals come before the slot is touched, so a ready advert stays ready when
        // another one is on screen.
        if (!IsReady(slot) || screen.visible) return false;
        {
            std::lock_guard lock(mutex);
            // The advert is used up before the failure draw, so a show that fails to open also
            // needs a new load.
            this->*slot = Slot::Empty;
        }
        if (Chance(settings.showFailRate)) {
            // An empty function means nobody subscribed, and Emit skips it. Otherwise the error is
            // bound here, since Emit calls handlers without arguments.
            Emit([failed](AdMediationEvents& e) -> std::function<void()> {
                if (!(e.*failed)) return {};
                return [f = e.*failed] { f(ShowError()); };
            });
            return true;
        }
        OpenScreen(kind, closableAfter);
        Emit([opened](AdMediationEvents& e) { return e.*opened; });
        return true;
    }

    void OpenScreen(AdKind kind, double closableAfter) {
        // A fresh screen drops what the previous advert left behind, such as its elapsed time.
        screen = AdvertScreen{};
        screen.visible = true;
        screen.kind = kind;
        screen.headline = NextHeadline();
        // Headless runs can only shorten the wait: with headlessShowSeconds 0.5, an advert of 30
        // seconds closes after 0.5 and one of 0.2 keeps its 0.2.
        screen.closableAfter =
            headless ? std::min(closableAfter, settings.headlessShowSeconds) : closableAfter;
        rewardEarned = false;
    }
};

/// One loaded app-open advert; its events stop once it is destroyed.
struct LocalAppOpenAd final : AppOpenAd, std::enable_shared_from_this<LocalAppOpenAd> {
    // Together with showingAppOpen this forms a reference cycle while the advert is on screen;
    // Close or the LocalAdverts destructor breaks it.
    std::shared_ptr<LocalAdverts::State> owner;
    std::string response;
    // Guards the events and the two flags, which the worker reads while the main loop may change
    // them. It is separate from the mutex of State.
    mutable std::mutex mutex;
    AppOpenAdEvents events;
    bool destroyed = false;
    bool shown = false;

    void SetEvents(AppOpenAdEvents e) override {
        std::lock_guard lock(mutex);
        events = std::move(e);
    }
    bool CanShowAd() const override {
        std::lock_guard lock(mutex);
        return !destroyed && !shown;
    }
    // Notifications still queued find the flag set and call nothing. A handler the worker has
    // already copied out can still run after this returns.
    void Destroy() override {
        std::lock_guard lock(mutex);
        destroyed = true;
        events = {};
    }
    std::string ResponseInfo() const override { return response; }
    std::string AdapterClassName() const override { return kAdapterName; }

    // The task holds a reference, so the advert lives until its notification has been delivered.
    // The events are read at delivery, not at posting, and the handler runs outside the lock so
    // that it may call Destroy.
    template <typename F> void Emit(F pick) {
        auto self = shared_from_this();
        owner->Post([self, pick] {
            std::function<void()> call;
            {
                std::lock_guard lock(self->mutex);
                if (!self->destroyed) call = pick(self->events);
            }
            if (call) call();
        });
    }

    void Fail(AdError error) {
        Emit([error](AppOpenAdEvents& e) -> std::function<void()> {
            if (!e.fullScreenContentFailed) return {};
            return [f = e.fullScreenContentFailed, error] { f(error); };
        });
    }

    // Each refusal is reported through fullScreenContentFailed instead of a return value. The
    // advert is marked shown only after all the checks, so one refused because the screen is
    // taken, or failed by the draw, can be shown again.
    void Show() override {
        LocalAdverts::State& s = *owner;
        if (!CanShowAd()) return Fail({1, "The app open ad has already been shown or destroyed."});
        if (s.screen.visible) return Fail({5, "Another advert is on screen."});
        if (Chance(s.settings.showFailRate)) return Fail(ShowError());
        {
            std::lock_guard lock(mutex);
            shown = true;
        }
        s.OpenScreen(AdKind::AppOpen, s.settings.closableAfterSeconds);
        s.showingAppOpen = shared_from_this();
        AdValue value{s.settings.appOpenValueMicros, s.settings.currencyCode, "Estimated"};
        // Posted in the order opened, impression, paid; each looks up its handler separately, so a
        // missing one does not hold back the others.
        Emit([](AppOpenAdEvents& e) { return e.fullScreenContentOpened; });
        Emit([](AppOpenAdEvents& e) { return e.impressionRecorded; });
        Emit([value](AppOpenAdEvents& e) -> std::function<void()> {
            if (!e.paid) return {};
            return [f = e.paid, value] { f(value); };
        });
    }
};

LocalAdverts::LocalAdverts(AdvertSettings settings, bool headless)
    : state_(std::make_shared<State>()), worker_(std::make_unique<ServiceWorker>(/*manualClock=*/headless)) {
    state_->settings = std::move(settings);
    state_->headless = headless;
    state_->worker = worker_.get();
}

LocalAdverts::~LocalAdverts() {
    state_->showingAppOpen.reset(); // it points back at the state
    // The lock lets a Post on another thread finish with the worker before the pointer is cleared.
    std::lock_guard lock(state_->mutex);
    state_->worker = nullptr; // adverts still held elsewhere go quiet; worker_ joins next
}

// --- Mediation ---

void LocalAdverts::Init(AdMediationEvents events) {
    {
        std::lock_guard lock(state_->mutex);
        state_->events = std::move(events);
    }
    LoadInterstitial();
    LoadRewarded();
    bool start = false;
    {
        std::lock_guard lock(state_->mutex);
        // Checked and claimed under one lock, so a second Init while the banner is loading or
        // loaded does not start another load.
        start = !state_->bannerLoaded && !state_->bannerLoading;
        state_->bannerLoading = start;
    }
    if (!start) return;
    const bool filled = state_->Decide() == Outcome::Filled;
    State* s = state_.get();
    s->Post(
        [s, filled] {
            std::lock_guard lock(s->mutex);
            s->bannerLoading = false;
            s->bannerLoaded = filled;
        },
        s->settings.loadSeconds);
}

bool LocalAdverts::IsInterstitialReady() const {
    return state_->IsReady(&State::interstitial);
}
void LocalAdverts::LoadInterstitial() {
    state_->StartLoad(&State::interstitial);
}
bool LocalAdverts::IsRewardedReady() const {
    return state_->IsReady(&State::rewarded);
}
void LocalAdverts::LoadRewarded() {
    state_->StartLoad(&State::rewarded);
}

bool LocalAdverts::ShowInterstitial() {
    // Neither a failed show nor Close loads the next interstitial, unlike the rewarded advert; the
    // caller has to ask for it.
    return state_->ShowSlot(&State::interstitial, AdKind::Interstitial, state_->settings.closableAfterSeconds,
                            &AdMediationEvents::interstitialShowFailed,
                            &AdMediationEvents::interstitialOpened);
}

bool LocalAdverts::ShowRewarded() {
    const bool shown =
        state_->ShowSlot(&State::rewarded, AdKind::Rewarded, state_->settings.rewardedSeconds,
                         &AdMediationEvents::rewardedShowFailed, &AdMediationEvents::rewardedOpened);
    if (shown && !state_->screen.visible) LoadRewarded(); // it failed to open: the next one loads
    return shown;
}

void LocalAdverts::ShowBanner() {
    std::lock_guard lock(state_->mutex);
    // Only the wish is recorded: a banner that is still loading becomes visible as soon as its
    // load fills.
    state_->bannerHidden = false;
}

void LocalAdverts::HideBanner() {
    std::lock_guard lock(state_->mutex);
    state_->bannerHidden = true;
}

bool LocalAdverts::BannerVisible() const {
    std::lock_guard lock(state_->mutex);
    return state_->bannerLoaded && !state_->bannerHidden;
}

// --- App-open adverts ---

void LocalAdverts::Initialize(std::function<void()> done) {
    state_->Post(std::move(done));
}

void LocalAdverts::Load(const std::string& adUnitId, LoadCallback done) {
    if (!done) return;
    State& s = *state_;
    // The outcome is drawn and the advert built before posting, so the delayed task only hands
    // over the result. Serial numbers are used up by filled loads alone.
    const Outcome outcome = s.Decide();
    std::shared_ptr<LocalAppOpenAd> ad;
    if (outcome == Outcome::Filled) {
        ad = std::make_shared<LocalAppOpenAd>();
        ad->owner = state_;
        ad->response = fmt::format("{{ adUnitId: {}, responseId: house-{}, adapter: {} }}", adUnitId,
                                   s.nextSerial++, kAdapterName);
    }
    s.Post(
        [ad, outcome, done = std::move(done)] {
            // The callback gets either an advert or an error, never both.
            if (ad) return done(ad, std::nullopt);
            done(nullptr, outcome == Outcome::Failed ? NetworkError() : NoFillError());
        },
        s.settings.loadSeconds);
}

// --- The advert screen ---

const AdvertScreen& LocalAdverts::screen() const {
    return state_->screen;
}

void LocalAdverts::Tick(double realSeconds) {
    worker_->Advance(realSeconds);
    State& s = *state_;
    if (!s.screen.visible) return;
    // A negative step counts as zero, so the screen time never runs backwards.
    s.screen.elapsed += std::max(0.0, realSeconds);
    // This comes before the headless close below, so the reward is posted ahead of rewardedClosed
    // even when both fall in one tick. With 5 seconds to wait and ticks of 2, elapsed goes 2, 4, 6
    // and the reward is earned on the third.
    if (s.screen.kind == AdKind::Rewarded && !s.rewardEarned && s.screen.elapsed >= s.screen.closableAfter) {
        s.rewardEarned = true;
        s.Emit([](AdMediationEvents& e) { return e.rewardedEarned; });
    }
    if (s.headless && s.screen.CanClose()) Close();
}

bool LocalAdverts::Close() {
    State& s = *state_;
    if (!s.screen.CanClose()) return false;
    // Hidden before anything is posted, so the screen is free for another advert by the time a
    // closed handler runs.
    s.screen.visible = false;
    switch (s.screen.kind) {
    case AdKind::Interstitial:
        s.Emit([](AdMediationEvents& e) { return e.interstitialClosed; });
        break;
    case AdKind::Rewarded:
        s.Emit([](AdMediationEvents& e) { return e.rewardedClosed; });
        LoadRewarded();
        break;
    case AdKind::AppOpen:
        // Moving the pointer out ends the reference cycle; the posted task then keeps the advert
        // alive until its closed event is delivered.
        if (auto ad = std::move(s.showingAppOpen))
            ad->Emit([](AppOpenAdEvents& e) { return e.fullScreenContentClosed; });
        break;
    }
    return true;
}

void LocalAdverts::Click() {
    State& s = *state_;
    // Clicks are reported for app-open adverts only; on the other kinds they do nothing.
    if (!s.screen.visible || s.screen.kind != AdKind::AppOpen || !s.showingAppOpen) return;
    s.showingAppOpen->Emit([](AppOpenAdEvents& e) { return e.clicked; });
}

void LocalAdverts::WaitIdle() {
    worker_->WaitIdle();
}
std::thread::id LocalAdverts::workerThread() const {
    return worker_->threadId();
}

} // namespace platform
