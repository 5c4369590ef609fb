// Any bytes as one of the shipped data files. The input's first line names the file (its path
// under assets/, as "levels/levels.json"), the rest is its text. The harness plays on a copy
// of the whole asset folder with that one file replaced, and reads it with the loader the game
// starts with: accepted, or refused with error lines that are each one short line.
#include "ScratchFolder.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossDefinition.h"
#include "boss/BossHealthbarUI.h"
#include "boss/BossTemplates.h"
#include "boss/MiniBossControl.h"
#include "boss/MiniBossTemplates.h"
#include "boss/preview/PreviewRoster.h"
#include "core/AudioControl.h"
#include "core/CheckRealTimes.h"
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "economy/DesktopSettings.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "game/MapModels.h"
#include "levels/LevelScreens.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "platform/core/Log.h"
#include "platform/services/Services.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Theme.h"
#include "player/PlayerRig.h"
#include "services/ServiceHub.h"
#include "voxel/AutoCreateMap.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Zero until LLVMFuzzerInitialize sets it from the shipped tuning file. The loaders below that
// take a level count read it when they are called, not when the table is built, so it must be set
// before the first input and left alone afterwards.
int g_levelCount = 0;

/// A loader run on `path`: true when it accepted the file; a refusal's reason in `error`, or
/// left empty when the loader writes its own lines to the log.
using Loader = std::function<bool(const std::string& path, std::string& error)>;

// Brings a loader that collects a list of problems into the Loader form: true only for an empty
// list, otherwise the problems joined by newlines with none at the end, so "a" and "b" give
// "a\nb". LLVMFuzzerTestOneInput splits the text at the same newlines to measure each problem
// separately.
bool Problems(std::vector<std::string>& problems, std::string& error) {
    for (const std::string& p : problems)
        error += (error.empty() ? "" : "\n") + p;
    return problems.empty();
}

// The table from an input's first line to the loader that reads that file. It is built once, on
// the first call, and the boss entries come from the folders present at that moment. A key is also
// the file's path under the asset folder, so a misspelt key would name a file that is not there.
const std::map<std::string, Loader>& Loaders() {
    static const std::map<std::string, Loader> loaders = [] {
        using platform::AssetFolder;
        std::map<std::string, Loader> m;
        // The path is ignored: the setup is loaded as a whole from its default paths, so one call
        // serves all five keys below, whichever of the files was replaced.
        auto player = [](const std::string&, std::string& error) {
            PlayerSetup setup;
            return PlayerSetup::Load(WeaponTable::DefaultPath(), PoolTuning::DefaultPath(), g_levelCount, setup, error);
        };
        for (const char* file : {"player/weapons.json", "player/pools.json", "player/player.json",
                                 "player/animations.json", "weapons/weapons.json"})
            m[file] = player;
        m["ui/theme.json"] = [](const std::string& p, std::string& e) { return platform::Theme::Load(p, e); };
        // Loaders that leave the error parameter unnamed never fill it, so a refusal from them
        // must show up as an error line in the log.
        m["audio/AudioControl.json"] = [](const std::string& p, std::string&) { return AudioControl().LoadSceneData(p); };
        m["map/arena.json"] = [](const std::string& p, std::string&) { return AutoCreateMap().LoadSceneData(p); };
        m["map/map.json"] = [](const std::string& p, std::string&) { return game::RegisterMapModels(p); };
        m["boss/levels.json"] = [](const std::string& p, std::string& e) { return BossBulletsManagement().LoadTuning(p, e); };
        m["boss/healthbar.json"] = [](const std::string& p, std::string& e) { return BossHealthbarUI().LoadTuning(p, e); };
        m["boss/breath.json"] = [](const std::string& p, std::string& e) { return BossTemplates::LoadBreath(p, e); };
        m["levels/levels.json"] = [](const std::string& p, std::string& e) {
            return SelectLevel().LoadSceneData(p, g_levelCount, e);
        };
        m["levels/missions.json"] = [](const std::string& p, std::string& e) {
            return MissionLevels().LoadSceneData(p, g_levelCount, e);
        };
        m["levels/victory.json"] = [](const std::string& p, std::string& e) {
            return VictoryUI().LoadSceneData(p, g_levelCount, e);
        };
        m["levels/mini_bosses.json"] = [](const std::string& p, std::string& e) {
            return MiniBossControl().LoadSceneData(p, g_levelCount, e);
        };
        m["levels/screens.json"] = [](const std::string& p, std::string& e) { return LevelScreensLayout().Load(p, e); };
        m["economy/reminder.json"] = [](const std::string& p, std::string&) { return CheckRealTimes().LoadSceneData(p); };
        m["economy/main_ui.json"] = [](const std::string& p, std::string&) { return MainUI().LoadSceneData(p); };
        m["economy/shop.json"] = [](const std::string& p, std::string&) { return ShopWeapons().LoadSceneData(p); };
        m["economy/missions.json"] = [](const std::string& p, std::string&) { return MissionsUI().LoadSceneData(p); };
        m["economy/daily_reward.json"] = [](const std::string& p, std::string&) { return DailyReward().LoadSceneData(p); };
        m["economy/spin.json"] = [](const std::string& p, std::string&) { return SpinHome().LoadSceneData(p); };
        m["economy/money.json"] = [](const std::string& p, std::string&) { return MoneyFX().LoadSceneData(p); };
        m["economy/desktop_settings.json"] = [](const std::string& p, std::string&) {
            DesktopSettings::Limits limits;
            return DesktopSettings::LoadLimits(p, limits);
        };
        // Registers the whole folder rather than the one path, so the replaced file is read
        // together with its shipped neighbours.
        m["minibosses/minibosses.json"] = [](const std::string&, std::string& e) {
            return MiniBossTemplates::Register(MiniBossTemplates::DefaultFolder(), e);
        };
        m["bosses/roster.json"] = [](const std::string&, std::string& e) {
            std::vector<std::string> problems;
            BossTemplates::RegisterRoster(BossTemplates::DefaultFolder(), problems);
            return Problems(problems, e);
        };
        m["preview/controllers.json"] = [](const std::string& p, std::string& e) {
            PreviewSettings settings;
            return PreviewSettings::Load(p, settings, e);
        };
        m["services/local_services.json"] = [](const std::string& p, std::string&) {
            return platform::ServiceSettings::Load(p).has_value();
        };
        m["services/bridge.json"] = [](const std::string& p, std::string&) { return BridgeConfig::Load(p).has_value(); };
        // Each monster's definition, read as the roster reads it.
        for (const auto& entry : fs::directory_iterator(AssetFolder::File("bosses")))
            if (fs::exists(entry.path() / "boss.json"))
                m["bosses/" + entry.path().filename().string() + "/boss.json"] = [](const std::string& p, std::string& e) {
                    // Nothing is captured: the folder's name reaches the loader only through the
                    // path, and each run fills a fresh definition.
                    BossDefinition definition;
                    std::vector<std::string> problems;
                    BossDefinition::Load(p, definition, problems);
                    return Problems(problems, e);
                };
        return m;
    }();
    return loaders;
}

