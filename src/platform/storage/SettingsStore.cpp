#include "platform/storage/SettingsStore.h"

#include "platform/core/Engine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/StorageSync.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

struct SettingsStore::Impl {
    struct Entry {
        std::variant<int, float, std::string> value;
        bool pending = false;
    };

    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::map<std::string, Entry, std::less<>> values;
    std::vector<std::string> pending; // keys in the order of their first uncommitted write
    // Set while the file cannot be opened for writing: writes wait here and the file is tried
    // again now and then.
    bool waiting = false;
    std::string waitWhy;
    SaveProblem waitProblem = SaveProblem::Other;
    std::chrono::steady_clock::time_point lastTry;
    // The commit count the backup was last made at (none yet: -1), and whether a failed
    // backup was reported this run.
    int64_t backedUpAt = -1;
    bool backupReported = false;

    // Damaged lets Open move the file aside and start a new one; Unusable leaves the file where it
    // is.
    enum class Outcome { Ok, Damaged, Unusable };

    ~Impl() { CloseDb(); }

    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Nulling both pointers makes a second call harmless.
    void CloseDb() {
        if (upsert) sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    // The low byte of an extended code is its primary code. A short read is 522, whose low byte 10
    // is the general I/O error, so it has to be compared whole.
    static bool IsDamage(int rc) {
        switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_ERROR: // a database without our table's shape
            return true;
        default:
            return rc == SQLITE_IOERR_SHORT_READ;
        }
    }

    Outcome Fail(int rc, std::string& why) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        waitProblem = db ? ProblemOf(sqlite3_extended_errcode(db)) : SaveProblem::Other;
        CloseDb();
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Unusable;
    }

    /// `fresh`: the file is being made now; otherwise a file without the settings table is
    /// damage (it was emptied or is another database), since a new store is made whole.
    /// `keep`: values already in memory win over the file's (writes made while it was shut).
    Outcome TryOpen(const std::string& path, std::string& why, bool fresh = false, bool keep = false) {
        struct stat info;
        const bool emptyFile = ::stat(path.c_str(), &info) == 0 && info.st_size == 0;
        int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, why);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        // WAL: a commit is one append and one sync; FULL syncs it, so a committed frame
        // survives a power cut, not only a killed process.
#if defined(__EMSCRIPTEN__)
        // The browser's file system has no shared memory or locks between pages: the log's
        // index stays in this connection's memory and is rebuilt from the log at each start.
        const char* setup = "PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
#else
        const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
