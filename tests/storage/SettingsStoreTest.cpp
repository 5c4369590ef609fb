/*
 * Checks a typed key-value store kept in an SQLite file: what it reads back, when it writes, and
 * how it gets over damaged or unreachable files. A setter changes the value in memory, where
 * getters see it at once, and leaves the key pending; a commit writes the pending keys in one
 * transaction, at the end of a frame, on pause or on quit once an engine is attached. Opening sets
 * a damaged file aside and goes on from the backup or a new store. Tests close and reopen to learn
 * what really reached the disk.
 */
#include "TempFolder.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <fstream>

#include <sys/resource.h>

using namespace platform;

TEST(SettingsStore, AbsentValuesAndTypedKeys) {
    SettingsStore store; // in memory: nothing opened
    EXPECT_EQ(store.GetInt("gold"), 0);
    EXPECT_EQ(store.GetInt("gold", 7), 7);
    EXPECT_EQ(store.GetFloat("sensitivity"), 0.0f);
    EXPECT_EQ(store.GetFloat("TimeShowAds", 45), 45.0f);
    EXPECT_EQ(store.GetString("log_out_timeline"), "");
    EXPECT_FALSE(store.HasKey("gold"));

    store.SetInt("gold", 120);
    store.SetFloat("sensitivity", 1.5f);
    store.SetString("log_out_timeline", "01/01/2024 01:00:00 AM");
    EXPECT_EQ(store.GetInt("gold", 7), 120);
    EXPECT_EQ(store.GetFloat("sensitivity"), 1.5f);
    EXPECT_EQ(store.GetString("log_out_timeline"), "01/01/2024 01:00:00 AM");

    // A key read with another type than it was written with reads as absent.
    EXPECT_EQ(store.GetFloat("gold", -1), -1.0f);
    EXPECT_EQ(store.GetString("gold", "none"), "none");
    // sensitivity holds 1.5 here; it is not rounded to an int but counts as absent.
    EXPECT_EQ(store.GetInt("sensitivity", -1), -1);
    EXPECT_EQ(store.GetInt("log_out_timeline"), 0);
    store.SetFloat("gold", 2.5f); // the last write decides the type
    EXPECT_EQ(store.GetInt("gold"), 0);
    EXPECT_EQ(store.GetFloat("gold"), 2.5f);
}

TEST(SettingsStore, ValuesSurviveReopeningWithTheirTypes) {
    TempFolder dir;
    const std::string db = dir.File("settings.db");
    // Quotes and a semicolon would end the statement early if the key were pasted into the SQL
    // text; it must arrive as a plain value.
    const std::string awkwardKey = "it's \"quoted\"; DROP TABLE settings; --";
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(db));
        store.SetInt("weapon_2", 24);
        store.SetInt("negative", -2147483647 - 1);
        // SQLite keeps reals as 64-bit doubles, which hold a float exactly, so narrowing on the
        // way back restores the same bits.
        store.SetFloat("sensitivity", 0.1f);
        store.SetString("text", "Zwölf \xe2\x9c\x93 ünïcode");
        store.SetString(awkwardKey, "still a plain value");
        store.SetString("empty", "");
        EXPECT_TRUE(store.Commit());
    }
    SettingsStore store;
    ASSERT_TRUE(store.Open(db));
    EXPECT_EQ(store.GetInt("weapon_2"), 24);
    EXPECT_EQ(store.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("sensitivity"), 0.1f) << "a float comes back bit for bit";
    EXPECT_EQ(store.GetString("text"), "Zwölf \xe2\x9c\x93 ünïcode");
    EXPECT_EQ(store.GetString(awkwardKey), "still a plain value");
    // An empty string is a value, distinct from an absent key, though GetString returns "" for
    // both.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetInt("text", 5), 5);
    EXPECT_EQ(store.writeCount(), 0u);
}

