// The daily reset in the real game, started and quit as the program is, over the calendar's
// hard cases: one reset per calendar date, whatever the clock and the session did in between.
#include "GameRoad.h"

#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"

namespace calendar_road {

struct Moment {
    int year, month, day, hour, minute;
};

void SetClock(const Moment& m) {
    platform::LocalDateTime t;
    t.year = m.year, t.month = m.month, t.day = m.day, t.hour = m.hour, t.minute = m.minute;
    platform::WallClock::SetLocal(t);
}

/// One start of the program at `start`, which plays until `quit` and quits there.
struct Session {
    Moment start, quit;
    /// New days counted so far, after this start.
    int logins;
};

struct Case {
    const char* name;
    std::vector<Session> sessions;
};

class CalendarRoad : public testing::Test {
  protected:
    void TearDown() override { platform::WallClock::UseSystemClock(); }
};

TEST_F(CalendarRoad, OneDailyResetPerCalendarDate) {
    const Case cases[] = {
        {"a session that runs past midnight",
         {{{2027, 3, 1, 23, 0}, {2027, 3, 2, 0, 30}, 1}, {{2027, 3, 2, 9, 0}, {2027, 3, 2, 9, 30}, 2}}},
        {"a return after exactly a year",
         {{{2026, 3, 5, 10, 0}, {2026, 3, 5, 11, 0}, 1}, {{2027, 3, 5, 10, 0}, {2027, 3, 5, 11, 0}, 2}}},
        {"the last day of a year, then the first of the next",
         {{{2026, 12, 31, 10, 0}, {2026, 12, 31, 11, 0}, 1}, {{2027, 1, 1, 10, 0}, {2027, 1, 1, 11, 0}, 2}}},
        {"the clock set back a day, then forward to the same date again",
         {{{2027, 3, 5, 10, 0}, {2027, 3, 5, 10, 30}, 1},
          {{2027, 3, 4, 10, 0}, {2027, 3, 4, 10, 30}, 1},
          {{2027, 3, 5, 11, 0}, {2027, 3, 5, 11, 30}, 1},
          {{2027, 3, 6, 9, 0}, {2027, 3, 6, 9, 30}, 2}}},
        {"a trip west over midnight and back",
         {{{2027, 3, 5, 0, 30}, {2027, 3, 5, 0, 40}, 1},
          {{2027, 3, 4, 22, 45}, {2027, 3, 4, 23, 0}, 1},
          {{2027, 3, 5, 1, 5}, {2027, 3, 5, 1, 15}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRoad road;
        int n = 0;
        for (const Session& s : c.sessions) {
            SCOPED_TRACE(testing::Message() << "start " << ++n);
            SetClock(s.start);
            ASSERT_NO_FATAL_FAILURE(road.Boot());
            const platform::SettingsStore& store = platform::SettingsStore::Main();
            EXPECT_EQ(store.GetInt("login_count"), s.logins);
            road.Seconds(1);
            SetClock(s.quit);
            road.Frames(2);
            road.game.reset(); // the quit step records the moment
        }
    }
}

} // namespace calendar_road
