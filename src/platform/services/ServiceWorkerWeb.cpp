// The browser's worker: no threads, so due tasks run on the main thread from a timer of the
// page (real-time clock) or when the main loop moves the manual clock on.
#include "platform/services/ServiceWorker.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <set>

namespace platform {
namespace {

// Timers of the page may fire after their worker is gone: they find it here or do nothing.
std::set<ServiceWorker*>& Live() {
    static std::set<ServiceWorker*> live;
    return live;
}

} // namespace

struct ServiceWorkerTimer {
    static void Fire(void* arg) {
        auto* worker = static_cast<ServiceWorker*>(arg);
        if (Live().count(worker)) worker->RunLoop();
    }
};

ServiceWorker::ServiceWorker(bool manualClock) : manual_(manualClock) {
    Live().insert(this);
}

ServiceWorker::~ServiceWorker() {
    Live().erase(this);
}

double ServiceWorker::Now() const {
    return manual_ ? manualNow_ : std::chrono::duration<double>(Clock::now() - start_).count();
}

void ServiceWorker::Post(std::function<void()> task, double delaySeconds) {
    if (!task) return;
    delaySeconds = std::max(0.0, delaySeconds);
    tasks_.emplace(std::make_pair(Now() + delaySeconds, nextOrder_++), std::move(task));
    // Never at once: as from a thread, the task runs after the caller has gone on.
    if (!manual_) emscripten_async_call(ServiceWorkerTimer::Fire, this, static_cast<int>(delaySeconds * 1000.0));
}

void ServiceWorker::Advance(double seconds) {
    if (!manual_ || seconds <= 0) return;
    manualNow_ += seconds;
    RunLoop();
}

void ServiceWorker::WaitIdle() {
    RunLoop();
}

void ServiceWorker::RunLoop() {
    if (running_) return; // a task waiting for the worker: what is due runs when it returns
    running_ = true;
    while (!stop_ && !tasks_.empty() && tasks_.begin()->first.first <= Now()) {
        auto first = tasks_.begin();
        auto task = std::move(first->second);
        tasks_.erase(first);
        task();
    }
    running_ = false;
}

} // namespace platform
