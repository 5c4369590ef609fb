/*
 * Checks Data::LoadTuning against the tuning file that ships with the game and against small JSON
 * files written into a temporary folder. The good path loads values and keeps defaults for
 * constants the file omits. The bad path damages one valid document in a different way per case,
 * then expects false, a one-line message that starts with the file's path, and a Data object left
 * as it was. Expected texts match the loader's wording, so rewording a message there means
 * changing the table here.
 */
#include "TempFolder.h"

#include "core/Data.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The macro must expand to a string literal, because the path is built by joining adjacent
// literals.
const std::string kShipped = CUBESLAYER_ASSET_DIR "/tuning/data.json";

// A valid three-level document: each array has levelCount entries and each cooldownMin is at most
// the cooldownMax beside it. Keep it valid, or the edited cases below may fail for a reason other
// than the one they name.
nlohmann::json GoodTuning() {
    nlohmann::json j;
    j["levelCount"] = 3;
    j["cooldownMin"] = {2.0, 1.5, 1.0};
    j["cooldownMax"] = {4.0, 3.0, 2.0};
    j["bossDamage"] = {5, 10, 15};
    j["miniBossDamage"] = {3, 6, 9};
    return j;
}

} // namespace

TEST(Tuning, ShippedFileHasEveryLevelWithRisingDifficulty) {
    Data data;
    std::string error;
    ASSERT_TRUE(Data::LoadTuning(kShipped, data, error)) << error;
    const size_t levels = data.cooldownMin.size();
    EXPECT_EQ(levels, 30u);
    EXPECT_EQ(data.cooldownMax.size(), levels);
    EXPECT_EQ(data.bossDamage.size(), levels);
    EXPECT_EQ(data.miniBossDamage.size(), levels);
    for (size_t i = 0; i < levels; ++i) {
        EXPECT_LE(data.cooldownMin[i], data.cooldownMax[i]) << i;
        // Level 0 has no predecessor, and i - 1 would wrap round to a huge unsigned index.
        if (i == 0) continue;
        EXPECT_LE(data.cooldownMin[i], data.cooldownMin[i - 1]) << "shorter cooldowns later, level " << i;
        EXPECT_LE(data.cooldownMax[i], data.cooldownMax[i - 1]) << i;
        EXPECT_GE(data.bossDamage[i], data.bossDamage[i - 1]) << "harder hits later, level " << i;
    }
    // The checks above make bossDamage non-decreasing, so the last entry is the largest and stands
    // for the rest.
    EXPECT_LT(data.bossDamage.back(), 100) << "no level kills the player in one hit";
}

TEST(Tuning, OptionalConstantsOverrideTheDefaults) {
    TempFolder dir;
    auto j = GoodTuning();
    j["timeCutout"] = 3;
    j["fragmentForceMax"] = 3000.5;
    dir.Plant("t.json", j.dump());
    Data data;
    std::string error;
    ASSERT_TRUE(Data::LoadTuning(dir.File("t.json"), data, error)) << error;
    EXPECT_EQ(data.timeCutout, 3);
    // 3000.5 has an exact float form, so plain equality works after the trip through JSON text.
    EXPECT_EQ(data.fragmentForceMax, 3000.5f);
    EXPECT_EQ(data.bossRotate, 120) << "absent: the default stays";
    EXPECT_EQ(data.bossDamage, (std::vector<int>{5, 10, 15}));
    EXPECT_EQ(data.cooldownMin, (std::vector<float>{2.0f, 1.5f, 1.0f}));
}