#endif
        if ((rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc, why);

        sqlite3_stmt* st = nullptr;
        if ((rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK)
            return Fail(rc, why);
        rc = sqlite3_step(st);
        const auto* checkText = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : nullptr;
        std::string check = checkText ? checkText : "";
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW) return Fail(rc, why);
        if (check != "ok") {
            // SQLite lists every problem found, one a line: kept to one short line.
            for (size_t at; (at = check.find('\n')) != std::string::npos;)
                check.replace(at, 1, "; ");
            why = JsonText::Shorten(check, 200);
            CloseDb();
            return Outcome::Damaged;
        }

        if (!fresh) {
            const char* find = "SELECT 1 FROM sqlite_master WHERE type='table' AND name='settings'";
            if ((rc = sqlite3_prepare_v2(db, find, -1, &st, nullptr)) != SQLITE_OK) return Fail(rc, why);
            rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc == SQLITE_DONE) {
                why = emptyFile ? "an empty file" : "no settings table";
                CloseDb();
                return Outcome::Damaged;
            }
            if (rc != SQLITE_ROW) return Fail(rc, why);
        }
        const char* schema =
            "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
        if ((rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr)) != SQLITE_OK) return Fail(rc, why);
        if ((rc = ReadRows(keep)) != SQLITE_DONE) {
            if (!keep) values.clear();
            return Fail(rc, why);
        }
        rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &upsert,
                                nullptr);
        if (rc != SQLITE_OK) return Fail(rc, why);
        return Outcome::Ok;
    }

    /// Reads every row of the open database into `values`; SQLITE_DONE when all were read.
    /// `keep`: values already in memory win over the file's (writes made while it was shut).
    int ReadRows(bool keep) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &st, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            // A table of another shape may hold a row without a key: no read can reach it.
            const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!keyText) continue;
            std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            if (keep && values.count(key)) continue;
            switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER:
                values[key].value = static_cast<int>(
                    std::clamp<sqlite3_int64>(sqlite3_column_int64(st, 1), INT_MIN, INT_MAX));
                break;
            case SQLITE_FLOAT:
                values[key].value = static_cast<float>(sqlite3_column_double(st, 1));
                break;
            case SQLITE_TEXT:
                values[key].value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                                static_cast<size_t>(sqlite3_column_bytes(st, 1)));
                break;
            default:
                break; // no typed read could return it
            }
        }
        sqlite3_finalize(st);
        return rc;
    }

    static std::string UriOf(const std::string& path, const char* query) {
        std::string uri = "file:";
        for (unsigned char c : path) {
            if (std::isalnum(c) || std::strchr("/._-~", c))
                uri += static_cast<char>(c);
            else
                uri += fmt::format("%{:02X}", c);
        }
        return uri + "?" + query;
    }

    bool ReadFrom(const std::string& uri, bool keep, int flags = SQLITE_OPEN_READONLY) {
        int rc = sqlite3_open_v2(uri.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) rc = ReadRows(keep);
        CloseDb();
        return rc == SQLITE_DONE;
    }

    /// The values of a store that cannot be opened for writing, read without changing the
    /// folder: in place, or, when a write-ahead log needs an index that cannot be made there,
    /// from a copy in the temporary folder.
    bool ReadOnly(const std::string& path) {
        if (!Files::Exists(path)) return false;
        const bool log = Files::Exists(path + "-wal");
        if (ReadFrom(UriOf(path, "mode=ro"), true)) return true;
        if (!log) return ReadFrom(UriOf(path, "immutable=1"), true);
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path copy = fs::temp_directory_path(ec) / fmt::format("cubeslayer-settings-{}.db", ::getpid());
        if (ec) return false;
        bool read = fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec) &&
                    fs::copy_file(path + "-wal", copy.string() + "-wal", fs::copy_options::overwrite_existing, ec) &&
                    ReadFrom(UriOf(copy.string(), "mode=rw"), true, SQLITE_OPEN_READWRITE);
        for (const char* end : {"", "-wal", "-shm"}) fs::remove(copy.string() + end, ec);
        return read;
    }

    /// Opens the store for writing, keeping what memory holds. A file that opens only for
    /// reading is as good as none.
    Outcome Reopen(const std::string& path, std::string& why) {
        Outcome outcome = Files::Exists(path) ? TryOpen(path, why, false, true) : Create(path, why, true);
        if (outcome == Outcome::Ok && sqlite3_db_readonly(db, "main") == 1) {
            why = "the file can only be read";
            waitProblem = SaveProblem::ReadOnly;
            CloseDb();
            return Outcome::Unusable;
        }
        return outcome;
    }

    /// Cheap checks before a retry, so a folder that plainly cannot be written costs no open.
    static bool WorthTrying(const std::string& path) {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0) {
            if (!S_ISREG(info.st_mode) || ::access(path.c_str(), W_OK) != 0) return false;
        }
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        return ::access(folder.c_str(), W_OK) == 0;
    }

    /// Puts the backup in place of the (moved aside) damaged store: copied under another name,
    /// checked like any store, then renamed into place. Damaged when the backup is no store.
    Outcome Restore(const std::string& path, std::string& why) {
        const std::string bak = Files::BackupPath(path);
        if (!Files::Exists(bak)) {
            why = "no backup";
            return Outcome::Unusable;
        }
        const std::string made = path + ".new";
        for (const char* end : {"", "-wal", "-shm"}) Files::Delete(made + end);
        std::error_code ec;
        if (!std::filesystem::copy_file(bak, made, ec)) {
            why = "cannot copy " + bak + ": " + ec.message();
            return Outcome::Unusable;
        }
        Outcome outcome = TryOpen(made, why);
        if (outcome != Outcome::Ok) {
            values.clear();
            for (const char* end : {"", "-wal", "-shm"}) Files::Delete(made + end);
            return outcome;
        }
        CloseDb(); // folds the log into the file
        values.clear();
        if (std::rename(made.c_str(), path.c_str()) != 0) {
            why = std::string("cannot rename ") + made + ": " + std::strerror(errno);
            return Outcome::Unusable;
        }
        return TryOpen(path, why);
    }

    /// SQLite's online backup of the open store into `<path>.bak`, made as `<path>.bak.new`
    /// and renamed over it, so the backup is always one whole store.
    bool Backup(const std::string& path, std::string& why) {
        const std::string bak = Files::BackupPath(path);
        const std::string made = bak + ".new";
        for (const char* end : {"", "-journal", "-wal", "-shm"}) Files::Delete(made + end);
        sqlite3* dest = nullptr;
        int rc = sqlite3_open_v2(made.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* copy = sqlite3_backup_init(dest, "main", db, "main");
            if (copy) {
                rc = sqlite3_backup_step(copy, -1);
                sqlite3_backup_finish(copy);
                if (rc == SQLITE_DONE) rc = sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
            } else {
                rc = sqlite3_errcode(dest);
            }
        }
        if (rc != SQLITE_OK) why = dest ? sqlite3_errmsg(dest) : sqlite3_errstr(rc);
        sqlite3_close(dest);
        if (rc != SQLITE_OK || std::rename(made.c_str(), bak.c_str()) != 0) {
            if (rc == SQLITE_OK) why = std::string("cannot rename ") + made + ": " + std::strerror(errno);
            for (const char* end : {"", "-journal", "-wal", "-shm"}) Files::Delete(made + end);
            return false;
        }
        Files::SyncFolder(bak);
        return true;
    }

    /// A new store, made under another name and renamed into place whole, so a crash while
    /// making it never leaves an empty file behind.
    Outcome Create(const std::string& path, std::string& why, bool keep = false) {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            why = S_ISDIR(info.st_mode) ? "a folder is in its place" : "something other than a file is in its place";
            waitProblem = SaveProblem::Other;
            return Outcome::Unusable;
        }
        const std::string made = path + ".new";
        Files::Delete(made);
        Files::Delete(made + "-wal");
        Files::Delete(made + "-shm");
        Outcome outcome = TryOpen(made, why, true, keep);
        if (outcome != Outcome::Ok) return outcome == Outcome::Damaged ? Outcome::Unusable : outcome;
        if (!keep) values.clear();
        CloseDb();
        if (std::rename(made.c_str(), path.c_str()) != 0) {
            why = std::string("cannot rename ") + made + ": " + std::strerror(errno);
            waitProblem = SaveHealth::ProblemOf(errno);
            Files::Delete(made);
            return Outcome::Unusable;
        }
        return TryOpen(path, why, false, keep);
    }

    /// Moves the database and its write-ahead log aside together, so the log can never be
    /// replayed into the new file.
    static std::string MoveAsideWithLog(const std::string& path) {
        std::string aside = Files::MoveAside(path);
        if (aside.empty()) return aside;
        // SQLite finds the log by adding "-wal" to the database's name, so the renamed pair still
        // belongs together. The "-shm" file is only an index of the log and can be rebuilt.
        if (Files::Exists(path + "-wal")) std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
        Files::Delete(path + "-shm");
        return aside;
    }

    /// What a failed write stands for: SQLite's own codes for a full or read-only disk,
    /// else the system error under an I/O failure.
    SaveProblem ProblemOf(int rc) const {
        // Extended codes fold into their primary one: 1032 has the low byte 8, SQLITE_READONLY.
        switch (rc & 0xff) {
        case SQLITE_FULL:
            return SaveProblem::DiskFull;
        case SQLITE_READONLY:
            return SaveProblem::ReadOnly;
        case SQLITE_PERM:
            return SaveProblem::NoPermission;
        default:
            return SaveHealth::ProblemOf(sqlite3_system_errno(db));
        }
    }

    // Needs an open database. Either the whole pending list is committed or the call fails; the
    // list and its flags are left for Commit to clear.
    bool WritePending(std::string& why, SaveProblem& problem) {
        auto run = [&](const char* sql) {
            int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) problem = ProblemOf(sqlite3_extended_errcode(db));
            return rc == SQLITE_OK;
        };
        // IMMEDIATE takes the write lock now, so a lock held elsewhere shows up before any row is
        // written.
        if (!run("BEGIN IMMEDIATE")) {
            why = sqlite3_errmsg(db);
            return false;
        }
        for (const std::string& key : pending) {
            const Entry& e = values.find(key)->second;
            // SQLITE_STATIC means SQLite does not copy the text. The strings live in `pending` and
            // `values`, which stay unchanged until the bindings are cleared.
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (auto* i = std::get_if<int>(&e.value))
                sqlite3_bind_int64(upsert, 2, *i);
            else if (auto* f = std::get_if<float>(&e.value))
                sqlite3_bind_double(upsert, 2, *f);
            else {
                const std::string& s = std::get<std::string>(e.value);
                sqlite3_bind_text(upsert, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
            }
            int rc = sqlite3_step(upsert);
            // The statement must be reset before it can be bound again for the next key.
            sqlite3_reset(upsert);
            sqlite3_clear_bindings(upsert);
            if (rc != SQLITE_DONE) {
                why = sqlite3_errmsg(db);
                problem = ProblemOf(sqlite3_extended_errcode(db));
                run("ROLLBACK");
                return false;
            }
        }
        if (!run("COMMIT")) {
            why = sqlite3_errmsg(db);
            // A failing ROLLBACK would overwrite `problem` through `run`, for instance when SQLite
            // has already ended the transaction, so the cause of the failed COMMIT is put back.
            SaveProblem commitProblem = problem;
            run("ROLLBACK");
            problem = commitProblem;
            return false;
        }
        return true;
    }

    // Null both for a missing key and for a value of another type; nothing is converted.
    template <typename T> const T* Find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : std::get_if<T>(&it->second.value);
    }

    // Setting a, b and a again leaves `pending` as a, b, and only the last value of a is written.
    template <typename T> void Set(std::string_view key, T value) {
        auto it = values.find(key);
        if (it == values.end()) it = values.emplace(std::string(key), Entry{}).first;
        it->second.value = std::move(value);
        if (!it->second.pending) {
            it->second.pending = true;
            pending.push_back(it->first);
        }
    }
};