namespace {

/// Writes three keys in every Update; counts frames.
class Writer : public Behaviour<Writer> {
  public:
    // Borrowed from the test, which sets it before the first frame; Update uses it unchecked, and
    // the store must outlive the scene.
    SettingsStore* store = nullptr;
    int frame = 0;
    void Update() override {
        ++frame;
        store->SetInt("frame", frame);
        store->SetInt("gold", frame * 10);
        store->SetString("stamp", std::to_string(frame));
        store->SetInt("frame", frame); // written twice, still one pending key
        // Read in the same Update, ahead of the commit at the end of the frame: 10 in frame 1.
        seenOwnWrite = store->GetInt("gold") == frame * 10;
    }
    bool seenOwnWrite = false;
};

} // namespace

TEST(SettingsStore, OneFramesWritesCommitTogetherAtTheEndOfTheFrame) {
    TempFolder dir;
    const std::string db = dir.File("settings.db");
    Time::Reset();
    // Declared outside the block so it outlives the engine it is attached to.
    SettingsStore store;
    ASSERT_TRUE(store.Open(db));
    {
        Scene scene;
        Engine engine(scene);
        store.AttachTo(engine);
        auto* writer = scene.CreateObject("Writer")->AddComponent<Writer>();
        writer->store = &store;

        SettingsStore reader; // a second connection sees only committed values
        ASSERT_TRUE(reader.Open(db));
        // -2 means not looked yet and -1 is the fallback for a missing key, so a look that found
        // nothing is told from no look.
        int seenDuringFrame = -2;
        // Rendering comes after Update and before the commit, when the frame's writes are still
        // pending. Writer's four setter calls leave three keys.
        engine.onRender.Add([&] {
            if (seenDuringFrame != -2) return; // only the first frame is looked into
            EXPECT_EQ(store.PendingKeys(), (std::vector<std::string>{"frame", "gold", "stamp"}));
            // Reopened so that the look goes to the file as it is now, not to what the reader
            // found when first opened.
            reader.Close();
            reader.Open(db);
            seenDuringFrame = reader.GetInt("frame", -1);
        });
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(writer->seenOwnWrite) << "reads see writes not yet committed";
        EXPECT_EQ(seenDuringFrame, -1) << "nothing reaches the file before the end of the frame";
        EXPECT_EQ(store.pendingCount(), 0u);
        EXPECT_EQ(store.commitCount(), 1u);
        reader.Close();
        ASSERT_TRUE(reader.Open(db));
        EXPECT_EQ(reader.GetInt("frame"), 1);
        EXPECT_EQ(reader.GetInt("gold"), 10);
        EXPECT_EQ(reader.GetString("stamp"), "1");
        reader.Close();

        // Four more frames make 1 + 4 = 5 commits, although Writer calls a setter four times in
        // each.
        for (int i = 0; i < 4; ++i)
            engine.RunFrame(1.0 / 60);
        EXPECT_EQ(store.commitCount(), 5u) << "one transaction per frame";
        writer->gameObject()->SetActive(false);
        engine.RunFrame(1.0 / 60);
        EXPECT_EQ(store.commitCount(), 5u) << "a frame without writes commits nothing";

        // Pause and quit commit at once, not at the end of some later frame.
        store.SetInt("paused", 1);
        engine.SetPaused(true);
        EXPECT_EQ(store.pendingCount(), 0u);
        store.SetInt("quit", 1);
        engine.SendQuit();
        EXPECT_EQ(store.pendingCount(), 0u);
        // Five frames with writes, one pause, one quit: 5 + 1 + 1.
        EXPECT_EQ(store.commitCount(), 7u);
    }
    store.Close();
    ASSERT_TRUE(store.Open(db));
    // The sixth frame ran with the writer inactive, so its count stopped at 5.
    EXPECT_EQ(store.GetInt("frame"), 5);
    EXPECT_EQ(store.GetInt("paused"), 1);
    EXPECT_EQ(store.GetInt("quit"), 1);
}

