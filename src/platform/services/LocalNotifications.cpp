// Local notifications kept in notifications.json in the data folder.
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace platform {

namespace {

// Drops the fraction of a second: a time of 12.9 s is saved as 12, so a reloaded notification can
// come due up to a second earlier than it was scheduled.
int64_t ToSeconds(WallClock::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
/// The year 2200: far enough, and its nanoseconds still fit the clock's count.
constexpr int64_t kMaxSeconds = 7'258'118'400;
// Ten years of 366 days, 316,224,000 seconds. A fire time at its own bound plus one such interval
// is 7,574,342,400 seconds, about 7.57e18 nanoseconds, which is still below the 9.22e18 that a
// signed 64-bit count holds.
constexpr int64_t kMaxRepeatSeconds = int64_t{10} * 366 * 24 * 3600;
/// Ids stay far below the largest int, so counting on from one never overflows.
constexpr int64_t kMaxId = int64_t{1} << 30;

WallClock::TimePoint FromSeconds(int64_t s) {
    return WallClock::TimePoint(std::chrono::seconds(s));
}

} // namespace

LocalNotifications::LocalNotifications(std::string dataFolder)
    : path_(std::move(dataFolder) + "/notifications.json") {
    Load();
}

// Fills local variables and moves them into the members only when the whole file has been read, so
// a file that fails halfway leaves no partial schedule. A missing file is a normal first start and
// returns without a log line.
void LocalNotifications::Load() {
    if (!Files::Exists(path_)) return;
    std::string why;
    auto text = Files::Read(path_, &why);
    if (!text) {
        Log::Errorf("{}: cannot be read ({}); starting with no notifications", path_, why);
        return;
    }
    try {
        std::string why;
        const nlohmann::json doc = JsonText::Parse(*text, &why);
        if (doc.is_discarded()) throw std::runtime_error(why);
        // A stored number outside what the scheduler can add to is set to its nearest bound,
        // one line each, written once the whole file is read (a damaged file gets one line).
        std::vector<std::string> repairs;
        // Returns the number under key, moved to lo or hi when it lies outside them: an importance
        // of 9 becomes 5 and adds a repair line. A missing key, a fraction or a text throws
        // instead, which sends the whole file to the catch block.
        auto bounded = [&](const nlohmann::json& in, const char* key, int64_t lo, int64_t hi, const std::string& of) {
            const nlohmann::json& v = in.at(key);
            if (!v.is_number_integer()) throw std::runtime_error(fmt::format("\"{}\" is not a whole number", key));
            // A JSON number above INT64_MAX is held as unsigned, and reading it as int64_t would
            // turn it negative. 2^63 would then be clamped to lo; capping it first makes it land
            // on hi.
            const int64_t n = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX)
                                  ? INT64_MAX
                                  : v.get<int64_t>();
            if (n >= lo && n <= hi) return n;
            const int64_t fixed = std::clamp(n, lo, hi);
            repairs.push_back(fmt::format("{}: {}\"{}\" {} is outside {}..{}; set to {}", path_, of, key,
                                          JsonText::Excerpt(v), lo, hi, fixed));
            return fixed;
        };
        std::vector<NotificationChannel> channels;
        std::vector<Entry> entries;
        for (const auto& c : doc.at("channels"))
            channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                static_cast<int>(bounded(c, "importance", 0, 5, "a channel's ")),
                                c.at("description").get<std::string>()});
        for (const auto& n : doc.at("notifications")) {
            Entry e;
            e.id = static_cast<int>(bounded(n, "id", 1, kMaxId, "a notification's "));
            const std::string of = fmt::format("notification {}: ", e.id);
            e.channelId = n.at("channel").get<std::string>();
            e.notification.title = n.at("title").get<std::string>();
            e.notification.text = n.at("text").get<std::string>();
            e.notification.smallIcon = n.at("smallIcon").get<std::string>();
            e.notification.largeIcon = n.at("largeIcon").get<std::string>();
            e.notification.fireTime = FromSeconds(bounded(n, "fireTime", 0, kMaxSeconds, of));
            e.notification.repeatInterval = std::chrono::seconds(bounded(n, "repeatSeconds", 0, kMaxRepeatSeconds, of));
            e.delivered = n.at("delivered").get<bool>();
            entries.push_back(std::move(e));
        }
        int nextId = static_cast<int>(bounded(doc, "nextId", 1, kMaxId, ""));
        // The next id must lie above each loaded one, or Schedule would hand out an id already in
        // use. With a saved nextId of 3 and an entry 7, it becomes 8.
        for (const auto& e : entries)
            nextId = std::max(nextId, e.id + 1);
        // An id repaired to the top bound leaves no room above it: ids live only for a run, so
        // the schedule is numbered again from 1, and the next id is again read back as saved.
        if (nextId > kMaxId) {
            // With ids 4 and 2^30, nextId arrives here as 2^30 + 1; the entries become 1 and 2 in
            // file order and nextId ends at 3.
            nextId = 1;
            for (auto& e : entries)
                e.id = nextId++;
        }
        for (const std::string& line : repairs)
            Log::Error(line);
        channels_ = std::move(channels);
        entries_ = std::move(entries);
        nextId_ = nextId;
    } catch (const std::exception& e) {
        // Kept aside for inspection; the game schedules its reminder again at start.
        const auto* json = dynamic_cast<const nlohmann::json::exception*>(&e);
        const std::string aside = Files::MoveAside(path_);
        Log::Errorf("{}: damaged ({}); moved to {} and starting with no notifications", path_,
                    json ? JsonText::Reason(*json) : std::string(e.what()), aside);
    }
}

