/*
 * Tests coroutine sequences that belong to a component and are resumed by the engine's frames.
 * Each sequence notes its progress in one shared list; a test starts some, runs frames of 0.01 s
 * and compares the list, so both the order and the frame of each resumption are checked. Waits
 * count game time, and a sequence ends early when it is stopped or its object is deactivated or
 * destroyed.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using namespace platform;
using Calls = std::vector<std::string>;

namespace {

class Sequencer : public Behaviour<Sequencer> {
  public:
    Calls* calls = nullptr;
    // The tag is taken by value so that the coroutine keeps its own copy; a reference to the
    // caller's temporary string would dangle after the first wait.
    Routine Steps(std::string tag, double wait) {
        calls->push_back(tag + ".begin");
        co_await Wait(wait);
        calls->push_back(tag + ".end");
    }
    Routine Frames(std::string tag) {
        for (int i = 0; i < 3; ++i) {
            calls->push_back(tag + std::to_string(i));
            co_await NextFrame();
        }
    }
    Routine Parent() {
        calls->push_back("parent.begin");
        // Runs the child up to its own wait at once, and continues here only after the child has
        // finished.
        co_await Steps("child", 0.05);
        calls->push_back("parent.end");
    }
};

struct Routines : ::testing::Test {
    Routines() {
        Time::Reset();
        seq = scene.CreateObject("seq")->AddComponent<Sequencer>();
        // Must be set before a sequence starts, since the sequences write through this pointer
        // unchecked.
        seq->calls = &calls;
    }
    Scene scene;
    Engine engine{scene};
    Calls calls;
    Sequencer* seq;
    void Frames(int n, double dt = 0.01) {
        for (int i = 0; i < n; ++i) engine.RunFrame(dt);
    }
};

} // namespace

TEST_F(Routines, RunToFirstWaitAtOnceThenResumeOnGameTime) {
    seq->StartRoutine(seq->Steps("a", 0.05));
    EXPECT_EQ(calls, (Calls{"a.begin"}));
    // Four frames make 0.04 s, just short of the wait; the fifth reaches 0.05 s.
    Frames(4);
    EXPECT_EQ(calls.size(), 1u);
    Frames(1);
    EXPECT_EQ(calls, (Calls{"a.begin", "a.end"}));
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, SequencesEndingInOneFrameResumeInStartOrder) {
    seq->StartRoutine(seq->Steps("late-start-short", 0.05));
    // Two frames put the later starts at 0.02 s, so their 0.03 s waits end at 0.05 s together with
    // the first one. The tie is then settled by start order, not by wait length.
    Frames(2);
    seq->StartRoutine(seq->Steps("b", 0.03));
    seq->StartRoutine(seq->Steps("c", 0.03));
    Frames(3);
    EXPECT_EQ(calls, (Calls{"late-start-short.begin", "b.begin", "c.begin", "late-start-short.end", "b.end", "c.end"}));
}

TEST_F(Routines, DeactivationAndStopAllEndSequences) {
    seq->StartRoutine(seq->Steps("a", 0.02));
    seq->gameObject()->SetActive(false);
    // No frame passes between the two calls, yet the sequence is gone: deactivation ends it at
    // once instead of pausing it.
    seq->gameObject()->SetActive(true);
    Frames(5);
    EXPECT_EQ(calls, (Calls{"a.begin"})) << "deactivation stops the sequence for good";

    seq->StartRoutine(seq->Steps("b", 0.02));
    seq->StopAllRoutines();
    Frames(5);
    EXPECT_EQ(calls, (Calls{"a.begin", "b.begin"}));

    RoutineId id = seq->StartRoutine(seq->Steps("c", 0.02));
    seq->StartRoutine(seq->Steps("d", 0.02));
    // Stops by id, so d, started on the same component, still finishes.
    seq->StopRoutine(id);
    Frames(5);
    EXPECT_EQ(calls, (Calls{"a.begin", "b.begin", "c.begin", "d.begin", "d.end"}));
}

TEST_F(Routines, TimeScaleZeroFreezesGameTimeWaits) {
    seq->StartRoutine(seq->Steps("a", 0.05));
    Time::timeScale = 0;
    // A whole second of frames passes, twenty times the wait, without any game time.
    Frames(100);
    EXPECT_EQ(calls, (Calls{"a.begin"}));
    Time::timeScale = 1;
    Frames(6);
    EXPECT_EQ(calls, (Calls{"a.begin", "a.end"}));
}

TEST_F(Routines, NextFrameWaitsExactlyOneFrame) {
    seq->StartRoutine(seq->Frames("f"));
    EXPECT_EQ(calls, (Calls{"f0"}));
    Frames(1);
    EXPECT_EQ(calls, (Calls{"f0", "f1"}));
    Frames(1);
    EXPECT_EQ(calls, (Calls{"f0", "f1", "f2"}));
}

TEST_F(Routines, AwaitingAChildWaitsForItsEnd) {
    seq->StartRoutine(seq->Parent());
    EXPECT_EQ(calls, (Calls{"parent.begin", "child.begin"}));
    Frames(5);
    EXPECT_EQ(calls, (Calls{"parent.begin", "child.begin", "child.end"}));
    // The parent resumes one frame after the child's end, not in the same frame.
    Frames(1);
    EXPECT_EQ(calls, (Calls{"parent.begin", "child.begin", "child.end", "parent.end"}));
}

TEST_F(Routines, DestroyingTheOwnerEndsItsSequences) {
    seq->StartRoutine(seq->Steps("a", 0.02));
    scene.Destroy(seq->gameObject());
    Frames(5);
    EXPECT_EQ(calls, (Calls{"a.begin"}));
    EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    seq->gameObject()->SetActive(false);
    LogCapture capture;
    // The id 0 means that nothing was started. The list stays empty because calling Steps only
    // creates the coroutine; its body first runs when StartRoutine accepts it.
    EXPECT_EQ(seq->StartRoutine(seq->Steps("a", 0.02)), 0u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(capture.CountErrors(), 1);
}
