// A person's hand on the mouse: the program on a window of a private Xvfb display, driven only
// by xdotool (relative mouse motion and clicks, as a mouse sends them; nothing of the game's
// state is read or set). It clicks through home and the start panel into level 1, looks up
// with the locked mouse and fires. The whole win by hand runs with CUBESLAYER_LONG_TESTS=1.
#include "../bot/Program.h"
#include "support/XvfbDisplay.h"

#include "platform/core/Image.h"
#include "platform/core/Math.h"
#include "platform/render/Screenshot.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

/// One xdotool command on the test's display; true when it succeeded.
bool Xdo(const std::string& args) { return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0; }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string Analytics(const Program& run) {
    std::ifstream in(run.data() / "analytics.jsonl");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// Where a person clicks on the 1280 x 720 window (the buttons as the screen shows them):
/// the daily reward's Claim, which opens over home on a first start, home's PLAY and the start
/// panel's PLAY. Clicks where nothing is do nothing, so the round repeats until the fight is on.
bool ClickIntoTheFirstFight(const Program& run, double timeoutSeconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < until) {
        for (const char* at : {"487 553", "1053 613", "840 593"}) {
            if (Analytics(run).find("\"play_level_001\"") != std::string::npos) return true;
            Xdo(std::string("mousemove ") + at + " click 1");
            Sleep(1.0);
        }
    }
    return false;
}

/// The state line the program writes when it quits (--print-hash).
nlohmann::json EndState(const Program& run) {
    std::ifstream in(run.folder() / "out.txt");
    nlohmann::json last;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("{\"hash\"", 0) == 0) last = nlohmann::json::parse(line, nullptr, false);
    return last;
}

struct HandRun {
    testing_support::XvfbDisplay display;
    std::unique_ptr<Program> run;
    std::string recording;

    bool Start(const char* name) {
        if (!display.ok() || std::system("command -v xdotool >/dev/null 2>&1") != 0) return false;
        setenv("DISPLAY", display.name().c_str(), 1);
        // One file per test process: runs from other checkouts share the temporary folder.
        recording = (std::filesystem::temp_directory_path() /
                     (std::string("cs-hand-") + name + "-" + std::to_string(::getpid()) + ".rec"))
                        .string();
        run = std::make_unique<Program>(name, std::vector<std::string>{"--ads", "off", "--seed", "7", "--record",
                                                                        recording, "--print-hash"});
        for (int i = 0; i < 200 && !Xdo("search --name \"Cube Slayer\""); ++i) Sleep(0.1);
        return true;
    }
    ~HandRun() {
        if (run) {
            run->Stop();
            run->Wait();
        }
        std::filesystem::remove(recording);
    }
};

/// Holds the left button `seconds`, moving the mouse by `dx`, `dy` counts every tenth.
void HoldAndSweep(double seconds, int dx, int dy) {
    Xdo("mousedown 1");
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
        if (dx || dy) Xdo("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
        Sleep(0.1);
    }
    Xdo("mouseup 1");
}

TEST(HandPlayWindow, ARelativeMouseAimsAtTheFirstBossAndItsClicksHitIt) {
    HandRun hand;
    if (!hand.Start("aim")) GTEST_SKIP() << "Xvfb or xdotool is not available";
    ASSERT_TRUE(ClickIntoTheFirstFight(*hand.run, 120)) << hand.run->Errors();
    Sleep(2.0); // the player lands at the start corner, facing the boss
    // Up a little towards the head, then hold fire while drifting across it.
    Xdo("mousemove_relative -- 0 -40");
    Sleep(0.3);
    HoldAndSweep(2.0, 2, 0);
    HoldAndSweep(2.0, -2, -1);
    hand.run->Stop();
    hand.run->Wait();
    const nlohmann::json state = EndState(*hand.run);
    ASSERT_TRUE(state.is_object()) << hand.run->Errors();
    EXPECT_TRUE(state["inFight"].get<bool>());
    EXPECT_LT(state["bossHealth"].get<float>(), 1.0f) << "the clicks hit the boss: " << state.dump();
    // What reached the game: the pointer locked, relative motion and the button, as a mouse sends them.
    const std::string events = Text(hand.recording);
    EXPECT_NE(events.find("\"lock\""), std::string::npos);
    EXPECT_NE(events.find("\"motion\""), std::string::npos);
    EXPECT_NE(events.find("\"mouse\""), std::string::npos);
}

