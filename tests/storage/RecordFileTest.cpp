/*
 * Checks how a list of records is saved to disk and comes back, with real files in a fresh folder
 * for each test. RecordFile finds its file by bare name inside that folder, so the TempFolder has
 * to exist before a RecordFile is used. Save writes the .json file and a .bak with the same text;
 * Load reads the first, falls back on the second and sets damaged files aside under a .damaged
 * name. Planted text plays the part of files left by earlier starts, and LogCapture counts the
 * lines, since one error line per incident is part of the contract.
 */
#include "Records.h"
#include "TempFolder.h"

#include "core/RecordFile.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using platform::LogCapture;

namespace {

// The exact compact text Save produces for {5, true}, {2, false}, used both as a planted file and
// as the bytes expected back.
const std::string kGood = R"({"Items":[{"count":5,"claim":true},{"count":2,"claim":false}]})";
const std::string kOlder = R"({"Items":[{"count":1,"claim":false},{"count":1,"claim":false}]})";

} // namespace

TEST(RecordFile, SaveWritesTheCompactTextToTheFileAndItsBackup) {
    TempFolder dir;
    RecordFile file("MissionsUI");
    EXPECT_EQ(file.path(), dir.File("MissionsUI.json"));
    EXPECT_FALSE(file.Exists());
    // Saved first so that a backup lagging one save behind would hold other text than kGood.
    std::vector<Missions> infor{{1, false}, {1, false}};
    ASSERT_TRUE(file.Save(infor));
    infor = {{5, true}, {2, false}};
    ASSERT_TRUE(file.Save(infor));
    EXPECT_EQ(dir.Read("MissionsUI.json"), kGood);
    EXPECT_EQ(dir.Read("MissionsUI.json.bak"), kGood);

    std::vector<Missions> loaded(2);
    EXPECT_TRUE(file.Load(loaded));
    EXPECT_EQ(loaded, infor);

    // The newest file damaged: its backup gives back that very save, not the one before.
    dir.Plant("MissionsUI.json", kGood.substr(0, 20));
    // Back to defaults, so the values checked below can only have come from the backup.
    loaded.assign(2, Missions{});
    {
        LogCapture log;
        EXPECT_TRUE(file.Load(loaded));
        EXPECT_EQ(log.Count("restored from"), 1);
    }
    EXPECT_EQ(loaded, infor);

    EXPECT_TRUE(file.Delete());
    EXPECT_FALSE(dir.Has("MissionsUI.json"));
    EXPECT_FALSE(dir.Has("MissionsUI.json.bak")) << "a deleted list does not come back from its backup";
    LogCapture log;
    EXPECT_FALSE(file.Load(loaded)) << "missing: the owner's first-run path";
    EXPECT_EQ(log.CountErrors(), 0) << "a missing file is not an error";
}

TEST(RecordFile, FailedSaveKeepsThePreviousFileWithOneLine) {
    TempFolder dir;
    dir.Plant("MissionsUI.json", kGood);
    std::filesystem::create_directory(dir.File("MissionsUI.json.tmp")); // blocks the temporary file
    LogCapture log;
    // Differs from the planted list, so a write that got through would change the file compared
    // below.
    std::vector<Missions> infor{{0, false}};
    EXPECT_FALSE(RecordFile("MissionsUI").Save(infor));
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("MissionsUI.json: cannot save (cannot write"), 1);
    EXPECT_EQ(dir.Read("MissionsUI.json"), kGood);
}

