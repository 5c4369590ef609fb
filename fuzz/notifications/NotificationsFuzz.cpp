// Any bytes as the stored notification schedule. The game starts on it either with what it
// holds, each number inside what the scheduler can count on, or with an empty schedule and the
// file's bytes kept aside. Scheduling, showing what is due and saving again then never
// overflow, never reuse an id, and a restart reads back exactly what was saved.
#include "ScratchFolder.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::LocalNotifications;
using platform::WallClock;

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) std::abort();
}

/// Every error line is one short line.
void CheckLines(const platform::LogCapture& log) {
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Error && (line.text.find('\n') != std::string::npos || line.text.size() > 600))
            std::abort();
}

bool Same(const LocalNotifications& a, const LocalNotifications& b) {
    if (a.entries().size() != b.entries().size() || a.channels().size() != b.channels().size()) return false;
    for (size_t i = 0; i < a.entries().size(); ++i) {
        const auto &x = a.entries()[i], &y = b.entries()[i];
        if (x.id != y.id || x.channelId != y.channelId || x.delivered != y.delivered ||
            x.notification.fireTime != y.notification.fireTime ||
            x.notification.repeatInterval != y.notification.repeatInterval || x.notification.title != y.notification.title)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = ScratchFolder();
    const std::string path = folder + "/notifications.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Write(path, bytes);

    platform::LogCapture log;
    {
        LocalNotifications schedule(folder);
        CheckLines(log);
        const bool kept = platform::Files::Exists(path);
        if (!kept) {
            auto aside = platform::Files::Read(path + ".damaged");
            if (!aside || *aside != bytes || !schedule.entries().empty() || log.CountErrors() != 1) std::abort();
        }
        for (const auto& e : schedule.entries())
            if (e.id < 1) std::abort();
        for (const auto& c : schedule.channels())
            if (c.importance < 0 || c.importance > 5) std::abort();

        // What the game does with it: its channel, a repeating reminder, the clock moving on.
        schedule.RegisterChannel({"reminder", "Reminder", 3, "Daily reminder"});
        platform::LocalNotification n;
        n.title = "Come back";
        n.fireTime = WallClock::TimePoint(std::chrono::hours(24 * 365 * 57));
        n.repeatInterval = std::chrono::hours(24);
        const int id = schedule.Schedule(n, "reminder");
        if (id < 1) std::abort();
        for (const auto& e : schedule.entries())
            if (e.id == id && &e != &schedule.entries().back()) std::abort();
        for (int64_t days : {0, 20'000, 80'000})
            schedule.Update(WallClock::TimePoint(std::chrono::hours(24 * days)));

        LocalNotifications again(folder);
        if (!Same(schedule, again)) std::abort();
        CheckLines(log);
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove(entry.path(), ec);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    return 0;
}
