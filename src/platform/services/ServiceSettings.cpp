// Settings of the local service stand-ins: the data file, then command-line flags.
#include "platform/core/CommandLine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

/// Reads typed, range-checked values; the first problem is kept as "file: key: problem".
struct Reader {
    const std::string& file;
    // Empty means no failure so far. Once it is set, At returns null and the reads that follow do
    // nothing, so the message names the first bad key.
    std::string problem;

    // Each key asked for is required. The contains test has to come before the [] below, because
    // on a const JSON object a missing key there is undefined behaviour. The returned pointer
    // leads into obj and is valid only as long as that document.
    const nlohmann::json* At(const nlohmann::json& obj, const std::string& path, const char* key) {
        if (!problem.empty()) return nullptr;
        if (!obj.is_object() || !obj.contains(key)) {
            problem = fmt::format("{}: key \"{}{}\": missing", file, path, key);
            return nullptr;
        }
        return &obj[key];
    }
    void Fail(const std::string& path, const char* key, std::string_view what) {
        if (problem.empty()) problem = fmt::format("{}: key \"{}{}\": {}", file, path, key, what);
    }
    // Both bounds are allowed, and a failure leaves out unchanged. For fillRate, 1 is accepted and
    // 1.5 is not; path only prefixes the key in the message, giving adverts.fillRate.
    void Number(const nlohmann::json& obj, const std::string& path, const char* key, double lo, double hi,
                double& out) {
        const auto* v = At(obj, path, key);
        if (!v) return;
        if (!v->is_number() || v->get<double>() < lo || v->get<double>() > hi)
            return Fail(path, key, fmt::format("expected a number from {} to {}", lo, hi));
        out = v->get<double>();
    }
    // A number written as 5.0 is held as a float and is refused. One above the int64_t maximum
    // turns negative when read this way, so the same test refuses it.
    void Whole(const nlohmann::json& obj, const std::string& path, const char* key, int64_t& out) {
        const auto* v = At(obj, path, key);
        if (!v) return;
        if (!v->is_number_integer() || v->get<int64_t>() < 0)
            return Fail(path, key, "expected a whole number, 0 or more");
        out = v->get<int64_t>();
    }
    void Flag(const nlohmann::json& obj, const std::string& path, const char* key, bool& out) {
        const auto* v = At(obj, path, key);
        if (!v) return;
        if (!v->is_boolean()) return Fail(path, key, "expected true or false");
        out = v->get<bool>();
    }
    void Text(const nlohmann::json& obj, const std::string& path, const char* key, std::string& out) {
        const auto* v = At(obj, path, key);
        if (!v) return;
        if (!v->is_string()) return Fail(path, key, "expected text");
        out = v->get<std::string>();
    }
    void Texts(const nlohmann::json& obj, const std::string& path, const char* key,
               std::vector<std::string>& out) {
        const auto* v = At(obj, path, key);
        if (!v) return;
        if (!v->is_array() || v->empty()) return Fail(path, key, "expected a list of one or more texts");
        // Cleared only once the value is known to be a list with items. A bad item can still leave
        // out partly filled, but Load discards all the settings when there is a problem.
        out.clear();
        for (const auto& item : *v) {
            if (!item.is_string()) return Fail(path, key, "expected a list of one or more texts");
            out.push_back(item.get<std::string>());
        }
    }
};

// In seconds. The --ad-load-seconds message in ApplyFlags spells this limit out as 600, so the two
// have to change together.
constexpr double kLongestDelay = 600;

} // namespace

