// A private temporary folder for a harness's files, made on first use and removed at exit.
// scripts/fuzz points TMPDIR at a memory file system so file-based harnesses stay fast.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

inline const std::string& ScratchFolder() {
    // Never freed: the exit handler below still needs it after static destructors have run.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "cs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        auto* kept = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return kept;
    }();
    return *folder;
}
