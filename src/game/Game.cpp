#include "game/Game.h"

#include "bot/Autoplay.h"
#include "game/GameRuntime.h"
#include "game/Preview.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/InterfaceLink.h"

#include <cstdio>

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
        "  --tuning FILE           other level tuning data\n"
        "  --weapons FILE          another weapon table\n"
        "  --ads on|off|nofill|failing, --ad-fill-rate F, --ad-load-seconds S\n"
        "                          how the local advert service behaves\n"
        "  --analytics on|off      record analytics events in analytics.jsonl\n"
        "  --remote-config PATH    the remote settings file (default: the data folder's)\n"
        "  --consent required|none|failing   the privacy consent service\n"
        "  --autoplay              the built-in bot plays through the interface; headless it prints\n"
        "                          one JSON line per level and exits, in a window it loops (attract mode)\n"
        "  --levels A-B            the levels the bot plays, in order (default: all)\n"
        "  --level-time-limit S    game seconds the bot may spend on one level before it gives up (600)\n"
        "  --soak MINUTES          the bot plays, dies, revives, replays and goes home for that much\n"
        "                          game time, printing the resident memory after every pass");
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
    bot::AutoplayOptions autoplayOptions;
    const bool autoplay = cl.Has("autoplay") || cl.Has("soak");
    if (autoplay) {
        std::string error;
        if (!bot::AutoplayOptions::Parse(cl, autoplayOptions, error)) {
            platform::Log::Error(error);
            return 2;
        }
    }
    int exitCode = 0;
    std::unique_ptr<GameRuntime> game = GameRuntime::Create(cl, exitCode);
    if (!game) return exitCode;
    platform::Scene& scene = game->scene();
    platform::Engine& engine = game->engine();

    const std::string preview = cl.Get("preview", "");
    if (preview.empty()) {
        scene.LoadScene(kFirstScene);
    } else if (int code = BuildPreview(scene, preview)) {
        return code;
    }

    std::unique_ptr<bot::Autoplay> player;
    if (autoplay && preview.empty()) {
        autoplayOptions.loop = !game->headless() && autoplayOptions.soakMinutes <= 0;
        player = std::make_unique<bot::Autoplay>(engine, autoplayOptions);
    }
    if (game->headless()) {
        platform::HeadlessBackend backend;
        engine.Run(backend, frames);
        return player && player->finished() ? player->exitCode() : 0;
    }
    platform::Window::Options options;
    options.fullscreen = cl.Has("fullscreen");
    std::string error;
    std::unique_ptr<platform::Window> window = platform::Window::Open(options, &error);
    if (!window) {
        platform::Log::Error(error);
        return 1;
    }
    window->Connect(game->renderer());
    platform::InterfaceLink::ConnectWindow();
    const std::string screenshot = cl.Get("screenshot", "");
    if (!screenshot.empty()) {
        if (frames == 0) frames = 1;
        game->renderer().CaptureAfterFrames(static_cast<int>(frames), screenshot);
    }
    engine.Run(*window, frames);
    if (player && player->finished() && player->exitCode() != 0) exitCode = player->exitCode();
    if (!screenshot.empty() && game->renderer().screenshotsWritten() == 0) exitCode = 1;
    return exitCode;
}

} // namespace game
