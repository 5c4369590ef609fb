#include "game/GameRuntime.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/GameClips.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/InterfaceLink.h"
#include "services/ServiceHub.h"

#include <filesystem>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace game {

std::unique_ptr<GameRuntime> GameRuntime::Create(const platform::CommandLine& flags, int& exitCode) {
#if defined(__GLIBC__)
    // Blocks of 128 kB and more come from the system and go back to it when freed, so the
    // big passing buffers of a build (arena and boss meshes, shader compiles of the driver)
    // leave no freed heap behind in the resident size. A fixed threshold: glibc would
    // otherwise raise it after each such block is freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    exitCode = 2;
    bool ok = true;
    long long seed = flags.GetInt("seed", 1, &ok);
    if (!ok) {
        platform::Log::Error("--seed takes a whole number");
        return nullptr;
    }
    platform::Random::Seed(static_cast<uint64_t>(seed));

    if (flags.Has("assets")) {
        const std::string assets = flags.Get("assets", "");
        if (assets.empty() || !std::filesystem::is_directory(assets)) {
            platform::Log::Errorf("--assets {}: not a folder", assets);
            return nullptr;
        }
        platform::AssetFolder::Set(assets);
    }

    exitCode = 1;
    std::unique_ptr<GameRuntime> game(new GameRuntime());
    game->headless_ = flags.Has("headless");

    // Saved data: the folder and the log in it; then every scene-data file, so that a bad
    // one stops the program here with its one error line.
    if (!platform::DataFolder::Open(flags.Get("data-dir", ""))) return nullptr;
    platform::Log::SetFile(platform::DataFolder::File("cubeslayer.log"));
    if (!LoadSceneData(game->setup_, flags)) return nullptr;
    platform::SettingsStore::Main().Open(platform::DataFolder::File("settings.db"));
    platform::SettingsStore::Main().Backup(); // the store as this start found it

    platform::Physics::Install(game->engine_);
    game->renderer_.Attach(game->engine_);
    platform::InterfaceLink::Connect(game->engine_, game->renderer_); // input, pointer routing, the interface pass
    game->renderer_.screenshotFolder = platform::DataFolder::Path(); // F12
    platform::SettingsStore::Main().AttachTo(game->engine_);
    platform::SaveQueue::AttachTo(game->engine_);
    platform::RegisterGameClips();
    platform::AudioSystem::Open(game->headless_);
    platform::AudioSystem::Attach(game->engine_);
    game->services_ = ServiceHub::Create(game->engine_, flags, "", game->headless_);
    if (!game->services_) return nullptr; // the destructor closes what was opened
    RegisterScenes(game->scene_, game->setup_);
    exitCode = 0;
    return game;
}

// Quit goes out first, while audio, settings and all members still exist for its handlers. Members
// then go in reverse order, services first and the scene last, after the engine built on it.
GameRuntime::~GameRuntime() {
    engine_.SendQuit();
    platform::AudioSystem::Close();
    platform::SettingsStore::Main().Close();
}

} // namespace game
