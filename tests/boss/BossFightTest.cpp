// Headless fights: a boss in a level, shot by a scripted stream of hits through the voxel
// layer, dies by its bar or by a vital cut, and its body bursts.
#include "BossWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

struct ScriptedFight : BossWorld {
    std::vector<Collider*> hits;
    std::vector<SetupVoxels*> touched;

    ScriptedFight() {
        AddPart("chest", {10, 10, 10}, BossHealthbar::y_down);
        AddPart("head", {17, 10, 3}, BossHealthbar::y_down, true, vec3(0.0f, 1.2f, 0.0f));
    }
    SetupVoxels* Part(size_t i) const { return Body(health->parts[i]); }

    /// One shot clearing a sphere, reported as a weapon does: 2 units a normal voxel, 4 a vital
    /// one, the damage number, then one cut check per touched part.
    void Shoot(vec3 at, float radius) {
        Physics::OverlapSphere(hits, at, radius, Layers::Mask(Layers::Voxel));
        touched.clear();
        int damage = 0;
        for (Collider* c : hits) {
            GameObject* v = c->gameObject();
            SetupVoxels* part = v->transform.parent()->gameObject()->GetComponent<SetupVoxels>();
            if (!part || !v->activeSelf()) continue;
            v->SetActive(false);
            damage += part->killAll ? 4 : 2;
            if (std::find(touched.begin(), touched.end(), part) == touched.end()) touched.push_back(part);
        }
        if (damage == 0) return;
        health->ChangeHealth(damage);
        ui->PlayNotifi(vec2(400.0f, 300.0f), std::to_string(damage), 1.0f, 0);
        for (SetupVoxels* part : touched)
            part->CheckCutOut();
    }
};

TEST(BossFight, ShotAtItsChestTheBossDiesWhenItsBarEmptiesAndItsBodyBursts) {
    ScriptedFight w;
    w.Enter(600);
    SetupVoxels* chest = w.Part(0);
    const vec3 corner = chest->transform()->TransformPoint(vec3(0.0f));
    const vec3 far = chest->transform()->TransformPoint(vec3(0.9f));
    int shots = 0;
    size_t mostNumbers = 0;
    // A stream of hits walking through the chest from its front, one every frame.
    const vec3 step = (far - corner) / 6.0f;
    for (int z = 0; !w.data->victory && z <= 6; ++z)
        for (int y = 0; !w.data->victory && y <= 6; ++y)
            for (int x = 0; !w.data->victory && x <= 6; ++x) {
                w.Shoot(corner + step * vec3(x, y, z), glm::length(step) * 0.5f);
                mostNumbers = std::max(mostNumbers, w.ui->ShownTexts());
                w.engine.RunFrame(1.0 / 60.0);
                ++shots;
            }
    ASSERT_TRUE(w.data->victory) << shots << " shots";
    EXPECT_FALSE(w.missions->weakPointDown);
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
    EXPECT_TRUE(w.ui->ImageShown(1));
    EXPECT_EQ(w.victory->victories, 1);
    EXPECT_GT(mostNumbers, 1u);
    const size_t flying = w.ActivePooled();
    w.RunSeconds(2.1);
    EXPECT_TRUE(w.health->dead);
    EXPECT_GT(w.ActivePooled(), flying);
    for (GameObject* part : w.health->parts)
        EXPECT_FALSE(part->GetComponent<MeshRenderer>()->enabled());
}

TEST(BossFight, ShotThroughTheNeckTheBossDiesAtOnceByTheVitalCut) {
    ScriptedFight w;
    w.Enter(100000);
    SetupVoxels* head = w.Part(1);
    std::vector<vec3> slice;
    for (Transform* v : head->cutting[2].vox)
        slice.push_back(v->position());
    for (vec3 at : slice) {
        ASSERT_FALSE(w.data->victory);
        w.Shoot(at, 0.04f);
    }
    EXPECT_TRUE(w.data->victory);
    EXPECT_TRUE(w.missions->weakPointDown);
    EXPECT_TRUE(w.ui->ImageShown(0));
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);
    EXPECT_EQ(w.victory->victories, 1);
    // Everything beyond the neck flew off; the slices below it stay.
    EXPECT_EQ(BossWorld::Present(*head), 2u * 51u);
    w.RunSeconds(2.1);
    EXPECT_TRUE(w.health->dead);
    EXPECT_FALSE(w.Part(0)->gameObject()->GetComponent<MeshRenderer>()->enabled());
}

} // namespace
