// The game's tie to the calendar: the last moment in the app under "log_out_timeline", the
// new-day test at every start of the game scene with the daily resets it triggers, and the
// one reminder notification kept six hours ahead of the last start. The new-day test compares
// whole dates, year included, with the last date it checked (kept apart from the last moment,
// so a session that runs past midnight does not use up the next day's reset).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Time.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class LocalNotifications;
}

class CheckRealTimes : public platform::Behaviour<CheckRealTimes> {
  public:
    /// The stored last moment as read at start.
    platform::LocalDateTime logOutTimeline;
    /// The device's notification service (not owned); taken from the services hub when unset.
    platform::LocalNotifications* notifications = nullptr;
    /// The reminder's one-word title (deployment data).
    std::string title = "CubeSlayer";

    static inline CheckRealTimes* ins = nullptr;

    static constexpr std::string_view kDefaultMoment = "01/01/2024 01:00:00 AM";
    static constexpr std::string_view kChannelId = "channel_id";
    static constexpr std::string_view kReminderTexts[2] = {"New monsters have arrived, let's fight",
                                                           "It's time to relieve stress, let's destroy ^^"};
    static constexpr int kReminderHours = 6;
    /// The latest local date the new-day test has seen, as yyyymmdd (int). Saves without it
    /// fall back to the date of "log_out_timeline".
    static constexpr const char* kCheckedDateKey = "daily_checked_date";

    /// A new day has begun when today's date is after the last checked one (yyyymmdd).
    static bool IsNewDay(int lastCheckedDate, const platform::LocalDateTime& now);

    /// "MM/dd/yyyy hh:mm:ss AM" on the 12-hour clock.
    static std::string FormatMoment(const platform::LocalDateTime& t);
    /// The moment of that text form, with its day of the year; nothing when the text does not
    /// follow the form or names a date that does not exist.
    static std::optional<platform::LocalDateTime> ParseMoment(std::string_view text);

    /// The start step: the reminder, then the daily check.
    void ScheduleReminder();
    void CheckNewDay();

    /// Deployment values from a data file; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    CheckRealTimes() = default;
    CheckRealTimes(const CheckRealTimes&) = default;
    ~CheckRealTimes() override;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    static void RecordNow();
};
