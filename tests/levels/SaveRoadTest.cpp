// Saving during a fight in the real game: every shot counts towards the daily damage mission,
// but the missions file is written at most once a second while the fight goes on, and at once
// when it stops (the boss dies, the player goes home, the app is paused).
#include "GameRoad.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "player/PlayerControl.h"
#include "platform/storage/Files.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <functional>

namespace {

constexpr int kDamageQuest = 2;

int SavedDamageCount(GameRoad& road) {
    auto text = platform::Files::Read(road.dir.File(MissionsUI::ins->gameObject()->name + ".json"));
    if (!text) return -1;
    auto file = nlohmann::json::parse(*text, nullptr, false);
    if (file.is_discarded()) return -2;
    return file["Items"][kDamageQuest].value("count", -3);
}

void Trigger(bool on) { platform::Input::InjectGamepad(platform::vec2(0), platform::vec2(0), on ? 1.0f : 0.0f); }

} // namespace

TEST(SaveRoad, AFightsMissionProgressIsWrittenAtMostOnceASecondAndWhenTheFightStops) {
    struct Way {
        const char* name;
        int level; // 0: the home screen's PLAY, else that cell of the level list
        std::function<void(GameRoad&)> stop;
    };
    const Way ways[] = {
        {"PLAY, the boss dies", 0,
         [](GameRoad& road) {
             auto* health = SelectLevel::ins->GetBossNow()->GetComponent<BossHealthbar>();
             health->ChangeHealth(health->sumVoxels);
             road.Frames(1);
         }},
        {"level 3 from the list, home from the pause menu", 3,
         [](GameRoad& road) {
             road.Press("Pause");
             road.Press("Pause Home");
             road.Seconds(0.5);
         }},
        {"level 2 from the list, the app is paused", 2,
         [](GameRoad& road) { road.game->engine().SetPaused(true); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        if (way.level == 0) {
            road.Press("Play");
        } else {
            platform::SettingsStore::Main().SetInt("level", way.level);
            road.Frames(2);
            ASSERT_NO_FATAL_FAILURE(road.Boot());
            road.Press("Levels");
            road.Press("Level Cell " + std::to_string(way.level - 1));
        }
        ASSERT_EQ(road.State("Mission Panel"), "open");
        road.Press("Start Play");
        road.Seconds(0.5);
        ASSERT_TRUE(Data::ins->ingame);
        ASSERT_EQ(SelectLevel::ins->levelNow, std::max(way.level - 1, 0));
        const int before = MissionsUI::ins->infor[kDamageQuest].count;
        const int shotsBefore = MissionLevels::ins->bullets;
        const uint64_t writesBefore = platform::Files::replaceCount();

        const auto start = std::chrono::steady_clock::now();
        Trigger(true);
        for (int i = 0; i < 120; ++i) {
            PlayerControl::ins->health = PlayerControl::ins->healthMax; // the boss fights back
            road.Frames(1, 0.05);
        }
        Trigger(false);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const uint64_t writes = platform::Files::replaceCount() - writesBefore;
        const int shots = MissionLevels::ins->bullets - shotsBefore;
        const int counted = MissionsUI::ins->infor[kDamageQuest].count;
        ASSERT_GT(counted, before) << "the shots hit and count";
        ASSERT_GE(shots, 10);
        EXPECT_LE(writes, static_cast<uint64_t>(std::ceil(wall)) + 1)
            << shots << " shots in " << wall << " s, " << writes << " files written";

        way.stop(road);
        EXPECT_EQ(platform::SaveQueue::waitingCount(), 0u) << "nothing waits once the fight stops";
        EXPECT_EQ(SavedDamageCount(road), MissionsUI::ins->infor[kDamageQuest].count);
        EXPECT_GE(SavedDamageCount(road), counted);
    }
}

// settings.db holds the gold and the open level. Damaged, it comes back from the backup the
// game made when it quit; with the backup damaged too, the gold is gone but the levels the
// stars show as won open again, and the player can go on with the next one from the list.
TEST(SaveRoad, ADamagedSettingsStoreComesBackFromItsBackupOrItsLevelsFromTheStars) {
    struct Case {
        const char* what;
        bool backupDamaged;
    };
    const Case cases[] = {{"settings.db damaged", false}, {"settings.db and its backup damaged", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRoad road;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        platform::SettingsStore::Main().SetInt("gold", 777);
        platform::SettingsStore::Main().SetInt("level", 4);
        for (int i = 0; i < 4; ++i) MissionLevels::ins->infor[i].stars = {true, false, i == 2};
        MissionLevels::ins->SaveJson();
        road.Frames(2);
        road.game.reset(); // quits as the player would: saved and backed up
        ASSERT_TRUE(road.dir.Has("settings.db.bak"));
        for (const char* end : {"-wal", "-shm"}) std::filesystem::remove(road.dir.File(std::string("settings.db") + end));
        road.dir.Plant("settings.db", std::string(8192, '\x5a'));
        if (c.backupDamaged) road.dir.Plant("settings.db.bak", "no database here");

        platform::LogCapture log;
        ASSERT_NO_FATAL_FAILURE(road.Boot());
        EXPECT_EQ(log.Count("settings.db is damaged"), 1);
        EXPECT_EQ(log.Count("restored from its backup"), c.backupDamaged ? 0 : 1);
        EXPECT_EQ(log.Count("the levels open again up to level 5"), c.backupDamaged ? 1 : 0);
        EXPECT_EQ(platform::SettingsStore::Main().GetInt("gold"), c.backupDamaged ? 0 : 777);
        EXPECT_EQ(SelectLevel::UnlockedLevel(), 4);
        EXPECT_TRUE(MissionLevels::ins->infor[2].stars[2]) << "the stars are untouched";

        road.Press("Levels");
        road.Press("Level Cell 4");
        ASSERT_EQ(road.State("Mission Panel"), "open") << "level 5 is open in the list";
        road.Press("Start Play");
        road.Seconds(0.5);
        EXPECT_TRUE(Data::ins->ingame);
        EXPECT_EQ(SelectLevel::ins->levelNow, 4);
    }
}
