// A scripted fight against a small boss through the real queries: shots find voxels on the
// voxel layer, remove them as a weapon does, and check each touched part once.
#include "VoxelWorld.h"

#include "platform/physics/Physics.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

struct Fight : VoxelWorld {
    SetupVoxels* chest = nullptr;
    SetupVoxels* arm = nullptr;
    SetupVoxels* hand = nullptr;
    SetupVoxels* head = nullptr;
    std::vector<Collider*> hits;

    Fight() {
        Physics::Install(engine);
        health->sumVoxels = 20000;
        chest = MakePart("chest", {10, 10, 10}, BossHealthbar::y_down);
        // The arm hangs below the chest from its top (y_up: slice 0 at the top), the hand below it.
        arm = MakePart("arm", {17, 12, 3}, BossHealthbar::y_up);
        arm->transform()->localPosition = vec3(2.0f, -1.0f, 0.0f);
        hand = MakePart("hand", {4, 4, 4}, BossHealthbar::y_up);
        hand->transform()->localPosition = vec3(2.0f, -2.0f, 0.0f);
        health->childs[1].child = {hand->gameObject()};
        head = MakePart("head", {8, 8, 8}, BossHealthbar::y_down, true);
        head->transform()->localPosition = vec3(0.0f, 2.0f, 0.0f);
        for (SetupVoxels* p : {chest, arm, hand, head})
            p->SetupToPlay();
        RunSeconds(0.1);
    }

    /// One shot that clears a sphere: each voxel found goes and flies, 2 units for a normal
    /// part and 4 for a vital one, then one check per touched part. Returns voxels removed.
    size_t Shoot(vec3 at, float radius) {
        Physics::OverlapSphere(hits, at, radius, Layers::Mask(Layers::Voxel));
        std::vector<SetupVoxels*> touched;
        int normal = 0, vital = 0;
        for (Collider* c : hits) {
            GameObject* v = c->gameObject();
            auto* part = v->transform.parent()->gameObject()->GetComponent<SetupVoxels>();
            if (!v->activeSelf() || !part) continue;
            v->SetActive(false);
            if (GameObject* debris = pool->EmptyObject()) {
                debris->transform.SetPosition(v->transform.position());
                debris->GetComponent<MeshFilter>()->mesh = v->GetComponent<MeshFilter>()->mesh;
                pool->AddVoxel(debris, Time::time);
                debris->SetActive(true);
                debris->GetComponent<Rigidbody>()->SetVelocity(vec3(0.0f, 3.0f, 0.0f));
            }
            (part->killAll ? vital : normal) += 1;
            if (std::find(touched.begin(), touched.end(), part) == touched.end()) touched.push_back(part);
        }
        if (normal > 0) health->ChangeHealth(2 * normal);
        if (vital > 0) health->ChangeHealth(4 * vital);
        missions->IndexPlus(2 * normal + 4 * vital, 1, 0, 0, 0);
        for (SetupVoxels* part : touched)
            part->CheckCutOut();
        return static_cast<size_t>(normal + vital);
    }

    /// Narrow shots, one at each voxel of one slice of a part.
    void ShootThroughSlice(SetupVoxels& part, size_t slice) {
        std::vector<vec3> targets;
        for (auto* v : part.cutting[slice].vox) targets.push_back(v->position());
        for (vec3 t : targets) EXPECT_EQ(Shoot(t, 0.05f), 1u);
    }
};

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
    f.ShootThroughSlice(*f.arm, 5);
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
    f.ShootThroughSlice(*f.head, 2);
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
