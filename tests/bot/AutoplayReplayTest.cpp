// The bot inside the running game (not the program): a won level played again from the end
// panel's "End Replay" is a new fight, which the bot fights and wins like the first; and with
// instant-hit weapons alone, against a boss of which only the part lying on the ground is
// left: a wide shot from afar grazes the ground and stops short of it, so the bot must pick
// what it can reach and walk in close for the rest; and on a save with every level open.
#include "../storage/TempFolder.h"
#include "boss/BossBall.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/MiniBossControl.h"
#include "bot/Autoplay.h"
#include "core/Data.h"
#include "game/GameRuntime.h"
#include "levels/SelectLevel.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/SettingsStore.h"
#include "player/PlayerControl.h"
#include "voxel/SetupVoxels.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

/// The game in this process, headless on `folder`, its splash loading.
std::unique_ptr<game::GameRuntime> StartGame(const TempFolder& folder, const char* seed) {
    platform::Input::Reset();
    platform::Time::Reset();
    int code = 0;
    std::unique_ptr<game::GameRuntime> game = game::GameRuntime::Create(
        platform::CommandLine({"cubeslayer", "--headless", "--data-dir", folder.path(), "--seed", seed}), code);
    EXPECT_TRUE(game) << "exit code " << code;
    if (game) game->scene().LoadScene("Splash");
    return game;
}

/// A bot inside the game, writing its lines to a temporary file.
struct BotRun {
    BotRun(platform::Engine& engine, bot::AutoplayOptions options) : player(engine, options, out.get()) {}
    std::unique_ptr<std::FILE, Closer> out{std::tmpfile()};
    bot::Autoplay player;
};

/// The campaign from level 1 to level `last + 1`.
bot::AutoplayOptions Levels(int last, double levelTimeLimit) {
    bot::AutoplayOptions options;
    options.firstLevel = 0;
    options.lastLevel = last;
    options.levelTimeLimit = levelTimeLimit;
    return options;
}

} // namespace

