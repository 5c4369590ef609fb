// The game killed with SIGKILL at random moments of a save-heavy run (--save-stress): after
// every kill the record files parse, the settings store opens, the next start reports no
// damage, and every value the journal calls saved is still there (or already the value of a
// step that was on its way). 20 kills by default, 200 with CUBESLAYER_LONG_TESTS=1.
#include "GameProcess.h"
#include "storage/TempFolder.h"

#include <gtest/gtest.h>

#include <random>

using nlohmann::json;

namespace {

/// What the journal allows on the disk: the last saved values, or for any key a value of a
/// step announced after them.
struct Allowed {
    json saved = json::object();
    std::vector<json> coming;
    bool known = false;
};

/// The journal read so far: what it allows, and how many runs started and steps were saved.
struct JournalState {
    Allowed allowed;
    int starts = 0;
    int done = 0;

    void Follow(const std::vector<json>& lines) {
        for (const json& line : lines) {
            const std::string kind = line.value("kind", "");
            starts += kind == "start";
            done += kind == "done";
            if ((kind == "start" && line.value("saved", true)) || kind == "done") {
                allowed.saved = line["values"];
                allowed.coming.clear();
                allowed.known = true;
            } else if (kind == "intent") {
                allowed.coming.push_back(line["values"]);
            }
        }
    }
};

/// `startingUp`: the kill came before this run's driver began. The moment of the last visit is
/// recorded only at pause and quit, so a start after a kill is a new day, whose first step
/// restarts the daily missions (all counts and claims 0) before the driver's first line.
std::vector<std::string> Lost(const Allowed& allowed, const json& disk, bool startingUp) {
    std::vector<std::string> lost;
    for (const auto& [key, value] : allowed.saved.items()) {
        if (!disk.contains(key)) {
            lost.push_back(key + " is missing (saved " + value.dump() + ")");
            continue;
        }
        if (disk[key] == value) continue;
        if (startingUp && key.rfind("MissionsUI/", 0) == 0 && disk[key] == 0) continue;
        bool coming = false;
        for (const json& step : allowed.coming) coming = coming || (step.contains(key) && step[key] == disk[key]);
        if (!coming) lost.push_back(key + " is " + disk[key].dump() + ", saved " + value.dump());
    }
    return lost;
}

} // namespace

TEST(SaveStressKill, KilledAtRandomMomentsLosesNothingSaved) {
    TempFolder scratch;
    const std::string data = scratch.File("data");
    const std::string journal = scratch.File("journal.jsonl");
    std::filesystem::create_directories(data);
    scratch.Plant("data/remote_config.json", "{}"); // so a start has no error line of its own
    const int kills = release::LongTests() ? 200 : 20;
    std::mt19937 rng(20261223);
    int killedWhileSaving = 0;
    release::JournalTail tail(journal);
    JournalState read;

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const size_t journalBefore = release::FileSize(journal);
        const int startsBefore = read.starts;
        // A frame limit, so a run orphaned by a stopped test ends by itself.
        release::GameProcess game({"--headless", "--frames", "30000", "--data-dir", data, "--save-stress", journal,
                                   "--seed", std::to_string(round + 1)},
                                  scratch.File("stderr.txt"));
        ASSERT_TRUE(game.started());
        // Most kills land among the saves; one in five anywhere from the first frame on,
        // start-up and first-run writes included.
        if (rng() % 5 != 0) {
            ASSERT_TRUE(release::WaitForLine(journal, journalBefore, "start", game, 60)) << game.ErrorOutput();
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 1'500'000));
            ++killedWhileSaving;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4'000'000));
        }
        const int code = game.Kill();
        ASSERT_EQ(code, -SIGKILL) << "the game stopped by itself: " << game.ErrorOutput();
        EXPECT_EQ(release::ErrorLines(game.ErrorOutput(), data), std::vector<std::string>{})
            << "this start found something wrong with the saved data";

        std::vector<std::string> problems;
        json disk = release::ReadSavedValues(release::CopyFolder(data, scratch.File("check")), problems);
        EXPECT_EQ(problems, std::vector<std::string>{});
        read.Follow(tail.ReadNew());
        const bool startingUp = read.starts == startsBefore;
        if (read.allowed.known) {
            EXPECT_EQ(Lost(read.allowed, disk, startingUp), std::vector<std::string>{});
        }
        if (::testing::Test::HasFailure()) break;
    }

    // The start after the last kill.
    release::GameProcess last({"--headless", "--data-dir", data, "--save-stress", journal, "--save-stress-steps", "1"},
                              scratch.File("stderr.txt"));
    EXPECT_EQ(last.Wait(), 0) << last.ErrorOutput();
    EXPECT_EQ(release::ErrorLines(last.ErrorOutput(), data), std::vector<std::string>{});
    read.Follow(tail.ReadNew());
    EXPECT_GE(read.done, kills) << "the runs did save";
    EXPECT_GT(killedWhileSaving, 0);
}

