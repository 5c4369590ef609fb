// The real program recording and replaying: the committed level-1 fight replays to its hash,
// the same seeded fight run twice ends on the same hash, a recording carries its flags, files
// and saves, and bad recordings stop the program with one line.
#include "game/Replay.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

// POSIX leaves this for the program to declare; Start copies its entries into the child's
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using game::Recording;

const char* kRegenerate = "if the game changed on purpose, regenerate it with "
                          "`cmake --build --preset debug --target replay_recording` and commit "
                          "tests/replay/data/level1.rec";

// A file that can't be opened gives an empty string, so callers see a missing file and an empty
// one alike.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Owns one temporary directory for the length of a test and removes it with all its contents at
// the end. ProgramRun keeps the output as strings, so results don't depend on the directory still
// being there.
class Scratch {
  public:
    Scratch() {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "cs-replay-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Scratch() {
        // The error_code overload reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// What a finished child process left behind. An exitCode of -1 means it could not be started or
// did not exit normally, so it can't be mistaken for the 0, 1 or 2 that the tests expect.
struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
    /// The state line the program printed last, or null.
    nlohmann::json State() const {
        // Searching from the back skips earlier matches. If no newline follows, the length becomes
        // huge and substr clips it to the end of the text.
        const size_t start = out.rfind("{\"hash\"");
        if (start == std::string::npos) return nullptr;
        // With exceptions switched off, a damaged line parses to a discarded value. Like the null
        // above, it fails the callers' is_object() check.
        return nlohmann::json::parse(out.substr(start, out.find('\n', start) - start), nullptr, false);
    }
    // Counts newline characters, so a last line without one would not be counted.
    int ErrorLines() const { return static_cast<int>(std::count(err.begin(), err.end(), '\n')); }
};

// Runs the program to its end and returns its exit code and both output streams. The lists are
// taken by value because the child's argument and environment arrays point into these copies.
ProgramRun Start(const Scratch& scratch, const char* program, std::vector<std::string> args,
          std::vector<std::string> env = {}) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The caller's entries stay ahead of the inherited ones, so a lookup that scans from the
    // front, as glibc's getenv does, finds the test's TZ first. The list must be complete before
    // pointers are taken below, since push_back can move the strings.
    for (char** e = environ; *e; ++e) env.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    // Runs that share a Scratch reuse these two files and truncate them, so the text is read into
    // the result before returning.
    const std::string out = scratch.File("stdout.txt"), err = scratch.File("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to files, not pipes, so a child with much output can't block on a
    // full pipe while the parent sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    // posix_spawn returns an error number directly, with 0 for success, and does no PATH search,
    // so program must be a path.
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
}

ProgramRun Game(const Scratch& scratch, std::vector<std::string> args, std::vector<std::string> env = {}) {
    return Start(scratch, CUBESLAYER_EXE, std::move(args), std::move(env));
}

/// The end line's hash of a recording file.
std::string RecordedHash(const std::string& path) {
    // A missing file, a missing end line and a cut end line all come back as an empty string,
    // which the caller tests for.
    const std::string text = ReadText(path);
    const size_t end = text.rfind("{\"end\"");
    if (end == std::string::npos) return "";
    auto j = nlohmann::json::parse(text.substr(end), nullptr, false);
    return j.is_object() && j.contains("hash") ? j["hash"].get<std::string>() : "";
}

/// Every line of a recording but its run line (which holds the start moment and the saves).
std::string EventLines(const std::string& path) {
    std::string text = ReadText(path);
    // The run line is the second line. Its text is erased but its newline stays: "H\nR\nE\n" has
    // runStart 2, loses one character and becomes "H\n\nE\n".
    const size_t runStart = text.find('\n') + 1;
    return text.erase(runStart, text.find('\n', runStart) - runStart);
}

TEST(Replay, CommittedLevelOneFightReplaysToItsHash) {
    Scratch scratch;
    const std::string recording = REPLAY_DATA_DIR "/level1.rec";
    const std::string expected = RecordedHash(recording);
    ASSERT_FALSE(expected.empty()) << recording << " is missing or damaged; " << kRegenerate;
    ProgramRun run = Game(scratch, {"--replay", recording});
    const nlohmann::json state = run.State();
    ASSERT_TRUE(state.is_object()) << run.err;
    EXPECT_EQ(state["hash"], expected) << "the replay ended on " << state.dump() << "\n" << run.err << kRegenerate;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The recording is a real level-1 fight after the daily reward (paid when the rewarded
    // advert's result came back): the boss of level 1 lost health and voxels.
    EXPECT_GT(state["gold"].get<int>(), 0);
    // Levels count from 0 here, so 0 is level 1.
    EXPECT_EQ(state["level"], 0);
    EXPECT_LT(state["bossHealth"].get<float>(), 1.0f) << state.dump();
    int voxels = 0;
    for (const auto& part : state["bossParts"]) voxels += part[1].get<int>();
    EXPECT_GT(voxels, 0);
}

TEST(Replay, AReplayThatDriftsSaysWhereAndFails) {
    Scratch scratch;
    // The level-1 recording with its press on the look pad (which fires, with automatic firing
    // on) moved to an empty spot between the two pads.
    std::string text = ReadText(REPLAY_DATA_DIR "/level1.rec");
    // The pad's middle, wherever the layout puts it down the screen.
    const size_t fire = text.find("\"a\":[960.0,");
    ASSERT_NE(fire, std::string::npos) << "no look pad press in the recording; " << kRegenerate;
    // Cuts from the key up to and including the closing bracket, so the whole coordinate pair is
    // replaced whatever its second number is.
    const std::string firePress = text.substr(fire, text.find(']', fire) + 1 - fire);
    // Steps back to the start of the line holding the press, so that line can be parsed alone for
    // its frame number, "f".
    const size_t line = text.rfind('\n', fire) + 1;
    const int pressed = nlohmann::json::parse(text.substr(line, text.find('\n', line) - line))["f"].get<int>();
    // The rest of the recording, its end hash included, still describes the fight with the shots
    // fired, which is what makes the replay drift.
    text.replace(fire, firePress.size(), "\"a\":[640.0,700.0]");
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the program reads it.
    std::ofstream(scratch.File("missed.rec"), std::ios::binary) << text;

    ProgramRun run = Game(scratch, {"--replay", scratch.File("missed.rec")});
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_TRUE(run.State().is_object()) << run.err;
    const size_t at = run.err.find("first apart after frame ");
    ASSERT_NE(at, std::string::npos) << run.err;
    // 24 is the length of the searched phrase; stoi reads the digits after it and stops at the
    // first other character.
    const int apart = std::stoi(run.err.substr(at + 24));
    EXPECT_GT(apart, pressed) << "nothing differs before the press";
    // The upper bound allows two check intervals: a press at frame 100 must be reported from frame
    // 101 up to 100 + 2 * kCheckEvery.
    EXPECT_LE(apart, pressed + 2 * Recording::kCheckEvery) << "a check soon after the shots not fired tells";
}

TEST(Replay, SameSeededFightTwiceEndsOnOneHash) {
    Scratch scratch;
    ProgramRun first = Start(scratch, RECORD_TOOL, {scratch.File("first.rec")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ProgramRun second = Start(scratch, RECORD_TOOL, {scratch.File("second.rec")});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // Two null states would compare equal, so both must be real objects before the comparison
    // means anything.
    ASSERT_TRUE(first.State().is_object() && second.State().is_object()) << first.out << second.out;
    EXPECT_EQ(first.State(), second.State()) << "two runs of one seed and one script differ";
    // The run line is left out because it holds the start moment, which differs between the two
    // runs.
    EXPECT_EQ(EventLines(scratch.File("first.rec")), EventLines(scratch.File("second.rec")));
}

// A few thousand frames: boss attacks, the player's defeat and the revive advert on offer.
TEST(Replay, LongSeededFightRepeatsAndReplays) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    Scratch scratch;
    ProgramRun first = Start(scratch, RECORD_TOOL, {scratch.File("first.rec"), "4000"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ProgramRun second = Start(scratch, RECORD_TOOL, {scratch.File("second.rec"), "4000"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.State(), second.State());
    // Both recorded runs already agree, so replaying the first one is enough to tie all three to
    // one state.
    ProgramRun replay = Game(scratch, {"--replay", scratch.File("first.rec")});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.State(), first.State());
}

// The bot wins level 1, dodging on the way; its replay runs without it and must not drift.
TEST(Replay, ABotRunReplaysWithoutTheBot) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    Scratch scratch;
    ProgramRun bot = Game(scratch, {"--headless", "--autoplay", "--levels", "1-1", "--seed", "3", "--wall-clock",
                                    "2026-06-01T10:00:00", "--data-dir", scratch.File("data"), "--frames", "2500",
                                    "--record", scratch.File("bot.rec"), "--print-hash"});
    ASSERT_EQ(bot.exitCode, 0) << bot.err;
    ASSERT_TRUE(bot.State().is_object()) << bot.out;
    EXPECT_TRUE(bot.State()["victory"].get<bool>()) << bot.State().dump();
    EXPECT_NE(ReadText(scratch.File("bot.rec")).find("\"autoplay\":true"), std::string::npos);
    ProgramRun replay = Game(scratch, {"--replay", scratch.File("bot.rec")});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.State(), bot.State());
}

TEST(Replay, RecordingKeepsFlagsFlagFilesSavesAndTheTimeZone) {
    Scratch scratch;
    const std::string data = scratch.File("data");
    fs::create_directories(data);
    {
        // The inner block ends the store's lifetime before the program starts on the same database
        // file.
        platform::SettingsStore store;
        ASSERT_TRUE(store.Open(data + "/settings.db"));
        // An unusual amount, so finding it again in the final state shows that the saves were
        // really loaded.
        store.SetInt("gold", 4321);
    }
    // A copy, because the test deletes the tuning file before replaying.
    fs::copy_file(CUBESLAYER_ASSET_DIR "/tuning/data.json", scratch.File("tuning.json"));
    // Past the splash into the game scene, where the wallet is read.
    ProgramRun recorded = Game(scratch,
                        {"--headless", "--frames", "520", "--seed", "4", "--ads", "off", "--tuning",
                         scratch.File("tuning.json"), "--data-dir", data, "--record", scratch.File("run.rec"),
                         "--print-hash", "--levels", "1-2"},
                        {"TZ=JST-9"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_TRUE(recorded.State().is_object()) << recorded.out;
    EXPECT_EQ(recorded.State()["gold"], 4321);

    const std::string text = ReadText(scratch.File("run.rec"));
    const size_t runStart = text.find('\n') + 1;
    auto run = nlohmann::json::parse(text.substr(runStart, text.find('\n', runStart) - runStart), nullptr, false);
    ASSERT_TRUE(run.is_object());
    // Kept: what changes behaviour. Not: what the recording holds itself, nor the bot's flags.
    EXPECT_EQ(run["flags"], nlohmann::json::array({"--ads", "off"}));
    EXPECT_EQ(run["autoplay"], false);
    EXPECT_EQ(run["flagFiles"]["tuning"], ReadText(scratch.File("tuning.json")));
    EXPECT_TRUE(run["data"].contains("settings.db"));
    EXPECT_EQ(run["seed"], 4);
    // POSIX TZ strings count hours west of UTC, so JST-9 lies nine hours east: 9 * 3600 = 32400
    // seconds.
    EXPECT_EQ(run["utcOffset"], 9 * 3600);

    // Elsewhere, with the tuning file and the saves gone, the replay still has them.
    fs::remove(scratch.File("tuning.json"));
    fs::remove_all(data);
    // The replay runs under another time zone than the recording did, so equal states can't come
    // from the machine's own setting.
    ProgramRun replay = Game(scratch, {"--replay", scratch.File("run.rec")}, {"TZ=UTC"});
    EXPECT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(replay.State(), recorded.State());
}

TEST(Replay, BadRecordingsAndFlagsStopWithOneLine) {
    Scratch scratch;
    // The smallest whole recording: header, run line, one key event and an end line at frame 1.
    // Its zero hash is a filler, as the cases using this file expect to be stopped over their
    // flags.
    const std::string whole = Recording::HeaderLine() + "\n" + Recording().RunLine() + "\n" +
                              Recording::EventLine(1, {platform::InputEvent::Type::Key, true, 'f'}) + "\n" +
                              Recording::EndLine(1, "0000000000000000") + "\n";
    std::ofstream(scratch.File("whole.rec"), std::ios::binary) << whole;
    // Dropping 20 bytes takes the last newline and the tail of the end line, so that line is begun
    // but not finished.
    std::ofstream(scratch.File("cut.rec"), std::ios::binary) << whole.substr(0, whole.size() - 20);
    fs::create_directories(scratch.File("used"));
    // Plain text, not a database: it is a marker whose survival is checked after the loop.
    std::ofstream(scratch.File("used/settings.db")) << "the player's saves";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // Unreadable, damaged or unwritable recordings exit with 1, and flags that are wrong or don't
    // fit together with 2. Pairing the cut file with --record expects 2, so the flag conflict must
    // be reported ahead of the damage.
    const std::vector<Case> cases = {
        {"a cut recording", {"--replay", scratch.File("cut.rec")}, 1, "cut short"},
        {"no such file", {"--replay", scratch.File("none.rec")}, 1, "cannot be read"},
        {"the bot on a replay", {"--replay", scratch.File("whole.rec"), "--autoplay"}, 2, "--autoplay"},
        {"record and replay", {"--replay", scratch.File("cut.rec"), "--record", scratch.File("x.rec")}, 2,
         "cannot run together"},
        {"a data folder", {"--replay", scratch.File("whole.rec"), "--data-dir", scratch.File("used")}, 2,
         "--data-dir cannot go with it"},
        {"a wall clock that is no date", {"--headless", "--frames", "1", "--wall-clock", "2026-02-30T00:00:00"}, 2,
         "--wall-clock"},
        {"a recording nobody can write", {"--headless", "--frames", "1", "--data-dir", scratch.File("d"), "--record", scratch.File("no/such/x.rec")},
         1, "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = Game(scratch, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.ErrorLines(), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // Empty standard output shows that the program stopped without printing a state line.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // The refused --data-dir run must leave the existing saves byte for byte as they were.
    EXPECT_EQ(ReadText(scratch.File("used/settings.db")), "the player's saves");
}

} // namespace