TEST(SettingsStore, DamagedFileIsKeptAsideAndANewStoreStarts) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& goodFile)> damage;
    };
    // The cut at half the size plus 100 bytes falls inside a page. "not a database at all" is 21
    // characters and replaces the first 21 bytes, covering SQLite's 16-byte signature while the
    // length stays the same.
    const std::vector<Case> cases = {
        {"garbage", [](const std::string&) { return std::string(5000, 'x'); }},
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2 + 100); }},
        {"header overwritten",
         [](const std::string& good) { return "not a database at all" + good.substr(21); }},
        // The check then lists one problem a line, dozens of them.
        {"cells of a page zeroed",
         [](const std::string& good) {
             // With 4096-byte pages the third page starts at 8192; bytes 8292 to 10291 become
             // zero. The header and the file size stay right, so the damage shows only when the
             // contents are checked.
             return good.substr(0, 2 * 4096 + 100) + std::string(2000, '\0') + good.substr(2 * 4096 + 2100);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string db = dir.File("settings.db");
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(db));
            // 300 values of 40 characters are 12000 bytes, enough for the file to reach beyond the
            // zeroed range.
            for (int i = 0; i < 300; ++i)
                store.SetString("key_" + std::to_string(i), std::string(40, 'v'));
            store.Commit();
        }
        // Must hold before the file is copied: values still in the log would be missing from the
        // copy, and a log left beside the planted file could be replayed into it.
        ASSERT_FALSE(dir.Has("settings.db-wal")) << "a clean close folds the log into the file";
        const std::string damaged = c.damage(dir.Read("settings.db"));
        dir.Plant("settings.db", damaged);

        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(db));
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count("settings.db is damaged"), 1);
        EXPECT_EQ(log.Count("kept as " + db + ".damaged"), 1);
        // The line may name the path twice, as itself and as the .damaged copy, hence twice its
        // length plus 300 for the words.
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error)
                EXPECT_TRUE(line.text.find('\n') == std::string::npos && line.text.size() < 2 * db.size() + 300)
                    << "one short line: " << line.text.substr(0, 400);
        EXPECT_EQ(dir.Read("settings.db.damaged"), damaged) << "the damaged file is kept byte for byte";
        EXPECT_FALSE(store.HasKey("key_0"));
        store.SetInt("gold", 5);
        store.Close();
        ASSERT_TRUE(store.Open(db));
        EXPECT_EQ(store.GetInt("gold"), 5) << "the new store works";
        EXPECT_EQ(log.CountErrors(), 1);
    }
}

// The backup holds the store as its last Backup found it; a damaged store comes back from it
// whole (one line), and a damaged backup too leaves a new store with both files kept.
TEST(SettingsStore, DamagedStoreComesBackFromItsBackupOrStartsAnewWhenThatIsDamagedToo) {
    struct Case {
        const char* what;
        const char* backup; // what becomes of settings.db.bak: "kept", "damaged", "missing"
        bool restored;
        const char* says;
    };
    const Case cases[] = {
        {"the backup is whole", "kept", true, "restored from its backup"},
        {"the backup is damaged too", "damaged", false, "the backup is damaged too"},
        {"no backup", "missing", false, "no backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string db = dir.File("settings.db");
        {
            SettingsStore store;
            ASSERT_TRUE(store.Open(db));
            store.SetInt("gold", 50);
            store.SetInt("level", 7);
            store.SetString("log_out_timeline", "02/01/2027 07:00:00 AM");
            ASSERT_TRUE(store.Backup());
            EXPECT_TRUE(store.Backup()) << "nothing new: the backup stands";
            // Makes the two copies differ: the file holds 60 and the backup 50, so the 50 expected
            // after the restore can only come from the backup.
            store.SetInt("gold", 60); // committed, not backed up
        }
        ASSERT_TRUE(dir.Has("settings.db.bak"));
        EXPECT_FALSE(dir.Has("settings.db.bak.new"));
        const std::string damaged(4096, 'x');
        dir.Plant("settings.db", damaged);
        if (std::string(c.backup) == "damaged") dir.Plant("settings.db.bak", "not a database either");
        if (std::string(c.backup) == "missing") std::filesystem::remove(dir.File("settings.db.bak"));

        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(db));
        EXPECT_EQ(log.CountErrors(), 1) << "one line says what happened";
        EXPECT_EQ(log.Count("settings.db is damaged"), 1);
        EXPECT_EQ(log.Count(c.says), 1);
        EXPECT_EQ(dir.Read("settings.db.damaged"), damaged) << "the damaged file is kept byte for byte";
        EXPECT_EQ(store.GetInt("gold"), c.restored ? 50 : 0);
        EXPECT_EQ(store.GetInt("level"), c.restored ? 7 : 0);
        EXPECT_EQ(store.GetString("log_out_timeline"), c.restored ? "02/01/2027 07:00:00 AM" : "");
        // True where neither the file nor a backup could be used; after the reopening below it is
        // false again.
        EXPECT_EQ(store.madeNew(), !c.restored);
        if (std::string(c.backup) == "damaged")
            EXPECT_EQ(dir.Read("settings.db.bak.damaged"), "not a database either") << "kept too";
        if (c.restored) EXPECT_TRUE(dir.Has("settings.db.bak")) << "the backup stays";
        store.SetInt("gold", 5);
        store.Close();
        ASSERT_TRUE(store.Open(db));
        EXPECT_EQ(store.GetInt("gold"), 5) << "the store works";
        EXPECT_FALSE(store.madeNew());
        EXPECT_EQ(log.CountErrors(), 1);
    }
}

