// The game clock and the wall clock.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct Time {
    /// Seconds of game time since start; stops while timeScale is 0.
    static inline double time = 0;
    /// Seconds of game time of this frame (fixedDeltaTime inside FixedUpdate).
    static inline float deltaTime = 0;
    /// 1 is real speed, 0 pauses game time, waits and physics steps.
    static inline float timeScale = 1;
    /// Seconds per physics step.
    static inline float fixedDeltaTime = 0.02f;
    /// Longest game-time step of one frame; a slow frame does not make physics catch up further.
    static inline float maximumDeltaTime = 0.3333333f;
    /// Seconds since start, ignoring timeScale.
    static inline double unscaledTime = 0;
    static inline float unscaledDeltaTime = 0;
    /// Frames run since start.
    static inline int64_t frameCount = 0;
    /// True while FixedUpdate components and the physics step run.
    static inline bool inFixedStep = false;

    static void Reset();
};

/// The device's local date and time, settable by tests and the bot.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1; // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int dayOfYear = 1; // 1..366
    int dayOfWeek = 4; // 0 = Sunday
};

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now();
    static LocalDateTime LocalNow();
    static LocalDateTime ToLocal(TimePoint t);
    /// The moment of a local date and time (mktime rules for out-of-range fields); dates
    /// beyond the clock's range give its first or last moment.
    static TimePoint FromLocal(const LocalDateTime& local);

    /// Freezes the clock at `t` (tests, replays); Advance moves a frozen clock.
    static void Set(TimePoint t);
    static void SetLocal(const LocalDateTime& local) { Set(FromLocal(local)); }
    static void Advance(std::chrono::seconds by);
    /// Back to the system clock.
    static void UseSystemClock();
    static bool IsFrozen();

  private:
    static inline std::optional<TimePoint> fixed_;
};

} // namespace platform
