// Whole-file saves that outlast a full or read-only disk: a save that cannot be written is
// kept in memory and written again at the end of every frame until it lands, and reads of
// the file see the kept text meanwhile, so nothing the game saved is lost or read back old.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class Engine;

class SaveQueue {
  public:
    /// Replaces the file whole (Files::WriteAtomic). True when the text is on the disk; false
    /// (reason in `why`) when it waits in the queue, which a later Write of the same file
    /// replaces.
    static bool Write(const std::string& path, std::string_view text, std::string* why = nullptr);
    /// The text waiting for `path`, or null when nothing waits.
    static const std::string* Waiting(const std::string& path);
    /// Drops what waits for `path` (the file is being deleted).
    static void Forget(const std::string& path);
    /// Tries every waiting file once; true when none is left.
    static bool Retry();
    /// Drops everything waiting, without a line (another data folder is opened).
    static void Clear();
    static size_t waitingCount();

    /// Retries at the end of every frame, at pause and at quit.
    static void AttachTo(Engine& engine);
};

} // namespace platform