TEST(RecordFile, LoadCopiesAsManyRecordsAsFit) {
    TempFolder dir;
    dir.Plant("ShopWeapons.json",
              R"({"Items":[{"bought":true,"equiped":true},{"bought":true},{"equiped":true}]})");
    RecordFile file("ShopWeapons");

    // Fewer records in the file than in the list: the rest keep their values.
    std::vector<Weapons> longer{{false, false}, {false, true}, {false, false}, {true, false}, {true, true}};
    ASSERT_TRUE(file.Load(longer));
    // Record 1 goes from {false, true} to {true, false}: the file lacks its equiped, which gets
    // the default false and not the old true. Records 3 and 4 have no counterpart in the file and
    // stay.
    EXPECT_EQ(longer, (std::vector<Weapons>{
                          {true, true}, {true, false}, {false, true}, {true, false}, {true, true}}));

    // More records than the list: nothing is written past its end.
    struct Guarded {
        // The two guards sit on either side of the array in memory. The file's third record is
        // {false, true}, so writing it past the end would change after.
        Weapons before{true, true};
        std::array<Weapons, 2> list{};
        Weapons after{true, true};
    } guarded;
    ASSERT_TRUE(file.Load(std::span<Weapons>(guarded.list)));
    EXPECT_EQ(guarded.list, (std::array<Weapons, 2>{Weapons{true, true}, Weapons{true, false}}));
    EXPECT_EQ(guarded.after, (Weapons{true, true}));
    EXPECT_EQ(guarded.before, (Weapons{true, true}));
    std::vector<Weapons> shorter(1);
    ASSERT_TRUE(file.Load(shorter));
    EXPECT_EQ(shorter.size(), 1u);

    // A whole record replaces the old one, nested array included.
    dir.Plant("MissionLevels.json", R"({"Items":[{"stars":[false,false,true]},{}]})");
    std::vector<MissionsEachLevel> levels(3);
    // Set to true beforehand, so a flag kept from the old record would show where the file gives
    // false or nothing.
    for (auto& l : levels)
        l.stars = {true, true, true};
    ASSERT_TRUE(RecordFile("MissionLevels").Load(levels));
    EXPECT_EQ(levels[0].stars, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(levels[1].stars, (std::array<bool, 3>{false, false, false}))
        << "missing member: the record's default";
    EXPECT_EQ(levels[2].stars, (std::array<bool, 3>{true, true, true}));
}

TEST(RecordFile, DamagedFileIsKeptAsideAndTheBackupRestored) {
    // The empty file is damage, not an empty list. The deep nesting is properly closed, so depth
    // alone condemns it. The last text has a readable count and claim and is refused for its size,
    // the padding being 3 << 20 = 3145728 characters.
    const std::vector<std::pair<const char*, std::string>> damage = {
        {"garbage", "\x7f\x45\x4c\x46 not json"},
        {"truncated", kGood.substr(0, kGood.size() / 2)},
        {"empty", ""},
        {"wrong shape", R"({"Items":[{"count":"five"}]})"},
        // The JSON library copies and prints values recursively: this deep a value overflowed
        // the stack at every start.
        {"nested 100000 deep", R"({"Items":[{"count":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}"},
        {"larger than a list can be", R"({"Items":[{"count":5,"claim":true,"pad":")" + std::string(3 << 20, 'x') + "\"}]}"},
    };
    for (const auto& [what, text] : damage) {
        SCOPED_TRACE(what);
        TempFolder dir;
        dir.Plant("MissionsUI.json.bak", kGood);
        dir.Plant("MissionsUI.json", text);
        LogCapture log;
        std::vector<Missions> infor(2);
        EXPECT_TRUE(RecordFile("MissionsUI").Load(infor));
        EXPECT_EQ(infor, (std::vector<Missions>{{5, true}, {2, false}})) << "the backup's records";
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count("MissionsUI.json is damaged"), 1);
        // Holds for the 3 MB text as well: the line must not quote the file.
        for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), 500u) << "a short line";
        EXPECT_EQ(log.Count("restored from"), 1);
        EXPECT_EQ(dir.Read("MissionsUI.json.damaged"), text) << "the damaged file is kept";
        EXPECT_EQ(dir.Read("MissionsUI.json"), kGood) << "the list is back under its own name";
        EXPECT_EQ(dir.Read("MissionsUI.json.bak"), kGood);

        log.Clear();
        // A new RecordFile, as at the next start, has to find the restored text without help from
        // the backup.
        EXPECT_TRUE(RecordFile("MissionsUI").Load(infor));
        EXPECT_EQ(log.CountErrors(), 0) << "the next start finds a good file";
    }
}

TEST(RecordFile, DamagedFileAndBackupCountAsMissingButBothAreKept) {
    TempFolder dir;
    dir.Plant("MissionsUI.json", "{\"Items\":[{\"count\":");
    dir.Plant("MissionsUI.json.bak", "\x01\x02");
    LogCapture log;
    // Recognisable values instead of defaults, so a reset or a partial copy would show.
    std::vector<Missions> infor{{3, true}};
    EXPECT_FALSE(RecordFile("MissionsUI").Load(infor));
    EXPECT_EQ(infor, (std::vector<Missions>{{3, true}})) << "nothing copied from a damaged file";
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("starting from first-run values"), 1);
    EXPECT_EQ(log.Count("the backup is damaged too"), 1);
    EXPECT_EQ(dir.Read("MissionsUI.json.damaged"), "{\"Items\":[{\"count\":");
    EXPECT_EQ(dir.Read("MissionsUI.json.bak.damaged"), "\x01\x02");

    // The owner saves its first-run list, backup included; a later damage is kept under the
    // next free name and that list comes back.
    ASSERT_TRUE(RecordFile("MissionsUI").Save(infor));
    dir.Plant("MissionsUI.json", "oops");
    log.Clear();
    EXPECT_TRUE(RecordFile("MissionsUI").Load(infor));
    EXPECT_EQ(infor, (std::vector<Missions>{{3, true}}));
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("restored from"), 1);
    // The plain .damaged name is taken by the first incident, so this one gets -2 and the earlier
    // file is not overwritten.
    EXPECT_EQ(dir.Read("MissionsUI.json.damaged-2"), "oops");
    EXPECT_EQ(dir.Read("MissionsUI.json.damaged"), "{\"Items\":[{\"count\":");
}

TEST(RecordFile, MissingFileWithAGoodBackupIsRestored) {
    TempFolder dir;
    dir.Plant("ShopWeapons.json.bak", R"({"Items":[{"bought":true,"equiped":true}]})");
    LogCapture log;
    std::vector<Weapons> infor(2);
    EXPECT_TRUE(RecordFile("ShopWeapons").Load(infor));
    EXPECT_EQ(infor[0], (Weapons{true, true}));
    // Unlike a list with no file at all, a missing file beside a backup is reported as an error.
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("ShopWeapons.json is missing; restored from"), 1);
    EXPECT_TRUE(dir.Has("ShopWeapons.json"));
}

TEST(RecordFile, NamesThatAreNotPlainFileNamesTouchNothing) {
    TempFolder dir;
    dir.Plant("victim.json", kGood);
    for (const char* name : {"../victim", "", "a/b", ".."}) {
        LogCapture log;
        RecordFile file(name);
        std::vector<Missions> infor(1);
        EXPECT_FALSE(file.Save(infor)) << name;
        EXPECT_FALSE(file.Load(infor)) << name;
        EXPECT_FALSE(file.Delete()) << name;
        // One line for each of Save, Load and Delete.
        EXPECT_EQ(log.Count("not a plain file name"), 3) << name;
    }
    EXPECT_EQ(dir.Read("victim.json"), kGood);
}