SettingsStore::SettingsStore() : impl_(std::make_unique<Impl>()) {}

SettingsStore::~SettingsStore() {
    // An exception that left a destructor would end the program.
    try {
        Commit();
    } catch (...) {
        // Out of memory while shutting down: what SQLite already holds is all that can be kept.
    }
}

SettingsStore& SettingsStore::Main() {
    static SettingsStore store;
    return store;
}

bool SettingsStore::Open(const std::string& path) {
    Close();
    path_ = path;
    SaveHealth::Reset(SaveHealth::Source::Settings);
    std::string why;
    const bool existed = Files::Exists(path);
    auto outcome = existed ? impl_->TryOpen(path, why) : impl_->Create(path, why);
    madeNew_ = outcome == Impl::Outcome::Ok && !existed;
    if (outcome == Impl::Outcome::Damaged) {
        std::string aside = Impl::MoveAsideWithLog(path);
        if (aside.empty()) {
            Log::Errorf(
                "settings store {} is damaged ({}) and cannot be moved aside; settings are not kept this run",
                path, why);
            return false;
        }
        std::string whyBackup;
        outcome = impl_->Restore(path, whyBackup);
        if (outcome == Impl::Outcome::Ok) {
            Log::Errorf("settings store {} is damaged ({}); kept as {}, restored from its backup {}", path, why,
                        aside, Files::BackupPath(path));
            return true;
        }
        std::string lost = whyBackup;
        if (outcome == Impl::Outcome::Damaged) {
            const std::string bakAside = Files::MoveAside(Files::BackupPath(path));
            lost = "the backup is damaged too (" + whyBackup + "), " +
                   (bakAside.empty() ? "and cannot be moved aside" : "kept as " + bakAside);
        }
        std::string why2;
        outcome = impl_->Create(path, why2);
        if (outcome == Impl::Outcome::Ok) {
            madeNew_ = true;
            Log::Errorf("settings store {} is damaged ({}); kept as {}; {}; starting a new one", path, why, aside,
                        lost);
            return true;
        }
        Log::Errorf(
            "settings store {} is damaged ({}); kept as {}; {}; and a new one cannot be made ({}); settings are "
            "not kept this run",
            path, why, aside, lost, why2);
        return false;
    }
    if (outcome == Impl::Outcome::Ok && sqlite3_db_readonly(impl_->db, "main") == 1) {
        impl_->CloseDb();
        why = "the file can only be read";
        impl_->waitProblem = SaveProblem::ReadOnly;
        outcome = Impl::Outcome::Unusable;
    }
    if (outcome == Impl::Outcome::Unusable) {
        // The saved values still show, and what the player earns meanwhile waits in memory
        // until the file can be written.
        const bool read = impl_->ReadOnly(path);
        impl_->waiting = true;
        impl_->waitWhy = why;
        impl_->lastTry = std::chrono::steady_clock::now();
        Log::Errorf("settings store {} cannot be opened for writing ({}); {}, the game goes on and saves again when "
                    "it can",
                    path, why, read ? "its values are read" : "nothing could be read from it");
        SaveHealth::Failed(SaveHealth::Source::Settings, "settings store " + path, why, impl_->waitProblem, false);
        return false;
    }
    return true;
}

