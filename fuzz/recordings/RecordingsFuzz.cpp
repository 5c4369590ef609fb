// Any bytes as a recording given to --replay: refused with one line naming the file, or
// prepared for playing the way the program prepares it (the wall clock set to the recorded
// moment, a temporary data folder filled with the recorded files), with nothing written
// outside that folder and the folder gone afterwards.
#include "ScratchFolder.h"
#include "game/Replay.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

size_t Count(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The replay's temporary folders are made in TMPDIR: the scratch folder, so they can be counted.
    static const std::string folder = [] {
        const std::string f = ScratchFolder();
        setenv("TMPDIR", f.c_str(), 1);
        return f;
    }();
    const std::string path = folder + "/run.recording";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(data), std::streamsize(size))) std::abort();
    }
    game::Recording recording;
    std::string error;
    const bool loaded = game::Recording::Load(path, recording, error);
    if (!loaded && (!error.starts_with(path + ":") || error.find('\n') != std::string::npos)) std::abort();
    if (loaded && (recording.frames < 0 || !(recording.frameSeconds > 0))) std::abort();

    platform::LogCapture log;
    {
        game::RunSession session;
        int code = -1;
        const bool ready = session.Prepare(platform::CommandLine({"cubeslayer", "--replay", path}), code);
        if (ready != loaded || (ready ? code != 0 : code == 0)) std::abort();
        if (!ready && log.CountErrors() != 1) std::abort();
        if (ready) {
            const auto dir = session.flags().Get("data-dir");
            if (!dir || !session.flags().Has("headless")) std::abort();
            if (!fs::path(*dir).lexically_normal().string().starts_with(folder + "/")) std::abort();
            for (const auto& [name, bytes] : recording.dataFiles) {
                std::ifstream in(*dir + "/" + name, std::ios::binary);
                const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (held != bytes) std::abort();
            }
            if (session.frames(0) != recording.frames) std::abort();
        }
    }
    // The file itself and nothing else: the session took its folder with it.
    if (Count(folder) != 1) std::abort();
    return 0;
}
