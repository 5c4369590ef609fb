// The bot run as the program: `cubeslayer --headless --autoplay ...` from a fresh data folder,
// its JSON lines and exit code, as a player or CI would see them.
#include "Program.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The lines of the levels played, without the frame times (they depend on the machine).
std::vector<nlohmann::json> Levels(const std::vector<nlohmann::json>& lines) {
    std::vector<nlohmann::json> levels;
    for (nlohmann::json j : lines)
        if (j.contains("level")) {
            j.erase("frame_ms");
            levels.push_back(j);
        }
    return levels;
}

TEST(Autoplay, WinsTheFirstThreeLevelsFromAFreshFolderTheSameWayTwice) {
    const std::vector<std::string> args{"--headless", "--autoplay", "--levels", "1-3", "--seed", "5"};
    Program first("first", args);
    Program second("second", args);
    ASSERT_EQ(first.Wait(), 0) << first.Errors();
    ASSERT_EQ(second.Wait(), 0) << second.Errors();

    const std::vector<nlohmann::json> lines = first.Lines();
    const std::vector<nlohmann::json> levels = Levels(lines);
    ASSERT_EQ(levels.size(), 3u);
    for (size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& l = levels[i];
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);
        EXPECT_EQ(l["result"], "won");
        EXPECT_GE(l["stars"].get<int>(), 1);
        EXPECT_GT(l["duration"].get<double>(), 0);
        EXPECT_GT(l["shots"].get<int>(), 0);
        EXPECT_GT(l["voxels_removed"].get<int>(), 0);
        EXPECT_GT(l["gold"].get<int>(), 0); // the level's gold at least
    }
    for (const nlohmann::json& l : lines) {
        if (l.contains("frame_ms")) {
            EXPECT_GT(l["frame_ms"]["p99"].get<double>(), 0);
        }
    }
    EXPECT_EQ(Levels(second.Lines()), levels);

    // The stars were saved through the game's own record file: won levels keep their first star.
    std::ifstream stars(first.data() / "MissionLevels.json");
    ASSERT_TRUE(stars) << "no star record in the data folder";
    const auto record = nlohmann::json::parse(stars);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(record["Items"][i]["stars"][0].get<bool>()) << i;
}

// --no-shop: the campaign fought with the first-run weapons, nothing bought between levels;
// each line says what the boss did to the player.
TEST(Autoplay, WithoutTheShopTheFirstRunWeaponsFightAndEachLineTellsWhatTheBossDid) {
    Program run("noshop", {"--headless", "--autoplay", "--levels", "1-3", "--seed", "5", "--no-shop"});
    ASSERT_EQ(run.Wait(), 0) << run.Errors();
    const std::vector<nlohmann::json> levels = Levels(run.Lines());
    ASSERT_EQ(levels.size(), 3u);
    int projectiles = 0;
    for (const nlohmann::json& l : levels) {
        SCOPED_TRACE(l.dump());
        EXPECT_EQ(l["result"], "won");
        ASSERT_TRUE(l.contains("damage_taken") && l.contains("projectiles"));
        EXPECT_GE(l["damage_taken"].get<int>(), 0);
        // A full bar is 100: a won fight never took more than the bar, revives and heals aside.
        if (l["revives"] == 0 && l["heals"] == 0) EXPECT_LT(l["damage_taken"].get<int>(), 100);
        projectiles += l["projectiles"].get<int>();
    }
    EXPECT_GT(projectiles, 0) << "the bosses fought back";
    std::ifstream shop(run.data() / "ShopWeapons.json");
    ASSERT_TRUE(shop);
    const auto items = nlohmann::json::parse(shop)["Items"];
    for (size_t id = 0; id < items.size(); ++id)
        EXPECT_EQ(items[id]["bought"].get<bool>(), id == 0 || id == 2 || id == 24) << "weapon " << id;
}

