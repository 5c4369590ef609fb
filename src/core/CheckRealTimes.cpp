/*
 * Decides at each start whether a new calendar day has begun, and resets or reopens the daily
 * panels to match. Awake fills in the notification service and a default stored moment; Start then
 * schedules the reminder, runs the day test and records the current time. Two settings carry the
 * state between runs: the last moment as text, rewritten on start, pause and quit, and the last
 * checked date as a number, written by the day test. FormatMoment and ParseMoment must agree on
 * the text form, since one reads what the other wrote.
 */
#include "core/CheckRealTimes.h"

#include "core/TuningFile.h"
#include "economy/DailyReward.h"
#include "economy/MissionsUI.h"
#include "economy/SpinHome.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/services/Services.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "services/ServiceHub.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

using platform::LocalDateTime;
using platform::SettingsStore;
using platform::WallClock;

namespace {
constexpr const char* kMomentKey = "log_out_timeline";
// Month and day take two digits each, so numeric order is calendar order: 31 December 2024 gives
// 20241231, below 20250101 for the day after.
int DateNumber(const LocalDateTime& t) { return t.year * 10000 + t.month * 100 + t.day; }
} // namespace

bool CheckRealTimes::IsNewDay(int lastCheckedDate, const LocalDateTime& now) { return DateNumber(now) > lastCheckedDate; }

std::string CheckRealTimes::FormatMoment(const LocalDateTime& t) {
    // Hours 0 and 12 both show as 12, told apart by AM and PM; hour 13 becomes 01 PM.
    int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02} {}", t.month, t.day, t.year, hour12, t.minute, t.second,
                       t.hour < 12 ? "AM" : "PM");
}