// A new store is made under another name and renamed into place whole, so an empty file or a
// database without the settings table was emptied by something else: damage, said in one line,
// never a silent first run.
TEST(SettingsStore, EmptyOrTablelessFileIsDamageWithOneLine) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* says;
    };
    const Case cases[] = {
        {"an empty file", [](const std::string& path) { std::ofstream(path, std::ios::trunc); }, "an empty file"},
        {"another database", [](const std::string& path) {
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             // SQLite writes nothing to a new database until it has content, so without a table
             // this would be the empty-file case again.
             sqlite3_exec(db, "CREATE TABLE other(x)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }, "no settings table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        c.make(dir.File("settings.db"));
        // A leftover under the interim name must neither stop the new store being made nor be
        // taken for it; at the end it is gone.
        dir.Plant("settings.db.new", "left by a start cut short");
        LogCapture log;
        SettingsStore store;
        EXPECT_TRUE(store.Open(dir.File("settings.db")));
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.says), 1);
        EXPECT_TRUE(dir.Has("settings.db.damaged")) << "kept aside";
        store.SetInt("gold", 1);
        EXPECT_TRUE(store.Commit());
        store.Close();
        log.Clear();
        EXPECT_TRUE(store.Open(dir.File("settings.db")));
        EXPECT_EQ(store.GetInt("gold"), 1);
        EXPECT_EQ(log.CountErrors(), 0) << "the new store is whole";
        EXPECT_FALSE(dir.Has("settings.db.new"));
    }
}