// Gives settings only when each key it asks for is present, has the right type and is in range.
// Otherwise it logs one line and returns nullopt, with no fallback to defaults.
std::optional<ServiceSettings> ServiceSettings::Load(const std::string& path) {
    std::string why;
    auto text = Files::Read(path, &why);
    if (!text) {
        Log::Errorf("{}: cannot be read ({})", path, why);
        return std::nullopt;
    }
    auto doc = platform::JsonText::Parse(*text);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("{}: not a valid JSON object", path);
        return std::nullopt;
    }
    ServiceSettings s;
    // Keeps a reference to path, and the pointers At returns lead into doc, so both must outlive
    // the reader, as they do here.
    Reader r{path, {}};
    if (const auto* ads = r.At(doc, "", "adverts")) {
        AdvertSettings& a = s.adverts;
        r.Flag(*ads, "adverts.", "enabled", a.enabled);
        r.Number(*ads, "adverts.", "fillRate", 0, 1, a.fillRate);
        r.Number(*ads, "adverts.", "loadFailRate", 0, 1, a.loadFailRate);
        r.Number(*ads, "adverts.", "showFailRate", 0, 1, a.showFailRate);
        r.Number(*ads, "adverts.", "loadSeconds", 0, kLongestDelay, a.loadSeconds);
        r.Number(*ads, "adverts.", "closableAfterSeconds", 0, kLongestDelay, a.closableAfterSeconds);
        r.Number(*ads, "adverts.", "rewardedSeconds", 0, kLongestDelay, a.rewardedSeconds);
        r.Number(*ads, "adverts.", "headlessShowSeconds", 0, kLongestDelay, a.headlessShowSeconds);
        r.Texts(*ads, "adverts.", "houseAdverts", a.houseAdverts);
        r.Whole(*ads, "adverts.", "appOpenValueMicros", a.appOpenValueMicros);
        r.Text(*ads, "adverts.", "currencyCode", a.currencyCode);
    }
    if (const auto* analytics = r.At(doc, "", "analytics"))
        r.Flag(*analytics, "analytics.", "available", s.analyticsAvailable);
    if (const auto* remote = r.At(doc, "", "remoteSettings")) {
        r.Number(*remote, "remoteSettings.", "fetchSeconds", 0, kLongestDelay, s.remoteFetchSeconds);
        r.Text(*remote, "remoteSettings.", "file", s.remoteConfigPath);
    }
    if (const auto* consent = r.At(doc, "", "consent")) {
        r.Flag(*consent, "consent.", "required", s.consentRequired);
        r.Text(*consent, "consent.", "updateError", s.consentUpdateError);
        r.Number(*consent, "consent.", "headlessAnswerSeconds", 0, kLongestDelay, s.headlessConsentSeconds);
    }
    // One check is enough for all the sections, since the reader carries the first problem through
    // to here. By now s may be half filled, so it is dropped.
    if (!r.problem.empty()) {
        Log::Error(r.problem);
        return std::nullopt;
    }
    return s;
}

// Works on a copy that replaces the settings only at the end, so a bad flag leaves them as they
// were even when earlier flags were accepted. A flag that is not given leaves its value as loaded.
bool ServiceSettings::ApplyFlags(const CommandLine& flags) {
    ServiceSettings next = *this;
    // The nofill and failing choices change a rate and leave enabled as it was, so adverts
    // disabled in the file stay disabled.
    if (auto ads = flags.Get("ads")) {
        if (*ads == "on")
            next.adverts.enabled = true;
        else if (*ads == "off")
            next.adverts.enabled = false;
        else if (*ads == "nofill")
            next.adverts.fillRate = 0;
        else if (*ads == "failing")
            next.adverts.loadFailRate = 1;
        else {
            Log::Errorf("--ads takes on, off, nofill or failing, not \"{}\"", *ads);
            return false;
        }
    }
    bool ok = true;
    // Handled after --ads and therefore wins over it: nofill together with a fill rate of 0.5 ends
    // at 0.5.
    if (flags.Has("ad-fill-rate")) {
        double v = flags.GetDouble("ad-fill-rate", 0, &ok);
        if (!ok || v < 0 || v > 1) {
            Log::Error("--ad-fill-rate takes a number from 0 to 1");
            return false;
        }
        next.adverts.fillRate = v;
    }
    if (flags.Has("ad-load-seconds")) {
        double v = flags.GetDouble("ad-load-seconds", 0, &ok);
        if (!ok || v < 0 || v > kLongestDelay) {
            Log::Error("--ad-load-seconds takes a number of seconds from 0 to 600");
            return false;
        }
        next.adverts.loadSeconds = v;
    }
    if (auto analytics = flags.Get("analytics")) {
        if (*analytics != "on" && *analytics != "off") {
            Log::Errorf("--analytics takes on or off, not \"{}\"", *analytics);
            return false;
        }
        next.analyticsAvailable = *analytics == "on";
    }
    if (auto path = flags.Get("remote-config")) {
        if (path->empty()) {
            Log::Error("--remote-config takes the path of a JSON file");
            return false;
        }
        next.remoteConfigPath = *path;
    }
    // The failing choice sets only the error text; consentRequired keeps the value it had.
    if (auto consent = flags.Get("consent")) {
        if (*consent == "required")
            next.consentRequired = true;
        else if (*consent == "none")
            next.consentRequired = false;
        else if (*consent == "failing")
            next.consentUpdateError = "Consent information could not be updated.";
        else {
            Log::Errorf("--consent takes required, none or failing, not \"{}\"", *consent);
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

} // namespace platform