void LocalNotifications::Save() const {
    nlohmann::ordered_json doc;
    doc["nextId"] = nextId_;
    // The key is written even when there are no channels, because Load fetches it with at(), which
    // throws on a missing key and would make the file count as damaged.
    doc["channels"] = nlohmann::ordered_json::array();
    for (const auto& c : channels_)
        doc["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"importance", c.importance}, {"description", c.description}});
    doc["notifications"] = nlohmann::ordered_json::array();
    for (const auto& e : entries_) {
        const auto& n = e.notification;
        doc["notifications"].push_back({{"id", e.id},
                                        {"channel", e.channelId},
                                        {"title", n.title},
                                        {"text", n.text},
                                        {"smallIcon", n.smallIcon},
                                        {"largeIcon", n.largeIcon},
                                        {"fireTime", ToSeconds(n.fireTime)},
                                        {"repeatSeconds", n.repeatInterval.count()},
                                        {"delivered", e.delivered}});
    }
    std::string why;
    // By default dump throws on text that is not valid UTF-8. With replace, a bad byte in a title
    // becomes the replacement character and the rest of the schedule is still saved.
    if (!Files::WriteAtomic(path_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                            &why))
        Log::Errorf("{}: the notification schedule was not saved ({})", path_, why);
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == channel.id; });
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    Save();
}

int LocalNotifications::Schedule(const LocalNotification& notification, const std::string& channelId) {
    if (std::none_of(channels_.begin(), channels_.end(), [&](auto& c) { return c.id == channelId; })) {
        Log::Errorf("notification not scheduled: no channel \"{}\" is registered", channelId);
        return -1;
    }
    Entry e{nextId_++, channelId, notification, false};
    // Update treats zero as a single showing. A negative interval is stored as zero too, since
    // Load would otherwise find it out of range and repair it at the next start.
    if (e.notification.repeatInterval.count() < 0) e.notification.repeatInterval = std::chrono::seconds(0);
    entries_.push_back(std::move(e));
    Save();
    return entries_.back().id;
}

// Takes the first entry with this id. A repeating entry still counts as Scheduled after a showing,
// because Update moves its time on and leaves delivered false.
NotificationStatus LocalNotifications::Status(int id) const {
    for (const auto& e : entries_)
        if (e.id == id) return e.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
    return NotificationStatus::Unknown;
}

void LocalNotifications::Cancel(int id) {
    auto n = entries_.size();
    // An entry already delivered stays, even with a matching id; CancelAllDisplayed removes those.
    // Comparing the sizes afterwards avoids rewriting the file when nothing matched.
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id && !e.delivered; });
    if (entries_.size() != n) Save();
}

void LocalNotifications::CancelAllScheduled() {
    auto n = entries_.size();
    std::erase_if(entries_, [](const Entry& e) { return !e.delivered; });
    if (entries_.size() != n) Save();
}

void LocalNotifications::CancelAllDisplayed() {
    auto n = entries_.size();
    std::erase_if(entries_, [](const Entry& e) { return e.delivered; });
    if (entries_.size() != n) Save();
}

void LocalNotifications::Update(WallClock::TimePoint now) {
    // Gathers all changes into one save after the loop, so a call in which nothing came due does
    // not touch the file.
    bool changed = false;
    for (auto& e : entries_) {
        auto& n = e.notification;
        if (e.delivered || n.fireTime > now) continue;
        Log::Debugf("notification shown on \"{}\": {}: {}", e.channelId, n.title, n.text);
        changed = true;
        // For a fire time of 100 s, an interval of 60 s and a clock at 250 s, missed is 150 / 60 +
        // 1 = 3 and the next time is 280 s. The added 1 puts that time strictly after now; without
        // it the entry would be due again at the very next call.
        if (n.repeatInterval.count() > 0) {
            // One showing however long the game was away; the next one keeps the rhythm.
            auto missed = (now - n.fireTime) / n.repeatInterval + 1;
            n.fireTime += missed * n.repeatInterval;
        } else {
            e.delivered = true;
        }
    }
    if (changed) Save();
}

} // namespace platform
