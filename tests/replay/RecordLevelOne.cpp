// Makes the committed recording of a level-1 fight: the real program, headless, from a fresh
// data folder, recording while a short script presses the real buttons (home, level start,
// look pad held, firing), the daily reward claimed on the way through a rewarded advert. Usage: record_level_one OUT.rec [FRAMES]
// Regenerate the committed one: cmake --build --preset debug --target replay_recording
#include "game/Game.h"
#include "game/GameRuntime.h"
#include "game/StateHash.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using platform::Input;

/// One line of the script: press and release a button, hold a pointer on a control for some
/// frames, or let frames pass. A target is an object name, or a name and a path below it
/// ("DailyReward/Panel/Claim") where the name alone is not unique. A press waits for its
/// target to be live, then for kSettle more frames so that opening panels have finished.
struct Step {
    enum Kind { Click, Hold, Wait } kind;
    const char* target;
    int frames;
};

constexpr int kSettle = 40;
constexpr int kGiveUpAfter = 1500; // frames without the target: the script no longer fits the game

const Step kScript[] = {
    // A first start opens the daily reward over home; the doubled claim plays a rewarded advert,
    // whose result comes back from the advert service's worker thread.
    {Step::Click, "DailyReward/Panel/Claim x2", 0},
    {Step::Wait, nullptr, 150}, // the advert closes, the coins fly, the panel closes
    {Step::Click, "Play", 0},                     // the home screen's play button: level 1's start panel
    {Step::Click, "Start Play", 0},               // the start panel: the fight begins
    {Step::Wait, nullptr, 30},
    // The player starts facing the boss; with automatic firing on (the first run's setting) a
    // finger held on the look pad fires at it.
    {Step::Hold, "Look", 150},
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
        platform::GameObject* target = Resolve(step.target);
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
    platform::GameObject* Resolve(std::string_view target) const {
        const size_t slash = target.find('/');
        platform::GameObject* found = scene_.Find(target.substr(0, slash));
        if (found && slash != std::string_view::npos) found = found->FindChild(target.substr(slash + 1));
        return found && found->activeInHierarchy() ? found : nullptr;
    }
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
    const std::string frames = argc == 3 ? argv[2] : "1000";
    std::string pattern = (std::filesystem::temp_directory_path() / "cs-record-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::string data = pattern + "/data";
    const std::string recording = pattern + "/run.rec"; // moved to OUT only when it is a fight
    std::vector<std::string> args = {"record_level_one", "--headless",  "--seed",       "13",
                                     "--wall-clock",     "2026-06-01T10:00:00",         "--data-dir",
                                     data,               "--record",    recording,        "--frames",
                                     frames,             "--ads",       "on",           "--ad-fill-rate", "1",           "--print-hash"};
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
    int result = code;
    if (result == 0 && (!script || script->failed())) result = 1;
    if (result == 0 && !(lastState.bossHealth < 1)) {
        std::fprintf(stderr, "record_level_one: the boss was never hit; the script needs new aim. The run ended on\n%s\n",
                     game::StateLine(lastState).c_str());
        result = 1;
    }
    std::error_code ec;
    if (result == 0) {
        std::filesystem::copy_file(recording, argv[1], std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "record_level_one: %s cannot be written (%s)\n", argv[1], ec.message().c_str());
            result = 1;
        }
    }
    std::filesystem::remove_all(pattern, ec);
    return result;
}
