// Privacy consent: what the region requires comes from the settings, the player's answer is
// kept in consent.json in the data folder.
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"

#include <nlohmann/json.hpp>

namespace platform {

// Keeps the player's consent answer and drives the form that asks for it. Construction loads a
// saved answer; RequestInfoUpdate must then succeed before either form call can put a form on
// screen. Showing a form parks its callback in pending_, and Answer, which Tick calls itself in a
// headless run, hides the form, saves the answer and releases that callback through worker_.
LocalConsent::LocalConsent(std::string dataFolder, bool required, std::string updateError, bool headless,
                           double headlessAnswerSeconds, std::shared_ptr<ServiceWorker> worker)
    : path_(std::move(dataFolder) + "/consent.json"), required_(required),
      updateError_(std::move(updateError)), headless_(headless),
      headlessAnswerSeconds_(headlessAnswerSeconds), worker_(std::move(worker)) {
    LoadAnswer();
}

void LocalConsent::LoadAnswer() {
    auto text = Files::Read(path_);
    // No text leaves answer_ unset without an error line, so a first run is not reported as
    // damage.
    if (!text) return;
    auto doc = platform::JsonText::Parse(*text);
    if (doc.is_object() && doc.contains("agreed") && doc["agreed"].is_boolean()) {
        answer_ = doc["agreed"].get<bool>();
        return;
    }
    // A damaged answer counts as none: the form is asked again.
    Log::Errorf("{}: key \"agreed\": expected true or false; the consent form will be shown again", path_);
}

void LocalConsent::RequestInfoUpdate(bool /*underAgeOfConsent*/, Done done) {
    // Known on the main loop at once; the answer travels like a real service's.
    std::optional<std::string> error;
    if (!updateError_.empty())
        error = updateError_;
    else
        updated_ = true;
    if (done) worker_->Post([done = std::move(done), error] { done(error); });
}

bool LocalConsent::PrivacyOptionsRequired() const {
    return updated_ && required_;
}

void LocalConsent::LoadAndShowFormIfRequired(Done done) {
    // When a form is already up, pending_ stays untouched, so that form keeps its own callback.
    if (!updated_ || !required_ || answer_.has_value() || screen_.visible) {
        if (done) worker_->Post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    screen_ = ConsentScreen{true, false, 0};
    pending_ = std::move(done);
}

void LocalConsent::ShowPrivacyOptionsForm(Done done) {
    std::optional<std::string> error;
    // Unlike LoadAndShowFormIfRequired, an existing answer does not stop this form, so the player
    // can change it.
    if (!PrivacyOptionsRequired())
        error = "Privacy options are not required.";
    else if (screen_.visible)
        error = "A consent form is already on screen.";
    if (error) {
        if (done) worker_->Post([done = std::move(done), error] { done(error); });
        return;
    }
    screen_ = ConsentScreen{true, true, 0};
    pending_ = std::move(done);
}

void LocalConsent::Tick(double realSeconds) {
    if (!screen_.visible) return;
    screen_.elapsed += realSeconds;
    // With a limit of 0.5 and ticks of 0.2, the third tick (0.6) answers yes.
    if (headless_ && screen_.elapsed >= headlessAnswerSeconds_) Answer(true);
}

void LocalConsent::Answer(bool agreed) {
    if (!screen_.visible) return;
    screen_.visible = false;
    answer_ = agreed;
    std::string why;
    // A failed write is only logged: answer_ still holds for this run and the callback gets no
    // error.
    if (!Files::WriteAtomic(path_, nlohmann::json{{"agreed", agreed}}.dump() + "\n", &why))
        Log::Errorf("{}: the consent answer was not saved ({})", path_, why);
    if (auto done = std::move(pending_)) worker_->Post([done] { done(std::nullopt); });
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    pending_ = nullptr;
}

} // namespace platform
