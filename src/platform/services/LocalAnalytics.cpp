// Analytics events as JSON lines appended to a file in the data folder.
#include "platform/core/Log.h"
#include "platform/services/Services.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

LocalAnalytics::LocalAnalytics(std::string filePath, bool available, std::shared_ptr<ServiceWorker> worker)
    : path_(std::move(filePath)), available_(available), worker_(std::move(worker)) {}

LocalAnalytics::~LocalAnalytics() {
    Flush();
    if (fd_ >= 0) ::close(fd_);
}

void LocalAnalytics::CheckAvailability(std::function<void(bool available)> done) {
    if (!done) return;
    bool available = available_;
    worker_->Post([done = std::move(done), available] { done(available); });
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (!available_) return;
    nlohmann::ordered_json line;
    line["time"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(WallClock::Now().time_since_epoch()).count();
    line["event"] = std::string(name);
    auto& params = line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& p : parameters)
        std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    // Invalid UTF-8 in a name must not throw out of a fire-and-forget call.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::lock_guard lock(mutex_);
    if (fd_ < 0 && !openFailed_) {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            openFailed_ = true; // said once; the game goes on without analytics
            Log::Errorf("{}: cannot open for appending ({})", path_, std::strerror(errno));
        }
    }
    if (fd_ < 0) return;
    // O_APPEND writes of one buffer land whole at the end; a short write is finished here.
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Log::Errorf("{}: write failed ({})", path_, std::strerror(errno));
            return;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
}

void LocalAnalytics::Flush() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::fdatasync(fd_);
}

} // namespace platform