/// What a person looks at: the game's own screenshot key (F12) writes the window's picture
/// into the data folder; false when none came.
bool LookAtTheScreen(const Program& run, platform::Image& out) {
    namespace fs = std::filesystem;
    auto shots = [&] {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(run.data()))
            if (e.path().filename().string().rfind("screenshot_", 0) == 0) found.push_back(e.path());
        return found;
    };
    for (const fs::path& old : shots()) fs::remove(old);
    Xdo("key F12");
    for (int i = 0; i < 40; ++i) {
        Sleep(0.1);
        for (const fs::path& shot : shots())
            if (platform::ReadPng(shot.string(), out)) {
                fs::remove(shot);
                return true;
            }
    }
    return false;
}

/// Where on the picture the flower's head is (the part to shoot): the middle of its pink
/// petals, away from the fight screen's bars and buttons; false when too little of it shows.
bool FindTheHead(const platform::Image& shot, platform::vec2& at) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = shot.height * 23 / 100; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (x > shot.width * 84 / 100 && y > shot.height * 70 / 100) continue; // heal and shield
            const size_t i = static_cast<size_t>((y * shot.width + x) * 4);
            const int r = shot.rgba[i], g = shot.rgba[i + 1], b = shot.rgba[i + 2];
            if (r > 200 && g < 130 && b > 150) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    if (n < 40) return false;
    at = platform::vec2(static_cast<float>(sx / n), static_cast<float>(sy / n));
    return true;
}

TEST(HandPlayWindow, ARelativeMouseWinsLevelOne) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    HandRun hand;
    if (!hand.Start("win")) GTEST_SKIP() << "Xvfb or xdotool is not available";
    ASSERT_TRUE(ClickIntoTheFirstFight(*hand.run, 120)) << hand.run->Errors();
    Sleep(2.0);
    // A person's loop: look, turn towards the flower's face, fire a moment, let go (so the
    // grenade launcher, once in hand, fires too), look again.
    constexpr float kCountsPerPixel = 0.6f; // a little under one count per pixel: no overshoot
    // From the view's lower limit (80 degrees down) to the horizon at the first run's mouse
    // speed (0.07 degrees per count times the sensitivity 1.5), as a player learns it.
    constexpr int kCountsToHorizon = 762;
    const auto until = Clock::now() + std::chrono::minutes(10);
    int looks = 0, seen = 0, misses = 0;
    while (Clock::now() < until && Analytics(*hand.run).find("time_play_level_") == std::string::npos &&
           hand.run->Running()) {
        platform::Image shot;
        if (!LookAtTheScreen(*hand.run, shot)) continue;
        if (looks++ == 0) platform::WritePng(std::string(CUBESLAYER_TEST_BIN_DIR) + "/hand_first_look.png", shot);
        platform::vec2 head;
        if (!FindTheHead(shot, head)) {
            // Lost it: look down at the feet (the view stops at its limit), back up to the
            // horizon, or every other time some 20 degrees over it, where a tall boss's head
            // stands once the player has landed, and a little to the right.
            Xdo("mousemove_relative -- 0 3000");
            Sleep(0.2);
            const int up = kCountsToHorizon + (misses++ % 2 == 1 ? kCountsToHorizon / 4 : 0);
            Xdo("mousemove_relative -- 150 -" + std::to_string(up));
            Sleep(0.3);
            continue;
        }
        ++seen;
        const int dx = static_cast<int>((head.x - shot.width * 0.5f) * kCountsPerPixel);
        const int dy = static_cast<int>((head.y - shot.height * 0.5f) * kCountsPerPixel);
        Xdo("mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
        HoldAndSweep(1.0, 0, 0);
    }
    EXPECT_NE(Analytics(*hand.run).find("time_play_level_"), std::string::npos)
        << "the victory board opened; " << seen << " of " << looks << " looks found the head";
}

} // namespace
