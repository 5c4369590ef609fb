// Makes the committed recording of a level-1 fight: the real program, headless, from a fresh
// data folder, recording while a short script presses the real buttons (home, level start,
// fire). Usage: record_level_one OUT.rec [FRAMES]
// Regenerate the committed one: cmake --build --preset debug --target replay_recording
#include "game/Game.h"
#include "game/GameRuntime.h"
#include "game/StateHash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using platform::Input;

/// One line of the script: press and release a button, hold a pointer on a control for some
/// frames, or let frames pass. A press waits for its target to be on screen, then for
/// `settle` more frames so that opening panels have finished.
struct Step {
    enum Kind { Click, Hold, Wait } kind;
    const char* target;
    int frames;
};

constexpr int kSettle = 40;
constexpr int kGiveUpAfter = 1500; // frames without the target: the script no longer fits the game

const Step kScript[] = {
    {Step::Click, "Play", 0},        // the home screen's play button: level 1's start panel
    {Step::Click, "Start", 0},       // the start panel: the fight begins
    {Step::Wait, nullptr, 60},
    {Step::Hold, "Fire", 240},       // the player starts facing the boss: fire at it
    {Step::Wait, nullptr, 30},
    {Step::Hold, "Fire", 240},
    {Step::Wait, nullptr, 30},
};

class Script {
  public:
    explicit Script(platform::Scene& scene) : scene_(scene) {}

    /// One frame of the script; false once it failed.
    bool Frame() {
        if (failed_ || done()) return !failed_;
        const Step& step = kScript[index_];
        ++framesInStep_;
        if (step.kind == Step::Wait) {
            if (framesInStep_ >= step.frames) Next();
            return true;
        }
        platform::GameObject* target = scene_.Find(step.target);
        const auto* rect = target ? target->GetComponent<platform::RectTransform>() : nullptr;
        if (!holding_) {
            if (!rect) {
                waited_ = 0;
                if (framesInStep_ > kGiveUpAfter) return Fail(step.target);
                return true;
            }
            if (++waited_ < kSettle) return true;
            at_ = rect->screenRect().center();
            Input::InjectMouseButton(0, true, at_);
            holding_ = true;
            heldFrames_ = 0;
            return true;
        }
        if (++heldFrames_ >= std::max(1, step.frames)) {
            Input::InjectMouseButton(0, false, at_);
            holding_ = false;
            Next();
        }
        return true;
    }
    bool done() const { return index_ >= std::size(kScript); }
    bool failed() const { return failed_; }

  private:
    void Next() {
        ++index_;
        framesInStep_ = waited_ = 0;
    }
    bool Fail(const char* target) {
        std::fprintf(stderr, "record_level_one: \"%s\" never showed up (frame %lld); the script needs the game's new names\n",
                     target, static_cast<long long>(platform::Time::frameCount));
        failed_ = true;
        return false;
    }

    platform::Scene& scene_;
    size_t index_ = 0;
    int framesInStep_ = 0, waited_ = 0, heldFrames_ = 0;
    bool holding_ = false, failed_ = false;
    platform::vec2 at_{0.0f};
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: record_level_one OUT.rec [FRAMES]\n");
        return 2;
    }
    const std::string frames = argc == 3 ? argv[2] : "1800";
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-record-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::string data = pattern + "/data";
    std::vector<std::string> args = {"record_level_one", "--headless",  "--seed",       "11",
                                     "--wall-clock",     "2026-06-01T10:00:00",         "--data-dir",
                                     data,               "--record",    argv[1],        "--frames",
                                     frames,             "--ads",       "on",           "--print-hash"};
    std::vector<char*> argvGame;
    for (std::string& a : args) argvGame.push_back(a.data());
    std::unique_ptr<Script> script;
    game::GameState lastState;
    const int code = game::Main(static_cast<int>(argvGame.size()), argvGame.data(), [&](game::GameRuntime& g) {
        script = std::make_unique<Script>(g.scene());
        g.engine().onBeforeFrame += [&] {
            if (!script->Frame()) g.engine().Quit();
        };
        g.engine().onQuit += [&] { lastState = game::CaptureGameState(); };
    });
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    if (code != 0) return code;
    if (!script || script->failed()) return 1;
    if (!(lastState.bossHealth < 1)) {
        std::fprintf(stderr, "record_level_one: the boss was never hit; the script needs new aim\n");
        return 1;
    }
    if (!script->done()) {
        std::fprintf(stderr, "record_level_one: the run ended before the script did; give it more frames\n");
        return 1;
    }
    return 0;
}
