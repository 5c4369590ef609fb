/*
 * Checks the percentile function against a table, then fills one report by hand and reads its JSON
 * both as text and parsed. The frame times must appear in the full line and stay out of the
 * gameplay part.
 */
#include "bot/LevelReport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

TEST(Percentile, NearestRankOverTheTable) {
    struct Case {
        std::vector<double> values;
        double p;
        double expected;
    } cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.99, 7},
        {{3, 1, 2}, 0.0, 1},
        {{3, 1, 2}, 1.0, 3},
        {{4, 1, 3, 2}, 0.5, 2},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.95, 100},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 0.9, 90},
    };
    // The rank is p times the count, rounded up, and at least 1: 0.95 of ten values gives 9.5, so
    // the tenth, 100, while 0.9 gives the ninth, 90. An empty list yields 0.
    for (Case& c : cases) EXPECT_EQ(bot::Percentile(c.values, c.p), c.expected) << "p " << c.p;
}

TEST(LevelReport, OneLineWithShortNumbersAndTheFrameTimesApart) {
    bot::LevelReport r;
    r.level = 3;
    r.won = true;
    r.stars = 2;
    r.duration = 41.23456;
    r.gold = 140;
    r.frameP50 = 6.1850000001;
    r.frameP99 = 23.3064;
    const std::string line = r.ToJson();
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["level"], 3);
    EXPECT_EQ(j["result"], "won");
    EXPECT_EQ(j["weak_point"], false) << "a win by the health bar";
    EXPECT_EQ(j["stars"], 2);
    EXPECT_DOUBLE_EQ(j["duration"].get<double>(), 41.23);
    // Searched in the text because the comma right after 6.185 proves that no further digits were
    // written.
    EXPECT_NE(line.find("\"p50\":6.185,"), std::string::npos) << line;
    EXPECT_DOUBLE_EQ(j["frame_ms"]["p99"].get<double>(), 23.306);
    // The comparable part leaves out what depends on the machine.
    EXPECT_EQ(r.GameplayJson().find("frame_ms"), std::string::npos);
    auto withoutFrames = nlohmann::json::parse(line);
    withoutFrames.erase("frame_ms");
    // Changed after the line was taken, so equality below also shows that frame times cannot
    // affect the gameplay part.
    r.frameP50 = 99;
    EXPECT_EQ(nlohmann::json::parse(r.GameplayJson()), withoutFrames);
    r.weakPoint = true;
    EXPECT_EQ(nlohmann::json::parse(r.GameplayJson())["weak_point"], true) << "a win by a vital cut";
}

} // namespace
