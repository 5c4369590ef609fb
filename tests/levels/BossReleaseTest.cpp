// Only the boss on screen is kept: the bosses of other levels are released when the game
// moves on, and built again, whole and playable, when their level comes back.
#include "GameRoad.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "player/PlayerControl.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "voxel/SetupVoxels.h"

namespace {

size_t KeptBosses() {
    size_t n = 0;
    for (platform::GameObject* b : SelectLevel::ins->bosses) n += b != nullptr;
    return n;
}

/// Every voxel of the boss on screen present, drawn and found by a shot's query.
size_t PlayableVoxels() {
    platform::GameObject* boss = SelectLevel::ins->GetBossNow();
    if (!boss || !boss->activeInHierarchy()) return 0;
    size_t found = 0;
    for (platform::GameObject* part : boss->GetComponent<BossHealthbar>()->parts) {
        auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body) continue;
        auto* drawn = part->GetComponent<platform::MeshRenderer>();
        EXPECT_TRUE(drawn && drawn->enabled()) << part->name;
        for (platform::Transform* v : body->voxels)
            found += !platform::Physics::OverlapSphere(v->position(), 0.01f,
                                                       platform::Layers::Mask(platform::Layers::Voxel))
                          .empty();
    }
    return found;
}

void Fight(GameRoad& road, int cell) {
    road.Press("Levels");
    road.Press("Level Cell " + std::to_string(cell));
    road.Press("Start Play");
    road.Seconds(1.0);
    ASSERT_TRUE(Data::ins->ingame);
    ASSERT_EQ(SelectLevel::ins->levelNow, cell);
}

void Home(GameRoad& road) {
    PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax * 2);
    road.Seconds(0.5);
    road.Press("Defeat Home");
    road.Seconds(0.5);
    ASSERT_FALSE(Data::ins->ingame);
}

TEST(BossRelease, OnlyTheBossOnScreenIsKeptAndAReturningLevelGetsItsBossWholeAgain) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    platform::SettingsStore::Main().SetInt("level", 2); // levels 1 to 3 open
    EXPECT_EQ(KeptBosses(), 1u) << "the boss behind the home screen";

    ASSERT_NO_FATAL_FAILURE(Fight(road, 0));
    const size_t first = PlayableVoxels();
    ASSERT_GT(first, 1000u);
    const size_t objects = road.game->scene().ObjectCount();
    ASSERT_NO_FATAL_FAILURE(Home(road));
    EXPECT_EQ(KeptBosses(), 1u);

    ASSERT_NO_FATAL_FAILURE(Fight(road, 1));
    EXPECT_EQ(KeptBosses(), 1u);
    EXPECT_EQ(SelectLevel::ins->bosses[0], nullptr);
    EXPECT_GT(PlayableVoxels(), 1000u);
    ASSERT_NO_FATAL_FAILURE(Home(road));

    ASSERT_NO_FATAL_FAILURE(Fight(road, 0));
    EXPECT_EQ(KeptBosses(), 1u);
    EXPECT_EQ(PlayableVoxels(), first) << "built again, whole";
    // Neither the released bosses nor their templates stay behind.
    const auto now = road.game->scene().ObjectCount();
    EXPECT_LT(now, objects + first / 10) << objects << " objects in the first fight, " << now << " now";
}

} // namespace
