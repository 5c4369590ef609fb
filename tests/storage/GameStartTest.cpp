// The real program with its saved data: start-up in a given data folder, first-run values
// committed, and a bad tuning file stopping start-up with one line.
#include "TempFolder.h"

#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves it to the program to declare this array; RunGame copies from it to build the
// child's environment.
extern char** environ;

namespace {

// exitCode stays -1 when the program could not be spawned or was ended by a signal, so a crash is
// not mistaken for a refusal with 1 or 2.
struct GameRun {
    int exitCode = -1;
    std::string errorOutput;
};

// Runs the program to its end and collects its stderr. args and env are taken by value because
// posix_spawn wants writable char pointers, which here point straight into the strings; env
// entries have the form NAME=value.
GameRun RunGame(const TempFolder& scratch, std::vector<std::string> args, std::vector<std::string> env = {}) {
    // The program's own name becomes argv[0]. It has to go in before the pointers are gathered,
    // since inserting moves the strings.
    args.insert(args.begin(), CUBESLAYER_EXE);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errFile = scratch.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC clears the text of an earlier run in the same scratch folder, so a second start is
    // judged by its own lines.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> envp;
    // The test's entries go ahead of the inherited ones. For a name present twice, such as HOME,
    // getenv in the usual C libraries returns the first match, which is the test's.
    for (auto& e : env)
        envp.push_back(e.data());
    // An inherited XDG_DATA_HOME is dropped (the name with its equals sign is 14 characters), so a
    // run sees it only when the test passes it.
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).substr(0, 14) != "XDG_DATA_HOME=") envp.push_back(*e);
    envp.push_back(nullptr);
    pid_t pid = 0;
    GameRun run;
    if (posix_spawn(&pid, CUBESLAYER_EXE, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Blocks with no time limit. stderr.txt is complete only after this, so the read below
        // must stay behind it.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.errorOutput = scratch.Read("stderr.txt");
    return run;
}

} // namespace

// 520 frames at 60 fps: past the 8 s splash into the game scene, where Data writes its values.
TEST(GameStart, HeadlessRunKeepsItsDataInTheGivenFolder) {
    TempFolder scratch;
    const std::string data = scratch.File("new/data");
    GameRun first = RunGame(scratch, {"--headless", "--frames", "520", "--data-dir", data});
    ASSERT_EQ(first.exitCode, 0) << first.errorOutput;
    EXPECT_TRUE(platform::Files::Exists(data + "/cubeslayer.log"));
    {
        // The inner scope closes this store before the second start, which puts the changed music
        // value in the file and leaves the database to the program.
        platform::SettingsStore store;
        ASSERT_TRUE(store.Open(data + "/settings.db"));
        EXPECT_EQ(store.GetInt("first_open_game"), 1);
        EXPECT_EQ(store.GetInt("weapon_2"), 24);
        EXPECT_EQ(store.GetFloat("sensitivity"), 1.5f);
        store.SetInt("music", 0);
    }
    GameRun second = RunGame(scratch, {"--headless", "--frames", "520", "--data-dir", data});
    ASSERT_EQ(second.exitCode, 0) << second.errorOutput;
    platform::SettingsStore store;
    ASSERT_TRUE(store.Open(data + "/settings.db"));
    // The fallback -1 tells a stored 0 from a key that is gone; with the default fallback both
    // would read 0.
    EXPECT_EQ(store.GetInt("music", -1), 0) << "a later start leaves the player's settings alone";
}

TEST(GameStart, BadTuningFileStopsStartUpWithOneLineAndTouchesNoSavedData) {
    TempFolder scratch;
    const std::string data = scratch.File("data");
    ASSERT_EQ(RunGame(scratch, {"--headless", "--frames", "1", "--data-dir", data}).exitCode, 0);
    const std::string before = scratch.Read("data/settings.db");
    scratch.Plant("bad.json", R"({"levelCount": 30, "cooldownMin": [1, 2]})");

    // 520 frames would carry a start that ignored the bad file into the game scene, where values
    // are written, and the byte comparison below would show it.
    GameRun run = RunGame(
        scratch, {"--headless", "--frames", "520", "--data-dir", data, "--tuning", scratch.File("bad.json")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.errorOutput, "[error] " + scratch.File("bad.json") +
                                   ": \"cooldownMin\": must have 30 entries (one per level), has 2\n");
    EXPECT_EQ(scratch.Read("data/settings.db"), before);
}

TEST(GameStart, BadWeaponTableStopsStartUpWithOneLine) {
    TempFolder scratch;
    scratch.Plant("weapons.json", R"({"speedScaleWeaponUI": 0.05, "speedRotateWhenShoot": 12, "weapons": []})");
    GameRun run = RunGame(scratch, {"--headless", "--frames", "1", "--data-dir", scratch.File("data"), "--weapons",
                                    scratch.File("weapons.json")});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.errorOutput, "[error] " + scratch.File("weapons.json") + ": weapon 0: \"id\": missing\n");
}

