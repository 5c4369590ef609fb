// The bot inside the running game (not the program): a won level played again from the end
// panel's "End Replay" is a new fight, which the bot fights and wins like the first.
#include "../storage/TempFolder.h"
#include "bot/Autoplay.h"
#include "game/GameRuntime.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

TEST(Autoplay, AWonLevelReplayedFromTheEndPanelIsFoughtAndWonAgain) {
    TempFolder dir;
    platform::Input::Reset();
    platform::Time::Reset();
    int code = 0;
    std::unique_ptr<game::GameRuntime> game = game::GameRuntime::Create(
        platform::CommandLine({"cubeslayer", "--headless", "--data-dir", dir.path(), "--seed", "2"}), code);
    ASSERT_TRUE(game) << "exit code " << code;
    game->scene().LoadScene("Splash");

    // A soak over levels 1 and 2 that plays every won level again at once: level 1 over and over.
    bot::AutoplayOptions options;
    options.firstLevel = 0;
    options.lastLevel = 1;
    options.soakMinutes = 30;
    options.replayWinChance = 1;
    options.levelTimeLimit = 60;
    std::unique_ptr<std::FILE, Closer> out(std::tmpfile());
    ASSERT_TRUE(out);
    bot::Autoplay player(game->engine(), options, out.get());

    // Until a win followed by the replay's own win; frames of 1/20 s keep it quick.
    auto replayWon = [&] {
        const auto& r = player.reports();
        for (size_t i = 1; i < r.size(); ++i)
            if (r[i - 1].won && r[i].won && r[i].level == r[i - 1].level) return true;
        return false;
    };
    for (int frame = 0; frame < 20 * 200 && !player.finished() && !replayWon(); ++frame)
        game->engine().RunFrame(1.0 / 20);

    ASSERT_FALSE(player.finished()) << "exit " << player.exitCode() << "\n" << player.GameplaySummary();
    ASSERT_TRUE(replayWon()) << player.GameplaySummary();
    const bot::LevelReport& replay = player.reports().back();
    EXPECT_EQ(replay.level, 1);
    EXPECT_GT(replay.duration, 0) << "the replay's fight was fought, not taken for the last one";
    EXPECT_GT(replay.shots, 0);
    EXPECT_GT(replay.voxelsRemoved, 0);
}
