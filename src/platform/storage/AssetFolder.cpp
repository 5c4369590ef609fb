/*
 * Holds one process-wide folder path, which starts as the build's default, and joins relative
 * names onto it.
 */
#include "platform/storage/AssetFolder.h"

namespace platform {
namespace {

std::string& FolderPath() {
    static std::string path = CUBESLAYER_DEFAULT_ASSET_DIR;
    return path;
}

} // namespace

void AssetFolder::Set(const std::string& dir) {
    // The loop below stops at one character: "data//" becomes "data", while "/" stays "/".
    std::string path = dir.empty() ? std::string(CUBESLAYER_DEFAULT_ASSET_DIR) : dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    FolderPath() = path;
}

const std::string& AssetFolder::Path() { return FolderPath(); }

std::string AssetFolder::File(std::string_view relative) {
    std::string path = FolderPath();
    path += '/';
    path += relative;
    return path;
}

} // namespace platform