TEST(GameStart, DataFolderThatCannotBeMadeStopsStartUp) {
    TempFolder scratch;
    // A plain file cannot hold a folder, so making file/sub fails whatever the user's rights are.
    scratch.Plant("file", "x");
    GameRun run = RunGame(scratch, {"--headless", "--frames", "1", "--data-dir", scratch.File("file/sub")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errorOutput.find("cannot be created"), std::string::npos) << run.errorOutput;
}

TEST(GameStart, WithoutDataDirTheDataGoesToTheUsersDataFolder) {
    TempFolder scratch;
    GameRun run = RunGame(scratch, {"--headless", "--frames", "1"}, {"XDG_DATA_HOME=" + scratch.File("xdg")});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(platform::Files::Exists(scratch.File("xdg/cubeslayer/settings.db")));
}

// Stored counters and flags out of range are set to their nearest bound at start, one line
// each: a level of -1 locked even level 1, and counters at the largest int overflowed when the
// game added to them.
TEST(GameStart, StoredNumbersOutOfRangeAreRepairedWithOneLineEach) {
    struct Case {
        const char* key;
        int stored;
        int low, high; // after the start: a new day counts a login, the home screen draws a level
    };
    // The level index runs from 0 to 29, so 2147483647 comes back as 29. The login count is cut to
    // 1000000 and may then gain one login, giving 1000001; the lowest int becomes 0 and may become
    // 1. random_level 99 is brought into range and may then be redrawn, hence the whole range.
    const Case cases[] = {
        {"level", -1, 0, 0},
        {"level", 2147483647, 29, 29},
        {"login_count", 2147483647, 1000000, 1000001},
        {"login_count", -2147483647 - 1, 0, 1},
        {"claim_daily_reward", -7, 0, 0},
        {"random_level", 99, 0, 29},
    };
    TempFolder scratch;
    const std::string data = scratch.File("data");
    std::filesystem::create_directories(data);
    scratch.Plant("data/remote_config.json", "{}"); // so a start has no error line of its own
    // Creates settings.db with its first-run values. The cases then share this folder, so a repair
    // that was not saved would add a second error line to a later case with another key.
    ASSERT_EQ(RunGame(scratch, {"--headless", "--frames", "520", "--data-dir", data}).exitCode, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        {
            platform::SettingsStore store;
            ASSERT_TRUE(store.Open(data + "/settings.db"));
            store.SetInt(c.key, c.stored);
        }
        GameRun run = RunGame(scratch, {"--headless", "--frames", "520", "--data-dir", data});
        ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
        const std::string line = "\"" + std::string(c.key) + "\" held " + std::to_string(c.stored);
        EXPECT_NE(run.errorOutput.find(line), std::string::npos) << run.errorOutput;
        EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
        platform::SettingsStore store;
        ASSERT_TRUE(store.Open(data + "/settings.db"));
        EXPECT_GE(store.GetInt(c.key), c.low);
        EXPECT_LE(store.GetInt(c.key), c.high);
    }
}

// An empty XDG_DATA_HOME counts as unset, never as the filesystem root.
TEST(GameStart, AnEmptyXdgDataHomeFallsBackToTheHomeFolder) {
    TempFolder scratch;
    // RunGame puts this HOME ahead of the inherited one, so the fallback lands in the scratch
    // folder and not in the home of whoever runs the tests.
    GameRun run = RunGame(scratch, {"--headless", "--frames", "1"}, {"XDG_DATA_HOME=", "HOME=" + scratch.File("home")});
    ASSERT_EQ(run.exitCode, 0) << run.errorOutput;
    EXPECT_TRUE(platform::Files::Exists(scratch.File("home/.local/share/cubeslayer/settings.db")));
}

// A misspelt or unknown flag, a stray word and a level outside the game's are errors: one line,
// the usage line for the flags, exit code 2, and nothing started.
TEST(GameStart, UnknownFlagsAndLevelsOutsideTheGameExitWithTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // 4294967297 is 2^32 + 1 and would turn into the valid level 1 if cut to 32 bits; 2147483648
    // is one past the largest int. The last case has a valid number but lacks the flag it belongs
    // to.
    const Case cases[] = {
        {{"--headless", "--frame", "1"}, "unknown flag --frame"},
        {{"--headless", "--frames", "1", "extra"}, "\"extra\" is not a flag"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
        {{"--headless", "--fight-test", "Wolf", "--level", "2147483648"}, "--level takes a level number, 1 to 30"},
        {{"--headless", "--fight-test", "Wolf", "--level", "4294967297"}, "--level takes a level number, 1 to 30"},
        {{"--headless", "--fight-test", "Wolf", "--level", "31"}, "--level takes a level number, 1 to 30"},
        {{"--headless", "--fight-test", "Wolf", "--level", "0"}, "--level takes a level number, 1 to 30"},
        {{"--headless", "--frames", "1", "--level", "3"}, "--level goes with --fight-test"},
    };
    for (const Case& c : cases) {
        TempFolder scratch;
        std::vector<std::string> args = c.args;
        // For the case ending in --frames the next word is now --data-dir, which must not be
        // swallowed as the missing value.
        args.insert(args.end(), {"--data-dir", scratch.File("data")});
        SCOPED_TRACE(c.says);
        GameRun run = RunGame(scratch, args);
        EXPECT_EQ(run.exitCode, 2) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(c.says), std::string::npos) << run.errorOutput;
        EXPECT_FALSE(platform::Files::Exists(scratch.File("data/settings.db"))) << "nothing started";
    }
    TempFolder scratch;
    GameRun run = RunGame(scratch, {"--bogus"});
    EXPECT_NE(run.errorOutput.find("usage: cubeslayer"), std::string::npos) << run.errorOutput;
}
