// The cut check after a shot, cutting, cut-out of child parts as fragments, and the burst.
#include "VoxelWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshCombiner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// One row of the table. The shot prepares the body before the check. The slice index is compared
// only when a cut is expected, so rows that stay leave it 0. The thrown count covers voxels that
// leave during the check itself, not those the shot removed.
struct CutCase {
    const char* name;
    glm::ivec3 dims;
    std::function<void(SetupVoxels&)> shot;
    bool cut;
    int cutHere;
    size_t thrown;
};

// Slices run along y here, so dims {17, 10, 3} give ten slices of 17×3 = 51. Clearing slice 3 of
// those throws slices 4 to 9, which is 6 × 51 = 306 voxels. Under the one-fifth rule 19 of 100
// left is a cut at slice 0 that takes all 19, while exactly 20 left is no cut.
TEST(CutCheck, ClearedSlicesAndNearlyUsedUpParts) {
    const CutCase cases[] = {
        // y_down slices of 10×5 = 50 and 17×3 = 51 voxels.
        {"cleared slice of 50 stays",
         {10, 10, 5},
         [](SetupVoxels& b) { VoxelWorld::ClearSlice(b, 3); },
         false,
         0,
         0},
        {"cleared slice of 51 cuts",
         {17, 10, 3},
         [](SetupVoxels& b) { VoxelWorld::ClearSlice(b, 3); },
         true,
         3,
         6 * 51},
        // 100 voxels in slices of 10: never a slice cut, only the one-fifth rule.
        {"19 of 100 left goes whole",
         {10, 10, 1},
         [](SetupVoxels& b) { VoxelWorld::RemoveVoxels(b, 81); },
         true,
         0,
         19},
        {"20 of 100 left stays",
         {10, 10, 1},
         [](SetupVoxels& b) { VoxelWorld::RemoveVoxels(b, 80); },
         false,
         0,
         0},
        {"untouched part stays", {17, 10, 3}, [](SetupVoxels&) {}, false, 0, 0},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row, because the damage, bar and pool counts below are totals
        // that would otherwise carry over.
        VoxelWorld w;
        SetupVoxels* body = w.MakePart("arm", c.dims, BossHealthbar::y_down);
        w.Play(*body);
        c.shot(*body);
        // Counted after the shot and before the check, so the difference below is what the check
        // alone removed.
        const size_t before = VoxelWorld::PresentCount(*body);
        body->CheckCutOut();
        EXPECT_EQ(body->cutout, c.cut);
        if (c.cut) {
            EXPECT_EQ(body->cutHere, c.cutHere);
        }
        EXPECT_EQ(before - VoxelWorld::PresentCount(*body), c.thrown);
        EXPECT_EQ(w.ActivePooled(), c.thrown);
        EXPECT_EQ(w.pool->voxels.size(), c.thrown);
        // A cut voxel counts one unit, whatever the weapon.
        EXPECT_EQ(w.missions->damage, static_cast<int>(c.thrown));
        // The bar falls by the voxels thrown over a total of 1000: 306 thrown leaves 0.694, 19
        // thrown leaves 0.981. The voxels cleared by the shot itself are not charged here.
        EXPECT_FLOAT_EQ(w.ui->Health(), 1.0f - static_cast<float>(c.thrown) / 1000.0f);
        EXPECT_EQ(w.ui->ImageShown(2), c.cut);
        EXPECT_FALSE(w.data->victory);
    }
}

// With slice 4 cleared the cut falls at 4: slices 5 to 9 leave, slice 4 is already empty, and so
// exactly the slices below index 4 stay active. The drawn mesh must shrink with them.
TEST(CutCheck, SlicesBeforeTheCutStayOnTheBodyAndDrawn) {
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("arm", {17, 10, 3}, BossHealthbar::y_up);
    w.Play(*body);
    VoxelWorld::ClearSlice(*body, 4);
    body->CheckCutOut();
    ASSERT_TRUE(body->cutout);
    for (size_t b = 0; b < body->cutting.size(); ++b)
        for (auto* v : body->cutting[b].vox)
            EXPECT_EQ(v->gameObject()->activeSelf(), b < 4) << "slice " << b;
    // Slice 0 is at the top for y_up: the drawn mesh spans only the four top slices.
    auto* holder = body->gameObject()->GetComponent<MeshFilter>();
    ASSERT_NE(holder->mesh, nullptr);
    float lowest = 1e9f;
    for (const vec3& p : holder->mesh->positions)
        lowest = std::min(lowest, p.y);
    // Row 9 is the top, so slice 3 is row 9 - 3 = 6. Its voxel centres lie at 6 edges, and the
    // underside of the mesh is half an edge lower, at 5.5 edges.
    EXPECT_NEAR(lowest, (9 - 3) * VoxelWorld::kEdge - VoxelWorld::kEdge / 2, 1e-4f);
    EXPECT_TRUE(body->gameObject()->GetComponent<MeshRenderer>()->enabled());
}