// A settings table made by another hand, without the key constraint: rows without a key are
// passed over and left in the file, every keyed value is read.
TEST(SettingsStore, RowsWithoutAKeyArePassedOverAndTheOthersRead) {
    TempFolder dir;
    const std::string path = dir.File("settings.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Columns without declared types keep each value as given, so the keys are a null, a text, a
    // number and a blob. The number 5 is then read as "5" and the blob as "level", as the checks
    // show.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(key, value);"
                           "INSERT INTO settings VALUES(NULL, 1), ('gold', 250), (5, 'five'), (x'6c6576656c', 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        SettingsStore store;
        ASSERT_TRUE(store.Open(path));
        EXPECT_EQ(store.GetInt("gold"), 250);
        EXPECT_EQ(store.GetString("5"), "five");
        EXPECT_EQ(store.GetInt("level"), 3);
    }
    // Asked through SQLite directly, because the store's getters go by key and cannot show this
    // row.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM settings WHERE key IS NULL", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1) << "the keyless row is still in the file";
    // Has to come before the close, which sqlite3_close refuses while a statement is open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A folder where the file should be: the writes wait in memory, saving counts as failing,
// and once the way is clear the next try makes the file with everything written meanwhile.
TEST(SettingsStore, UnusablePathKeepsWritesInMemoryAndSavesThemOnceTheFileCanBeMade) {
    TempFolder dir;
    // A folder cannot be opened as a database, and unlike a damaged file it is left where it is.
    std::filesystem::create_directory(dir.File("settings.db"));
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(dir.File("settings.db")));
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("cannot be opened for writing"), 1);
    EXPECT_TRUE(store.waitingForFile());
    EXPECT_TRUE(SaveHealth::failing()) << "the red notice shows";
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("settings.db"))) << "nothing is moved or removed";
    store.SetInt("gold", 3);
    store.SetString("log_out_timeline", "02/01/2027 07:00:00 AM");
    EXPECT_EQ(store.GetInt("gold"), 3);
    // The argument true asks for a try at once instead of waiting for the retry interval.
    EXPECT_FALSE(store.Commit(true)) << "not saved while the folder is in the way";
    EXPECT_EQ(store.pendingCount(), 2u);
    EXPECT_EQ(log.CountErrors(), 1) << "one line, not one per try";
    EXPECT_FALSE(dir.Has("settings.db.new")) << "a failed try leaves nothing behind";

    std::filesystem::remove(dir.File("settings.db"));
    // Overwrites the 3 still waiting, so two keys are pending and 4 is what reaches the file.
    store.SetInt("gold", 4);
    EXPECT_TRUE(store.Commit(true));
    EXPECT_FALSE(store.waitingForFile());
    EXPECT_FALSE(SaveHealth::failing());
    EXPECT_EQ(store.pendingCount(), 0u);
    store.Close();
    ASSERT_TRUE(store.Open(dir.File("settings.db")));
    EXPECT_EQ(store.GetInt("gold"), 4);
    EXPECT_EQ(store.GetString("log_out_timeline"), "02/01/2027 07:00:00 AM");
}

// Between tries the store does not touch the disk: an end-of-frame commit retries only once
// the interval has passed.
TEST(SettingsStore, WaitingStoreRetriesOnlyEveryFewSeconds) {
    TempFolder dir;
    std::filesystem::create_directory(dir.File("settings.db"));
    LogCapture log;
    SettingsStore store;
    EXPECT_FALSE(store.Open(dir.File("settings.db")));
    store.SetInt("gold", 9);
    // Removed before the commit, so the interval alone holds the next try back. The commit has to
    // follow the failed open within that interval, so a wait must not be put between them.
    std::filesystem::remove(dir.File("settings.db"));
    EXPECT_FALSE(store.Commit()) << "the try right after the failed open is not due yet";
    EXPECT_FALSE(dir.Has("settings.db"));
    EXPECT_TRUE(store.Commit(true)) << "pause and quit try at once";
    EXPECT_TRUE(dir.Has("settings.db"));
}

TEST(SettingsStore, FailedCommitKeepsItsWritesAndRetriesNextTime) {
    TempFolder dir;
    SettingsStore store;
    ASSERT_TRUE(store.Open(dir.File("settings.db")));
    store.SetInt("gold", 10);
    ASSERT_TRUE(store.Commit());

    // No file may grow: the next commit cannot append to the log, as on a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit none = old;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without special rights.
    none.rlim_cur = 0;
    // Going over the limit raises SIGXFSZ, whose default action ends the process. With the signal
    // ignored the write fails with an error instead, so this must come before the limit is set.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &none);
    LogCapture log;
    store.SetInt("gold", 50);
    // The limit holds for the whole process, test output to a file included, so results are kept
    // in variables and checked after it is lifted.
    bool first = store.Commit();
    bool second = store.Commit();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(log.CountErrors(), 1) << "one line for a run of failures, not one per frame";
    EXPECT_EQ(log.Count("cannot save"), 1);
    EXPECT_EQ(store.GetInt("gold"), 50);
    EXPECT_EQ(store.pendingCount(), 1u) << "the write waits for the next commit";
    // With the limit lifted the same pending write goes through, with no new SetInt.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(store.pendingCount(), 0u);
    store.Close();
    ASSERT_TRUE(store.Open(dir.File("settings.db")));
    EXPECT_EQ(store.GetInt("gold"), 50);
}
