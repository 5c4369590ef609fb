// The settings store: integer, float and text values by key, kept in one SQLite table
// ("settings.db" in the data folder). Writes collect in memory and are committed together,
// in one transaction, at the end of the frame, when the app pauses and when it quits.
#pragma once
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
    /// moved aside (kept) and a new store started, with one error line. False only when no
    /// file can be used at all; the store then keeps values in memory for this run.
    bool Open(const std::string& path);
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
    /// the writes for the next try (one error line until a commit succeeds again).
    bool Commit();
    /// Commits at the end of every frame, at pause and at quit. The store must outlive `engine`.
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
    uint64_t writes_ = 0;
    uint64_t commits_ = 0;
};

} // namespace platform
