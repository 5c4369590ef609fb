// Local notifications kept in notifications.json in the data folder.
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/Files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

// Whole seconds since the clock's epoch. The cast drops any fraction, so a fire time at 10.9 s is
// saved as 10 and, after a reload, comes due up to a second earlier.
int64_t ToSeconds(WallClock::TimePoint t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}
WallClock::TimePoint FromSeconds(int64_t s) {
    return WallClock::TimePoint(std::chrono::seconds(s));
}

} // namespace

LocalNotifications::LocalNotifications(std::string dataFolder)
    : path_(std::move(dataFolder) + "/notifications.json") {
    Load();
}

// Everything is parsed into locals first and moved into the members at the end, so an exception
// halfway leaves the object empty instead of half loaded. A file that does not exist is an
// ordinary first start and logs nothing.
void LocalNotifications::Load() {
    if (!Files::Exists(path_)) return;
    std::string why;
    auto text = Files::Read(path_, &why);
    if (!text) {
        Log::Errorf("{}: cannot be read ({}); starting with no notifications", path_, why);
        return;
    }
    try {
        auto doc = nlohmann::json::parse(*text);
        std::vector<NotificationChannel> channels;
        std::vector<Entry> entries;
        // Every field is required: at() throws for a missing key and get() for a wrong type, and
        // both end in the handler below, which gives up the whole file and not just the one entry.
        for (const auto& c : doc.at("channels"))
            channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                c.at("importance").get<int>(), c.at("description").get<std::string>()});
        for (const auto& n : doc.at("notifications")) {
            Entry e;
            e.id = n.at("id").get<int>();
            e.channelId = n.at("channel").get<std::string>();
            e.notification.title = n.at("title").get<std::string>();
            e.notification.text = n.at("text").get<std::string>();
            e.notification.smallIcon = n.at("smallIcon").get<std::string>();
            e.notification.largeIcon = n.at("largeIcon").get<std::string>();
            e.notification.fireTime = FromSeconds(n.at("fireTime").get<int64_t>());
            // A negative stored interval becomes 0, meaning "fires once", the same rule Schedule
            // applies to new notifications.
            e.notification.repeatInterval =
                std::chrono::seconds(std::max<int64_t>(0, n.at("repeatSeconds").get<int64_t>()));
            e.delivered = n.at("delivered").get<bool>();
            entries.push_back(std::move(e));
        }
        // The counter must lie above every loaded id, or Schedule would hand out an id already in
        // use. A stored nextId of 3 beside ids 2 and 7 becomes 8.
        int nextId = doc.at("nextId").get<int>();
        for (const auto& e : entries)
            nextId = std::max(nextId, e.id + 1);
        channels_ = std::move(channels);
        entries_ = std::move(entries);
        nextId_ = nextId;
    } catch (const nlohmann::json::exception& e) {
        // Kept aside for inspection; the game schedules its reminder again at start.
        const std::string aside = Files::MoveAside(path_);
        Log::Errorf("{}: damaged ({}); moved to {} and starting with no notifications", path_, e.what(),
                    aside);
    }
}

// Rewrites the whole file from memory after a change. A failed write is only logged: the members
// keep the new state, and the next successful save carries it to disk.
void LocalNotifications::Save() const {
    nlohmann::ordered_json doc;
    doc["nextId"] = nextId_;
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
    // With the replace handler, text that is not valid UTF-8 is written with replacement
    // characters; the default handler would throw out of Save.
    if (!Files::WriteAtomic(path_, doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n",
                            &why))
        Log::Errorf("{}: the notification schedule was not saved ({})", path_, why);
}

// A channel with a known id is overwritten in place, so ids stay unique and entries that refer to
// the id pick up the new details.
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
    // The id is taken only after the channel check, so a refused notification uses up no number.
    Entry e{nextId_++, channelId, notification, false};
    if (e.notification.repeatInterval.count() < 0) e.notification.repeatInterval = std::chrono::seconds(0);
    entries_.push_back(std::move(e));
    Save();
    // The local entry has been moved from, so the id is read from the stored one, still the last
    // because Save does not alter the list.
    return entries_.back().id;
}

// A repeating notification is never marked delivered, so it stays Scheduled however often it was
// shown. Ids that were cancelled or cleared away give Unknown.
NotificationStatus LocalNotifications::Status(int id) const {
    for (const auto& e : entries_)
        if (e.id == id) return e.delivered ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
    return NotificationStatus::Unknown;
}

// Only a pending entry is removed; one already delivered stays until CancelAllDisplayed. Comparing
// sizes avoids rewriting the file when nothing matched.
void LocalNotifications::Cancel(int id) {
    auto n = entries_.size();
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
    bool changed = false;
    for (auto& e : entries_) {
        auto& n = e.notification;
        if (e.delivered || n.fireTime > now) continue;
        Log::Debugf("notification shown on \"{}\": {}: {}", e.channelId, n.title, n.text);
        changed = true;
        if (n.repeatInterval.count() > 0) {
            // One showing however long the game was away; the next one keeps the rhythm.
            auto missed = (now - n.fireTime) / n.repeatInterval + 1;
            // The division yields whole intervals, and the added 1 puts the new time strictly
            // after `now`. Due at 100 s, repeating every 60 s, seen at 250 s: 150 / 60 = 2, plus 1
            // is 3, so the next showing is at 280 s.
            n.fireTime += missed * n.repeatInterval;
        } else {
            // The entry stays in the list so that Status can report Delivered; the flag also keeps
            // later updates from showing it again.
            e.delivered = true;
        }
    }
    if (changed) Save();
}

} // namespace platform
