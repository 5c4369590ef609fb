// The disk breaks while the game saves (--save-stress): a full disk (a small tmpfs as the
// data folder, filled up) and a data folder made read-only (a read-only bind mount; root
// ignores file modes, so chmod would test nothing). The game goes on, says so once in its log
// and on screen, and once the disk is mended saves everything it kept meanwhile. Mounting
// needs root and a mount namespace of the test's own; without them the tests skip.
#include "GameProcess.h"
#include "storage/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using nlohmann::json;

namespace {

/// Enters a mount namespace of this test process's own, so its mounts vanish with it.
bool PrivateMounts(std::string& why) {
    static int entered = -1;
    if (entered < 0) {
        entered = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!entered) why = std::strerror(errno);
    }
    return entered == 1;
}

struct Fault {
    /// Before the game starts: mounts the data folder as the fault needs it.
    std::function<bool(const std::string& data)> prepare;
    std::function<void(const std::string& data)> breakDisk;
    std::function<void(const std::string& data)> mendDisk;
};

int Count(const std::vector<json>& journal, const std::function<bool(const json&)>& match) {
    int n = 0;
    for (const json& line : journal) n += match(line);
    return n;
}

bool WaitFor(const std::string& journal, release::GameProcess& game, double seconds,
             const std::function<bool(const std::vector<json>&)>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (done(release::ReadJournal(journal))) return true;
        if (!game.Poll()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool Saving(const json& line, bool failing, bool notice) {
    return line.value("kind", "") == "saving" && line.value("failing", !failing) == failing &&
           line.value("notice", !notice) == notice;
}

void PlayThroughFault(const Fault& fault) {
    std::string why;
    if (!PrivateMounts(why)) GTEST_SKIP() << "cannot make a mount namespace of its own (" << why << "); needs root";
    TempFolder scratch;
    const std::string data = scratch.File("data");
    const std::string journal = scratch.File("journal.jsonl");
    std::filesystem::create_directories(data);
    if (!fault.prepare(data)) GTEST_SKIP() << "cannot mount over " << data << " (" << std::strerror(errno) << ")";
    scratch.Plant("data/remote_config.json", "{}");
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{data};

    const int steps = 60;
    release::GameProcess game({"--headless", "--frames", "30000", "--data-dir", data, "--save-stress", journal, "--save-stress-steps",
                               std::to_string(steps), "--seed", "5"},
                              scratch.File("stderr.txt"));
    ASSERT_TRUE(WaitFor(journal, game, 60, [](const auto& j) { return release::CountKind(j, "done") >= 5; }))
        << game.ErrorOutput();

    fault.breakDisk(data);
    ASSERT_TRUE(WaitFor(journal, game, 30, [](const auto& j) {
        return Count(j, [](const json& l) { return Saving(l, true, true); }) > 0;
    })) << "saving fails and the notice shows\n"
        << game.ErrorOutput();
    const int intents = release::CountKind(release::ReadJournal(journal), "intent");
    ASSERT_TRUE(WaitFor(journal, game, 30, [&](const auto& j) { return release::CountKind(j, "intent") >= intents + 3; }))
        << "the game goes on while it cannot save\n"
        << game.ErrorOutput();
    ASSERT_TRUE(game.Poll());

    fault.mendDisk(data);
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    const std::vector<json> lines = release::ReadJournal(journal);
    ASSERT_EQ(release::CountKind(lines, "end"), 1) << "every step got saved in the end";
    EXPECT_EQ(Count(lines, [](const json& l) { return Saving(l, true, true); }), 1) << "the notice showed once";
    json lastSaving;
    for (const json& line : lines)
        if (line.value("kind", "") == "saving") lastSaving = line;
    EXPECT_TRUE(Saving(lastSaving, false, false)) << "saving works and the notice went away: " << lastSaving.dump();

    const std::string errors = game.ErrorOutput();
    EXPECT_EQ(release::CountLines(errors, "cannot save"), 1) << errors;
    EXPECT_GT(release::CountLines(platform::Files::Read(data + "/cubeslayer.log").value_or(""), "saving works again"), 0);

    std::vector<std::string> problems;
    json disk = release::ReadSavedValues(data, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    json saved;
    for (const json& line : lines)
        if (line.value("kind", "") == "done") saved = line["values"];
    for (const auto& [key, value] : saved.items()) EXPECT_EQ(disk.value(key, json()), value) << key;
}

} // namespace

TEST(DiskFault, FullDiskDuringPlayIsSurvivedAndEverythingSavedOnceThereIsSpace) {
    PlayThroughFault({
        [](const std::string& data) { return ::mount("cs-full", data.c_str(), "tmpfs", 0, "size=16m") == 0; },
        [](const std::string& data) {
            // Fill every last block, so a save cannot even grow a file by one page.
            FILE* filler = std::fopen((data + "/filler").c_str(), "wb");
            ASSERT_NE(filler, nullptr);
            std::vector<char> block(1 << 16, 'x');
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
            std::fclose(filler);
            FILE* tail = std::fopen((data + "/filler-tail").c_str(), "wb");
            if (tail) {
                while (std::fputc('x', tail) != EOF && std::fflush(tail) == 0) {}
                std::fclose(tail);
            }
        },
        [](const std::string& data) {
            std::filesystem::remove(data + "/filler");
            std::filesystem::remove(data + "/filler-tail");
        },
    });
}

// A folder cannot be remounted read-only while files in it are open for writing (EBUSY), so a
// read-only bind mount is laid over it during play: every new file the game opens there is on
// a read-only mount, as after a drive dropped to read-only. Unmounting it mends the folder.
TEST(DiskFault, ReadOnlyDataFolderDuringPlayIsSurvivedAndSavedAgainWhenWritable) {
    PlayThroughFault({
        [](const std::string&) { return true; },
        [](const std::string& data) {
            ASSERT_EQ(::mount(data.c_str(), data.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
            ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
                << std::strerror(errno);
        },
        [](const std::string& data) { ASSERT_EQ(::umount2(data.c_str(), MNT_DETACH), 0) << std::strerror(errno); },
    });
}

namespace {

json LastOf(const std::vector<json>& journal, const std::string& kind) {
    json last;
    for (const json& line : journal)
        if (line.value("kind", "") == kind) last = line;
    return last;
}

/// A start that cannot open settings.db for writing: the game shows what it could read, goes
/// on with the driver's steps in memory, journals none of them as saved and shows the notice;
/// once `mend` clears the way every step reaches the disk. `shown` are values the start must
/// show (the saved progress when the file could be read).
void StartWithoutAWritableStore(const std::string& data, const std::string& journal, const std::string& errors,
                                const json& shown, const std::function<void()>& mend) {
    release::GameProcess game({"--headless", "--frames", "30000", "--data-dir", data, "--save-stress", journal,
                               "--save-stress-steps", "12", "--seed", "6"},
                              errors);
    ASSERT_TRUE(WaitFor(journal, game, 60, [](const auto& j) { return release::CountKind(j, "intent") >= 4; }))
        << game.ErrorOutput();
    std::vector<json> lines = release::ReadJournal(journal);
    const json start = LastOf(lines, "start");
    EXPECT_FALSE(start.value("saved", true)) << "the start says it is not on the disk";
    for (const auto& [key, value] : shown.items()) EXPECT_EQ(start["values"].value(key, json()), value) << key;
    EXPECT_EQ(release::CountKind(lines, "done"), 0) << "no step counts as saved while nothing can be saved";
    EXPECT_EQ(Count(lines, [](const json& l) { return Saving(l, true, true); }), 1) << "the notice shows";
    ASSERT_TRUE(game.Poll()) << game.ErrorOutput();

    mend();
    EXPECT_EQ(game.Wait(), 0) << game.ErrorOutput();
    lines = release::ReadJournal(journal);
    ASSERT_EQ(release::CountKind(lines, "end"), 1) << "every step got saved in the end";
    EXPECT_TRUE(Saving(LastOf(lines, "saving"), false, false)) << "and the notice went away: " << LastOf(lines, "saving").dump();
    std::vector<std::string> problems;
    json disk = release::ReadSavedValues(data, problems);
    EXPECT_EQ(problems, std::vector<std::string>{});
    const json saved = LastOf(lines, "done")["values"];
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved, start["values"]) << "the steps changed something";
    for (const auto& [key, value] : saved.items()) EXPECT_EQ(disk.value(key, json()), value) << key;
}

} // namespace

// Started on a read-only folder (a read-only bind mount laid over it before the start): the
// player sees the gold and the level saved before, and what the steps earn meanwhile lands
// once the folder is writable again.
TEST(DiskFault, ReadOnlyDataFolderAtStartShowsTheSavedValuesAndSavesOnceWritable) {
    std::string why;
    if (!PrivateMounts(why)) GTEST_SKIP() << "cannot make a mount namespace of its own (" << why << "); needs root";
    // With the log folded into the file (a clean quit); as after a kill, with the log and its
    // index still beside it; and with the log but its index gone.
    struct Left {
        const char* name;
        std::vector<const char*> files; // what is beside settings.db
    };
    const Left lefts[] = {{"left by a quit", {}}, {"left by a kill", {"-wal", "-shm"}}, {"its index lost", {"-wal"}}};
    for (const Left& left : lefts) {
        SCOPED_TRACE(left.name);
        const bool killed = !left.files.empty();
        TempFolder scratch;
        const std::string data = scratch.File("data");
        std::filesystem::create_directories(data);
        scratch.Plant("data/remote_config.json", "{}");
        {
            release::GameProcess first({"--headless", "--data-dir", data, "--save-stress", scratch.File("first.jsonl"),
                                        "--save-stress-steps", "15", "--seed", "4"},
                                       scratch.File("stderr.txt"));
            ASSERT_EQ(first.Wait(), 0) << first.ErrorOutput();
        }
        {
            platform::SettingsStore store;
            ASSERT_TRUE(store.Open(data + "/settings.db"));
            store.SetInt("level", 6);
            store.Commit();
            if (killed) {
                // Copies taken while the store is open hold the log unfolded, as a kill leaves it.
                for (const char* end : {"", "-wal", "-shm"})
                    std::filesystem::copy_file(data + "/settings.db" + end, scratch.File(std::string("kept") + end));
            }
        }
        if (killed) {
            std::filesystem::copy_file(scratch.File("kept"), data + "/settings.db",
                                       std::filesystem::copy_options::overwrite_existing);
            for (const char* end : left.files)
                std::filesystem::copy_file(scratch.File(std::string("kept") + end), data + "/settings.db" + end,
                                           std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_EQ(std::filesystem::exists(data + "/settings.db-wal"), killed);
        std::vector<std::string> problems;
        json before = release::ReadSavedValues(release::CopyFolder(data, scratch.File("check")), problems);
        ASSERT_EQ(before["level"], 6);
        ASSERT_GT(before["gold"].get<int>(), 0);

        ASSERT_EQ(::mount(data.c_str(), data.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
            << std::strerror(errno);
        struct Unmount {
            std::string path;
            bool done = false;
            ~Unmount() {
                if (!done) ::umount2(path.c_str(), MNT_DETACH);
            }
        } unmount{data};
        StartWithoutAWritableStore(data, scratch.File("journal.jsonl"), scratch.File("stderr.txt"), before, [&] {
            ASSERT_EQ(::umount2(data.c_str(), MNT_DETACH), 0) << std::strerror(errno);
            unmount.done = true;
        });
        const std::string errors = platform::Files::Read(scratch.File("stderr.txt")).value_or("");
        EXPECT_EQ(release::CountLines(errors, "cannot be opened for writing"), 1) << errors;
        EXPECT_EQ(release::CountLines(errors, "its values are read"), 1) << errors;
    }
}

// A folder in place of settings.db: the first-run values show, the steps wait in memory, and
// once the folder is gone the store is made with all of them.
TEST(DiskFault, FolderInPlaceOfTheSettingsFileIsSurvivedAndSavedOnceItIsGone) {
    TempFolder scratch;
    const std::string data = scratch.File("data");
    std::filesystem::create_directories(data + "/settings.db");
    scratch.Plant("data/remote_config.json", "{}");
    StartWithoutAWritableStore(data, scratch.File("journal.jsonl"), scratch.File("stderr.txt"),
                               json{{"weapon_0", 0}, {"weapon_1", 2}, {"weapon_2", 24}},
                               [&] { std::filesystem::remove(data + "/settings.db"); });
    const std::string errors = platform::Files::Read(scratch.File("stderr.txt")).value_or("");
    EXPECT_EQ(release::CountLines(errors, "a folder is in its place"), 1) << errors;
}
