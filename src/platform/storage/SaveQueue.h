// Whole-file saves that outlast a full or read-only disk: a save that cannot be written is
// kept in memory and written again at the end of every frame until it lands, and reads of
// the file see the kept text meanwhile, so nothing the game saved is lost or read back old.
// Saves that come often (progress counted by every shot) may wait a moment on purpose, so
// many changes cost one write. A file is written only once the settings store has committed
// what was set before it, so a step that changes both lands in the store first.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

namespace platform {

class Engine;

class SaveQueue {
  public:
    /// Longest a deferred save waits before the end of a frame writes it.
    static constexpr std::chrono::milliseconds kDeferLimit{1000};

    /// Replaces the file whole (Files::WriteAtomic), after the settings store's commit and
    /// after any deferred saves. True when the text is on the disk; false (reason in `why`)
    /// when it waits in the queue, which a later Write of the same file replaces.
    static bool Write(const std::string& path, std::string_view text, std::string* why = nullptr);
    /// Keeps the text to be written by the end of a frame at most kDeferLimit from the first
    /// save deferred since the file was last written; a later one replaces the text, not the
    /// time. Written at once by Flush, by any Write, at pause and at quit.
    static void Defer(const std::string& path, std::string_view text);
    /// The text waiting for `path`, deferred or failed, or null when nothing waits.
    static const std::string* Waiting(const std::string& path);
    /// Drops what waits for `path` (the file is being deleted).
    static void Forget(const std::string& path);
    /// Tries every failed save and every deferred one that is due (all of them when `all`)
    /// once; true when none is left.
    static bool Retry(bool all = false);
    /// Writes every deferred save now (a fight ended, a scene changes); true when none is left.
    static bool Flush() { return Retry(true); }
    /// Drops everything waiting, without a line (another data folder is opened).
    static void Clear();
    /// Saves waiting, deferred ones included.
    static size_t waitingCount();

    /// Retries at the end of every frame; flushes at pause and at quit.
    static void AttachTo(Engine& engine);
};

} // namespace platform
