// The calendar: the stored last moment, the new-day test and its two branches, the reminder.
#include "EconomyWorld.h"

#include "platform/core/Log.h"

namespace economy_test {

using CalendarTest = EconomyWorld;

TEST_F(CalendarTest, MomentsAreWrittenAndReadInTheTwelveHourForm) {
    LocalDateTime t;
    // Hour 0 is the edge of the twelve-hour form: it is written as 12 with AM, not as 00. Hour 13
    // below becomes 01 with PM.
    t.year = 2026, t.month = 3, t.day = 7, t.hour = 0, t.minute = 5, t.second = 9;
    EXPECT_EQ(CheckRealTimes::FormatMoment(t), "03/07/2026 12:05:09 AM");
    t.hour = 13;
    EXPECT_EQ(CheckRealTimes::FormatMoment(t), "03/07/2026 01:05:09 PM");
    auto back = CheckRealTimes::ParseMoment("03/07/2026 01:05:09 PM");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->hour, 13);
    // The day of the year is worked out while parsing: 31 days of January, 28 of February in 2026
    // and 7 of March give 66.
    EXPECT_EQ(back->dayOfYear, 66);
    EXPECT_EQ(CheckRealTimes::ParseMoment("12/31/2025 11:59:59 PM")->dayOfYear, 365);
    // Each entry breaks one rule of the form: no text, a date or month the calendar lacks, hour
    // 00, a marker other than AM or PM, another field order, or missing leading zeros. Parsing
    // must give no value for these rather than bend them into a nearby moment.
    for (const char* bad : {"", "02/30/2026 01:00:00 AM", "13/01/2026 01:00:00 AM", "01/01/2026 00:10:00 AM",
                            "01/01/2026 01:00:00 XM", "2026-01-01 01:00:00", "1/1/2026 1:00:00 AM",
                            // years no clock wrote, beyond the time type's range
                            "12/31/5999 11:30:05 PM", "01/01/0000 01:00:00 AM"})
        EXPECT_FALSE(CheckRealTimes::ParseMoment(bad)) << bad;
}

TEST_F(CalendarTest, StartsDecideTheDayByTheWholeDate) {
    struct Case {
        const char* stored; // empty: first run
        int year, month, day;
        bool newDay;
        // Both the expected count and the source of the seeded one. The row that expects 4 on a
        // new day starts from 3, while the row of the same date starts from 5 and must stay there.
        int loginAfter;
        bool spinOpened;
    };
    const Case cases[] = {
        {"", 2027, 1, 1, true, 1, false},                        // the default moment is of 2024
        {"", 2027, 2, 2, true, 1, false},                        // first new day: no spin panel yet
        {"12/31/2026 11:00:00 PM", 2027, 1, 1, true, 4, true},   // a new year is a new day
        {"03/01/2027 08:00:00 AM", 2027, 3, 2, true, 5, true},   // later new days open the wheel
        {"03/02/2027 08:00:00 AM", 2027, 3, 2, false, 5, true},  // the same date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (*c.stored ? c.stored : "first run") << " -> " << c.month << "/" << c.day);
        // The fixture is torn down and set up by hand so that no row sees the store or panels of
        // the row before. The order keeps the framework's own SetUp before the test and TearDown
        // after it in balance.
        TearDown();
        SetUp();
        // First-run rows write neither key, so the default moment has to be used and the count has
        // to come out as 1.
        if (*c.stored) {
            Store().SetString("log_out_timeline", c.stored);
            Store().SetInt("login_count", c.loginAfter - (c.newDay ? 1 : 0));
        }
        // Seeded with 1 so that both outcomes show: a new day sets the values checked below to 0,
        // and the same date leaves them at 1.
        Store().SetInt("claim_daily_reward", 1);
        Store().SetInt("free_spin", 1);
        Store().SetInt("missions_reset", 1);
        SetNow(c.year, c.month, c.day, 9);
        StartDailies();
        EXPECT_EQ(Store().GetString("log_out_timeline").empty(), false);
        EXPECT_EQ(Store().GetInt("login_count"), c.loginAfter);
        EXPECT_EQ(Store().GetInt("claim_daily_reward"), c.newDay ? 0 : 1);
        EXPECT_EQ(Store().GetInt("missions_reset"), c.newDay ? 0 : 1);
        EXPECT_EQ(daily->anim->IsInState("open"), c.newDay) << "the daily reward opens only while unclaimed";
        // Both conditions are needed: the last row has spinOpened set but no new day, so its wheel
        // stays closed.
        EXPECT_EQ(spin->anim->IsInState("open"), c.newDay && c.spinOpened);
    }
}

TEST_F(CalendarTest, ASecondStartOnTheFirstDayOpensTheUnclaimedRewardAndTheWheel) {
    SetNow(2027, 1, 1, 9);
    StartDailies();
    EXPECT_EQ(Store().GetString("log_out_timeline"), "01/01/2027 09:00:00 AM") << "the start itself is recorded";
    EXPECT_EQ(Store().GetInt("login_count"), 1);
    // The checked date is kept as one number, year * 10000 + month * 100 + day: 20270000 + 100 + 1
    // = 20270101.
    EXPECT_EQ(Store().GetInt(CheckRealTimes::kCheckedDateKey), 20270101);

    // The scene is replaced but the stored values stay, so the second start finds a moment of the
    // same date and must not count another login.
    NewScene();
    SetNow(2027, 1, 1, 10);
    StartDailies();
    EXPECT_EQ(Store().GetInt("login_count"), 1);
    EXPECT_TRUE(daily->anim->IsInState("open"));
    // The first new day keeps the wheel closed; a later start on that same day opens it, without a
    // new day being needed.
    EXPECT_TRUE(spin->anim->IsInState("open"));
    EXPECT_TRUE(spin->freeSpinButton->activeSelf());
}

