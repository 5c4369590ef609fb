// The diagnostic log: debug and error lines, to stderr and to a file in the data folder.
#pragma once
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Error };

class Log {
  public:
    /// Writes one debug line. Cheap when nobody listens at debug level.
    static void Debug(std::string_view line);
    static void Error(std::string_view line);

    template <typename... Args> static void Debugf(fmt::format_string<Args...> f, Args&&... args) {
        Debug(fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args> static void Errorf(fmt::format_string<Args...> f, Args&&... args) {
        Error(fmt::format(f, std::forward<Args>(args)...));
    }

    /// Also write every line to this file (appended). Empty path stops file output.
    static void SetFile(const std::string& path);
    /// Lines below this level are not written to stderr (they still reach captures).
    static void SetConsoleLevel(LogLevel level);
};

/// Collects every line written while it lives; tests assert on the exact texts.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& Lines() const { return lines_; }
    /// How many lines contain `needle`.
    int Count(std::string_view needle) const;
    int CountErrors() const;
    void Clear() { lines_.clear(); }

  private:
    friend void LogWrite(LogLevel, std::string_view);
    std::vector<Line> lines_;
};

} // namespace platform
