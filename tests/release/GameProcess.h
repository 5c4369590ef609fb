// The real program as a child process: started with flags, its error output in a file,
// waited for or killed; plus readers for what it leaves behind (the stress journal, the saved
// values in a data folder).
#pragma once
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fmt/format.h>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace release {

inline bool LongTests() { return std::getenv("CUBESLAYER_LONG_TESTS") != nullptr; }

/// One run of the game. The destructor kills a child still running.
class GameProcess {
  public:
    GameProcess(std::vector<std::string> args, const std::string& errorFile) : errorFile_(errorFile) {
        args.insert(args.begin(), CUBESLAYER_EXE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, CUBESLAYER_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (running()) Kill();
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !finished_; }

    /// Waits for the end; the exit code, or -(signal) when a signal ended it.
    int Wait() {
        if (!finished_ && pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
            Finish(status);
        }
        return code_;
    }
    /// True while the child runs; picks up its end when it has stopped.
    bool Poll() {
        if (finished_ || pid_ <= 0) return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            Finish(status);
            return false;
        }
        return true;
    }
    int Kill(int sig = SIGKILL) {
        if (running()) ::kill(pid_, sig);
        return Wait();
    }
    std::string ErrorOutput() const { return platform::Files::Read(errorFile_).value_or(""); }

  private:
    void Finish(int status) {
        finished_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
    }
    std::string errorFile_;
    pid_t pid_ = -1;
    bool finished_ = false;
    int code_ = -1000;
};

/// Lines of the game's error output that are errors and contain `about` (a folder: every
/// complaint about saved data names its file).
inline std::vector<std::string> ErrorLines(const std::string& output, const std::string& about = "") {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        if (line.rfind("[error]", 0) == 0 && line.find(about) != std::string::npos) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

inline int CountLines(const std::string& output, const std::string& needle) {
    int n = 0;
    for (size_t at = output.find(needle); at != std::string::npos; at = output.find(needle, at + 1)) ++n;
    return n;
}

/// The whole lines of `text` that parse, from the start up to its last line break (a kill may
/// cut the last line; the next run's first line then ends up glued to it and is dropped too).
/// Returns where the unfinished rest begins.
inline size_t ParseJournalLines(const std::string& text, std::vector<nlohmann::json>& lines) {
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        auto line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        if (!line.is_discarded()) lines.push_back(std::move(line));
        start = end + 1;
    }
    return start;
}

/// The stress journal as far as it is whole.
inline std::vector<nlohmann::json> ReadJournal(const std::string& path) {
    std::vector<nlohmann::json> lines;
    ParseJournalLines(platform::Files::Read(path).value_or(""), lines);
    return lines;
}

/// A journal that grows across many runs, read a piece at a time: each `ReadNew` parses only
/// what was written since the last one (the 200-kill run writes hundreds of megabytes).
class JournalTail {
  public:
    explicit JournalTail(std::string path) : path_(std::move(path)) {}
    std::vector<nlohmann::json> ReadNew() {
        std::ifstream file(path_, std::ios::binary);
        std::vector<nlohmann::json> lines;
        if (!file) return lines;
        file.seekg(static_cast<std::streamoff>(offset_));
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        offset_ += ParseJournalLines(text, lines);
        return lines;
    }

  private:
    std::string path_;
    size_t offset_ = 0;
};

inline int CountKind(const std::vector<nlohmann::json>& journal, const std::string& kind) {
    int n = 0;
    for (const auto& line : journal) n += line.value("kind", "") == kind;
    return n;
}

/// Size of a file, 0 when missing.
inline size_t FileSize(const std::string& path) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<size_t>(size);
}

/// Polls the journal until a line of `kind` appears after byte `from`, or `seconds` passed
/// (or the game stopped). Plain text search: the journal grows to megabytes.
inline bool WaitForLine(const std::string& path, size_t from, const std::string& kind, GameProcess& game,
                        double seconds) {
    const std::string needle = "\"kind\":\"" + kind + "\"";
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        std::ifstream file(path, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(from));
        std::string tail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (tail.find(needle) != std::string::npos) return true;
        if (!game.Poll() || std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/// The values the stress journal names, read from the data folder's files: the settings store
/// and the three record files, each of which must parse. Problems go to `problems`.
inline nlohmann::json ReadSavedValues(const std::string& folder, std::vector<std::string>& problems) {
    using nlohmann::json;
    json values = json::object();
    {
        platform::LogCapture log;
        platform::SettingsStore store;
        if (!store.Open(folder + "/settings.db")) problems.push_back("settings.db does not open");
        for (const auto& line : log.Lines()) problems.push_back("settings.db: " + line.text);
        values["gold"] = store.GetInt("gold");
        values["level"] = store.GetInt("level");
        for (int s = 0; s < 3; ++s) values[fmt::format("weapon_{}", s)] = store.GetInt(fmt::format("weapon_{}", s));
        store.Close();
    }
    auto records = [&](const std::string& name) {
        auto text = platform::Files::Read(folder + "/" + name + ".json");
        if (!text) return json::array(); // not written yet
        json file = json::parse(*text, nullptr, false);
        if (file.is_discarded() || !file.contains("Items") || !file["Items"].is_array()) {
            problems.push_back(name + ".json does not parse: " + *text);
            return json::array();
        }
        return file["Items"];
    };
    json shop = records("ShopWeapons");
    for (size_t i = 0; i < shop.size(); ++i) {
        values[fmt::format("ShopWeapons/{}/bought", i)] = shop[i].value("bought", false) ? 1 : 0;
        values[fmt::format("ShopWeapons/{}/equiped", i)] = shop[i].value("equiped", false) ? 1 : 0;
    }
    json missions = records("MissionsUI");
    for (size_t i = 0; i < missions.size(); ++i) {
        values[fmt::format("MissionsUI/{}/count", i)] = missions[i].value("count", 0);
        values[fmt::format("MissionsUI/{}/claim", i)] = missions[i].value("claim", false) ? 1 : 0;
    }
    json levels = records("MissionLevels");
    for (size_t i = 0; i < levels.size(); ++i) {
        json stars = levels[i].value("stars", json::array());
        for (size_t s = 0; s < 3; ++s)
            values[fmt::format("MissionLevels/{}/stars/{}", i, s)] = s < stars.size() && stars[s].get<bool>() ? 1 : 0;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".damaged") != std::string::npos)
            problems.push_back("a file was found damaged and moved aside: " + entry.path().filename().string());
    return values;
}

/// A copy of the data folder to read from, so the reader's own opening of the settings store
/// never changes what the game's next start finds.
inline std::string CopyFolder(const std::string& from, const std::string& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
    return to;
}

} // namespace release
