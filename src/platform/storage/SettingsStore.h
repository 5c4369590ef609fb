// The settings store: integer, float and text values by key, kept in one SQLite table
// ("settings.db" in the data folder). Writes collect in memory and are committed together,
// in one transaction, at the end of the frame, when the app pauses and when it quits.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

/// Main thread only. Before Open, and when the file cannot be opened, values live in memory.
class SettingsStore {
  public:
    SettingsStore();
    /// Commits what is pending.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The game's store.
    static SettingsStore& Main();

    /// Opens (or creates) the database at `path` and reads every value. A damaged file is
    /// moved aside (kept) and a new store started, with one error line. False when the file
    /// cannot be opened for writing (a read-only folder, a full disk, a folder in its place):
    /// its values are then read if it can be read at all, writes wait in memory, saving counts
    /// as failing, and commits try to open it again every kReopenInterval until they can.
    bool Open(const std::string& path);
    /// Copies the committed store into "<path>.bak" with SQLite's online backup (after a
    /// Commit; nothing when nothing changed since the last one). For quiet moments: a scene
    /// change, pause, quit; never on a frame's hot path. A damaged store is restored from it at
    /// Open (one line). False when it could not be made (one error line per run).
    bool Backup();
    /// True when Open started a new, empty store: no file was there, or a damaged one had no
    /// usable backup.
    bool madeNew() const { return madeNew_; }
    /// Tries once to open the file for writing that Open could not; true when it is open.
    bool TryReopen();
    /// True while the store waits for its file to become writable.
    bool waitingForFile() const;
    static constexpr std::chrono::seconds kReopenInterval{2};
    /// Commits, closes and forgets every value (the store is empty and in memory again).
    void Close();
    bool isOpen() const;
    const std::string& path() const { return path_; }

    // --- The six operations. A key written with another type reads as absent. ---
    int GetInt(std::string_view key, int absent = 0) const;
    void SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float absent = 0.0f) const;
    void SetFloat(std::string_view key, float value);
    std::string GetString(std::string_view key, std::string_view absent = "") const;
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;

    /// Writes everything set since the last commit in one transaction. A failed commit keeps
    /// the writes for the next try (one error line until a commit succeeds again). While the
    /// file waits to become writable, it is tried again when due or when `reopenNow`.
    bool Commit(bool reopenNow = false);
    /// Commits at the end of every frame, and at pause and at quit, which also try the file
    /// again at once. The store must outlive `engine`.
    void AttachTo(Engine& engine);

    // --- Counters for tests and diagnostics ---
    /// Keys written since the last commit, in the order of their first write.
    std::vector<std::string> PendingKeys() const;
    size_t pendingCount() const;
    /// Set calls since Open.
    uint64_t writeCount() const { return writes_; }
    /// Transactions committed since Open.
    uint64_t commitCount() const { return commits_; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
    bool madeNew_ = false;
    uint64_t writes_ = 0;
    uint64_t commits_ = 0;
};

} // namespace platform
