// Any stored settings, started on as the program starts: the settings store holds them in
// settings.db, every part of the game reads its own values through the store's typed reads at
// start-up and in its first seconds on the home screen. Whatever the values (of any type,
// at any extreme) the game reaches its home screen, the gold it shows is never below zero and
// every error line is one short line.
//
// Input: the bytes of a settings.db file (they start "SQLite format 3"), or lines
// "key=value" that are stored as the store keeps them: a whole number as an integer, a
// number with a point or an exponent as a real, "quoted" text as text, x'hex' as bytes, null
// as nothing, anything else as text.
#include "ScratchFolder.h"
#include "economy/MoneyFX.h"
#include "game/GameRuntime.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/SettingsStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};

/// Aborts naming the broken promise (seen when a finding is run again by hand).
void Check(bool ok, const char* promise = "") {
    if (ok) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

/// One stored value from its text form, bound to `st` at 2.
void Bind(sqlite3_stmt* st, const std::string& v) {
    char* end = nullptr;
    errno = 0;
    const long long whole = std::strtoll(v.c_str(), &end, 10);
    if (!v.empty() && end && *end == '\0' && errno == 0) {
        sqlite3_bind_int64(st, 2, whole);
        return;
    }
    const double real = std::strtod(v.c_str(), &end);
    if (!v.empty() && end && *end == '\0' && v.find_first_of(".eEnN") != std::string::npos) {
        sqlite3_bind_double(st, 2, real);
        return;
    }
    if (v == "null") {
        sqlite3_bind_null(st, 2);
        return;
    }
    if (v.size() >= 3 && v.starts_with("x'") && v.ends_with("'")) {
        std::string bytes;
        for (size_t i = 2; i + 2 < v.size(); i += 2)
            bytes += static_cast<char>(std::strtol(v.substr(i, 2).c_str(), nullptr, 16));
        sqlite3_bind_blob(st, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    const std::string text = v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
    sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

/// A settings.db in the store's own table shape holding the "key=value" lines of `text`.
void WriteDatabase(const std::string& path, std::string_view text) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db) == SQLITE_OK);
    Check(sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", nullptr,
                       nullptr, nullptr) == SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)", -1, &st, nullptr) ==
          SQLITE_OK);
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(pos, end - pos));
        pos = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        sqlite3_bind_text(st, 1, line.data(), static_cast<int>(eq), SQLITE_TRANSIENT);
        Bind(st, line.substr(eq + 1));
        sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

bool ShortLines(const platform::LogCapture& log) {
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Error && (line.text.find('\n') != std::string::npos || line.text.size() > 600))
            return false;
    return true;
}

} // namespace

// The program's start-up (every shipped file read, the templates and icons made) is done once;
// each input is then started on from the first scene, as a fresh start finds it.
// Never ended: the statics of the engine it would close are ended before it at exit.
game::GameRuntime* g_game = nullptr;

std::string DataPath() { return ScratchFolder() + "/data"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    fs::create_directories(DataPath());
    int code = 0;
    g_game = game::GameRuntime::Create(
                 platform::CommandLine({"cubeslayer", "--headless", "--data-dir", DataPath(), "--seed", "7"}), code)
                 .release();
    Check(g_game != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    auto& store = platform::SettingsStore::Main();
    store.Close();
    // Nothing of the last input is left: saves, backups, files moved aside.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(DataPath(), ec))
        if (entry.path().filename() != "cubeslayer.log") fs::remove_all(entry.path(), ec);
    const std::string path = DataPath() + "/settings.db";
    if (input.starts_with(kDatabaseHeader)) {
        std::ofstream out(path, std::ios::binary);
        Check(static_cast<bool>(out.write(input.data(), std::streamsize(input.size()))));
    } else {
        WriteDatabase(path, input);
    }

    platform::LogCapture log;
    store.Open(path);
    game::GameRuntime& game = *g_game;
    // The first input starts from the splash, with the services' bridges; they stay for the
    // whole run, as in the game, and later inputs come back through the loading scene, as the
    // game does on its way home.
    static bool first = true;
    game.scene().LoadScene(first ? "Splash" : "Loading");
    first = false;
    for (int i = 0; i < 120 && game.scene().activeSceneName() != "Game"; ++i)
        game.engine().RunFrame(0.1);
    Check(game.scene().activeSceneName() == "Game", "the home screen is reached");
    for (int i = 0; i < 10; ++i)
        game.engine().RunFrame(0.1);
    Check(MoneyFX::Balance() >= 0, "gold is never below zero");
    Check(ShortLines(log), "every error line is one short line");
    return 0;
}