TEST_F(CalendarTest, AStartAfterACrashOnTheSameDayDoesNotOpenTheDayAgain) {
    SetNow(2027, 2, 2, 9);
    AddDaily();
    AddClock();
    Frame();
    ASSERT_EQ(Store().GetInt("login_count"), 1);
    // Stands for the player claiming the reward. If the second start took the day for new, it
    // would set this back to 0 and the reward could be claimed twice.
    Store().SetInt("claim_daily_reward", 1);

    // Killed without its quit step; started again an hour later.
    NewScene();
    SetNow(2027, 2, 2, 10);
    AddDaily();
    AddClock();
    Frame();
    // No pause, resume or quit was sent before the restart, so the count can stay at 1 only
    // because the first start itself left its mark in the store.
    EXPECT_EQ(Store().GetInt("login_count"), 1);
    EXPECT_EQ(Store().GetInt("claim_daily_reward"), 1) << "today's reward stays claimed";
    EXPECT_FALSE(daily->anim->IsInState("open"));
}

TEST_F(CalendarTest, AnUnreadableMomentCountsAsTheDefaultWithOneLine) {
    // Day first, dots and a 24-hour time: ParseMoment has no reading for this form.
    Store().SetString("log_out_timeline", "31.12.2026 23:00");
    SetNow(2027, 2, 2, 9);
    // Capturing begins before the clock's first frame, because the line is written while the clock
    // starts.
    LogCapture log;
    AddDaily();
    AddClock();
    Frame();
    EXPECT_EQ(log.Count("\"log_out_timeline\" holds \"31.12.2026 23:00\""), 1);
    EXPECT_EQ(Store().GetInt("login_count"), 1) << "day 1 of the default is below day 33";
}

TEST_F(CalendarTest, EachStartLeavesOneReminderSixHoursAhead) {
    SetNow(2027, 5, 4, 9);
    AddClock();
    Frame();
    ASSERT_EQ(notifications->entries().size(), 1u);
    auto first = notifications->entries()[0].notification;
    // The start at 9 plus six hours gives 15.
    EXPECT_EQ(WallClock::ToLocal(first.fireTime).hour, 15);
    EXPECT_EQ(first.repeatInterval, std::chrono::hours(6));
    EXPECT_EQ(first.smallIcon, "icon_small");
    EXPECT_EQ(first.largeIcon, "icon_large");
    // The text is one of two, and either is accepted so that the test does not hang on the choice.
    EXPECT_TRUE(first.text == CheckRealTimes::kReminderTexts[0] || first.text == CheckRealTimes::kReminderTexts[1]);
    ASSERT_EQ(notifications->channels().size(), 1u);
    EXPECT_EQ(notifications->channels()[0].id, "channel_id");
    EXPECT_EQ(notifications->channels()[0].name, "Default Channel");
    EXPECT_EQ(notifications->channels()[0].description, "Generic notifications");

    // A second start an hour later, in a fresh scene over the same device.
    auto device = std::move(notifications);
    scene = std::make_unique<Scene>();
    engine = std::make_unique<Engine>(*scene);
    SetNow(2027, 5, 4, 10);
    clock = scene->CreateObject("CheckRealTimes")->AddComponent<CheckRealTimes>();
    clock->notifications = device.get();
    engine->RunFrame(0.02);
    // Still one entry, now at 10 + 6 = 16: a new start replaces the earlier reminder instead of
    // adding to it.
    ASSERT_EQ(device->entries().size(), 1u);
    EXPECT_EQ(WallClock::ToLocal(device->entries()[0].notification.fireTime).hour, 16);
    // The scene goes first because its clock still points at the device, which is destroyed when
    // this function ends.
    scene.reset();
}

TEST_F(CalendarTest, PauseResumeAndQuitRecordTheMoment) {
    SetNow(2027, 6, 1, 14, 30);
    AddClock();
    Frame();
    engine->SetPaused(true);
    EXPECT_EQ(Store().GetString("log_out_timeline"), "06/01/2027 02:30:00 PM");
    // Each event gets a time of its own, so the stored text proves which of them wrote it.
    // Resuming writes as well, here on the next date.
    SetNow(2027, 6, 2, 8, 0);
    engine->SetPaused(false);
    EXPECT_EQ(Store().GetString("log_out_timeline"), "06/02/2027 08:00:00 AM");
    SetNow(2027, 6, 2, 9, 15);
    engine->SendQuit();
    EXPECT_EQ(Store().GetString("log_out_timeline"), "06/02/2027 09:15:00 AM");
}

TEST_F(CalendarTest, ReminderTitleIsDeploymentData) {
    AddClock();
    EXPECT_TRUE(clock->LoadSceneData(CheckRealTimes::DefaultDataPath()));
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(folder + "/reminder.json") << R"({"title": "two words"})";
    LogCapture log;
    // Refused data shows in two ways: the result is false, and one line mentions the title.
    EXPECT_FALSE(clock->LoadSceneData(folder + "/reminder.json"));
    EXPECT_EQ(log.Count("title"), 1);
}

} // namespace economy_test
