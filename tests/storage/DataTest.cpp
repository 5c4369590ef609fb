/*
 * Runs the first-start logic of Data against a settings store on disk. The fixture keeps one
 * database in a temporary folder; StartGame builds a new scene and engine over it and returns the
 * keys that adding Data left pending, and Reopen closes and opens the store so that later checks
 * read saved values. The store is the process-wide SettingsStore::Main(), so the fixture opens it
 * before each of its tests and closes it after.
 */
#include "TempFolder.h"

#include "core/Data.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"

#include <gtest/gtest.h>

using platform::SettingsStore;

namespace {

// Compared as a whole with StartGame's result, so both the order and the absence of extra keys
// count. first_open_game stands last because it marks the run as done: a start cut short before it
// must repeat everything.
const std::vector<std::string> kFirstRunOrder = {
    "weapon_0",       "weapon_1",    "weapon_2",      "first_equip_0", "first_equip_2",
    "first_equip_24", "vibrate",     "music",         "sound",         "post_processing",
    "auto_shoot",     "show_damage", "quality_level", "sensitivity",   "first_open_game",
};

class DataFirstRun : public ::testing::Test {
  protected:
    void SetUp() override { Reopen(); }
    void TearDown() override { store().Close(); }

    SettingsStore& store() { return SettingsStore::Main(); }
    void Reopen() {
        // Also runs in SetUp, when the store may not be open yet, so Close has to accept that.
        store().Close();
        ASSERT_TRUE(store().Open(dir.File("settings.db")));
    }

    /// One start of the game scene up to the end of its first frame; returns the keys the
    /// Data object wrote, in order.
    std::vector<std::string> StartGame() {
        platform::Time::Reset();
        platform::Scene scene;
        platform::Engine engine(scene);
        store().AttachTo(engine);
        Data* data = scene.CreateObject("Data")->AddComponent<Data>();
        EXPECT_EQ(Data::ins, data);
        // Has to be read between adding Data and running the frame: the writes happen while the
        // component is added, and the end of the frame commits them and empties the list.
        std::vector<std::string> written = store().PendingKeys();
        engine.RunFrame(1.0 / 60);
        EXPECT_EQ(store().pendingCount(), 0u) << "committed at the end of the first frame";
        return written;
    }

    // Destroyed after TearDown has closed the store, so the folder is not removed under an open
    // database.
    TempFolder dir;
};

} // namespace

TEST(Data, FieldDefaults) {
    Data data;
    EXPECT_EQ(data.timeCutout, 2);
    EXPECT_EQ(data.bossRotate, 120);
    EXPECT_FALSE(data.ingame);
    EXPECT_FALSE(data.defeat);
    EXPECT_FALSE(data.victory);
    EXPECT_EQ(data.fragmentForceMin, 1000);
    EXPECT_EQ(data.fragmentForceMax, 2500);
    EXPECT_TRUE(data.cooldownMin.empty() && data.cooldownMax.empty() && data.bossDamage.empty());
}

TEST_F(DataFirstRun, FreshInstallationGetsTheFirstRunValuesInOrderWithTheFlagLast) {
    EXPECT_EQ(store().GetFloat("sensitivity"), 0.0f) << "before the first run";
    EXPECT_EQ(StartGame(), kFirstRunOrder);
    Reopen();
    struct Expect {
        const char* key;
        int value;
    };
    for (const Expect& e : std::vector<Expect>{{"weapon_0", 0},
                                               {"weapon_1", 2},
                                               {"weapon_2", 24},
                                               {"first_equip_0", 2}, // 2: not marked new
                                               {"first_equip_2", 2},
                                               {"first_equip_24", 2},
                                               {"vibrate", 1},
                                               {"music", 1},
                                               {"sound", 1},
                                               {"post_processing", 1},
                                               {"auto_shoot", 1},
                                               {"show_damage", 1},
                                               {"quality_level", 2},
                                               {"first_open_game", 1}}) {
        EXPECT_TRUE(store().HasKey(e.key)) << e.key;
        // The fallback of -1 matches none of the expected values, so a missing key cannot pass as
        // weapon_0's 0.
        EXPECT_EQ(store().GetInt(e.key, -1), e.value) << e.key;
    }
    EXPECT_EQ(store().GetFloat("sensitivity"), 1.5f);
    EXPECT_FALSE(store().HasKey("gold")) << "keys without a first-run value stay absent";
    EXPECT_FALSE(store().HasKey("level"));
}

TEST_F(DataFirstRun, SecondStartWritesNothingEvenWhenEveryToggleIsOff) {
    StartGame();
    for (const char* toggle : {"vibrate", "music", "sound", "post_processing", "auto_shoot", "show_damage"})
        store().SetInt(toggle, 0);
    store().SetInt("quality_level", 0);
    store().SetInt("weapon_0", 7);
    // No Commit comes before this, so the changed values reach the disk through the close.
    Reopen();
    EXPECT_TRUE(StartGame().empty());
    // The first start wrote 15 keys, yet zero is expected here: the counters cover only the time
    // since the store was reopened.
    EXPECT_EQ(store().writeCount(), 0u);
    EXPECT_EQ(store().commitCount(), 0u);
    EXPECT_EQ(store().GetInt("music", -1), 0);
    EXPECT_EQ(store().GetInt("quality_level", -1), 0);
    EXPECT_EQ(store().GetInt("weapon_0", -1), 7);
}

TEST_F(DataFirstRun, ClearedStoreGetsTheFirstRunValuesAgain) {
    StartGame();
    store().SetInt("music", 0);
    store().Close();
    // The -wal and -shm files are SQLite's companions of the database and go with it. The store is
    // closed first so that it does not keep working on a deleted file.
    for (const char* f : {"settings.db", "settings.db-wal", "settings.db-shm"})
        platform::Files::Delete(dir.File(f));
    Reopen();
    EXPECT_EQ(StartGame(), kFirstRunOrder);
    EXPECT_EQ(store().GetInt("music"), 1);
}

TEST_F(DataFirstRun, RunInterruptedBeforeItsLastWriteRepeatsInFull) {
    // What an earlier run left: some first-run keys, changed since, and no flag.
    store().SetInt("weapon_0", 9);
    store().SetInt("vibrate", 0);
    store().SetFloat("sensitivity", 0.2f);
    // A stored 0 must count like an absent flag. The rerun then overwrites what is there instead
    // of filling gaps: weapon_0 goes from 9 back to 0.
    store().SetInt("first_open_game", 0);
    Reopen();
    EXPECT_EQ(StartGame(), kFirstRunOrder);
    EXPECT_EQ(store().GetInt("weapon_0", -1), 0);
    EXPECT_EQ(store().GetInt("vibrate"), 1);
    EXPECT_EQ(store().GetFloat("sensitivity"), 1.5f);
    EXPECT_EQ(store().GetInt("first_open_game"), 1);
}
