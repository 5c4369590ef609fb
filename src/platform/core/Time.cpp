/*
 * Resets the game clock and supplies a wall clock that can be frozen. Now() returns the frozen
 * moment when one is set and the system time otherwise, and LocalNow() builds on it, so both
 * follow a frozen clock. ToLocal() and FromLocal() convert between time points and calendar fields
 * in the device's time zone.
 */
#include "platform/core/Time.h"

#include <ctime>

namespace platform {

void Time::Reset() {
    time = 0;
    deltaTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    unscaledTime = 0;
    unscaledDeltaTime = 0;
    frameCount = 0;
    inFixedStep = false;
}

WallClock::TimePoint WallClock::Now() { return fixed_ ? *fixed_ : std::chrono::system_clock::now(); }

LocalDateTime WallClock::LocalNow() { return ToLocal(Now()); }

LocalDateTime WallClock::ToLocal(TimePoint t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    LocalDateTime l;
    // tm counts years from 1900 and both months and days of the year from 0: 1 February 2024
    // arrives as 124, 1 and 31 and leaves as 2024, 2 and 32.
    l.year = tm.tm_year + 1900;
    l.month = tm.tm_mon + 1;
    l.day = tm.tm_mday;
    l.hour = tm.tm_hour;
    l.minute = tm.tm_min;
    l.second = tm.tm_sec;
    l.dayOfYear = tm.tm_yday + 1;
    l.dayOfWeek = tm.tm_wday;
    return l;
}

WallClock::TimePoint WallClock::FromLocal(const LocalDateTime& l) {
    std::tm tm{};
    tm.tm_year = l.year - 1900;
    tm.tm_mon = l.month - 1;
    tm.tm_mday = l.day;
    tm.tm_hour = l.hour;
    tm.tm_min = l.minute;
    tm.tm_sec = l.second;
    // -1 lets mktime work out whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    // The clock's ticks (nanoseconds) cover about 1678 to 2262: a damaged date beyond that
    // would overflow the conversion, so it lands on the nearest end instead.
    using namespace std::chrono;
    constexpr auto kReach = duration_cast<seconds>(system_clock::duration::max()).count() - 1;
    const std::time_t since = std::mktime(&tm);
    if (since > kReach) return system_clock::time_point::max();
    if (since < -kReach) return system_clock::time_point::min();
    return system_clock::from_time_t(since);
}

void WallClock::Set(TimePoint t) { fixed_ = t; }
void WallClock::Advance(std::chrono::seconds by) {
    // Advancing a running clock first freezes it at the present moment.
    if (!fixed_) fixed_ = std::chrono::system_clock::now();
    *fixed_ += by;
}
void WallClock::UseSystemClock() { fixed_.reset(); }
bool WallClock::IsFrozen() { return fixed_.has_value(); }

} // namespace platform
