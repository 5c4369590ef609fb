// The folder the game reads its shipped data from (tuning, levels, models): the build's
// assets/ unless --assets names another one.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class AssetFolder {
  public:
    /// Reads from `dir` from now on; an empty `dir` goes back to the build's folder.
    static void Set(const std::string& dir);
    /// Without a trailing slash.
    static const std::string& Path();
    /// Path() + "/" + relative.
    static std::string File(std::string_view relative);
};

} // namespace platform
