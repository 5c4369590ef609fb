/*
 * Tries each save at once and keeps the text of a failed one in a map shared by the whole process.
 * Retry goes through that map until the writes succeed, and the Files source counts as healthy
 * again only when nothing is left waiting.
 */
#include "platform/storage/SaveQueue.h"

#include "platform/core/Engine.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"

#include <cerrno>
#include <map>

namespace platform {
namespace {

using Source = SaveHealth::Source;

/// Path to the text that could not be written yet. Paths sort, so retries run in a fixed order.
std::map<std::string, std::string, std::less<>>& Queue() {
    static std::map<std::string, std::string, std::less<>> queue;
    return queue;
}

/// Right after the failed write, while errno still holds its cause.
void ReportFailure(const std::string& path, const std::string& why) {
    // Nothing that may change errno can come between the failed write and this line.
    const SaveProblem problem = SaveHealth::ProblemOf(errno);
    SaveHealth::Failed(Source::Files, "file " + path, why, problem);
}

} // namespace

bool SaveQueue::Write(const std::string& path, std::string_view text, std::string* why) {
    auto& queue = Queue();
    std::string reason;
    if (Files::WriteAtomic(path, text, &reason)) {
        // An older text may still wait for this path; left there, the next Retry would write it
        // over the newer one.
        queue.erase(path);
        if (queue.empty()) SaveHealth::Succeeded(Source::Files);
        return true;
    }
    ReportFailure(path, reason);
    queue.insert_or_assign(path, std::string(text));
    if (why) *why = reason;
    return false;
}

// The pointer leads into the queue, so use it before a call that may replace or erase the entry.
const std::string* SaveQueue::Waiting(const std::string& path) {
    auto it = Queue().find(path);
    return it == Queue().end() ? nullptr : &it->second;
}

void SaveQueue::Forget(const std::string& path) {
    Queue().erase(path);
    if (Queue().empty()) SaveHealth::Succeeded(Source::Files);
}

bool SaveQueue::Retry() {
    auto& queue = Queue();
    if (queue.empty()) return true;
    // One failure does not stop the pass: with two files waiting, the second can land while the
    // first stays queued.
    for (auto it = queue.begin(); it != queue.end();) {
        std::string why;
        if (Files::WriteAtomic(it->first, it->second, &why)) {
            it = queue.erase(it);
        } else {
            ReportFailure(it->first, why);
            ++it;
        }
    }
    if (!queue.empty()) return false;
    SaveHealth::Succeeded(Source::Files);
    return true;
}

void SaveQueue::Clear() {
    Queue().clear();
    SaveHealth::Reset(Source::Files);
}

size_t SaveQueue::waitingCount() { return Queue().size(); }

void SaveQueue::AttachTo(Engine& engine) {
    engine.onEndOfFrame.Add([] { Retry(); });
    // The flag is ignored, so a retry runs whichever value onPause passes.
    engine.onPause.Add([](bool) { Retry(); });
    engine.onQuit.Add([] { Retry(); });
}

} // namespace platform
