/*
 * Writes into a coroutine's promise what it waits for; Scene::RunRoutines later reads that and
 * resumes it. Each await_suspend resets the old wait before filling in the new one.
 */
#include "platform/core/Routine.h"

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace platform {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Wait::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::GameSeconds;
    // An absolute deadline: Wait(2) at time 10 resumes at 12.
    w.until = Time::time + seconds;
    w.afterFrame = Time::frameCount;
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = Time::unscaledTime + seconds;
    w.afterFrame = Time::frameCount;
}

void NextFrame::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Frame;
    w.afterFrame = Time::frameCount;
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Until;
    w.predicate = predicate;
    w.afterFrame = Time::frameCount;
}

void Routine::await_suspend(Handle parent) {
    auto& w = parent.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::Child;
    // The flag is shared because the child's frame may be gone when the parent looks. It must be
    // copied before the move below empties handle_.
    w.childDone = handle_.promise().done;
    w.afterFrame = Time::frameCount;
    Scene* scene = Scene::Current();
    // The parent is still the running entry here, which is how its owner is found. The child runs
    // to its first wait inside this call.
    scene->StartRoutine(scene->routines_[static_cast<size_t>(scene->runningRoutine_)].owner, std::move(*this));
}

} // namespace platform
