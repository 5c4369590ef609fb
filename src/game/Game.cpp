#include "game/Game.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "game/MapModels.h"
#include "game/Preview.h"
#include "game/SaveStress.h"
#include "game/Scenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/GameClips.h"
#include "player/PlayerRig.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/InterfaceLink.h"
#include "services/ServiceHub.h"

#include <cstdio>
#include <filesystem>

namespace game {

namespace {

void PrintUsage() {
    std::puts(
        "usage: cubeslayer [flags]\n"
        "  --headless              no window, sound or GPU (tests, benchmarks)\n"
        "  --frames N              stop after N frames\n"
        "  --seed S                seed of the random generator, so that runs repeat\n"
        "  --data-dir DIR          where saves, settings and the log live\n"
        "  --fullscreen            start in fullscreen (F11 switches)\n"
        "  --screenshot PATH       write frame N (or the first) as a PNG and stop\n"
        "  --preview render|NAME   the renderer's sample stage, or one monster on its preview controller\n"
        "  --assets DIR            read the game's data from DIR instead of the shipped assets/\n"
        "  --tuning FILE           other level tuning data\n"
        "  --weapons FILE          another weapon table\n"
        "  --ads on|off|nofill|failing, --ad-fill-rate F, --ad-load-seconds S\n"
        "                          how the local advert service behaves\n"
        "  --analytics on|off      record analytics events in analytics.jsonl\n"
        "  --remote-config PATH    the remote settings file (default: the data folder's)\n"
        "  --consent required|none|failing   the privacy consent service\n"
        "  --save-stress JOURNAL   (with --headless) save over and over through the home screen, noting\n"
        "                          each expected and each saved state in JOURNAL; for crash tests\n"
        "  --save-stress-steps N   stop after N saved operations (default: run until stopped)");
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

    const bool headless = cl.Has("headless");
    long long stressSteps = cl.GetInt("save-stress-steps", 0, &ok);
    if (!ok || stressSteps < 0) {
        platform::Log::Error("--save-stress-steps takes a whole number of steps, 0 or more");
        return 2;
    }
    if (cl.Has("assets")) {
        const std::string assets = cl.Get("assets", "");
        if (assets.empty() || !std::filesystem::is_directory(assets)) {
            platform::Log::Errorf("--assets {}: not a folder", assets);
            return 2;
        }
        platform::AssetFolder::Set(assets);
    }

    // Saved data: the folder and the log in it; then every scene-data file, so that a bad
    // one stops the program here with its one error line.
    if (!platform::DataFolder::Open(cl.Get("data-dir", ""))) return 1;
    platform::Log::SetFile(platform::DataFolder::File("cubeslayer.log"));
    SceneSetup setup;
    if (!LoadSceneData(setup, cl)) return 1;
    platform::SettingsStore::Main().Open(platform::DataFolder::File("settings.db"));

    platform::Scene scene;
    platform::Engine engine(scene);
    platform::Physics::Install(engine);
    platform::Renderer renderer;
    renderer.Attach(engine);
    platform::InterfaceLink::Connect(engine, renderer); // input, pointer routing, the interface pass
    renderer.screenshotFolder = platform::DataFolder::Path(); // F12
    platform::SettingsStore::Main().AttachTo(engine);
    platform::SaveQueue::AttachTo(engine);
    platform::RegisterGameClips();
    platform::AudioSystem::Open(headless);
    platform::AudioSystem::Attach(engine);
    std::unique_ptr<ServiceHub> services = ServiceHub::Create(engine, cl, "", headless);
    if (!services) {
        platform::SettingsStore::Main().Close();
        return 1;
    }
    std::unique_ptr<SaveStress> stress;
    if (cl.Has("save-stress")) {
        stress = SaveStress::Start(engine, cl.Get("save-stress", ""), stressSteps);
        if (!stress) {
            platform::SettingsStore::Main().Close();
            return 1;
        }
    }
    RegisterScenes(scene, setup);
    const std::string preview = cl.Get("preview", "");
    if (preview.empty()) {
        scene.LoadScene(kFirstScene);
    } else if (int code = BuildPreview(scene, preview)) {
        platform::SettingsStore::Main().Close();
        return code;
    }

    int exitCode = 0;
    if (headless) {
        platform::HeadlessBackend backend;
        engine.Run(backend, frames);
    } else {
        platform::Window::Options options;
        options.fullscreen = cl.Has("fullscreen");
        std::string error;
        std::unique_ptr<platform::Window> window = platform::Window::Open(options, &error);
        if (!window) {
            platform::Log::Error(error);
            exitCode = 1;
        } else {
            window->Connect(renderer);
            platform::InterfaceLink::ConnectWindow();
            const std::string screenshot = cl.Get("screenshot", "");
            if (!screenshot.empty()) {
                if (frames == 0) frames = 1;
                renderer.CaptureAfterFrames(static_cast<int>(frames), screenshot);
            }
            engine.Run(*window, frames);
            if (!screenshot.empty() && renderer.screenshotsWritten() == 0) exitCode = 1;
        }
    }
    engine.SendQuit();
    platform::AudioSystem::Close();
    platform::SettingsStore::Main().Close();
    if (stress && exitCode == 0) exitCode = stress->exitCode();
    return exitCode;
}

} // namespace game
