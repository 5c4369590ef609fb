/*
 * Checks how files are replaced, set aside, read and deleted, and how the data folder is opened,
 * all on real files in a temporary folder. A save goes through a ".tmp" file and also leaves a
 * ".bak" copy, so the tests look at those neighbours as well as at the file itself. Some plant
 * leftovers or obstacles first, to see that a failure leaves the old content and gives a reason.
 * The opened data folder is state shared by the process, which the path functions then build on.
 */
#include "TempFolder.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform;

// The backup holds the last save itself, so a damaged file never costs that save.
TEST(Files, ReplaceWritesTheSameTextAsBackupAndLeavesNoTemporary) {
    TempFolder dir;
    const std::string path = dir.File("list.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "first"));
    EXPECT_EQ(dir.Read("list.json"), "first");
    EXPECT_EQ(dir.Read("list.json.bak"), "first");

    // Two more saves tell the schemes apart: a backup of the previous save would read "second"
    // here.
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    ASSERT_TRUE(Files::WriteAtomic(path, "third"));
    EXPECT_EQ(dir.Read("list.json"), "third");
    EXPECT_EQ(dir.Read("list.json.bak"), "third");
    EXPECT_FALSE(dir.Has("list.json.tmp"));
    EXPECT_FALSE(dir.Has("list.json.bak.tmp"));

    // Leftovers of a save that was killed half-way do not get in the way.
    dir.Plant("list.json.tmp", "half");
    // Both temporaries are planted, since the file and its backup are each written through one.
    dir.Plant("list.json.bak.tmp", "half");
    ASSERT_TRUE(Files::WriteAtomic(path, "fourth"));
    EXPECT_EQ(dir.Read("list.json"), "fourth");
    EXPECT_EQ(dir.Read("list.json.bak"), "fourth");
    EXPECT_FALSE(dir.Has("list.json.tmp"));
}

TEST(Files, FailedWriteLeavesTheOldFile) {
    TempFolder dir;
    const std::string path = dir.File("list.json");
    ASSERT_TRUE(Files::WriteAtomic(path, "good"));
    // A folder holding the temporary's name makes opening it for writing fail.
    std::filesystem::create_directory(dir.File("list.json.tmp")); // the temporary cannot be made
    std::string why;
    EXPECT_FALSE(Files::WriteAtomic(path, "new", &why));
    // The reason names the temporary, the path that really failed, and not the target.
    EXPECT_NE(why.find("list.json.tmp"), std::string::npos) << why;
    EXPECT_EQ(dir.Read("list.json"), "good");
}

TEST(Files, MoveAsideNumbersRepeatedDamageAndKeepsEveryCopy) {
    TempFolder dir;
    // Each move frees the name, so the next round can plant the same file again. The first copy
    // gets no number and the second starts at 2.
    for (std::string text : {"one", "two", "three"}) {
        dir.Plant("x.json", text);
        EXPECT_FALSE(Files::MoveAside(dir.File("x.json")).empty());
    }
    EXPECT_FALSE(dir.Has("x.json"));
    EXPECT_EQ(dir.Read("x.json.damaged"), "one");
    EXPECT_EQ(dir.Read("x.json.damaged-2"), "two");
    EXPECT_EQ(dir.Read("x.json.damaged-3"), "three");
    // An empty result means nothing was moved, here because there is no such file.
    EXPECT_TRUE(Files::MoveAside(dir.File("absent.json")).empty());
}

TEST(Files, ExistsReadDelete) {
    TempFolder dir;
    const std::string path = dir.File("a.txt");
    EXPECT_FALSE(Files::Exists(path));
    std::string why;
    EXPECT_FALSE(Files::Read(path, &why).has_value());
    EXPECT_NE(why.find("cannot open"), std::string::npos);
    EXPECT_TRUE(Files::Delete(path)) << "deleting what is not there is not a failure";
    // The explicit length of 14 (5 + 1 + 8) keeps the zero byte; reading has to return all 14
    // bytes and not stop at it.
    dir.Plant("a.txt", std::string("bytes\0with nul", 14));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(Files::Read(path)->size(), 14u);
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(dir.path())) << "a folder is not a file";
}

TEST(DataFolder, CreatesMissingFoldersAndReportsOneLineWhenItCannot) {
    TempFolder dir;
    ASSERT_TRUE(DataFolder::Open(dir.path() + "/a/b/c/"));
    // The slash at the end is dropped, so joining a file name gives a single separator.
    EXPECT_EQ(DataFolder::Path(), dir.path() + "/a/b/c");
    EXPECT_EQ(DataFolder::File("settings.db"), dir.path() + "/a/b/c/settings.db");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/a/b/c"));

    // A plain file where a parent folder is needed blocks the creation whatever rights the user
    // has.
    dir.Plant("file", "x");
    LogCapture log;
    EXPECT_FALSE(DataFolder::Open(dir.File("file") + "/sub"));
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("cannot be created"), 1);
}

TEST(DataFolder, PlainNames) {
    struct Case {
        std::string name;
        bool plain;
    };
    // The last name is built with its length, because a plain literal would end at the zero byte
    // and test just "a", which is a plain name.
    for (const Case& c : std::vector<Case>{{"MissionLevels", true},
                                           {"Shop Weapons", true},
                                           {"", false},
                                           {".", false},
                                           {"..", false},
                                           {"../x", false},
                                           {"a/b", false},
                                           {"a\\b", false},
                                           {std::string("a\0b", 3), false}})
        EXPECT_EQ(DataFolder::IsPlainName(c.name), c.plain) << c.name;
}
