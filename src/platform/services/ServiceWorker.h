// The thread the local services deliver their callbacks on, as outside services do, and the
// queue through which the game moves those callbacks back onto its main loop.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

/// One worker thread running posted tasks once their delay (real seconds) has passed, in order
/// of due time, then of posting. Destruction drops tasks not yet due and joins the thread.
class ServiceWorker {
  public:
    ServiceWorker();
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    /// Any thread. Tasks run one at a time on the worker.
    void Post(std::function<void()> task, double delaySeconds = 0);
    /// Blocks until no task is running and none is due by now. Tests use it with zero delays.
    void WaitIdle();
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    using Clock = std::chrono::steady_clock;
    void RunLoop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> tasks_;
    uint64_t nextOrder_ = 0;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

/// Callbacks handed from any thread to the main loop; Drain runs them on the caller's thread
/// (the main loop, at one fixed point of the frame) in the order they were posted. A callback
/// posted during a frame never runs in that same frame, wherever in the frame Drain is called:
/// whatever caused it (a close pressed this frame) is always a frame behind its result.
class MainThreadQueue {
  public:
    /// Any thread.
    void Post(std::function<void()> callback);
    /// Runs what was posted before the current frame; the rest waits for a later Drain.
    size_t Drain();
    /// The main loop finished a frame (Engine::onEndOfFrame).
    void EndFrame() { frame_.fetch_add(1); }
    size_t Pending() const;

  private:
    struct Item {
        uint64_t frame;
        std::function<void()> callback;
    };
    mutable std::mutex mutex_;
    std::deque<Item> queue_;
    std::atomic<uint64_t> frame_{0};
};

} // namespace platform
