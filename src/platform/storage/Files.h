// Whole-file access in the data folder: exists, read, crash-safe replace, delete, and moving
// a damaged file out of the way without losing it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
  public:
    static bool Exists(const std::string& path);
    /// The whole file; nullopt when it cannot be read, with the reason in `why`.
    static std::optional<std::string> Read(const std::string& path, std::string* why = nullptr);
    /// The same, refusing (unread) a file larger than `maxBytes`.
    static std::optional<std::string> Read(const std::string& path, std::string* why, size_t maxBytes);
    /// Replaces the file whole so that a crash at any moment leaves either the old or the new
    /// text under `path`, never a mix or nothing: the text goes to a temporary file in the same
    /// folder, is synced and renamed over; then BackupPath(path) gets the same text the same
    /// way, and the folder is synced. False (reason in `why`, errno as the failed step left it)
    /// when any step failed; a failure before the first rename leaves the old file as is.
    static bool WriteAtomic(const std::string& path, std::string_view text, std::string* why = nullptr);
    /// Removes the file; true when it is gone (also when it never existed).
    static bool Delete(const std::string& path);
    /// Renames a damaged file to "<path>.damaged" (or ".damaged-2", "-3", ... when taken) and
    /// returns the new path; empty when the rename failed.
    static std::string MoveAside(const std::string& path);
    static std::string BackupPath(const std::string& path) { return path + ".bak"; }
    /// Syncs the folder that holds `path`, so a rename in it lasts.
    static bool SyncFolder(const std::string& path);
    /// WriteAtomic calls that replaced a file, since the program started.
    static uint64_t replaceCount();
};

} // namespace platform
