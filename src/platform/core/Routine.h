// Delayed sequences: C++20 coroutines owned by a component and resumed by the main loop
// between Update and LateUpdate, in the order they were started.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
// Emscripten's libc++ has the coroutine types only under std::experimental.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class Component;

/// What a suspended sequence waits for.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, Frame, Until, Child } kind = Kind::None;
    double until = 0;               // game or unscaled time at which to resume
    int64_t afterFrame = 0;         // never resumes in the frame it suspended in
    std::function<bool()> predicate; // Kind::Until
    std::shared_ptr<bool> childDone; // Kind::Child
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Gives up ownership (the scheduler takes it).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle_); }

    // `co_await StartRoutine(...)` on the returned id is not needed: awaiting a Routine
    // directly runs it as a child owned by the same component and waits for its end.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle handle_ = nullptr;
};

/// Id of a started sequence, for StopRoutine. 0 is "none".
using RoutineId = uint64_t;

/// co_await Wait(s): resume after `s` seconds of game time (frozen while timeScale is 0).
struct Wait {
    double seconds;
    explicit Wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// co_await WaitRealtime(s): resume after `s` seconds of unscaled time.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

/// co_await WaitUntil(pred): resume in the first later frame in which pred() is true.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

} // namespace platform