// Checks the mesh drawn after CheckCutOut against a full combine of the same voxels, by triangle
// and vertex counts. Each slice holds only 8×5 = 40 voxels and two thirds of the part remain, so
// neither cut rule applies and only the redraw is tested.
TEST(CutCheck, RedrawShowsWhatTheCombinerWouldBuild) {
    for (bool turnedVoxel : {false, true}) {
        SCOPED_TRACE(turnedVoxel ? "a turned voxel: the combiner redraws" : "plain lattice");
        VoxelWorld w;
        SetupVoxels* body = w.MakePart("arm", {8, 6, 5}, BossHealthbar::y_down);
        // Turned before play starts, so the setup already sees a voxel off the lattice. Index 7 is
        // not a multiple of 3, so the shots below leave this voxel in place and it still matters
        // to the redraw.
        if (turnedVoxel) body->voxels[7]->SetLocalEulerAngles(vec3(0, 45, 0));
        w.Play(*body);
        // Two hits on the part in one frame, each followed by its own check: nothing reappears.
        for (size_t i = 0; i < body->voxels.size(); i += 6)
            body->voxels[i]->gameObject()->SetActive(false);
        body->CheckCutOut();
        // Starting at 3 instead of 0 makes the two hits disjoint: together they hide each index
        // divisible by 3, which is 80 of the 240 voxels and leaves the 160 expected below.
        for (size_t i = 3; i < body->voxels.size(); i += 6)
            body->voxels[i]->gameObject()->SetActive(false);
        body->CheckCutOut();
        auto* holder = body->gameObject()->GetComponent<MeshFilter>();
        ASSERT_NE(holder->mesh, nullptr);
        // Both counts are copied before the fresh combine runs, so nothing it does to the part can
        // change the numbers being compared.
        const size_t drawn = holder->mesh->triangleCount();
        const size_t vertices = holder->mesh->vertexCount();
        const auto fresh = body->meshCombiner->CombineMeshes();
        EXPECT_EQ(body->meshCombiner->lastReport().combinedObjects, 160u);
        EXPECT_EQ(drawn, fresh->triangleCount());
        EXPECT_EQ(vertices, fresh->vertexCount());
        EXPECT_EQ(body->gameObject()->GetComponent<MeshRenderer>()->material(), w.look);
    }
}

TEST(CutCheck, ThrownVoxelsLeaveAsDebrisOfTheBody) {
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("arm", {17, 10, 3}, BossHealthbar::y_down);
    w.Play(*body);
    VoxelWorld::ClearSlice(*body, 9);
    std::vector<vec3> lastSlice;
    std::vector<std::shared_ptr<Mesh>> lastMeshes;
    // Positions and meshes are noted before the cut, in slice order. The loop below pairs them by
    // index with the pool's list, so it also relies on voxels being thrown in that same order.
    for (auto* v : body->cutting[9].vox) {
        lastSlice.push_back(v->position());
        lastMeshes.push_back(v->gameObject()->GetComponent<MeshFilter>()->mesh);
    }
    VoxelWorld::ClearSlice(*body, 8);
    // Slice 9 is put back before the check, so slice 8 is the only empty one and slice 9 is what
    // remains beyond the cut.
    for (auto* v : body->cutting[9].vox)
        v->gameObject()->SetActive(true);
    body->CheckCutOut(); // cut at 8: slice 9's 51 voxels fly
    ASSERT_EQ(w.pool->voxels.size(), 51u);
    for (size_t i = 0; i < 51; ++i) {
        GameObject* o = w.pool->voxels[i];
        EXPECT_EQ(o->name, "voxel");
        EXPECT_EQ(o->layer, Layers::Fragment);
        EXPECT_NEAR(glm::length(o->transform.position() - lastSlice[i]), 0.0f, 1e-4f);
        // Dividing by the root's scale leaves the debris factor alone: a voxel thrown by a cut
        // flies at single or double size, so its local scale is 2 or 4.
        const float k = o->transform.localScale().x / 2.0f; // the model root's scale is 2
        EXPECT_TRUE(k == 1.0f || k == 2.0f) << k;
        EXPECT_EQ(o->GetComponent<MeshFilter>()->mesh, lastMeshes[i]); // shared, not copied
        EXPECT_EQ(o->GetComponent<MeshRenderer>()->material(), w.look);
        EXPECT_EQ(o->GetComponent<BoxCollider>()->size(), vec3(w.health->voxelsSize));
        // No frame has run since the throw, so this is the launch speed itself, before gravity or
        // contacts can change it. The small margins only absorb rounding.
        const float speed = glm::length(o->GetComponent<Rigidbody>()->velocity());
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
    }
}

