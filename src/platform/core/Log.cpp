/*
 * Sends each line, under one mutex, to as many as three kinds of target: stderr, an optional file
 * and the living captures. The shared LogState is created on first use, and the console logger on
 * the first write. Captures enter themselves in the state when constructed and leave it when
 * destroyed, so LogWrite can push straight into them.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogCapture*> captures;
    LogLevel consoleLevel = LogLevel::Error;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

void LogWrite(LogLevel level, std::string_view line) {
    LogState& s = State();
    // This mutex is not recursive, so nothing that runs under the lock may log through Log again.
    std::lock_guard lock(s.mutex);
    if (!s.console) {
        s.console = spdlog::stderr_color_mt("cubeslayer");
        s.console->set_pattern("[%l] %v");
        s.console->set_level(spdlog::level::debug);
    }
    auto lvl = level == LogLevel::Debug ? spdlog::level::debug : spdlog::level::err;
    // Debug sorts below Error, so at the default level a debug line skips stderr but still goes on
    // to the file and the captures.
    if (level >= s.consoleLevel) s.console->log(lvl, "{}", line);
    if (s.file) s.file->log(lvl, "{}", line);
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(line)});
}

void Log::Debug(std::string_view line) { LogWrite(LogLevel::Debug, line); }
void Log::Error(std::string_view line) { LogWrite(LogLevel::Error, line); }

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        // spdlog keeps loggers in a registry by name and throws on a duplicate, so the old one
        // must leave before the same name is used again.
        spdlog::drop(s.file->name());
        s.file.reset();
    }
    if (path.empty()) return;
    try {
        s.file = spdlog::basic_logger_mt("cubeslayer-file", path);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::debug);
        // Errors reach the disk at once; debug lines may sit in the buffer for a while.
        s.file->flush_on(spdlog::level::err);
    } catch (const spdlog::spdlog_ex&) {
        s.file.reset(); // an unwritable log file must not stop the game
    }
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

// Counts lines, not occurrences: a line that holds the needle twice adds one.
int LogCapture::Count(std::string_view needle) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.text.find(needle) != std::string::npos;
    }));
}

int LogCapture::CountErrors() const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.level == LogLevel::Error; }));
}

} // namespace platform
