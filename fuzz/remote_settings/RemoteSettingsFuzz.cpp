// Any bytes as the remote settings file, fetched the way the game fetches it (on the service
// worker) and read back through every key the game asks for. A refused file keeps the values
// of the last good fetch; an accepted one answers GetInt64 only for a value whose text is a
// whole number (digits, perhaps a leading minus), never for "1.5", "true" or "12abc".
#include "ScratchFolder.h"
#include "platform/core/Log.h"
#include "platform/services/ServiceWorker.h"
#include "platform/services/Services.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr const char* kKeys[] = {"game_rate_dialog",         "game_time_show_ad",       "spam_ads_time_check",
                                 "to_setting_spam_ads",      "spam_ads_editor_time_check", "crosspromotion_url_game",
                                 "image_url_game",           ""};

const std::string& InputPath() {
    static const std::string path = ScratchFolder() + "/remote_config.json";
    return path;
}

void Write(const std::string& text) {
    std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
    if (!out.write(text.data(), std::streamsize(text.size()))) std::abort();
}

bool Fetch(platform::LocalRemoteSettings& settings, platform::ServiceWorker& worker) {
    bool ok = false, done = false;
    settings.FetchAndActivate(0, [&](bool result) {
        ok = result;
        done = true;
    });
    worker.WaitIdle();
    if (!done) std::abort();
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto worker = std::make_shared<platform::ServiceWorker>();
    platform::LocalRemoteSettings settings(InputPath(), 0, worker);
    Write(R"({"game_time_show_ad": 60})");
    if (!Fetch(settings, *worker)) std::abort();

    Write(std::string(reinterpret_cast<const char*>(data), size));
    platform::LogCapture log;
    const bool ok = Fetch(settings, *worker);
    if (!ok && (log.CountErrors() != 1 || settings.GetInt64("game_time_show_ad") != 60)) std::abort();
    for (const char* key : kKeys) {
        const auto text = settings.GetString(key);
        const auto number = settings.GetInt64(key);
        if (!number) continue;
        if (!text || text->empty()) std::abort();
        const size_t digits = (*text)[0] == '-' ? 1 : 0;
        if (digits == text->size() || text->find_first_not_of("0123456789", digits) != std::string::npos)
            std::abort();
    }
    return 0;
}
