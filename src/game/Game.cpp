/*
 * Turns the command line into one run of the program and its exit code. The arguments are checked
 * against a table of known flags, then a RunSession supplies the flags that the rest of the setup
 * reads, and the runtime is created from those. One starting point is chosen, the bot and the save
 * stress are attached when asked for, and the frames run on a headless backend or in a window. The
 * objects that must last through the frames share one heap object, which the closing callback
 * keeps alive. Both ways of running pass their result through the session's Finish, which gives
 * the final exit code.
 */
#include "game/Game.h"

#include "bot/Autoplay.h"
#include "economy/DesktopSettings.h"
#include "game/FightTest.h"
#include "game/GameRuntime.h"
#include "game/Preview.h"
#include "game/Replay.h"
#include "game/SaveStress.h"
#include "game/ScreenTour.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/ui/InterfaceLink.h"

#include <fmt/format.h>

#include <cmath>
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
        "  --fullscreen            start in fullscreen (F11 switches; the settings remember it)\n"
        "  --screenshot PATH       write frame N (or the first) as a PNG and stop\n"
        "  --preview render|NAME   the renderer's sample stage, or one monster on its preview controller\n"
        "  --fight-test NAME       fight one monster of the roster in the arena (--level N: on level N)\n"
        "  --fire SECONDS|all      in a fight test, aim at the boss and hold fire for that long\n"
        "  --fight-picture PATH    in a fight test, write the boss idle beside it shot apart, then stop\n"
        "  --layout-check          (in a window) show every screen in turn and check its layout at the\n"
        "                          window's size: a JSON line each; exits with 1 after a problem\n"
        "  --assets DIR            read the game's data from DIR instead of the shipped assets/\n"
        "  --tuning FILE           other level tuning data\n"
        "  --weapons FILE          another weapon table\n"
        "  --ads on|off|nofill|failing, --ad-fill-rate F, --ad-load-seconds S\n"
        "                          how the local advert service behaves\n"
        "  --analytics on|off      record analytics events in analytics.jsonl\n"
        "  --remote-config PATH    the remote settings file (default: the data folder's)\n"
        "  --consent required|none|failing   the privacy consent service\n"
        "  --record FILE           write the seed, the clock, the flags, the saves and every input event\n"
        "                          of this run to FILE, and the state hash it ends on\n"
        "  --replay FILE           play a recorded run back headless; prints its state line and exits\n"
        "                          with 1 when the state differs from the recorded one (naming the\n"
        "                          first frame where it drifted)\n"
        "  --print-hash            at the end, print the state line (hash, gold, stars, weapons, boss\n"
        "                          health and voxels, player health, level) of this run\n"
        "  --wall-clock YYYY-MM-DDTHH:MM:SS   the local date and time the run starts at (headless\n"
        "                          runs and recordings then move the clock by frames, not real time)\n"
        "  --save-stress JOURNAL   (with --headless) save over and over through the home screen, noting\n"
        "                          each expected and each saved state in JOURNAL; for crash tests\n"
        "  --save-stress-steps N   stop after N saved operations (default: run until stopped)\n"
        "  --autoplay              the built-in bot plays through the interface; headless it prints\n"
        "                          one JSON line per level and exits, in a window it loops (attract mode)\n"
        "  --levels A-B            the levels the bot plays, in order (default: all)\n"
        "  --level-time-limit S    game seconds the bot may spend on one level before it gives up (600)\n"
        "  --no-shop               the bot buys no weapons: it fights with the first-run ones\n"
        "  --person                (with --autoplay) the bot plays with a person's limits: a reaction\n"
        "                          delay, a turn-speed limit, aim noise, only what the screen shows\n"
        "  --soak MINUTES          the bot plays, dies, revives, replays and goes home for that much\n"
        "                          game time, printing the resident memory after every pass");
}

/// Every flag the program takes, and whether a value follows it.
struct Flag {
    // Spelled without the leading dashes, because BadArgument compares it with the text after
    // them.
    const char* name;
    // Decides how BadArgument reads the next argument: true consumes it as the value unless the
    // flag was written with "=", false leaves it to be checked as a flag of its own.
    bool takesValue;
};
// A flag read anywhere in the program must also stand here, or BadArgument refuses it before its
// reader runs. The usage text is separate and has to be kept in step by hand.
constexpr Flag kFlags[] = {
    {"headless", false},      {"frames", true},        {"seed", true},          {"data-dir", true},
    {"fullscreen", false},    {"screenshot", true},    {"preview", true},       {"fight-test", true},
    {"level", true},          {"fire", true},          {"fight-picture", true}, {"assets", true},
    {"tuning", true},         {"weapons", true},       {"ads", true},           {"ad-fill-rate", true},
    {"ad-load-seconds", true}, {"analytics", true},    {"remote-config", true}, {"consent", true},
    {"record", true},         {"replay", true},        {"print-hash", false},   {"wall-clock", true},
    {"save-stress", true},    {"save-stress-steps", true}, {"autoplay", false}, {"levels", true},
    {"level-time-limit", true}, {"person", false},     {"soak", true},          {"help", false},
    {"no-shop", false},       {"layout-check", false},
};