TEST(Autoplay, APersonLimitedBotWinsLevelOneSlowerThanTheBot) {
    // The same seeds: the person sees late, turns slowly and wobbles, so its fights last
    // longer. One seed's fight can end early by a lucky cut of the head, so four are summed.
    const std::vector<std::string> seeds{"1", "2", "3", "4"};
    std::vector<std::unique_ptr<Program>> people, bots;
    for (const std::string& seed : seeds) {
        people.push_back(std::make_unique<Program>(
            "person" + seed, std::vector<std::string>{"--headless", "--autoplay", "--person", "--levels", "1-1", "--seed", seed}));
        bots.push_back(std::make_unique<Program>(
            "bot" + seed, std::vector<std::string>{"--headless", "--autoplay", "--levels", "1-1", "--seed", seed}));
    }
    double personSeconds = 0, botSeconds = 0;
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE("seed " + seeds[i]);
        ASSERT_EQ(people[i]->Wait(), 0) << people[i]->Errors();
        ASSERT_EQ(bots[i]->Wait(), 0) << bots[i]->Errors();
        const std::vector<nlohmann::json> p = Levels(people[i]->Lines()), b = Levels(bots[i]->Lines());
        ASSERT_EQ(p.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(p[0]["result"], "won") << p[0].dump();
        for (const char* key : {"level", "result", "weak_point", "stars", "duration", "shots", "voxels_removed", "heals", "revives"})
            EXPECT_TRUE(p[0].contains(key)) << "the bot's line: " << key;
        // A person's first fight lasts as the first level means it to.
        EXPECT_GE(p[0]["duration"].get<double>(), 30.0) << p[0].dump();
        EXPECT_LE(p[0]["duration"].get<double>(), 120.0) << p[0].dump();
        personSeconds += p[0]["duration"].get<double>();
        botSeconds += b[0]["duration"].get<double>();
    }
    EXPECT_GT(personSeconds, 1.3 * botSeconds);
}

TEST(Autoplay, SoakOfTwoMinutesRunsCleanAndReportsItsMemory) {
    Program soak("soak", {"--headless", "--soak", "2", "--seed", "3"});
    ASSERT_EQ(soak.Wait(), 0) << soak.Errors();
    const std::vector<nlohmann::json> lines = soak.Lines();
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& last = lines.back();
    ASSERT_TRUE(last.contains("soak_minutes")) << last.dump();
    EXPECT_GE(last["levels_played"].get<int>(), 1);
    EXPECT_GT(last["rss_kb"].get<long>(), 0);
    EXPECT_GT(last["heap_kb"].get<long>(), 0);
    EXPECT_EQ(Levels(lines).size(), last["levels_played"].get<size_t>());
    for (const nlohmann::json& l : lines) EXPECT_FALSE(l.contains("error")) << l.dump();
}

TEST(Autoplay, GivesUpWithOneClearLineWhenItCannotPlay) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {"backwards", {"--headless", "--autoplay", "--levels", "3-1"}, 2, "--levels takes A-B"},
        {"words", {"--headless", "--autoplay", "--levels", "one"}, 2, "--levels takes A-B"},
        {"soak", {"--headless", "--soak", "-1"}, 2, "--soak takes the minutes"},
        {"limit", {"--headless", "--autoplay", "--level-time-limit", "0"}, 2, "--level-time-limit takes"},
        // A fresh folder has only level 1 open: the bot cannot press a locked cell.
        {"locked", {"--headless", "--autoplay", "--levels", "2-3", "--seed", "1"}, 2, "level 2 is locked"},
        // Nothing is drawn headless: a picture asked of it is refused before the run.
        {"headless-screenshot", {"--headless", "--screenshot", "shot.png", "--frames", "3"}, 2,
         "--screenshot needs the window"},
        {"headless-picture", {"--headless", "--fight-test", "Wolf", "--fight-picture", "wolf.png"}, 2,
         "--fight-picture needs the window"},
        // The fight cannot end in 2 s: the run stops at the limit.
        {"slow", {"--headless", "--autoplay", "--levels", "1", "--level-time-limit", "2", "--seed", "1"}, 3,
         "level 1 did not end within 2 s of game time"},
    };
    std::vector<std::unique_ptr<Program>> runs;
    for (const Case& c : cases) runs.push_back(std::make_unique<Program>(c.name, c.args));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(runs[i]->Wait(), cases[i].code);
        const std::string errors = runs[i]->Errors();
        EXPECT_NE(errors.find(cases[i].says), std::string::npos) << errors;
    }
}

} // namespace