bool SettingsStore::TryReopen() {
    Impl& s = *impl_;
    if (!s.waiting) return true;
    s.lastTry = std::chrono::steady_clock::now();
    if (!Impl::WorthTrying(path_)) return false;
    std::string why;
    if (s.Reopen(path_, why) != Impl::Outcome::Ok) return false;
    s.waiting = false;
    Log::Debugf("settings store {} is open for writing again", path_);
    return true;
}

bool SettingsStore::Backup() {
    Impl& s = *impl_;
    if (!s.db || s.waiting) return false;
    Commit();
    if (s.backedUpAt == static_cast<int64_t>(commits_) && Files::Exists(Files::BackupPath(path_))) return true;
    std::string why;
    if (!s.Backup(path_, why)) {
        if (!s.backupReported)
            Log::Errorf("settings store {}: cannot write its backup {} ({})", path_, Files::BackupPath(path_), why);
        s.backupReported = true;
        return false;
    }
    s.backedUpAt = static_cast<int64_t>(commits_);
    return true;
}

bool SettingsStore::waitingForFile() const {
    return impl_->waiting;
}

void SettingsStore::Close() {
    Commit(true);
    impl_->CloseDb();
    impl_->waiting = false;
    impl_->backedUpAt = -1;
    impl_->backupReported = false;
    madeNew_ = false;
    impl_->values.clear();
    impl_->pending.clear();
    SaveHealth::Reset(SaveHealth::Source::Settings);
    path_.clear();
    writes_ = 0;
    commits_ = 0;
}