// Binary mode keeps the bytes exact, so writing them back restores the file unchanged. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncating matters when the new text is shorter than the old, which would otherwise leave its
// tail behind. The stream closes on return, so the bytes are flushed before a loader opens the
// file.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), std::streamsize(bytes.size()))) std::abort();
}

// The limit counts bytes, not characters: 500 pass, 501 do not.
bool ShortLine(const std::string& line) { return line.find('\n') == std::string::npos && line.size() <= 500; }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Log::SetConsoleLevel(platform::LogLevel::Error);
    // A copy of the shipped assets, so the replaced file never touches the checkout.
    const std::string copy = ScratchFolder() + "/assets";
    // The source path is read before Set below changes it; with the two swapped, the folder would
    // be copied onto itself.
    fs::copy(platform::AssetFolder::Path(), copy, fs::copy_options::recursive);
    platform::AssetFolder::Set(copy);
    Data tuning;
    std::string error;
    // No key in Loaders names this file, so an input cannot replace it and the level count stays
    // that of the shipped tuning.
    if (!Data::LoadTuning(platform::AssetFolder::File("tuning/data.json"), tuning, error)) std::abort();
    g_levelCount = static_cast<int>(tuning.cooldownMin.size());
    // Builds the table now, while the copy is still whole, rather than during the first input.
    Loaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    if (eol == std::string_view::npos) return 0;
    // The name must match a key exactly. An input without a newline or with an unknown name ends
    // here with no file touched, and the path written below comes from the key, not from the
    // input.
    const auto it = Loaders().find(std::string(input.substr(0, eol)));
    if (it == Loaders().end()) return 0;

    const std::string path = platform::AssetFolder::File(it->first);
    const std::string shipped = ReadAll(path);
    Write(path, std::string(input.substr(eol + 1)));
    std::string error;
    platform::LogCapture log;
    const bool ok = it->second(path, error);
    // Put back straight after the load, because the next input may replace another file and its
    // loader may read this one too.
    Write(path, shipped);

    if (!ok) {
        // A refusal must give its reason in one of the two places; a silent one is a finding.
        if (error.empty() && log.CountErrors() == 0) std::abort();
        size_t start = 0;
        // Walks the reasons line by line. For "ab\ncd" the first pass finds end 2 and checks "ab",
        // then start becomes 3, no newline is found, substr stops at the end of the text and "cd"
        // is checked before the break. The break comes before the increment, so npos is never
        // added to.
        for (size_t end; !error.empty(); start = end + 1) {
            end = error.find('\n', start);
            if (!ShortLine(error.substr(start, end - start))) std::abort();
            if (end == std::string::npos) break;
        }
    }
    // Runs for accepted files as well, since a loader may log errors and still accept.
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Error && !ShortLine(line.text)) std::abort();
    return 0;
}
