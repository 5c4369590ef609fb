// One run of the game program in the background, as a player or CI starts it: its own
// folder with the data folder and the output files, removed afterwards.
#pragma once
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

/// One run of the program in the background, its output in a file of its own folder.
class Program {
  public:
    explicit Program(const std::string& name, std::vector<std::string> args) {
        folder_ = std::filesystem::temp_directory_path() / ("cs-bot-" + name + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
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
        std::filesystem::remove_all(folder_, ignored);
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
    /// Asks the program to quit as a window's close does (it ends its frame and writes its
    /// last lines); Wait then gives its exit code.
    void Stop() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0) return true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        pid_ = 0;
        return false;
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
    std::filesystem::path data() const { return folder_ / "data"; }
    /// The run's own folder, removed with it.
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::string out_;
    pid_t pid_ = -1;
    int code_ = -1;
};