bool SettingsStore::isOpen() const {
    return impl_->db != nullptr;
}

int SettingsStore::GetInt(std::string_view key, int absent) const {
    // A key stored as a float gives `absent` here, although HasKey is true for it.
    const int* v = impl_->Find<int>(key);
    return v ? *v : absent;
}

float SettingsStore::GetFloat(std::string_view key, float absent) const {
    const float* v = impl_->Find<float>(key);
    return v ? *v : absent;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view absent) const {
    const std::string* v = impl_->Find<std::string>(key);
    return v ? *v : std::string(absent);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    // Counts calls, even those that set the same value again: five sets in one frame add 5 to
    // `writes_`, and their commit adds 1 to `commits_`.
    ++writes_;
    impl_->Set(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    ++writes_;
    impl_->Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    ++writes_;
    impl_->Set(key, std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return impl_->values.count(key) > 0;
}

bool SettingsStore::Commit(bool reopenNow) {
    Impl& s = *impl_;
    if (s.waiting) {
        // Tried every few seconds, not every frame: an open that fails costs a few system calls.
        const bool due = reopenNow || std::chrono::steady_clock::now() - s.lastTry >= kReopenInterval;
        if (!due || !TryReopen()) return s.pending.empty();
    }
    if (s.pending.empty()) {
        SaveHealth::Succeeded(SaveHealth::Source::Settings);
        return true;
    }
    if (s.db) {
        std::string why;
        SaveProblem problem = SaveProblem::Other;
        if (!s.WritePending(why, problem)) {
            SaveHealth::Failed(SaveHealth::Source::Settings, "settings store " + path_, why, problem);
            return false;
        }
        ++commits_;
        StorageSync::Changed();
        SaveHealth::Succeeded(SaveHealth::Source::Settings);
    }
    for (const std::string& key : s.pending)
        s.values.find(key)->second.pending = false;
    s.pending.clear();
    return true;
}

void SettingsStore::AttachTo(Engine& engine) {
    engine.onEndOfFrame.Add([this] { Commit(); });
    engine.onPause.Add([this](bool paused) {
        Commit(true);
        if (paused) Backup();
    });
    engine.onQuit.Add([this] {
        Commit(true);
        Backup();
    });
}

// A copy, so a later Commit does not empty what the caller holds.
std::vector<std::string> SettingsStore::PendingKeys() const {
    return impl_->pending;
}

size_t SettingsStore::pendingCount() const {
    return impl_->pending.size();
}

} // namespace platform
