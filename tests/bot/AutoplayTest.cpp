// The bot run as the program: `cubeslayer --headless --autoplay ...` from a fresh data folder,
// its JSON lines and exit code, as a player or CI would see them.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// One run of the program in the background, its output in a file of its own folder.
class Program {
  public:
    explicit Program(const std::string& name, std::vector<std::string> args) {
        folder_ = fs::temp_directory_path() / ("cs-bot-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        out_ = (folder_ / "out.txt").string();
        args.insert(args.begin(), CUBESLAYER_PROGRAM);
        args.insert(args.end(), {"--data-dir", (folder_ / "data").string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (folder_ / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Program() {
        Wait();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    /// The exit code, or -1 when the program did not start or did not exit normally.
    int Wait() {
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            pid_ = 0;
        }
        return code_;
    }
    std::vector<nlohmann::json> Lines() const {
        std::ifstream in(out_);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
            if (!j.is_discarded()) lines.push_back(j);
        }
        return lines;
    }
    std::string Errors() const {
        std::ifstream in(folder_ / "err.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path data() const { return folder_ / "data"; }

  private:
    fs::path folder_;
    std::string out_;
    pid_t pid_ = -1;
    int code_ = -1;
};

/// The lines of the levels played, without the frame times (they depend on the machine).
std::vector<nlohmann::json> Levels(const std::vector<nlohmann::json>& lines) {
    std::vector<nlohmann::json> levels;
    for (nlohmann::json j : lines)
        if (j.contains("level")) {
            j.erase("frame_ms");
            levels.push_back(j);
        }
    return levels;
}

TEST(Autoplay, WinsTheFirstThreeLevelsFromAFreshFolderTheSameWayTwice) {
    const std::vector<std::string> args{"--headless", "--autoplay", "--levels", "1-3", "--seed", "5"};
    Program first("first", args);
    Program second("second", args);
    ASSERT_EQ(first.Wait(), 0) << first.Errors();
    ASSERT_EQ(second.Wait(), 0) << second.Errors();

    const std::vector<nlohmann::json> lines = first.Lines();
    const std::vector<nlohmann::json> levels = Levels(lines);
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& l = levels[i];
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(l["result"], "won");
        EXPECT_GE(l["stars"].get<int>(), 1);
        EXPECT_GT(l["duration"].get<double>(), 0);
        EXPECT_GT(l["shots"].get<int>(), 0);
        EXPECT_GT(l["voxels_removed"].get<int>(), 0);
        EXPECT_GT(l["gold"].get<int>(), 0); // the level's gold at least
    }
    for (const nlohmann::json& l : lines)
        if (l.contains("frame_ms")) EXPECT_GT(l["frame_ms"]["p99"].get<double>(), 0);
    EXPECT_EQ(Levels(second.Lines()), levels);

    // The stars were saved through the game's own record file: won levels keep their first star.
    std::ifstream stars(first.data() / "MissionLevels.json");
    ASSERT_TRUE(stars) << "no star record in the data folder";
    const auto record = nlohmann::json::parse(stars);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(record["Items"][i]["stars"][0].get<bool>()) << i;
}

TEST(Autoplay, SoakOfTwoMinutesRunsCleanAndReportsItsMemory) {
    Program soak("soak", {"--headless", "--soak", "2", "--seed", "3"});
    ASSERT_EQ(soak.Wait(), 0) << soak.Errors();
    const std::vector<nlohmann::json> lines = soak.Lines();
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& last = lines.back();
    ASSERT_TRUE(last.contains("soak_minutes")) << last.dump();
    EXPECT_GE(last["levels_played"].get<int>(), 1);
    EXPECT_GT(last["rss_kb"].get<long>(), 0);
    EXPECT_EQ(Levels(lines).size(), last["levels_played"].get<size_t>());
    for (const nlohmann::json& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
}

TEST(Autoplay, GivesUpWithOneClearLineWhenItCannotPlay) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {"backwards", {"--headless", "--autoplay", "--levels", "3-1"}, 2, "--levels takes A-B"},
        {"words", {"--headless", "--autoplay", "--levels", "one"}, 2, "--levels takes A-B"},
        {"soak", {"--headless", "--soak", "-1"}, 2, "--soak takes the minutes"},
        {"limit", {"--headless", "--autoplay", "--level-time-limit", "0"}, 2, "--level-time-limit takes"},
        // A fresh folder has only level 1 open: the bot cannot press a locked cell.
        {"locked", {"--headless", "--autoplay", "--levels", "2-3", "--seed", "1"}, 2, "level 2 is locked"},
        // The fight cannot end in 2 s: the run stops at the limit.
        {"slow", {"--headless", "--autoplay", "--levels", "1", "--level-time-limit", "2", "--seed", "1"}, 3,
         "level 1 did not end within 2 s of game time"},
    };
    std::vector<std::unique_ptr<Program>> runs;
    for (const Case& c : cases) runs.push_back(std::make_unique<Program>(c.name, c.args));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(runs[i]->Wait(), cases[i].code);
        const std::string errors = runs[i]->Errors();
        EXPECT_NE(errors.find(cases[i].says), std::string::npos) << errors;
    }
}

} // namespace
