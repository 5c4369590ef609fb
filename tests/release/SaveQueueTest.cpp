// Saves that cannot reach the disk: kept, read back, written later, reported once, and shown
// to the player by the save notice; and the order in which a claim reaches the disk.
#include "storage/Records.h"
#include "storage/TempFolder.h"

#include "core/RecordFile.h"
#include "core/SaveStatusNotice.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/storage/SaveHealth.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::LogCapture;
using platform::SaveHealth;
using platform::SaveQueue;

namespace {

/// Blocks the temporary file a save of `name` writes first, as a full disk would.
struct BlockedSave {
    std::string tmp;
    BlockedSave(const TempFolder& dir, const std::string& name) : tmp(dir.File(name + ".tmp")) {
        std::filesystem::create_directory(tmp);
    }
    void Unblock() const { std::filesystem::remove(tmp); }
};

} // namespace

TEST(SaveQueue, AFailedSaveIsReadBackAndLandsWhenTheDiskAllows) {
    TempFolder dir;
    RecordFile file("MissionsUI");
    std::vector<Missions> first{{1, false}};
    ASSERT_TRUE(file.Save(first));

    BlockedSave blocked(dir, "MissionsUI.json");
    LogCapture log;
    std::vector<Missions> second{{2, true}}, third{{3, true}};
    EXPECT_FALSE(file.Save(second));
    EXPECT_FALSE(file.Save(third));
    EXPECT_FALSE(SaveQueue::Retry());
    EXPECT_EQ(log.CountErrors(), 1) << "one line for a run of failures";
    EXPECT_TRUE(SaveHealth::failing());

    std::vector<Missions> loaded(1);
    ASSERT_TRUE(file.Load(loaded));
    EXPECT_EQ(loaded, third) << "a read sees the newest save, not the old file";
    EXPECT_EQ(dir.Read("MissionsUI.json"), R"({"Items":[{"count":1,"claim":false}]})");

    blocked.Unblock();
    EXPECT_TRUE(SaveQueue::Retry());
    EXPECT_FALSE(SaveHealth::failing());
    EXPECT_EQ(dir.Read("MissionsUI.json"), R"({"Items":[{"count":3,"claim":true}]})");
    EXPECT_EQ(log.Count("saving works again"), 1);
    EXPECT_EQ(log.CountErrors(), 1);
}

TEST(SaveQueue, DeletingAListDropsItsWaitingSave) {
    TempFolder dir;
    RecordFile file("ShopWeapons");
    BlockedSave blocked(dir, "ShopWeapons.json");
    std::vector<Weapons> list{{true, true}};
    EXPECT_FALSE(file.Save(list));
    EXPECT_TRUE(file.Exists()) << "waiting counts as there";
    EXPECT_TRUE(file.Delete());
    blocked.Unblock();
    EXPECT_TRUE(SaveQueue::Retry());
    EXPECT_FALSE(dir.Has("ShopWeapons.json")) << "a deleted list does not come back from the queue";
    EXPECT_FALSE(file.Load(list));
}

TEST(SaveQueue, AnotherDataFolderStartsWithNothingWaiting) {
    auto dir = std::make_unique<TempFolder>();
    BlockedSave blocked(*dir, "MissionLevels.json");
    std::vector<Missions> list{{1, true}};
    EXPECT_FALSE(RecordFile("MissionLevels").Save(list));
    EXPECT_EQ(SaveQueue::waitingCount(), 1u);
    TempFolder other; // opens another data folder
    EXPECT_EQ(SaveQueue::waitingCount(), 0u);
    EXPECT_FALSE(SaveHealth::failing());
}

TEST(SaveStatusNotice, ShowsWhileSavingFailsAndNamesTheProblem) {
    struct Case {
        int error;
        const char* says;
    };
    for (const Case& c : {Case{ENOSPC, "The disk is full."}, Case{EROFS, "The save folder is read-only."},
                          Case{EACCES, "The save folder may not be written."}, Case{EIO, "cannot be written"}}) {
        SCOPED_TRACE(c.says);
        platform::Scene scene;
        platform::Engine engine(scene);
        SaveStatusNotice* notice = SaveStatusNotice::Create(scene);
        engine.RunFrame(1.0 / 60);
        EXPECT_FALSE(notice->showing());

        LogCapture log;
        SaveHealth::Failed(SaveHealth::Source::Files, "file x", "why", SaveHealth::ProblemOf(c.error));
        engine.RunFrame(1.0 / 60);
        EXPECT_TRUE(notice->showing());
        EXPECT_NE(notice->label->text.find(c.says), std::string::npos) << notice->label->text;
        EXPECT_NE(notice->label->text.find("cannot be saved"), std::string::npos);

        SaveHealth::Succeeded(SaveHealth::Source::Files);
        engine.RunFrame(1.0 / 60);
        EXPECT_FALSE(notice->showing()) << "gone once saving works again";
        EXPECT_EQ(log.CountErrors(), 1);
    }
}

// A claim marks the mission in its record file at once, while gold waits for the end of the
// frame's commit; a crash in between must not leave the mission claimed and unpaid.
TEST(SaveOrder, AClaimedMissionIsNeverOnTheDiskWithoutItsGold) {
    TempFolder dir;
    platform::SettingsStore& store = platform::SettingsStore::Main();
    ASSERT_TRUE(store.Open(dir.File("settings.db")));
    platform::Scene scene;
    scene.CreateObject("MoneyFX")->AddComponent<MoneyFX>();
    MissionsUI* missions = scene.CreateObject("MissionsUI")->AddComponent<MissionsUI>();
    missions->infor[1].count = missions->amount[1];
    missions->SaveJson();

    missions->ClaimReward(1);
    // What a process killed right now would leave: the files and the committed settings.
    ASSERT_NE(dir.Read("MissionsUI.json").find(R"({"count":5,"claim":true})"), std::string::npos)
        << dir.Read("MissionsUI.json");
    platform::SettingsStore onDisk;
    ASSERT_TRUE(onDisk.Open(dir.File("settings.db")));
    EXPECT_EQ(onDisk.GetInt("gold"), missions->goldReward[1]);
    onDisk.Close();
    store.Close();
}
