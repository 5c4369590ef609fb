#include "platform/storage/SaveQueue.h"

#include "platform/core/Engine.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SettingsStore.h"

#include <cerrno>
#include <map>

namespace platform {
namespace {

using Source = SaveHealth::Source;
using Clock = std::chrono::steady_clock;

struct Kept {
    std::string text;
    bool failed = false;   // a write was tried and refused
    Clock::time_point due; // when a deferred save must be written
};

/// Path to the text not written yet. Paths sort, so retries run in a fixed order.
std::map<std::string, Kept, std::less<>>& Queue() {
    static std::map<std::string, Kept, std::less<>> queue;
    return queue;
}

/// Right after the failed write, while errno still holds its cause.
void ReportFailure(const std::string& path, const std::string& why) {
    // Nothing that may change errno can come between the failed write and this line.
    const SaveProblem problem = SaveHealth::ProblemOf(errno);
    SaveHealth::Failed(Source::Files, "file " + path, why, problem);
}

bool NoneFailed() {
    for (const auto& [path, waiting] : Queue())
        if (waiting.failed) return false;
    return true;
}

/// The settings written before a file belong on the disk before it.
bool SettingsCommitted() {
    SettingsStore& store = SettingsStore::Main();
    return store.pendingCount() == 0 || store.Commit();
}

bool WriteOne(const std::string& path, Kept& waiting) {
    std::string why;
    if (Files::WriteAtomic(path, waiting.text, &why)) return true;
    ReportFailure(path, why);
    waiting.failed = true;
    return false;
}

} // namespace

bool SaveQueue::Write(const std::string& path, std::string_view text, std::string* why) {
    auto& queue = Queue();
    Kept& waiting = queue[path];
    waiting.text.assign(text);
    waiting.failed = false;
    // Deferred saves of other files were made before this one, so they go first.
    Retry(true);
    auto it = queue.find(path);
    if (it == queue.end()) return true;
    it->second.failed = true;
    if (why) *why = SettingsStore::Main().pendingCount() ? "waits for the settings store" : "the disk refused it";
    return false;
}

void SaveQueue::Defer(const std::string& path, std::string_view text) {
    auto [it, added] = Queue().try_emplace(path);
    it->second.text.assign(text);
    if (added) it->second.due = Clock::now() + kDeferLimit;
}

const std::string* SaveQueue::Waiting(const std::string& path) {
    auto it = Queue().find(path);
    return it == Queue().end() ? nullptr : &it->second.text;
}

void SaveQueue::Forget(const std::string& path) {
    Queue().erase(path);
    if (NoneFailed()) SaveHealth::Succeeded(Source::Files);
}

bool SaveQueue::Retry(bool all) {
    auto& queue = Queue();
    if (queue.empty()) return true;
    const Clock::time_point now = Clock::now();
    bool due = all;
    for (const auto& [path, waiting] : queue) due = due || waiting.failed || waiting.due <= now;
    if (!due) return false;
    if (!SettingsCommitted()) {
        for (auto& [path, waiting] : queue) waiting.failed = waiting.failed || all;
        return false;
    }
    for (auto it = queue.begin(); it != queue.end();) {
        if (!all && !it->second.failed && it->second.due > now) {
            ++it;
        } else if (WriteOne(it->first, it->second)) {
            it = queue.erase(it);
        } else {
            ++it;
        }
    }
    if (NoneFailed()) SaveHealth::Succeeded(Source::Files);
    return queue.empty();
}

void SaveQueue::Clear() {
    Queue().clear();
    SaveHealth::Reset(Source::Files);
}

size_t SaveQueue::waitingCount() { return Queue().size(); }

void SaveQueue::AttachTo(Engine& engine) {
    engine.onEndOfFrame.Add([] { Retry(); });
    engine.onPause.Add([](bool) { Retry(true); });
    engine.onQuit.Add([] { Retry(true); });
}

} // namespace platform
