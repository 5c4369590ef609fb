/*
 * Checks the text form of record lists in both directions. ToJson writes a list under a single
 * "Items" member, TryFromJson reads one back and says why when it cannot, and FromJson returns the
 * list directly. Most cases sit in tables whose `what` text names the failing row. Reading
 * forgives missing, unknown and reordered members, but one record that cannot be held makes it
 * refuse the whole text.
 */
#include "Records.h"

#include <gtest/gtest.h>

TEST(JsonHelper, CompactTextInDeclarationOrder) {
    MissionsEachLevel firstStar;
    firstStar.stars[0] = true;
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    // Each row already holds ToJson's output when the table is built, so the loop only compares.
    // Full strings are compared: a space, a changed member order or a left-out false value would
    // fail.
    const std::vector<Case> cases = {
        {"empty list", JsonHelper::ToJson(std::vector<Missions>{}), R"({"Items":[]})"},
        {"two levels, first star of the first earned",
         JsonHelper::ToJson(std::vector{firstStar, MissionsEachLevel{}}),
         R"({"Items":[{"stars":[true,false,false]},{"stars":[false,false,false]}]})"},
        {"members keep declaration order, not alphabetical",
         JsonHelper::ToJson(std::vector<Missions>{{3, true}, {0, false}}),
         R"({"Items":[{"count":3,"claim":true},{"count":0,"claim":false}]})"},
        {"weapons", JsonHelper::ToJson(std::vector<Weapons>{{true, true}, {false, false}}),
         R"({"Items":[{"bought":true,"equiped":true},{"bought":false,"equiped":false}]})"},
        {"negative and large counts",
         JsonHelper::ToJson(std::vector<Missions>{{-5, false}, {2147483647, true}}),
         R"({"Items":[{"count":-5,"claim":false},{"count":2147483647,"claim":true}]})"},
        {"prettyPrint false is the compact form", JsonHelper::ToJson(std::vector<Missions>{{1, true}}, false),
         R"({"Items":[{"count":1,"claim":true}]})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.what;
}

TEST(JsonHelper, PrettyPrintIsIndentedAndReadsBack) {
    std::vector<Missions> list{{4, true}, {1, false}};
    std::string pretty = JsonHelper::ToJson(list, true);
    // Pretty text indents by four spaces per level and ends without a newline.
    EXPECT_EQ(
        pretty,
        "{\n    \"Items\": [\n        {\n            \"count\": 4,\n            \"claim\": true\n        },\n"
        "        {\n            \"count\": 1,\n            \"claim\": false\n        }\n    ]\n}");
    EXPECT_EQ(JsonHelper::FromJson<Missions>(pretty), list);
}

TEST(JsonHelper, ReadingFollowsTheSerialiserRules) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<Missions> expected;
    };
    // Defaults come from a new record, not from the neighbour before it: after {"claim":true}, the
    // record {"count":7} reads as {7, false}.
    const std::vector<Case> cases = {
        {"empty list", R"({"Items":[]})", {}},
        {"missing member keeps its default",
         R"({"Items":[{"claim":true},{"count":7}]})",
         {{0, true}, {7, false}}},
        {"unknown members are ignored",
         R"({"Items":[{"count":2,"claim":true,"extra":[1,2],"x":{"y":1}}]})",
         {{2, true}}},
        {"member order is free", R"({"Items":[{"claim":true,"count":9}]})", {{9, true}}},
        {"whitespace is allowed", " { \"Items\" : [ { \"count\" : 1 } ] }\n", {{1, false}}},
        {"no Items member is an empty list", R"({"Other":[{"count":1}]})", {}},
        {"an empty record", R"({"Items":[{}]})", {{0, false}}},
        {"the ends of an int field", R"({"Items":[{"count":2147483647},{"count":-2147483648}]})",
         {{2147483647, false}, {-2147483648, false}}},
    };
    for (const Case& c : cases) {
        // Starts with a record that no case expects, so a successful read must replace the list,
        // even when the result is empty.
        std::vector<Missions> out{{99, true}};
        std::string why;
        EXPECT_TRUE(JsonHelper::TryFromJson(c.text, out, &why)) << c.what << ": " << why;
        EXPECT_EQ(out, c.expected) << c.what;
    }
    // Nested arrays come back whole.
    auto levels = JsonHelper::FromJson<MissionsEachLevel>(R"({"Items":[{"stars":[false,true,true]}]})");
    // Stops here on a wrong size, since indexing an empty vector below would be undefined.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].stars, (std::array<bool, 3>{false, true, true}));
}

TEST(JsonHelper, TextThatDoesNotParseSaysWhyAndChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The rows go from text that is not JSON, through a wrong outer shape, to single bad records.
    // Records count from 0, so a bad second one is "record 1". The junk row carries its length
    // because it begins with a nul. The range rows include values just past the int limits, such
    // as 2147483648, and 64-bit extremes that plain narrowing would disguise: -9223372036854775808
    // would become 0 and 18446744073709551615 would become -1.
    const std::vector<Case> cases = {
        {"empty", "", "unexpected end of input"},
        {"truncated", R"({"Items":[{"count":3,"cla)", "parse error"},
        {"not an object", "[1,2]", "not a JSON object"},
        {"Items not an array", R"({"Items":{"count":1}})", "\"Items\" is not an array"},
        {"record not an object", R"({"Items":[{"count":1},5]})", "record 1 is not an object"},
        {"member of the wrong type", R"({"Items":[{"count":1},{"count":"three"}]})", "record 1:"},
        {"binary junk", std::string("\x00\xff\x13garbage", 10), "parse error"},
        // Numbers an int field cannot hold: the library would wrap them or (floats) cast them
        // with undefined behaviour.
        {"float far above an int", R"({"Items":[{"count":1e300,"claim":true}]})", "record 0: 1e+300 does not fit"},
        {"float below an int", R"({"Items":[{"count":-2147483649.0}]})", "record 0:"},
        {"whole number above an int", R"({"Items":[{"count":2147483648}]})", "record 0: 2147483648 does not fit"},
        {"whole number below an int", R"({"Items":[{"count":-9223372036854775808}]})", "record 0:"},
        {"above every whole number", R"({"Items":[{"count":18446744073709551615}]})", "record 0:"},
    };
    for (const Case& c : cases) {
        // Must survive unchanged even where record 0 is good and record 1 fails, so records may
        // not be stored in the caller's list until all of them have been read.
        std::vector<Missions> out{{5, true}};
        std::string why;
        EXPECT_FALSE(JsonHelper::TryFromJson(c.text, out, &why)) << c.what;
        // Only a part is searched for, as the rest of a reason may be the JSON library's own
        // wording.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(out, (std::vector<Missions>{{5, true}})) << c.what << ": the list is left as it was";
        // FromJson gives the same empty list for bad text as for a list without records; a caller
        // that must tell them apart needs TryFromJson.
        EXPECT_TRUE(JsonHelper::FromJson<Missions>(c.text).empty()) << c.what;
    }
}