std::optional<LocalDateTime> CheckRealTimes::ParseMoment(std::string_view text) {
    // Exactly 22 characters: "MM/dd/yyyy hh:mm:ss AM".
    if (text.size() != 22) return std::nullopt;
    // Takes digits alone, so a sign or a space fails; the length check above keeps each index in
    // range.
    auto digits = [&](size_t at, size_t count, int& out) {
        out = 0;
        for (size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    LocalDateTime t;
    int hour12 = 0;
    bool ok = digits(0, 2, t.month) && text[2] == '/' && digits(3, 2, t.day) && text[5] == '/' &&
              digits(6, 4, t.year) && text[10] == ' ' && digits(11, 2, hour12) && text[13] == ':' &&
              digits(14, 2, t.minute) && text[16] == ':' && digits(17, 2, t.second) && text[19] == ' ';
    std::string_view half = text.substr(20);
    if (!ok || (half != "AM" && half != "PM")) return std::nullopt;
    if (hour12 < 1 || hour12 > 12 || t.minute > 59 || t.second > 59 || t.month < 1 || t.month > 12 || t.day < 1)
        return std::nullopt;
    // 12 counts as 0 before the half is added: 12 AM gives 0, 12 PM gives 12, 01 PM gives 13.
    t.hour = hour12 % 12 + (half == "PM" ? 12 : 0);
    LocalDateTime back = WallClock::ToLocal(WallClock::FromLocal(t));
    // 02/30 would roll into March: such a date is not one the clock ever wrote.
    if (back.year != t.year || back.month != t.month || back.day != t.day) return std::nullopt;
    // The text holds neither the day of the year nor the weekday, so both come from the converted
    // date.
    t.dayOfYear = back.dayOfYear;
    t.dayOfWeek = back.dayOfWeek;
    return t;
}

void CheckRealTimes::Awake() {
    ins = this;
    if (!notifications)
        if (ServiceHub* hub = ServiceHub::Current()) notifications = &hub->notifications();
    SettingsStore& store = SettingsStore::Main();
    if (store.GetString(kMomentKey).empty()) store.SetString(kMomentKey, kDefaultMoment);
}

CheckRealTimes::~CheckRealTimes() {
    // A later instance may already have taken ins, and its pointer must survive the end of this
    // one.
    if (ins == this) ins = nullptr;
}

void CheckRealTimes::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void CheckRealTimes::Start() {
    ScheduleReminder();
    // Must run before RecordNow, which overwrites the stored moment that the test falls back on
    // when no checked date exists.
    CheckNewDay();
    // The day just checked is taken: a start after a crash, which skips the quit step, on the
    // same day must not open that day again (a second login and daily reward).
    RecordNow();
}

void CheckRealTimes::RecordNow() { SettingsStore::Main().SetString(kMomentKey, FormatMoment(WallClock::LocalNow())); }

void CheckRealTimes::OnApplicationPause(bool) { RecordNow(); }

void CheckRealTimes::OnApplicationQuit() { RecordNow(); }

void CheckRealTimes::ScheduleReminder() {
    if (!notifications) return;
    notifications->CancelAllDisplayed();
    notifications->RegisterChannel({std::string(kChannelId), "Default Channel", 3, "Generic notifications"});
    platform::LocalNotification reminder;
    reminder.title = title;
    reminder.text = std::string(kReminderTexts[platform::Random::RangeInclusive(0, 1)]);
    reminder.smallIcon = "icon_small";
    reminder.largeIcon = "icon_large";
    reminder.repeatInterval = std::chrono::hours(kReminderHours);
    // A start at 10:00 plans the first reminder for 16:00, and the repeat follows every six hours
    // from there.
    reminder.fireTime = WallClock::Now() + std::chrono::hours(kReminderHours);
    int id = notifications->Schedule(reminder, std::string(kChannelId));
    // Whatever an earlier start left pending goes, so only this start's reminder remains.
    if (notifications->Status(id) == platform::NotificationStatus::Scheduled) {
        notifications->CancelAllScheduled();
        // The cancel above took this start's reminder as well, so it is scheduled a second time.
        notifications->Schedule(reminder, std::string(kChannelId));
    }
}

void CheckRealTimes::CheckNewDay() {
    SettingsStore& store = SettingsStore::Main();
    std::string stored = store.GetString(kMomentKey);
    std::optional<LocalDateTime> parsed = ParseMoment(stored);
    if (!parsed) {
        platform::Log::Errorf("\"log_out_timeline\" holds \"{}\", not a moment; read as {}", stored, kDefaultMoment);
        // The default text follows the form, so this parse gives a value and the dereference below
        // holds.
        parsed = ParseMoment(kDefaultMoment);
    }
    logOutTimeline = *parsed;
    const LocalDateTime now = WallClock::LocalNow();
    // A save from before the checked date was kept: the last moment's date stands for it.
    const int last = store.HasKey(kCheckedDateKey) ? store.GetInt(kCheckedDateKey) : DateNumber(logOutTimeline);
    // With 20240310 checked and the clock back at 20240309 this is false and 20240310 stays
    // stored; the next new day is 20240311 or later.
    const bool newDay = IsNewDay(last, now);
    // The latest date seen stays: a clock set back, or a zone to the west, grants nothing twice.
    store.SetInt(kCheckedDateKey, std::max(last, DateNumber(now)));
    if (newDay) {
        if (MissionsUI::ins) MissionsUI::ins->ResetMissions();
        store.SetInt("missions_big_reward", 0);
        store.SetInt("missions_reset", 0);
        store.SetInt("login_count", store.GetInt("login_count") + 1);
        store.SetInt("claim_daily_reward", 0);
        if (DailyReward::ins) DailyReward::ins->SetupReward();
        store.SetInt("free_spin", 0);
        // The count was raised above, so it is 1 on the first day, which skips the spin panel, and
        // 2 on the next new day, which opens it.
        if (store.GetInt("login_count") > 1 && SpinHome::ins) SpinHome::ins->OpenThis();
    } else {
        if (MissionsUI::ins) {
            MissionsUI::ins->ReloadMissions();
            MissionsUI::ins->OpenWhenHaveReward();
        }
        // On a day already counted, the reward and the spin are offered again only while their
        // flags are still 0.
        if (store.GetInt("claim_daily_reward") == 0 && DailyReward::ins) DailyReward::ins->SetupReward();
        if (store.GetInt("free_spin") == 0 && SpinHome::ins) SpinHome::ins->OpenThis();
    }
}

bool CheckRealTimes::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    const nlohmann::json* t = file.Value("title");
    // t is null when there is no value, so it is tested before the calls on it; the ok() check
    // guards the read at the end in the same way.
    file.Check(t && t->is_string() && !t->get<std::string>().empty() &&
                   t->get<std::string>().find(' ') == std::string::npos,
               "title", "must be one word");
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    title = t->get<std::string>();
    return true;
}

std::string CheckRealTimes::DefaultDataPath() { return platform::AssetFolder::File("economy/reminder.json"); }

void CheckRealTimes::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("notifications", notifications);
}
