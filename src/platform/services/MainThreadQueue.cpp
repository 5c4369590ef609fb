/*
 * Moves callbacks to the thread that calls Drain, by stamping each with the frame number at
 * posting and running those stamped before the current frame.
 */
#include "platform/services/ServiceWorker.h"

#include <vector>

namespace platform {

void MainThreadQueue::Post(std::function<void()> callback) {
    if (!callback) return;
    std::lock_guard lock(mutex_);
    queue_.push_back({frame_.load(), std::move(callback)});
}

size_t MainThreadQueue::Drain() {
    const uint64_t now = frame_.load();
    // Filled under the mutex but run after its release, so a callback may itself call Post without
    // deadlock.
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Items are in posting order and their frames never decrease.
        while (!queue_.empty() && queue_.front().frame < now) {
            batch.push_back(std::move(queue_.front().callback));
            queue_.pop_front();
        }
    }
    for (auto& callback : batch)
        callback();
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace platform