/// The first argument that is no flag of the program or misses its value; empty when all are fine.
std::string BadArgument(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A bare "--" has size 2 and is refused here too, so the name taken below has at least one
        // character or begins with "=".
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) return fmt::format("\"{}\" is not a flag", arg);
        const size_t equals = arg.find('=');
        // Cuts the name out from between the dashes and the "=". For "--frames=10" the "=" is at
        // index 8, so 6 characters from index 2 give "frames"; without "=" the rest of the
        // argument is the name.
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Flag* flag = nullptr;
        for (const Flag& f : kFlags)
            if (name == f.name) flag = &f;
        if (!flag) return fmt::format("unknown flag --{}", name);
        if (!flag->takesValue) {
            if (equals != std::string::npos) return fmt::format("--{} takes no value", name);
            continue;
        }
        // The value is part of this argument, so the next one must not be skipped. An empty value,
        // as in "--seed=", passes here and is left to the flag's reader.
        if (equals != std::string::npos) continue;
        // Something that starts with two dashes counts as the next flag, not as a value: "--seed
        // --headless" fails, while "--seed -5" passes. A value that itself begins with "--" needs
        // the "=" form.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return fmt::format("--{} needs a value", name);
        // Steps over the value, which would otherwise be refused as "not a flag" in the next
        // round.
        ++i;
    }
    return "";
}

} // namespace

