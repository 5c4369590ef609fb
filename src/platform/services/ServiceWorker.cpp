/*
 * Runs posted tasks one at a time on a thread of its own. Post adds to the queue and Advance moves
 * the manual clock, both under one mutex, and they wake the loop. The loop takes the first due
 * task, runs it with the mutex released, and signals idle_ when nothing is due.
 */
#include "platform/services/ServiceWorker.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace platform {

// thread_ is the last member declared, so the mutex, conditions and queue that RunLoop uses are
// built before it starts.
ServiceWorker::ServiceWorker(bool manualClock) : manual_(manualClock), thread_([this] { RunLoop(); }) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

double ServiceWorker::Now() const {
    return manual_ ? manualNow_ : std::chrono::duration<double>(Clock::now() - start_).count();
}

void ServiceWorker::Post(std::function<void()> task, double delaySeconds) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        tasks_.emplace(std::make_pair(Now() + std::max(0.0, delaySeconds), nextOrder_++), std::move(task));
    }
    wake_.notify_all();
}

void ServiceWorker::Advance(double seconds) {
    if (!manual_ || seconds <= 0) return;
    bool due = false;
    {
        std::lock_guard lock(mutex_);
        manualNow_ += seconds;
        due = !tasks_.empty() && tasks_.begin()->first.first <= manualNow_;
    }
    // Called every frame: the thread is woken only for a task whose time has come.
    if (due) wake_.notify_all();
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return !running_ && (tasks_.empty() || tasks_.begin()->first.first > Now()); });
}

void ServiceWorker::RunLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_) break;
        if (tasks_.empty() || tasks_.begin()->first.first > Now()) {
            idle_.notify_all();
            // A manual clock moves only through Advance, so there is no moment to wait for, just a
            // wake.
            if (tasks_.empty() || manual_)
                wake_.wait(lock);
            else
                wake_.wait_until(lock,
                                 start_ + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(tasks_.begin()->first.first)));
            continue;
        }
        auto first = tasks_.begin();
        auto task = std::move(first->second);
        tasks_.erase(first);
        // Set before the mutex is released: the task has already left the queue, and without this
        // WaitIdle could return while it still runs.
        running_ = true;
        lock.unlock();
        task();
        lock.lock();
        running_ = false;
    }
    running_ = false;
    idle_.notify_all();
}

} // namespace platform
