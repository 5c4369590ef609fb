// Any text as a saved list of records. Two paths:
// - JsonHelper::TryFromJson into each record kind of the saved lists: on failure the list is left
//   as it was and the reason is given; on success the list written again reads back the same;
// - RecordFile::Load of the text as the file, with the rest of the input (after the first NUL)
//   as its backup: whatever happens, no byte of a damaged file is lost and at most one error
//   line is logged.
#include "ScratchFolder.h"
#include "core/RecordFile.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Files.h"
#include "storage/Records.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

// A record with text, which the saved lists do not have yet.
struct Named {
    std::string name;
    int count = 0;
    bool operator==(const Named&) const = default;
};
JSON_RECORD(Named, name, count)

template <typename T> void ParseAs(std::string_view text) {
    const std::vector<T> before(2);
    std::vector<T> list = before;
    std::string why;
    if (!JsonHelper::TryFromJson(text, list, &why)) {
        if (why.empty() || list != before) std::abort();
        return;
    }
    std::vector<T> again;
    if (!JsonHelper::TryFromJson(JsonHelper::ToJson(list), again, &why)) std::abort();
    if (again != list) std::abort();
}

const std::string& Folder() {
    static const std::string folder = [] {
        platform::DataFolder::Open(ScratchFolder());
        return ScratchFolder();
    }();
    return folder;
}

void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) std::abort();
}

void LoadAsFile(std::string_view input) {
    const std::string& folder = Folder();
    const size_t split = input.find('\0');
    const bool withBackup = split != std::string_view::npos;
    const std::string text(input.substr(0, split));
    const std::string backup = withBackup ? std::string(input.substr(split + 1)) : std::string();
    RecordFile file("Missions");
    const std::string bak = platform::Files::BackupPath(file.path());
    Write(file.path(), text);
    if (withBackup) Write(bak, backup);

    std::vector<Missions> list(30);
    platform::LogCapture log;
    file.Load(list);
    if (log.CountErrors() > 1) std::abort();

    // The file's bytes are still there: in place, or moved aside next to it.
    auto holds = [&](const std::string& path, const std::string& bytes) {
        auto t = platform::Files::Read(path);
        return t && *t == bytes;
    };
    if (!holds(file.path(), text) && !holds(file.path() + ".damaged", text)) std::abort();
    if (withBackup && !holds(bak, backup) && !holds(bak + ".damaged", backup)) std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view text = input.substr(0, input.find('\0'));
    ParseAs<MissionsEachLevel>(text);
    ParseAs<Missions>(text);
    ParseAs<Weapons>(text);
    ParseAs<Named>(text);
    LoadAsFile(input);
    return 0;
}