TEST(Tuning, BadFileStopsWithOneLineNamingFileKeyAndProblem) {
    using Edit = std::function<void(nlohmann::json&)>;
    struct Case {
        const char* what;
        std::function<std::string()> text;
        // Compared as a prefix, so a case may stop at "parse error" and leave the JSON library's
        // own detail open.
        std::string expected; // after the file name
    };
    auto edited = [](Edit edit) {
        // Captures by value: the parameter is gone once edited returns, while the closure runs
        // later, in the loop.
        return [edit] {
            auto j = GoodTuning();
            edit(j);
            return j.dump();
        };
    };
    auto raw = [](std::string text) { return [text] { return text; }; };
    // Some numbers depend on others. The bad byte sits at column 5017 because 16 characters of
    // opening text and 5000 x's precede it. Crossed cooldowns set 3.5 against a maximum of 3.0.
    // The crossed force relies on the default fragmentForceMax being below 3000.
    const std::vector<Case> cases = {
        {"empty file", raw(""), ": not valid JSON: parse error at line 1, column 1"},
        {"truncated", raw(R"({"levelCount": 3, "cooldownMin": [2.0, 1.5)"), ": not valid JSON: parse error"},
        {"damaged inside a long text", raw(R"({"levelCount": ")" + std::string(5000, 'x') + "\xff\"}"),
         ": not valid JSON: parse error at line 1, column 5017"},
        {"not an object", raw("[1, 2, 3]"), ": the file must hold one JSON object"},
        {"missing key", edited([](auto& j) { j.erase("cooldownMax"); }), ": \"cooldownMax\": missing"},
        {"array too short", edited([](auto& j) {
             j["bossDamage"] = {5, 10};
         }),
         ": \"bossDamage\": must have 3 entries (one per level), has 2"},
        {"array too long", edited([](auto& j) {
             j["miniBossDamage"] = {1, 2, 3, 4};
         }),
         ": \"miniBossDamage\": must have 3 entries (one per level), has 4"},
        {"not an array", edited([](auto& j) { j["cooldownMin"] = 2.0; }),
         ": \"cooldownMin\": must be an array of 3 numbers"},
        {"text in a number array", edited([](auto& j) { j["cooldownMax"][1] = "3"; }),
         ": \"cooldownMax[1]\": must be a number, is \"3\""},
        {"fraction in a whole-number array", edited([](auto& j) { j["bossDamage"][2] = 2.5; }),
         ": \"bossDamage[2]\": must be a whole number, is 2.5"},
        {"negative damage", edited([](auto& j) { j["bossDamage"][0] = -3; }),
         ": \"bossDamage[0]\": -3 is outside 0..100000"},
        {"zero cooldown", edited([](auto& j) { j["cooldownMin"][2] = 0; }),
         ": \"cooldownMin[2]\": 0 is outside 0.05..120"},
        {"cooldown bounds crossed", edited([](auto& j) { j["cooldownMin"][1] = 3.5; }),
         ": \"cooldownMin[1]\": must not be above cooldownMax[1]"},
        {"no levels", edited([](auto& j) { j["levelCount"] = 0; }), ": \"levelCount\": 0 is outside 1..1000"},
        {"misspelt key", edited([](auto& j) {
             // The correctly spelt cooldownMin stays in place, so the complaint is about the
             // unknown key and not a missing one.
             j["cooldwnMin"] = {1, 1, 1};
         }),
         ": \"cooldwnMin\": unknown key"},
        {"constant out of range", edited([](auto& j) { j["bossRotate"] = -1; }),
         ": \"bossRotate\": -1 is outside 0..3600"},
        {"force bounds crossed", edited([](auto& j) { j["fragmentForceMin"] = 3000; }),
         ": \"fragmentForceMin\": must not be above fragmentForceMax"},
        {"huge whole number", edited([](auto& j) { j["bossDamage"][1] = 18446744073709551615ull; }),
         ": \"bossDamage[1]\": 18446744073709551615 is outside 0..100000"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = c.text();
        dir.Plant("data.json", text);
        Data data;
        // Differs from GoodTuning's 5, 10, 15, so a partly applied load would show.
        data.bossDamage = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(Data::LoadTuning(dir.File("data.json"), data, error));
        EXPECT_EQ(error.substr(0, dir.File("data.json").size() + c.expected.size()),
                  dir.File("data.json") + c.expected);
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        // The limit matters for the 5000-character case, where quoting the text read so far would
        // flood the message.
        EXPECT_LT(error.size(), dir.File("data.json").size() + 200) << "a short line: " << error.substr(0, 300);
        EXPECT_EQ(data.bossDamage, (std::vector<int>{1, 2, 3})) << "nothing half-applied";
        EXPECT_TRUE(data.cooldownMin.empty());
        EXPECT_EQ(data.fragmentForceMin, 1000);
        EXPECT_EQ(dir.Read("data.json"), text) << "the file is left as it is";
    }
    Data data;
    std::string error;
    EXPECT_FALSE(Data::LoadTuning(dir.File("absent.json"), data, error));
    EXPECT_EQ(error, dir.File("absent.json") + ": cannot open: No such file or directory");
}
