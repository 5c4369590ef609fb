/*
 * Settles on one absolute folder for the game's data, creates it and keeps its path in a single
 * process-wide string that the other calls read. Open has to succeed before File is used, because
 * File merely joins a name to that string. File does not check the name, so untrusted ones must
 * pass IsPlainName first.
 */
#include "platform/storage/DataFolder.h"

#include "platform/core/Log.h"
#include "platform/storage/SaveQueue.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string& FolderPath() {
    static std::string path;
    return path;
}

std::string PrefPath() {
#if defined(__EMSCRIPTEN__)
    return "/data"; // IndexedDB, mounted there by the page (web/pre.js)
#endif
    // An empty or relative XDG_DATA_HOME counts as unset (SDL would take "" for the root).
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/') ::unsetenv("XDG_DATA_HOME");
    // An empty organisation gives $XDG_DATA_HOME/cubeslayer/ (SDL creates it).
    char* pref = SDL_GetPrefPath("", "cubeslayer");
    // The empty result makes Open fail with SDL's error text.
    if (!pref) return {};
    std::string path(pref);
    SDL_free(pref);
    return path;
}

} // namespace

bool DataFolder::Open(const std::string& dir) {
    namespace fs = std::filesystem;
    std::string chosen = dir.empty() ? PrefPath() : dir;
    if (chosen.empty()) {
        Log::Errorf("data folder: no per-user data folder available ({}); pass --data-dir DIR",
                    SDL_GetError());
        return false;
    }
    std::error_code ec;
    fs::path folder = fs::absolute(fs::path(chosen), ec);
    if (ec) folder = fs::path(chosen);
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder)) {
        Log::Errorf("data folder {}: cannot be created ({})", folder.string(),
                    ec ? ec.message() : std::string("a file of that name is in the way"));
        return false;
    }
    std::string path = folder.lexically_normal().string();
    // Normalising keeps a trailing slash, so "/tmp/save/" becomes "/tmp/save" here; the size check
    // leaves the root "/" whole.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    // Set only after every check has passed: a failed Open keeps the earlier folder and its
    // waiting saves.
    FolderPath() = path;
    SaveQueue::Clear(); // saves still waiting belong to the folder before
    return true;
}

const std::string& DataFolder::Path() {
    return FolderPath();
}

std::string DataFolder::File(std::string_view name) {
    std::string path = FolderPath();
    path += '/';
    path += name;
    return path;
}

bool DataFolder::IsPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; without it the view would end after the
    // backslash.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace platform
