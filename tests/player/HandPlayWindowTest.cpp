// A person's hand on the mouse: the program on a window of a private Xvfb display, driven only
// by xdotool (relative mouse motion and clicks, as a mouse sends them; nothing of the game's
// state is read or set). It clicks through home and the start panel into level 1, looks up
// with the locked mouse and fires. The whole win by hand runs with CUBESLAYER_LONG_TESTS=1.
#include "../bot/Program.h"
#include "support/XvfbDisplay.h"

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

TEST(HandPlayWindow, ARelativeMouseWinsLevelOne) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    HandRun hand;
    if (!hand.Start("win")) GTEST_SKIP() << "Xvfb or xdotool is not available";
    ASSERT_TRUE(ClickIntoTheFirstFight(*hand.run, 120)) << hand.run->Errors();
    Sleep(2.0);
    // A person's sweep over the flower: its stem and then its head, left and right, letting go
    // now and then (so the grenade launcher, once in hand, fires too).
    Xdo("mousemove_relative -- 0 -30");
    const auto until = Clock::now() + std::chrono::minutes(8);
    int step = 0;
    while (Clock::now() < until && Analytics(*hand.run).find("time_play_level_") == std::string::npos) {
        const int dx = (step / 4) % 2 == 0 ? 3 : -3;
        const int dy = step % 8 < 4 ? -2 : 2;
        HoldAndSweep(1.2, dx, dy);
        Sleep(0.15);
        ++step;
    }
    EXPECT_NE(Analytics(*hand.run).find("time_play_level_"), std::string::npos) << "the victory board opened";
}

} // namespace