// The game counts each minute of play towards a daily mission; a run that saves past the
// first minute journals that count like every other step, so no save slips in unannounced.
TEST(SaveStressKill, PlayedMinutesAreJournalledSteps) {
    TempFolder scratch;
    const std::string data = scratch.File("data");
    const std::string journal = scratch.File("journal.jsonl");
    release::GameProcess game({"--headless", "--data-dir", data, "--save-stress", journal, "--save-stress-steps", "1500",
                               "--seed", "3"},
                              scratch.File("stderr.txt"));
    ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
    const std::vector<json> lines = release::ReadJournal(journal);
    EXPECT_EQ(release::CountKind(lines, "mismatch"), 0);
    int minutes = 0;
    for (const json& line : lines) minutes += line.value("op", "") == "a minute played";
    EXPECT_GT(minutes, 0);
}

// An equip saves the weapon list at once and the slot key at the end of the frame; a kill
// between the two leaves them disagreeing either way round. The next start lets the slots
// decide, so no weapon sits in two slots and none is marked equipped outside them.
TEST(SaveStressKill, EquipCutShortBetweenListAndSlotIsMendedAtTheNextStart) {
    struct Case {
        const char* name;
        int slot0;          // weapon_0 as stored
        bool fiveEquipped;  // the list's flag for weapon 5
        bool zeroEquipped;  // the list's flag for weapon 0
    };
    const Case cases[] = {
        {"the list saved, the slot not", 0, true, false},
        {"the slot saved, the list not", 5, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder scratch;
        const std::string data = scratch.File("data");
        std::vector<std::string> args{"--headless", "--data-dir", data, "--save-stress-steps", "1", "--save-stress"};
        {
            auto first = args;
            first.push_back(scratch.File("first.jsonl"));
            release::GameProcess game(first, scratch.File("stderr.txt"));
            ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
        }
        {
            platform::SettingsStore store;
            ASSERT_TRUE(store.Open(data + "/settings.db"));
            store.SetInt("weapon_0", c.slot0);
        }
        json list = json::parse(scratch.Read("data/ShopWeapons.json"));
        list["Items"][5] = {{"bought", true}, {"equiped", c.fiveEquipped}};
        list["Items"][0] = {{"bought", true}, {"equiped", c.zeroEquipped}};
        scratch.Plant("data/ShopWeapons.json", list.dump());

        auto second = args;
        second.push_back(scratch.File("second.jsonl"));
        release::GameProcess game(second, scratch.File("stderr.txt"));
        ASSERT_EQ(game.Wait(), 0) << game.ErrorOutput();
        std::vector<json> lines = release::ReadJournal(scratch.File("second.jsonl"));
        ASSERT_FALSE(lines.empty());
        const json& start = lines.front()["values"];
        EXPECT_EQ(start["weapon_0"], c.slot0);
        EXPECT_EQ(start["ShopWeapons/5/equiped"], c.slot0 == 5 ? 1 : 0);
        EXPECT_EQ(start["ShopWeapons/0/equiped"], c.slot0 == 0 ? 1 : 0);
        EXPECT_EQ(start["ShopWeapons/5/bought"], 1) << "a bought weapon stays bought";
        int equipped = 0;
        for (int id = 0; id < 27; ++id) equipped += start.value("ShopWeapons/" + std::to_string(id) + "/equiped", 0);
        EXPECT_EQ(equipped, 3) << "exactly the three slotted weapons";
        std::vector<std::string> problems;
        json disk = release::ReadSavedValues(data, problems);
        EXPECT_EQ(disk["ShopWeapons/5/equiped"], start["ShopWeapons/5/equiped"]) << "and the mended list is saved";
    }
}

// Each step that changes both the settings store and a record file (a claim: gold and the
// claimed flag; a purchase: gold and the bought flag; an equip: the slot and the list) killed
// between its two halves (CUBESLAYER_KILL_AT): the next start shows the step whole.
TEST(SaveStressKill, AStepKilledBetweenItsHalvesLandsWhole) {
    struct Case {
        const char* point;
        const char* op; // how the journal names the step
    };
    const Case cases[] = {{"claim", "claim mission"}, {"buy", "buy "}, {"equip", "equip "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        TempFolder scratch;
        const std::string data = scratch.File("data");
        std::filesystem::create_directories(data);
        scratch.Plant("data/remote_config.json", "{}");
        auto run = [&](const std::string& journal, std::vector<std::string> more) {
            std::vector<std::string> args{"--headless", "--frames", "30000", "--data-dir", data, "--save-stress",
                                          journal};
            args.insert(args.end(), more.begin(), more.end());
            return std::make_unique<release::GameProcess>(args, scratch.File("stderr.txt"));
        };
        // A clean quit first, so the later starts fall on the same day and keep the missions.
        ASSERT_EQ(run(scratch.File("first.jsonl"), {"--save-stress-steps", "1"})->Wait(), 0);
        {
            platform::SettingsStore store;
            ASSERT_TRUE(store.Open(data + "/settings.db"));
            store.SetInt("gold", 100000); // purchases come soon
        }
        ::setenv("CUBESLAYER_KILL_AT", c.point, 1);
        auto killed = run(scratch.File("killed.jsonl"), {"--seed", "7"});
        ::unsetenv("CUBESLAYER_KILL_AT");
        ASSERT_EQ(killed->Wait(), -SIGKILL) << "the step came and was cut: " << killed->ErrorOutput();

        const std::vector<json> lines = release::ReadJournal(scratch.File("killed.jsonl"));
        json before, step;
        for (const json& line : lines) {
            const std::string kind = line.value("kind", "");
            if (kind == "start" || kind == "done") before = line["values"];
            if (kind == "intent") step = line;
        }
        ASSERT_EQ(step.value("op", "").rfind(c.op, 0), 0u) << step.dump();
        std::vector<std::string> changed;
        for (const auto& [key, value] : step["values"].items())
            if (before.value(key, json()) != value) changed.push_back(key);
        ASSERT_GE(changed.size(), 2u) << "a step of two halves";

        std::vector<std::string> problems;
        const json disk = release::ReadSavedValues(release::CopyFolder(data, scratch.File("check")), problems);
        int landed = 0;
        for (const std::string& key : changed) landed += disk.value(key, json()) == step["values"][key];
        EXPECT_GT(landed, 0) << "the kill came after the first half was saved";
        EXPECT_LT(landed, static_cast<int>(changed.size())) << "and before the second";

        auto next = run(scratch.File("next.jsonl"), {"--save-stress-steps", "1"});
        ASSERT_EQ(next->Wait(), 0) << next->ErrorOutput();
        EXPECT_EQ(release::ErrorLines(next->ErrorOutput(), data), std::vector<std::string>{});
        const std::vector<json> after = release::ReadJournal(scratch.File("next.jsonl"));
        ASSERT_FALSE(after.empty());
        const json& shown = after.front()["values"];
        for (const std::string& key : changed) EXPECT_EQ(shown.value(key, json()), step["values"][key]) << key;
        // The mended state is saved, and the next step builds on it.
        const json mended = release::ReadSavedValues(data, problems);
        EXPECT_EQ(problems, std::vector<std::string>{});
        json done;
        for (const json& line : after)
            if (line.value("kind", "") == "done") done = line["values"];
        ASSERT_FALSE(done.empty());
        for (const auto& [key, value] : done.items()) EXPECT_EQ(mended.value(key, json()), value) << key;
    }
}
