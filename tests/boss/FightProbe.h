// The whole game started headless in a fresh data folder, with the fight test scene on one
// level: the real arena, player rig, weapon control and first-run weapons, the level's boss
// set up as the level list sets it up, and the test gunner holding fire. Frames are fixed,
// so game time and every draw repeat exactly.
#pragma once
#include "core/Data.h"
#include "game/FightTest.h"
#include "game/GameRuntime.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class FightProbe {
  public:
    static constexpr double kFrame = 1.0 / 30.0;

    FightProbe() {
        std::string pattern = (std::filesystem::temp_directory_path() / "cs_fight_XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
    }
    ~FightProbe() {
        game_.reset();
        std::filesystem::remove_all(folder_);
    }
    FightProbe(const FightProbe&) = delete;
    FightProbe& operator=(const FightProbe&) = delete;

    /// Starts the game with the fight test; returns FightTest::Build's code (0, or 2).
    int Start(game::FightTestOptions options) {
        platform::CommandLine flags({"cubeslayer", "--headless", "--seed", "11", "--data-dir", folder_});
        int exitCode = 0;
        game_ = game::GameRuntime::Create(flags, exitCode);
        if (!game_) return exitCode == 0 ? 1 : exitCode;
        return game::FightTest::Build(game_->scene(), nullptr, std::move(options));
    }

    void RunFrame() {
        game_->engine().RunFrame(kFrame);
        if (!test_)
            if (platform::GameObject* holder = game_->scene().Find("Fight Test"))
                test_ = holder->GetComponent<game::FightTest>();
        if (WeaponControl* weapons = WeaponControl::ins; weapons && weapons->attacking &&
                                                         std::find(fired.begin(), fired.end(), weapons->idUsed) == fired.end())
            fired.push_back(weapons->idUsed);
    }
    /// Frames until `done` holds or the game clock reaches `until` seconds.
    template <typename Done> void RunUntil(double until, Done&& done) {
        while (platform::Time::time < until && !done()) RunFrame();
    }

    game::FightTest* test() const { return test_; }
    game::GameRuntime& game() { return *game_; }
    /// Weapon ids that fired, in the order they first did.
    std::vector<int> fired;

  private:
    std::string folder_;
    std::unique_ptr<game::GameRuntime> game_;
    game::FightTest* test_ = nullptr;
};
