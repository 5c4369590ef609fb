// The folder that holds everything the game keeps between runs: the settings store, the
// record files and the log.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class DataFolder {
  public:
    /// Uses `dir`, or SDL's per-user pref path ($XDG_DATA_HOME/cubeslayer/) when empty, and
    /// creates it when missing. False, with one error line, when it cannot be made.
    static bool Open(const std::string& dir = "");
    static bool isOpen() { return !Path().empty(); }
    /// The folder without a trailing slash; empty before Open.
    static const std::string& Path();
    /// Path() + "/" + name.
    static std::string File(std::string_view name);
    /// A plain file name: not empty, not "." or "..", no slash, backslash or NUL. Names from
    /// scene data go through this before they become paths.
    static bool IsPlainName(std::string_view name);
};

} // namespace platform