// A cut through a vital part ends the fight at once, yet its voxels still fly and still count as
// damage. The order of death first and throws second is visible only through which notification
// image appears.
TEST(CutCheck, VitalCutKillsOnceAndThrowsAfterTheDeath) {
    VoxelWorld w;
    // Small enough that the cut's own damage would empty the bar.
    w.health->sumVoxels = 100;
    SetupVoxels* head = w.MakePart("head", {17, 10, 3}, BossHealthbar::y_down, true);
    w.Play(*head);
    VoxelWorld::ClearSlice(*head, 3);
    head->CheckCutOut();

    EXPECT_TRUE(w.data->victory);
    EXPECT_TRUE(w.missions->weakPointDown);
    EXPECT_TRUE(w.ui->ImageShown(0));
    // Thrown after the death: had the throws come first, their damage would have emptied
    // the bar of a living boss and shown the bar-emptied image.
    EXPECT_FALSE(w.ui->ImageShown(1));
    EXPECT_FALSE(w.ui->ImageShown(2));
    EXPECT_EQ(w.ActivePooled(), 6u * 51u);
    EXPECT_EQ(w.missions->damage, 6 * 51);
    EXPECT_FLOAT_EQ(w.ui->Health(), 0.0f);

    // A later shot finds the cleared slice again: no second death.
    VoxelWorld::RemoveVoxels(*head, 1);
    // Slice 3 is still empty, so this check meets the same cut condition again. The victory count
    // must stay at one.
    head->CheckCutOut();
    EXPECT_EQ(w.victory->victories, 1);

    // The two runs straddle a delay of about two seconds: at 1.9 s after the death the boss is not
    // yet marked dead, at 2.1 s it is, and the head is no longer drawn.
    w.RunSeconds(1.9);
    EXPECT_FALSE(w.health->dead);
    w.RunSeconds(0.2);
    EXPECT_TRUE(w.health->dead);
    EXPECT_FALSE(head->gameObject()->GetComponent<MeshRenderer>()->enabled());
}