TEST(Autoplay, AWonLevelReplayedFromTheEndPanelIsFoughtAndWonAgain) {
    TempFolder dir;
    std::unique_ptr<game::GameRuntime> game = StartGame(dir, "2");
    ASSERT_TRUE(game);

    // A soak over levels 1 and 2 that plays every won level again at once: level 1 over and over.
    bot::AutoplayOptions options = Levels(1, 120);
    options.soakMinutes = 30;
    options.replayWinChance = 1;
    BotRun run(game->engine(), options);
    bot::Autoplay& player = run.player;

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

namespace {

/// The level-1 boss's part on the ground, and the one its stem rises from.
constexpr const char* kGroundPart = "Roots";
constexpr const char* kStem = "StemLow";
/// Two machine guns and the rail rifle: the widest instant shots, no launcher.
constexpr int kLoadout[] = {7, 8, 11};
constexpr int kWeaponCount = 27;

void WriteOwnedWeapons(const std::string& folder) {
    nlohmann::json items = nlohmann::json::array();
    for (int id = 0; id < kWeaponCount; ++id) {
        const bool equipped = std::find(std::begin(kLoadout), std::end(kLoadout), id) != std::end(kLoadout);
        items.push_back({{"bought", equipped || id == 0 || id == 2 || id == 24}, {"equiped", equipped}});
    }
    std::ofstream(folder + "/ShopWeapons.json") << nlohmann::json{{"Items", items}}.dump();
}

} // namespace

TEST(Autoplay, ClearsTheBossPartLyingOnTheGroundWithInstantShotsAlone) {
    TempFolder dir;
    WriteOwnedWeapons(dir.path());
    std::unique_ptr<game::GameRuntime> game = StartGame(dir, "5");
    ASSERT_TRUE(game);

    BotRun run(game->engine(), Levels(0, 240));
    bot::Autoplay& player = run.player;

    // Once the fight is on: the stem and all it carries gone, the bar left at what clearing
    // most of the ground part takes.
    double fightSince = -1;
    bool stripped = false;
    bool armed = false;
    for (int frame = 0; frame < 20 * 400 && !player.finished(); ++frame) {
        game->engine().RunFrame(1.0 / 20);
        if (!armed && Data::ins) {
            // After the first run's values, before a level start reads the loadout.
            ASSERT_FALSE(Data::ins->ingame);
            for (int slot = 0; slot < 3; ++slot)
                platform::SettingsStore::Main().SetInt("weapon_" + std::to_string(slot), kLoadout[slot]);
            armed = true;
        }
        if (stripped || !Data::ins || !Data::ins->ingame || !SelectLevel::ins) continue;
        if (fightSince < 0) fightSince = platform::Time::time;
        if (platform::Time::time - fightSince < 3) continue;
        platform::GameObject* boss = SelectLevel::ins->GetBossNow();
        auto* health = boss ? boss->GetComponent<BossHealthbar>() : nullptr;
        ASSERT_TRUE(health);
        // Each part's voxels hang under a node of the part's name; the stem's carries the rest.
        platform::GameObject *ground = nullptr, *stem = nullptr;
        for (platform::GameObject* part : health->parts) {
            platform::GameObject* node = part ? part->parent() : nullptr;
            if (node && node->name == kGroundPart) ground = part;
            if (node && node->name == kStem) stem = node;
        }
        ASSERT_TRUE(ground && stem);
        stem->SetActive(false);
        const auto* body = ground->GetComponent<SetupVoxels>();
        ASSERT_TRUE(body);
        int groundVoxels = 0;
        for (const platform::Transform* v : body->voxels) groundVoxels += v->gameObject()->activeSelf() ? 1 : 0;
        ASSERT_GT(groundVoxels, 1000);
        // Two health units a voxel: what is left asks for four voxels in five.
        health->ChangeHealth(std::max(0, health->sumVoxels - 2 * (groundVoxels * 4 / 5)));
        stripped = true;
    }
    ASSERT_TRUE(stripped);
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(player.exitCode(), 0) << player.GameplaySummary();
    ASSERT_EQ(player.reports().size(), 1u);
    EXPECT_TRUE(player.reports()[0].won) << player.GameplaySummary();
}

// On a save with every level open the win moves the level on to a random one before the
// victory screen: the bot still sees its fight end and goes on.
TEST(Autoplay, PlaysOnASaveWithEveryLevelOpen) {
    TempFolder dir;
    std::unique_ptr<game::GameRuntime> game = StartGame(dir, "3");
    ASSERT_TRUE(game);
    platform::SettingsStore::Main().SetInt("level", 29);
    BotRun run(game->engine(), Levels(1, 200));
    bot::Autoplay& player = run.player;
    for (int frame = 0; frame < 20 * 500 && !player.finished(); ++frame) game->engine().RunFrame(1.0 / 20);
    ASSERT_TRUE(player.finished());
    EXPECT_EQ(player.exitCode(), 0) << player.GameplaySummary();
    ASSERT_EQ(player.reports().size(), 2u) << player.GameplaySummary();
    for (const bot::LevelReport& r : player.reports()) EXPECT_TRUE(r.won) << r.level;
}

// A boss projectile fired at the player's back: the bot, which knows every projectile in the
// arena, steps aside from it; the person-limited bot sees only its screen and is hit. The boss
// and its mini-bosses are kept quiet, so every hit is one of these shots.
TEST(Autoplay, APersonStepsAsideOnlyFromProjectilesOnItsScreen) {
    constexpr int kShots = 4;
    int hits[2] = {0, 0};
    for (const bool person : {false, true}) {
        SCOPED_TRACE(person ? "person" : "bot");
        TempFolder dir;
        std::unique_ptr<game::GameRuntime> game = StartGame(dir, "3");
        ASSERT_TRUE(game);
        bot::AutoplayOptions options = Levels(0, 240);
        options.person = person;
        BotRun run(game->engine(), options);

        double fightSince = -1, nextShot = 0;
        int fired = 0;
        float healthBefore = 1;
        for (int frame = 0; frame < 30 * 200 && !run.player.finished() && fired <= kShots; ++frame) {
            game->engine().RunFrame(1.0 / 30);
            if (!Data::ins || !Data::ins->ingame || Data::ins->victory || !SelectLevel::ins || !PlayerControl::ins)
                continue;
            const double now = platform::Time::time;
            if (fightSince < 0) fightSince = now, nextShot = now + 3;
            if (platform::GameObject* boss = SelectLevel::ins->GetBossNow())
                if (auto* control = boss->GetComponent<BossControl>()) control->SetEnabled(false);
            if (MiniBossControl::ins) MiniBossControl::ins->InactiveAll();
            if (now < nextShot) continue;
            // The last shot's hit, if any, has landed by now.
            if (fired > 0 && PlayerControl::ins->health < healthBefore - 1e-4f) ++hits[person];
            if (fired == kShots) break;
            healthBefore = PlayerControl::ins->health;
            const platform::Transform& eye = PlayerControl::ins->mainCamera->transform;
            platform::GameObject* ball = BossBulletsManagement::ins->GetPool(0);
            ASSERT_TRUE(ball);
            // Behind the eye and above the arena's rim, coming down at it.
            platform::vec3 back = -eye.forward();
            back.y = 0;
            back = glm::normalize(back);
            const platform::vec3 from = eye.position() + back * 10.0f + platform::vec3(0, 6, 0);
            ball->transform.SetPosition(from);
            ball->transform.SetRotation(platform::math::LookRotation(glm::normalize(eye.position() - from)));
            ball->SetActive(true);
            ball->GetComponent<BossBall>()->Shoot(12.0f);
            ++fired;
            nextShot = now + 2.5;
        }
        ASSERT_EQ(fired, kShots) << "the fight did not last for every shot";
    }
    EXPECT_LE(hits[0], 1) << "the bot steps aside from a projectile behind it";
    EXPECT_GE(hits[1], kShots - 1) << "a person does not see it coming";
}
