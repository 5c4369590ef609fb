#include "game/Game.h"

#include "core/Data.h"
#include "player/WeaponTable.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"
#include "platform/render/TestScene.h"
#include "platform/render/Window.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"

#include <cstdio>

namespace game {

namespace {

void PrintUsage() {
    std::puts("usage: cubeslayer [--headless] [--frames N] [--seed S] [--data-dir DIR] [--tuning FILE]\n"
              "                  [--weapons FILE] [--fullscreen] [--screenshot PATH]  (writes frame N, or the first, as a PNG)");
}

} // namespace

int Main(int argc, char** argv) {
    platform::CommandLine cl(argc, argv);
    if (cl.Has("help")) {
        PrintUsage();
        return 0;
    }
    bool ok = true;
    long long frames = cl.GetInt("frames", 0, &ok);
    if (!ok || frames < 0) {
        platform::Log::Error("--frames takes a whole number of frames, 0 or more");
        return 2;
    }
    long long seed = cl.GetInt("seed", 1, &ok);
    if (!ok) {
        platform::Log::Error("--seed takes a whole number");
        return 2;
    }
    platform::Random::Seed(static_cast<uint64_t>(seed));

    // Saved data: the folder, the log in it, the settings store; bad tuning stops here.
    if (!platform::DataFolder::Open(cl.Get("data-dir", ""))) return 1;
    platform::Log::SetFile(platform::DataFolder::File("cubeslayer.log"));
    Data tuning;
    std::string tuningError;
    if (!Data::LoadTuning(cl.Get("tuning", CUBESLAYER_ASSET_DIR "/tuning/data.json"), tuning, tuningError)) {
        platform::Log::Error(tuningError);
        return 1;
    }
    WeaponTable weaponTable;
    if (!WeaponTable::Load(cl.Get("weapons", WeaponTable::DefaultPath()), weaponTable, tuningError)) {
        platform::Log::Error(tuningError);
        return 1;
    }
    platform::SettingsStore::Main().Open(platform::DataFolder::File("settings.db"));

    platform::Scene scene;
    platform::Engine engine(scene);
    platform::Renderer renderer;
    renderer.Attach(engine);
    renderer.screenshotFolder = platform::DataFolder::Path(); // F12
    platform::SettingsStore::Main().AttachTo(engine);
    scene.CreateObject("Data")->AddComponent<Data>(tuning); // first, so its first-run values precede every read

    if (cl.Has("headless")) {
        platform::HeadlessBackend headless;
        engine.Run(headless, frames);
        platform::SettingsStore::Main().Close();
        return 0;
    }

    platform::Window::Options options;
    options.fullscreen = cl.Has("fullscreen");
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(options, &error);
    if (!window) {
        platform::Log::Error(error);
        platform::SettingsStore::Main().Close();
        return 1;
    }
    window->Connect(renderer);
    const std::string screenshot = cl.Get("screenshot", "");
    if (!screenshot.empty()) {
        if (frames == 0) frames = 1;
        renderer.CaptureAfterFrames(static_cast<int>(frames), screenshot);
    }
    platform::BuildTestScene(scene); // until the game's own scenes exist
    engine.Run(*window, frames);
    platform::SettingsStore::Main().Close();
    if (!screenshot.empty() && renderer.screenshotsWritten() == 0) return 1;
    return 0;
}

} // namespace game
