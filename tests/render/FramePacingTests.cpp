// The frame cap as a function of time: frames that finish early wait to the period, frames
// that are late never wait, and the cap does not drift when a sleep runs over.
#include "platform/render/FramePacing.h"

#include <gtest/gtest.h>

#include <vector>

using platform::FramePacing;

namespace {

constexpr double kPeriod = 1.0 / 60.0;

struct Frames {
    std::vector<double> waits;   // what the cap asked for after each frame
    std::vector<double> periods; // frame start to next frame start
};

// Plays frames of the given work, each sleeping what the cap asks plus `oversleep`.
Frames Play(const std::vector<double>& work, double oversleep = 0) {
    FramePacing pacing;
    Frames run;
    double t = 100.0, start = t;
    for (double w : work) {
        t += w;
        const double wait = pacing.WaitAfter(t, kPeriod);
        run.waits.push_back(wait);
        if (wait > 0) t += wait + oversleep;
        run.periods.push_back(t - start);
        start = t;
    }
    return run;
}

TEST(FramePacing, EarlyFramesWaitToThePeriodAndLateFramesNeverWait) {
    struct Case {
        const char* name;
        std::vector<double> work;
        std::vector<double> periods; // expected, from the second frame on
    };
    const double p = kPeriod;
    const std::vector<Case> cases = {
        {"every frame early", {0.005, 0.005, 0.005, 0.005}, {p, p, p}},
        {"every frame 20 ms late", {0.020, 0.020, 0.020, 0.020}, {0.020, 0.020, 0.020}},
        {"just under the period", {0.016, 0.016, 0.016}, {p, p}},
        // A late frame goes out at once; the early one after it waits a period from it.
        {"one late frame among early ones", {0.005, 0.005, 0.030, 0.005, 0.005}, {p, 0.030, p, p}},
        {"a frame far late", {0.005, 0.200, 0.005}, {0.200, p}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frames run = Play(c.work);
        ASSERT_EQ(run.periods.size(), c.work.size());
        for (size_t i = 1; i < c.work.size(); ++i) {
            EXPECT_NEAR(run.periods[i], c.periods[i - 1], 1e-9) << "frame " << i;
            if (c.work[i] >= kPeriod) {
                EXPECT_EQ(run.waits[i], 0.0) << "a late frame waited, frame " << i;
            }
        }
    }
}

TEST(FramePacing, OversleepingDoesNotSlowTheCapDown) {
    // Sleeps that run 1 ms over: the next wait is shorter, so frames still average the period.
    const Frames run = Play(std::vector<double>(61, 0.004), 0.001);
    double total = 0;
    for (size_t i = 1; i < run.periods.size(); ++i) total += run.periods[i];
    EXPECT_NEAR(total / 60.0, kPeriod, 0.0011 / 60.0 + 1e-9);
}

TEST(FramePacing, ResetStartsAfreshWithoutWaiting) {
    FramePacing pacing;
    EXPECT_EQ(pacing.WaitAfter(1.0, kPeriod), 0.0);
    EXPECT_NEAR(pacing.WaitAfter(1.005, kPeriod), kPeriod - 0.005, 1e-12);
    pacing.Reset();
    EXPECT_EQ(pacing.WaitAfter(1.030, kPeriod), 0.0);
}

} // namespace
