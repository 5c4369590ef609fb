// A scripted fight against a small boss through the real queries: shots find voxels on the
// voxel layer, remove them as a weapon does, and check each touched part once.
#include "FightScene.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(Fight, ShotsFindVoxelsThroughTheLatticeAndCutTheShotThroughLimb) {
    Fight f;
    const vec3 chestCentre = f.chest->transform()->TransformPoint(vec3(0.45f));
    const size_t first = f.Shoot(chestCentre + vec3(0.0f, 0.0f, -0.45f), 0.25f);
    EXPECT_GT(first, 5u);
    EXPECT_EQ(VoxelWorld::PresentCount(*f.chest), 1000u - first);
    EXPECT_EQ(f.pool->voxels.size(), first);
    EXPECT_FLOAT_EQ(f.ui->Health(), 1.0f - 2.0f * first / 20000.0f);
    EXPECT_FALSE(f.arm->cutout);

    // A missing voxel is not found again.
    EXPECT_EQ(f.Shoot(chestCentre + vec3(0.0f, 0.0f, -0.45f), 0.05f), 0u);

    // The arm, shot through its sixth slice from the top, loses everything below.
    EXPECT_EQ(f.ShootThroughSlice(*f.arm, 5), 51u);
    EXPECT_TRUE(f.arm->cutout);
    EXPECT_EQ(f.arm->cutHere, 5);
    for (size_t b = 0; b < f.arm->cutting.size(); ++b)
        for (auto* v : f.arm->cutting[b].vox)
            EXPECT_EQ(v->gameObject()->activeSelf(), b < 5) << b;
    EXPECT_TRUE(f.ui->ImageShown(2));
    // The hand went with it, as one fragment.
    EXPECT_FALSE(f.hand->gameObject()->GetComponent<MeshRenderer>()->enabled());
    size_t fragments = 0;
    for (auto* o : f.pool->empty)
        fragments += o->activeSelf() && o->name == "Fragment" ? 1 : 0;
    EXPECT_EQ(fragments, 1u);
    EXPECT_FALSE(f.data->victory);

    // The debris flies: every thrown voxel has left where it started.
    std::vector<vec3> start;
    for (auto* o : f.pool->voxels)
        start.push_back(o->transform.position());
    f.RunSeconds(0.5);
    size_t moved = 0;
    for (size_t i = 0; i < start.size(); ++i)
        moved += glm::length(f.pool->voxels[i]->transform.position() - start[i]) > 0.05f ? 1 : 0;
    EXPECT_EQ(moved, start.size());
}

TEST(Fight, TheShotThroughHeadKillsAndTheBodyBurstsAfterTheDelay) {
    Fight f;
    EXPECT_EQ(f.ShootThroughSlice(*f.head, 2), 64u);
    ASSERT_TRUE(f.head->cutout);
    EXPECT_TRUE(f.data->victory);
    EXPECT_TRUE(f.missions->weakPointDown);
    EXPECT_TRUE(f.ui->ImageShown(0));
    EXPECT_FLOAT_EQ(f.ui->Health(), 0.0f);
    const size_t flyingAtDeath = f.ActivePooled();

    f.RunSeconds(1.9);
    EXPECT_TRUE(f.chest->gameObject()->GetComponent<MeshRenderer>()->enabled());
    f.RunSeconds(0.2);
    EXPECT_TRUE(f.health->dead);
    for (SetupVoxels* p : {f.chest, f.arm, f.hand, f.head})
        EXPECT_FALSE(p->gameObject()->GetComponent<MeshRenderer>()->enabled()) << p->gameObject()->name;
    EXPECT_GT(f.ActivePooled(), flyingAtDeath);

    // The next fight with the same boss: every part whole and drawn again.
    f.pool->InactiveAll();
    for (SetupVoxels* p : {f.chest, f.arm, f.hand, f.head})
        p->SetupToPlay();
    f.RunSeconds(0.1);
    for (SetupVoxels* p : {f.chest, f.arm, f.hand, f.head}) {
        EXPECT_EQ(VoxelWorld::PresentCount(*p), p->voxels.size());
        EXPECT_TRUE(p->gameObject()->GetComponent<MeshRenderer>()->enabled());
        EXPECT_NE(p->gameObject()->GetComponent<MeshFilter>()->mesh, nullptr);
    }
}

} // namespace
