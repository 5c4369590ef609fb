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

/// One worker thread running posted tasks once their delay has passed, in order of due time,
/// then of posting. Delays are real seconds, or, with a manual clock, seconds the main loop
/// hands over with Advance (headless runs: the services then keep pace with the frames, not
/// with how fast the machine runs them). Destruction drops tasks not yet due and joins.
class ServiceWorker {
  public:
    explicit ServiceWorker(bool manualClock = false);
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    /// Any thread. Tasks run one at a time on the worker.
    void Post(std::function<void()> task, double delaySeconds = 0);
    /// Moves a manual clock on; ignored by a real-time worker.
    void Advance(double seconds);
    /// Blocks until no task is running and none is due by now.
    void WaitIdle();
    bool manualClock() const { return manual_; }
    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    friend struct ServiceWorkerTimer; // the browser's variant: its page timers run due tasks
    using Clock = std::chrono::steady_clock;
    /// Seconds on this worker's clock; mutex_ held.
    double Now() const;
    void RunLoop();

    const bool manual_;
    const Clock::time_point start_ = Clock::now();
    double manualNow_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<std::pair<double, uint64_t>, std::function<void()>> tasks_;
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
