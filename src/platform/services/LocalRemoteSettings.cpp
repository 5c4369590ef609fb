// Remote settings read from a local JSON file on the worker thread.
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {

namespace {

constexpr std::streamoff kMaxFileBytes = 1 << 20;

/// The file's settings as text values; nullopt (with an error line) when it cannot be used.
std::optional<std::map<std::string, std::string, std::less<>>> ReadSettingsFile(const std::string& path) {
    // With an error code, exists returns false instead of throwing when the path cannot be
    // examined, so that case also counts as having no file.
    std::error_code absent;
    if (!std::filesystem::exists(path, absent)) {
        // The file is optional: an ordinary start has none, so this is not an error.
        Log::Debugf("{}: no remote settings; the stored values stay", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("{}: remote settings cannot be read; the stored values stay", path);
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    if (in.tellg() > kMaxFileBytes) {
        Log::Errorf("{}: remote settings file larger than {} bytes; the stored values stay", path,
                    kMaxFileBytes);
        return std::nullopt;
    }
    in.seekg(0);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = platform::JsonText::Parse(text.str());
    if (doc.is_discarded()) {
        Log::Errorf("{}: not valid JSON; the stored values stay", path);
        return std::nullopt;
    }
    if (!doc.is_object()) {
        Log::Errorf("{}: expected an object of key and value; the stored values stay", path);
        return std::nullopt;
    }
    std::map<std::string, std::string, std::less<>> values;
    // Each value is kept as text: 5 becomes "5", true becomes "true" and 1.0 becomes "1.0", which
    // GetInt64 later refuses. A null, list or object loses only its own key.
    for (auto& [key, value] : doc.items()) {
        if (value.is_string())
            values[key] = value.get<std::string>();
        else if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float() ||
                 value.is_boolean())
            values[key] = value.dump();
        else
            Log::Errorf("{}: key \"{}\": expected text, a number or true/false; ignored", path, key);
    }
    return values;
}

} // namespace

// Shared between the object and its posted tasks, so a task still waiting when the object is
// destroyed has valid data to work on. The mutex guards the other two members, which the worker
// writes while callers may be reading on other threads.
struct LocalRemoteSettings::State {
    mutable std::mutex mutex;
    std::map<std::string, std::string, std::less<>> active;
    std::optional<std::chrono::steady_clock::time_point> lastFetch;
};

LocalRemoteSettings::LocalRemoteSettings(std::string filePath, double fetchSeconds,
                                         std::shared_ptr<ServiceWorker> worker)
    : path_(std::move(filePath)), fetchSeconds_(fetchSeconds), worker_(std::move(worker)),
      state_(std::make_shared<State>()) {}

LocalRemoteSettings::~LocalRemoteSettings() = default;

// The work is posted with a delay of fetchSeconds_, cache check included, so even an answer from
// the cache waits that long, and done is called on the worker thread.
void LocalRemoteSettings::FetchAndActivate(double cacheSeconds, std::function<void(bool ok)> done) {
    auto state = state_;
    auto path = path_;
    worker_->Post(
        [state, path, cacheSeconds, done = std::move(done)] {
            const auto now = std::chrono::steady_clock::now();
            {
                std::lock_guard lock(state->mutex);
                // With cacheSeconds at 60 and a last fetch at 100 s, a task running at 150 s skips
                // the file and one at 160 s reads it. Zero or less forces a read.
                if (cacheSeconds > 0 && state->lastFetch &&
                    now - *state->lastFetch < std::chrono::duration<double>(cacheSeconds)) {
                    if (done) done(true); // still fresh: the active values are the fetched ones
                    return;
                }
            }
            // Read without holding the mutex, so GetString does not wait for the disk.
            auto values = ReadSettingsFile(path);
            if (values) {
                std::lock_guard lock(state->mutex);
                // Replaces the whole map: a key gone from the file is gone from the active values
                // too.
                state->active = std::move(*values);
                state->lastFetch = now;
            }
            if (done) done(values.has_value());
        },
        fetchSeconds_);
}

std::optional<std::string> LocalRemoteSettings::GetString(std::string_view key) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->active.find(key);
    if (it == state_->active.end()) return std::nullopt;
    return it->second;
}

// The whole text must be one decimal integer that fits: "12" gives 12, while "12.5", "+12", text
// with spaces and an overflowing number give nullopt.
std::optional<int64_t> LocalRemoteSettings::GetInt64(std::string_view key) const {
    auto text = GetString(key);
    if (!text) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return value;
}

} // namespace platform
