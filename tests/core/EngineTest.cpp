/*
 * Checks the engine's frame stepping, seeded random numbers, command-line parsing and the
 * replaceable wall clock. Time, Random and WallClock keep static state that outlives a test, so
 * the tests set a known start by resetting, seeding or fixing the clock before they measure.
 * Engine tests feed frame lengths by hand and count callbacks, so no result depends on real time.
 */
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

// A physics step is 0.02 s, so sixty frames of 1/60 s hold 50 steps, and some frames run none.
TEST(Engine, FixedStepsAccumulateAndAreCapped) {
    Time::Reset();
    Scene scene;
    Engine engine(scene);
    int steps = 0;
    engine.onPhysicsStep.Add([&] { ++steps; });
    for (int i = 0; i < 60; ++i) engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(steps, 50) << "one second of 60 fps frames is 50 physics steps";
    steps = 0;
    engine.RunFrame(5.0); // a stall: at most maximumDeltaTime of game time
    // Uncapped, 5 s would be 250 steps; the cap leaves room for 16, which cover 0.32 s.
    EXPECT_EQ(steps, 16);
    EXPECT_NEAR(Time::time, 1.0 + Time::maximumDeltaTime, 1e-6);
    steps = 0;
    Time::timeScale = 0;
    for (int i = 0; i < 10; ++i) engine.RunFrame(0.1);
    EXPECT_EQ(steps, 0);
    // Unscaled time counts the whole stall and the ten frames at scale zero, where game time was
    // capped and then stood still.
    EXPECT_NEAR(Time::unscaledTime, 1 + 5 + 1, 1e-6);
}

TEST(Engine, RunStopsAtFrameLimitAndQuits) {
    Time::Reset();
    Scene scene;
    Engine engine(scene);
    HeadlessBackend backend;
    int quits = 0;
    engine.onQuit.Add([&] { ++quits; });
    EXPECT_EQ(engine.Run(backend, 30), 30);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(Time::frameCount, 30);
}

TEST(Random, SeededRunsRepeatAndRangesHoldTheirEnds) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) first.push_back(Random::Range(0, 1000));
    Random::Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random::Range(0, 1000), first[i]);

    std::set<int> exclusive, inclusive;
    // With 2000 draws from at most four values, missing one is practically impossible, so the
    // exact set comparison checks both ends.
    for (int i = 0; i < 2000; ++i) {
        exclusive.insert(Random::Range(3, 6));
        inclusive.insert(Random::RangeInclusive(3, 6));
        float f = Random::Range(-1.0f, 2.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_EQ(exclusive, (std::set<int>{3, 4, 5}));
    EXPECT_EQ(inclusive, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower end";
}

TEST(CommandLine, FlagsAndValues) {
    // Covers both ways to give a value, by the next argument or after an equals sign. headless
    // gets none because another flag follows it.
    CommandLine cl({"--headless", "--frames", "120", "--seed=7", "--data-dir", "/tmp/x", "--bad", "x1"});
    EXPECT_TRUE(cl.Has("headless"));
    EXPECT_FALSE(cl.Get("headless").has_value());
    EXPECT_EQ(cl.GetInt("frames", 0), 120);
    EXPECT_EQ(cl.GetInt("seed", 0), 7);
    EXPECT_EQ(cl.Get("data-dir", ""), "/tmp/x");
    bool ok = true;
    EXPECT_EQ(cl.GetInt("bad", 5, &ok), 5);
    EXPECT_FALSE(ok);
    // ok is still false from the failed parse, so true afterwards shows that GetInt writes it, and
    // that an absent flag is no error.
    EXPECT_EQ(cl.GetInt("missing", 9, &ok), 9);
    EXPECT_TRUE(ok);
}

TEST(WallClock, FrozenClockAdvancesOnlyWhenTold) {
    LocalDateTime d;
    d.year = 2026;
    d.month = 12;
    d.day = 31;
    d.hour = 23;
    d.minute = 59;
    d.second = 30;
    WallClock::SetLocal(d);
    // The test never sets dayOfYear, so it must be derived from the date; 2026 is not a leap year.
    EXPECT_EQ(WallClock::LocalNow().dayOfYear, 365);
    // One minute after 23:59:30 is 00:00:30, which carries through day, month and year.
    WallClock::Advance(std::chrono::seconds(60));
    LocalDateTime n = WallClock::LocalNow();
    EXPECT_EQ(n.year, 2027);
    EXPECT_EQ(n.dayOfYear, 1);
    EXPECT_EQ(n.minute, 0);
    EXPECT_EQ(n.second, 30);
    // The frozen time is static and would otherwise leak into later tests.
    WallClock::UseSystemClock();
    EXPECT_FALSE(WallClock::IsFrozen());
}

TEST(WallClock, DatesBeyondTheClockLandOnItsEnds) {
    // A damaged stored date must not overflow the conversion to the clock's ticks.
    LocalDateTime far;
    // With 64-bit nanosecond ticks the clock spans roughly the years 1677 to 2262, so 5999 and 0
    // fall outside while 2200 still converts and comes back unchanged.
    far.year = 5999;
    EXPECT_EQ(WallClock::FromLocal(far), std::chrono::system_clock::time_point::max());
    far.year = 0;
    EXPECT_EQ(WallClock::FromLocal(far), std::chrono::system_clock::time_point::min());
    LocalDateTime near;
    near.year = 2200;
    EXPECT_LT(WallClock::FromLocal(near), std::chrono::system_clock::time_point::max());
    EXPECT_EQ(WallClock::ToLocal(WallClock::FromLocal(near)).year, 2200);
}