TEST(Cutout, ChildPartsFlyAsFragmentsThatNeverExpire) {
    VoxelWorld w;
    SetupVoxels* arm = w.MakePart("arm", {17, 10, 3}, BossHealthbar::y_down);
    SetupVoxels* hand = w.MakePart("hand", {3, 3, 3}, BossHealthbar::y_down);
    SetupVoxels* claw = w.MakePart("claw", {2, 2, 2}, BossHealthbar::y_down);
    // Entry 0 belongs to the arm, the first part made. The parts listed here leave with it when it
    // is cut.
    w.health->childs[0].child = {hand->gameObject(), claw->gameObject()};
    for (SetupVoxels* p : {arm, hand, claw})
        p->SetupToPlay();
    w.RunSeconds(0.1);
    VoxelWorld::ClearSlice(*arm, 3);
    arm->CheckCutOut();

    // Each child flies as one object but is charged by its voxels: 306 from the arm, 27 from the
    // hand and 8 from the claw make 341.
    EXPECT_EQ(w.missions->damage, 6 * 51 + 27 + 8);
    std::vector<GameObject*> fragments;
    // The pool's list holds objects in flight as well as idle ones, so the active flag is needed
    // to pick out those thrown now.
    for (auto* o : w.pool->empty)
        if (o->activeSelf() && o->name == "Fragment") fragments.push_back(o);
    ASSERT_EQ(fragments.size(), 2u);
    // Matched to the fragments by index, which relies on the children being thrown in the order
    // they are listed for the arm.
    const SetupVoxels* children[] = {hand, claw};
    for (size_t i = 0; i < 2; ++i) {
        GameObject* f = fragments[i];
        const SetupVoxels* child = children[i];
        EXPECT_EQ(f->layer, Layers::Fragment);
        EXPECT_EQ(f->GetComponent<MeshFilter>()->mesh, child->gameObject()->GetComponent<MeshFilter>()->mesh);
        // A fragment collides with a hull in place of the voxel box. Exactly one of the two
        // colliders is on, and the reuse check at the end of this test expects them swapped back.
        EXPECT_FALSE(f->GetComponent<BoxCollider>()->enabled());
        auto* hull = f->GetComponent<MeshCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_TRUE(hull->enabled());
        EXPECT_FALSE(hull->vertices().empty());
        EXPECT_NEAR(glm::length(f->transform.position() - child->transform()->position()), 0.0f, 1e-4f);
        // The part is hidden; its voxels stay present.
        EXPECT_FALSE(child->gameObject()->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(VoxelWorld::PresentCount(*child), child->voxels.size());
        // Fragments are kept out of the list of registered voxels. Expiry works through that list,
        // which is why they outlast it below.
        EXPECT_EQ(std::count(w.pool->voxels.begin(), w.pool->voxels.end(), f), 0);
    }

    // Every registered voxel expires; the fragments stay until the pool is cleared.
    Time::time += 1000;
    // The clock has already jumped past the lifetime, so these steps only drain the list. With 306
    // voxels registered, 400 steps are enough even if just one leaves per step.
    for (int step = 0; step < 400; ++step)
        w.pool->FixedUpdate();
    EXPECT_TRUE(w.pool->voxels.empty());
    for (GameObject* f : fragments)
        EXPECT_TRUE(f->activeSelf());
    w.pool->InactiveAll();
    for (GameObject* f : fragments)
        EXPECT_FALSE(f->activeSelf());

    // A pooled object that flew as a fragment flies on its box when thrown as a voxel again.
    w.health->childs[0].child.clear();
    // Makes the arm whole again for a second cut. Its child list is empty now, so this cut throws
    // plain voxels only.
    arm->SetupToPlay();
    w.RunSeconds(0.1);
    VoxelWorld::ClearSlice(*arm, 3);
    arm->CheckCutOut();
    for (GameObject* f : fragments) {
        // Shows that the pool handed out the very same objects again under the voxel name. Without
        // that, the collider checks that follow would prove nothing about reuse.
        ASSERT_EQ(f->name, "voxel");
        EXPECT_TRUE(f->GetComponent<BoxCollider>()->enabled());
        EXPECT_FALSE(f->GetComponent<MeshCollider>()->enabled());
    }
}

// With 10 pooled objects and 306 voxels to throw, 10 fly and 296 are counted as skipped. Damage
// and removal follow the voxels cut, not the objects available, so the arm still keeps just slices
// 0 to 2.
TEST(Cutout, ExhaustedPoolSkipsTheThrowsButNotTheDamage) {
    VoxelWorld w(10);
    SetupVoxels* arm = w.MakePart("arm", {17, 10, 3}, BossHealthbar::y_down);
    w.Play(*arm);
    VoxelWorld::ClearSlice(*arm, 3);
    arm->CheckCutOut();
    EXPECT_EQ(w.ActivePooled(), 10u);
    EXPECT_EQ(w.pool->skippedThrows, 6u * 51u - 10u);
    EXPECT_EQ(w.missions->damage, 6 * 51);
    EXPECT_EQ(VoxelWorld::PresentCount(*arm), 3u * 51u);
    // An empty pool answers with null instead of growing, so a caller has to test the result
    // before using it.
    EXPECT_EQ(w.pool->EmptyObject(), nullptr);
}

// --- Mini-boss bodies ---

struct MiniBossWorld : VoxelWorld {
    MiniBoss* mini = nullptr;
    SetupVoxels* body = nullptr;
    GameObject* miniModel = nullptr;

    // Builds a 10×10×1 body of 100 voxels spaced by the mini-boss's own voxel size. The voxels are
    // added first because SetupAllVoxels comes after them, and the links between body and
    // mini-boss are in place before Play.
    MiniBossWorld() {
        GameObject* root = scene.CreateObject("Mini Boss");
        mini = root->AddComponent<MiniBoss>();
        miniModel = scene.CreateObject("model", &root->transform);
        miniModel->transform.SetLocalScale(vec3(3.0f));
        GameObject* part = scene.CreateObject("body", &miniModel->transform);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                AddVoxel(*part, vec3(x, y, 0) * mini->voxelsSize);
        body = part->AddComponent<SetupVoxels>();
        // Marked vital on purpose: a vital part of a big boss would end the fight when cut, and
        // the tests below check that a mini-boss body brings no victory.
        body->killAll = true;
        body->direction = BossHealthbar::y_down;
        body->sizeVoxels = mini->voxelsSize;
        body->material = look;
        body->miniBoss = mini;
        body->SetupAllVoxels();
        mini->allVoxels = part;
        Play(*body);
    }
};

TEST(MiniBossBody, BurstsBelowNineTenthsAndIsNeverCut) {
    struct Case {
        size_t removed;
        bool bursts;
    };
    // The limit is strict: 90 of 100 left stays, 89 left bursts. The last case leaves 10, under
    // the one-fifth limit that would make an ordinary part go whole, and it must still burst
    // without being cut.
    for (Case c : {Case{10, false}, Case{11, true}, Case{90, true}}) {
        SCOPED_TRACE(c.removed);
        MiniBossWorld w;
        VoxelWorld::RemoveVoxels(*w.body, c.removed);
        w.body->CheckCutOut();
        EXPECT_EQ(w.mini->die, c.bursts);
        EXPECT_EQ(w.miniModel->activeSelf(), !c.bursts);
        EXPECT_EQ(w.missions->miniBoss, c.bursts ? 1 : 0);
        // Never cut: no voxel thrown by a cut, no damage to any boss, no notification.
        EXPECT_EQ(VoxelWorld::PresentCount(*w.body), 100u - c.removed);
        EXPECT_EQ(w.missions->damage, 0);
        EXPECT_FALSE(w.ui->ImageShown(0));
        EXPECT_FALSE(w.data->victory);
        // Debris of a burst takes its box size from the mini-boss, not from the big boss. When
        // nothing bursts this loop has nothing to visit.
        for (auto* o : w.pool->voxels)
            EXPECT_EQ(o->GetComponent<BoxCollider>()->size(), vec3(w.mini->voxelsSize));
    }
}

// The burst hides the model at once, but the mini-boss object itself stays active until the delay
// ends. Checks at 0.45 s and 0.55 s bracket the half second.
TEST(MiniBossBody, ReturnsToItsSetHalfASecondAfterTheBurst) {
    MiniBossWorld w;
    VoxelWorld::RemoveVoxels(*w.body, 20);
    w.body->CheckCutOut();
    ASSERT_TRUE(w.mini->die);
    w.RunSeconds(0.45);
    EXPECT_TRUE(w.mini->gameObject()->activeSelf());
    w.RunSeconds(0.1);
    EXPECT_FALSE(w.mini->gameObject()->activeSelf());
}

// --- Burst ---

TEST(Explosion, ThrowsAboutATenthFromThePartsOriginAndLeavesTheVoxels) {
    // Kept outside the block so that it outlives the first world and can be compared with the
    // count from the second.
    size_t thrown = 0;
    {
        VoxelWorld w;
        SetupVoxels* body = w.MakePart("chest", {10, 10, 10}, BossHealthbar::y_down);
        // Moved off the world origin, so debris starting at the part's own position can be told
        // from debris starting at zero.
        body->transform()->SetLocalPosition(vec3(1.0f, 2.0f, 3.0f));
        w.Play(*body);
        body->Explosion();

        thrown = w.pool->voxels.size();
        // A tenth of 1000 voxels is about 100. The pick is random, so the bounds allow 30 either
        // way.
        EXPECT_GE(thrown, 70u);
        EXPECT_LE(thrown, 130u);
        EXPECT_EQ(w.ActivePooled(), thrown);
        const vec3 origin = body->transform()->position();
        for (GameObject* o : w.pool->voxels) {
            EXPECT_NEAR(glm::length(o->transform.position() - origin), 0.0f, 1e-4f);
            const float k = o->transform.localScale().x / 2.0f;
            // A burst may also throw triple-size pieces, unlike a cut, which stops at double.
            EXPECT_TRUE(k == 1.0f || k == 2.0f || k == 3.0f) << k;
            EXPECT_EQ(o->GetComponent<MeshRenderer>()->material(), body->meshCombiner->material);
            EXPECT_EQ(o->GetComponent<BoxCollider>()->size(), vec3(w.health->voxelsSize));
        }
        // A burst only stops drawing the part. Its voxels all stay active and, unlike a cut, it
        // costs the boss no health.
        EXPECT_EQ(VoxelWorld::PresentCount(*body), 1000u);
        EXPECT_FALSE(body->gameObject()->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(w.missions->damage, 0);
        EXPECT_FLOAT_EQ(w.ui->Health(), 1.0f);
    }
    // The same seed throws the same pieces.
    VoxelWorld again;
    SetupVoxels* same = again.MakePart("chest", {10, 10, 10}, BossHealthbar::y_down);
    again.Play(*same);
    same->Explosion();
    EXPECT_EQ(again.pool->voxels.size(), thrown);
}

TEST(Explosion, DeathBurstsEveryPartButFlyingOnes) {
    VoxelWorld w;
    SetupVoxels* chest = w.MakePart("chest", {10, 10, 10}, BossHealthbar::y_down);
    SetupVoxels* flying = w.MakePart("tail", {10, 10, 10}, BossHealthbar::y_down);
    // The fragment layer marks this part as already flying, so the death burst has to pass over it
    // and leave it drawn.
    flying->gameObject()->layer = Layers::Fragment;
    chest->SetupToPlay();
    flying->SetupToPlay();
    w.RunSeconds(0.1);
    w.health->Die();
    // The second call must add nothing. Two bursts of the chest, or one that included the tail,
    // would throw about 200 pieces and break the upper bound below.
    w.health->Die();
    w.RunSeconds(2.1);
    EXPECT_TRUE(w.health->dead);
    EXPECT_FALSE(chest->gameObject()->GetComponent<MeshRenderer>()->enabled());
    EXPECT_TRUE(flying->gameObject()->GetComponent<MeshRenderer>()->enabled());
    const size_t thrown = w.pool->voxels.size();
    EXPECT_GE(thrown, 70u);
    EXPECT_LE(thrown, 130u); // one burst, not two
}

} // namespace

namespace {

// Each report lowers the bar by its share of the total: 100 of 1000 leaves 0.9. Three reports of
// 400 pass through 0.6 and 0.2 and then stop at 0 instead of going negative. A report of 0 changes
// nothing.
TEST(BossHealth, ReportsLowerTheBarByTheirShareAndAnEmptyBarKillsOnce) {
    struct Case {
        int sumVoxels;
        std::vector<int> reports;
        float bar;
        bool dead;
    };
    const Case cases[] = {
        {1000, {100}, 0.9f, false},
        {1000, {400, 400, 400}, 0.0f, true},
        {1000, {0}, 1.0f, false},
        // No damage total stored with the boss: the first report ends the fight, never a broken bar.
        {0, {3}, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sumVoxels);
        VoxelWorld w;
        w.health->sumVoxels = c.sumVoxels;
        for (int amount : c.reports)
            w.health->ChangeHealth(amount);
        EXPECT_FLOAT_EQ(w.ui->Health(), c.bar);
        // The victory flag is read here, not the health's own dead flag, because no time passes in
        // this test and that one is set only after the death delay.
        EXPECT_EQ(w.data->victory, c.dead);
        EXPECT_EQ(w.ui->ImageShown(1), c.dead);
        EXPECT_EQ(w.victory->victories, c.dead ? 1 : 0); // one death, however many reports
    }
}

} // namespace
