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