// Returns 2 for flags refused here and 1 for a save stress, window or home screen that does not
// start. `started` may be empty; it is called once, after the starting scene is set up and before
// the first frame.
int Main(int argc, char** argv, const std::function<void(GameRuntime&)>& started) {
    platform::CommandLine given(argc, argv);
    // Runs on the raw arguments before anything is created, so a mistyped flag leaves no session
    // or game behind.
    if (std::string bad = BadArgument(given.args()); !bad.empty()) {
        platform::Log::Error(bad);
        std::fputs("usage: cubeslayer [flags]   (cubeslayer --help lists them)\n", stderr);
        return 2;
    }
    if (given.Has("level") && !given.Has("fight-test")) {
        platform::Log::Error("--level goes with --fight-test");
        return 2;
    }
    if (given.Has("help")) {
        PrintUsage();
        return 0;
    }
    // Shared by both number checks: a failed first read returns, so the second read starts with it
    // still true.
    bool ok = true;
    long long frames = given.GetInt("frames", 0, &ok);
    if (!ok || frames < 0) {
        platform::Log::Error("--frames takes a whole number of frames, 0 or more");
        return 2;
    }
    int exitCode = 0;
    // What the frames use lives on the heap: in the browser this function's frame is gone
    // while they run (platform::RunFrameLoop).
    struct Running {
        // Members are destroyed in reverse order: the window first, then the bot and the save
        // stress that were started on the game's engine, then the game, and this session last.
        RunSession session; // --record, --replay: outlives the game, whose saves it may remove
        std::unique_ptr<GameRuntime> game;
        std::unique_ptr<SaveStress> stress;
        std::unique_ptr<bot::Autoplay> player;
        std::unique_ptr<platform::Window> window;
    };
    auto running = std::make_shared<Running>();
    RunSession& session = running->session;
    if (!session.Prepare(given, exitCode)) return exitCode;
    // From here on the flags come from the session instead of `given`; the checks above saw only
    // what was typed.
    const platform::CommandLine& cl = session.flags();
    // The session has the last word on the frame count, so the typed value is only a proposal to
    // it.
    frames = session.frames(frames);
    long long stressSteps = cl.GetInt("save-stress-steps", 0, &ok);
    if (!ok || stressSteps < 0) {
        platform::Log::Error("--save-stress-steps takes a whole number of steps, 0 or more");
        return 2;
    }
    // A headless run draws nothing: a picture asked of it could only be reported missing at the end.
    if (cl.Has("headless"))
        for (const char* picture : {"screenshot", "fight-picture", "layout-check"})
            if (cl.Has(picture)) {
                platform::Log::Error(fmt::format("--{} needs the window: a headless run draws nothing", picture));
                return 2;
            }
    // A replay feeds back the bot's recorded input instead of running it.
    bot::AutoplayOptions autoplayOptions;
    // --soak switches the bot on by itself, without --autoplay.
    const bool autoplay = !session.replaying() && (cl.Has("autoplay") || cl.Has("soak"));
    if (autoplay) {
        std::string error;
        if (!bot::AutoplayOptions::Parse(cl, autoplayOptions, error)) {
            platform::Log::Error(error);
            return 2;
        }
    }
    FightTestOptions fight;
    if (cl.Has("fight-test") && !FightTestOptions::Parse(cl, fight, exitCode)) return exitCode;
    std::unique_ptr<GameRuntime>& game = running->game;
    game = GameRuntime::Create(cl, exitCode);
    if (!game) return exitCode;
    platform::Scene& scene = game->scene();
    platform::Engine& engine = game->engine();
    std::unique_ptr<SaveStress>& stress = running->stress;
    if (cl.Has("save-stress")) {
        stress = SaveStress::Start(engine, cl.Get("save-stress", ""), stressSteps);
        if (!stress) return 1;
    }

    const std::string preview = cl.Get("preview", "");
    // The order of the branches is the precedence: a fight test wins over a layout check, which
    // wins over a preview. The first scene is loaded only when none of them was asked for.
    if (cl.Has("fight-test")) {
        if (int code = FightTest::Build(scene, &game->renderer(), fight)) return code;
    } else if (cl.Has("layout-check")) {
        // The screen tour starts the game once the window's size is known.
    } else if (preview.empty()) {
        scene.LoadScene(kFirstScene);
    } else if (int code = BuildPreview(scene, preview)) {
        return code;
    }
    std::unique_ptr<bot::Autoplay>& player = running->player;
    // A preview or a fight test runs without the bot, even though its options were parsed and
    // checked above.
    if (autoplay && preview.empty() && !cl.Has("fight-test")) {
        // Looping needs a window and no soak time: --autoplay in a window loops, while --soak 30
        // gives soakMinutes 30 and turns it off.
        autoplayOptions.loop = !game->headless() && autoplayOptions.soakMinutes <= 0;
        player = std::make_unique<bot::Autoplay>(engine, autoplayOptions);
    }
    session.Begin();
    if (started) started(*game);

    if (game->headless()) {
        // Can live on the stack, unlike the window: the result is read right after Run returns,
        // within this block.
        platform::HeadlessBackend backend;
        engine.Run(session.Wrap(backend), frames);
        // A finished bot's exit code wins over that of the save stress. A bot cut short by the
        // frame limit falls through to the next line.
        if (player && player->finished()) return session.Finish(player->exitCode());
        return session.Finish(stress ? stress->exitCode() : 0);
    }
    platform::Window::Options options;
    // Assigns only the WindowSettings base of the options from the stored settings; the fields
    // that Options adds keep their defaults.
    static_cast<platform::WindowSettings&>(options) = DesktopSettings::StoredWindow();
    // The flag can only turn fullscreen on; without it the stored setting stands.
    if (cl.Has("fullscreen")) options.fullscreen = true;
    std::string error;
    std::unique_ptr<platform::Window>& window = running->window;
    window = platform::Window::Open(options, &error);
    if (!window) {
        platform::Log::Error(error);
        return 1;
    }
    if (cl.Has("layout-check")) {
        // Drawn nowhere while it runs: only the last screen is shown.
        ScreenTour tour(*game);
        if (!tour.Boot()) {
            platform::Log::Error("--layout-check: the home screen did not come up");
            return 1;
        }
        // Converts the window's size to whole pixels for the check: a width of 1366 at scale 1.25
        // is 1707.5 and rounds to 1708. A problem sets exitCode but does not return, so the window
        // still runs and the code is reported at the end.
        const float scale = window->pixelScale();
        if (tour.CheckAll(static_cast<int>(std::lround(window->width() * scale)),
                          static_cast<int>(std::lround(window->height() * scale))) > 0)
            exitCode = 1;
    }
    window->Connect(game->renderer());
    platform::InterfaceLink::ConnectWindow();
    const std::string screenshot = cl.Get("screenshot", "");
    if (!screenshot.empty()) {
        // A capture needs at least one frame. The same number is the run's limit, so --frames 120
        // takes the picture after 120 frames and stops there.
        if (frames == 0) frames = 1;
        game->renderer().CaptureAfterFrames(static_cast<int>(frames), screenshot);
    }
    const std::string fightPicture = cl.Has("fight-picture") ? cl.Get("fight-picture", "") : "";
    // The callback holds its own reference to Running and copies of the other values, because this
    // function's locals may be gone when it is called.
    return platform::RunFrameLoop(engine, session.Wrap(*window), frames, [running, exitCode, screenshot, fightPicture] {
        int code = exitCode;
        Running& r = *running;
        // Only a nonzero bot code replaces the earlier one, so a bot that ends well does not hide
        // a failed layout check.
        if (r.player && r.player->finished() && r.player->exitCode() != 0) code = r.player->exitCode();
        // A picture that was asked for but not written turns the result into 1, whatever the code
        // was before; the fight picture is judged by whether its file exists.
        if (!screenshot.empty() && r.game->renderer().screenshotsWritten() == 0) code = 1;
        if (!fightPicture.empty() && !std::filesystem::exists(fightPicture)) code = 1;
        return r.session.Finish(code);
    });
}

} // namespace game
