// Hitscan shots against small voxel bodies: what is removed, thrown, counted and shown.
#include "WeaponWorld.h"

#include "platform/physics/Physics.h"
#include "player/GunRecoil.h"
#include "player/MachineGunWeapon.h"
#include "player/ShotgunWeapon.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Both constants index the weapon list and the fire event lists, so a gun's id field must hold the
// same value as the slot set up for it.
constexpr int kGun = 0;
constexpr int kShotgun = 12;

class HitscanTest : public ::testing::Test {
  protected:
    // The pool size is a parameter so that a derived fixture can run the same setup with too
    // little debris. With the default of 2000 no test here runs out of loose copies.
    explicit HitscanTest(int poolSize = 2000) : world(vec3(0.5f, 0.1f, -10), poolSize) {
        Scene& scene = world.scene;
        // A radius of 2 is wide enough for one hit to clear every voxel of the small bodies below.
        // Tests that need small holes lower it again.
        world.weapon->weapons[kGun].radiusHit = 2;
        world.weapon->weapons[kShotgun].radiusHit = 2;
        muzzle = world.OnCamera("Muzzle", vec3(0.2f, -0.2f, 1));
        fx = world.fx;

        recoil = scene.CreateObject("Recoil")->AddComponent<GunRecoil>();
        // These eight columns are zeroed and only gunRecoilZ gets a value, so a kick shows up as a
        // plain -0.1 per shot in targetPosition.z.
        for (auto* column : {&recoil->recoilX, &recoil->recoilY, &recoil->recoilZ, &recoil->snappiness,
                             &recoil->returnSpeed, &recoil->gunRecoilX, &recoil->gunSnappiness, &recoil->gunReturnSpeed})
            column->assign(27, 0.0f);
        recoil->gunRecoilZ.assign(27, -0.1f);

        gun = scene.CreateObject("Gun")->AddComponent<MachineGunWeapon>();
        gun->id = kGun;
        gun->direction = muzzle;
        shotgun = scene.CreateObject("Shotgun")->AddComponent<ShotgunWeapon>();
        shotgun->id = kShotgun;
        shotgun->direction[0] = muzzle;
        shotgun->direction[1] = world.OnCamera("Pellet Aim", vec3(0, 0, 2));
        // Ids and aim objects are set before the Start calls run, so the components start fully
        // configured.
        scene.RunStarts();
    }

    /// 5 voxels of a normal part and, beside them, 2 of a vital part, all within 2 units of
    /// where the aim line meets the first.
    void BuildFiveAndTwo() {
        // At model scale 2 a voxel is 0.2 wide, so this row spans x 0 to 1.0 and the aim line at x
        // 0.5 meets its middle voxel. The far end of the vital part, at 1.6, is then 1.1 away,
        // well inside the radius of 2.
        normalPart = world.MakePart("Body", {5, 1, 1}, 0);
        vitalPart = world.MakePart("Head", {2, 1, 1}, 0, true);
        vitalPart->transform()->SetLocalPosition(vec3(0.6f, 0, 0)); // model scale 2: x 1.2..1.6
        world.Play(*normalPart);
        world.Play(*vitalPart);
    }
    int Shown(const char* text, float scale, int color) const { return world.Shown(text, scale, color); }
    int ShownNumbers() const { return static_cast<int>(world.ui->ShownTexts()); }
    float HealthLost() const { return world.HealthLost(); }
    // Bullets and damage add up across shots, so a test that fires several times calls this to
    // make each pass start from zero.
    void ResetBoss() {
        world.ui->Setup();
        world.missions->damage = world.missions->bullets = 0;
    }

    // The pointers below refer to objects living in this world's scene and own nothing, so they
    // are valid only as long as it is.
    WeaponWorld world;
    GameObject* muzzle = nullptr;
    FxManagement* fx = nullptr;
    GunRecoil* recoil = nullptr;
    MachineGunWeapon* gun = nullptr;
    ShotgunWeapon* shotgun = nullptr;
    SetupVoxels* normalPart = nullptr;
    SetupVoxels* vitalPart = nullptr;
};

TEST_F(HitscanTest, WeaponsRegisterTheirFireOperationUnderTheirId) {
    EXPECT_EQ(world.weapon->events[kGun].size(), 1u);
    EXPECT_EQ(world.weapon->events[kShotgun].size(), 1u);
    EXPECT_TRUE(shotgun->canFire);
    EXPECT_TRUE(world.weapon->events[5].empty());
}

struct FiveAndTwoCase {
    const char* weapon;
    // The scale expected for the vital part's number also selects the weapon: 1.5 fires the
    // machine gun and anything else the shotgun. A new case, or a changed scale, must take that
    // test into account.
    float vitalScale;
};

TEST_F(HitscanTest, FiveNormalAndTwoVitalVoxelsCostEighteen) {
    for (const FiveAndTwoCase c : {FiveAndTwoCase{"machine gun", 1.5f}, FiveAndTwoCase{"shotgun", 1.3f}}) {
        SCOPED_TRACE(c.weapon);
        BuildFiveAndTwo();
        ResetBoss();
        // Debris from the first weapon may still be flying in the second pass, so the copies are
        // counted as a difference.
        const size_t flyingBefore = world.ActivePooled();
        if (c.vitalScale == 1.5f)
            gun->Fire();
        else
            shotgun->Fire();
        EXPECT_EQ(VoxelWorld::PresentCount(*normalPart), 0u);
        EXPECT_EQ(VoxelWorld::PresentCount(*vitalPart), 0u);
        // The cost is not the voxel count: seven voxels cost 18, while the numbers on screen show
        // the plain counts, 5 and 2.
        EXPECT_NEAR(HealthLost(), 18.0f, 1e-3f);
        EXPECT_EQ(world.missions->damage, 18);
        EXPECT_EQ(world.missions->bullets, 1);
        EXPECT_EQ(Shown("5", 1.0f, 0), 1);
        EXPECT_EQ(Shown("2", c.vitalScale, 1), 1);
        EXPECT_EQ(world.ActivePooled() - flyingBefore, 7u) << "one loose copy per voxel";
        EXPECT_EQ(fx->pushFX.size(), 1u) << "one tracer";
        world.RemovePart(normalPart);
        world.RemovePart(vitalPart);
        world.RunSeconds(0.05);
        // The tracer list keeps its entries after a shot, so without clearing it the second pass
        // would find two tracers and not one.
        fx->pushFX.clear();
        fx->target.clear();
    }
}

TEST_F(HitscanTest, AMiniBossHitRemovesVoxelsButCountsNothing) {
    GameObject* mini = world.scene.CreateObject("Mini Boss");
    auto* miniBoss = mini->AddComponent<MiniBoss>();
    GameObject* model = world.scene.CreateObject("Model", &mini->transform);
    model->transform.SetLocalScale(vec3(2.0f));
    SetupVoxels* body = world.MakePart("Mini Body", {3, 1, 1}, 0, false, &model->transform);
    // The part is tied to the mini boss and cut off from the health bar before it is played, so
    // its three voxels vanish and throw debris without costing the boss anything.
    body->miniBoss = miniBoss;
    body->bossHealthbar = nullptr;
    world.Play(*body);
    const size_t flyingBefore = world.ActivePooled();
    gun->Fire();
    EXPECT_EQ(VoxelWorld::PresentCount(*body), 0u);
    EXPECT_EQ(world.ActivePooled() - flyingBefore, 3u);
    EXPECT_EQ(HealthLost(), 0.0f);
    EXPECT_EQ(world.missions->damage, 0);
    EXPECT_EQ(ShownNumbers(), 0);
}

TEST_F(HitscanTest, AFloorShotPlaysItsEffectsAndKnocksFragmentsOnly) {
    GameObject* floor = world.scene.CreateObject("Floor");
    // The box is 1 deep and centred at z 0.5, which puts its front face at z 0 and the impact at
    // about (0.5, 0.1, 0). The fragment sits 0.9 above that point and clear of the aim line, so
    // only the blast can move it, mostly upwards.
    floor->transform.SetLocalPosition(vec3(0.5f, 0.1f, 0.5f));
    floor->AddComponent<BoxCollider>()->SetSize(vec3(20, 20, 1));
    GameObject* fragment = world.scene.CreateObject("Fragment");
    fragment->layer = Layers::Fragment;
    fragment->transform.SetLocalPosition(vec3(0.5f, 1.0f, -0.5f)); // above the impact point
    fragment->AddComponent<BoxCollider>()->SetSize(vec3(0.1f));
    auto* rb = fragment->AddComponent<Rigidbody>();
    const int flashes = fx->fx[0].count, impacts = fx->fx[1].count;
    gun->Fire();
    EXPECT_EQ(fx->fx[0].count, flashes + 1);
    EXPECT_EQ(fx->fx[1].count, impacts + 1) << "impact of the aim ray";
    EXPECT_EQ(fx->pushFX.size(), 1u) << "tracer";
    // Read straight after the shot with no frame in between, so the velocity holds only the push
    // and neither gravity nor drag.
    const vec3 v = rb->velocity();
    EXPECT_GT(v.y, 1000.0f * 0.4f);
    EXPECT_LT(glm::length(v), 2500.0f * 1.9f);
    EXPECT_EQ(HealthLost(), 0.0f);
    EXPECT_EQ(world.missions->damage, 0);
    EXPECT_EQ(world.missions->bullets, 1);
    EXPECT_FLOAT_EQ(recoil->targetPosition.z, -0.1f) << "recoil follows every shot";
}

TEST_F(HitscanTest, AShotIntoNothingStillKicks) {
    gun->Fire();
    shotgun->amount = 6;
    shotgun->Fire();
    EXPECT_EQ(fx->pushFX.size(), 0u);
    // One shot and one volley make 2 bullets and a kick of -0.2. Counting each of the six pellets
    // would give 7 and -0.7.
    EXPECT_EQ(world.missions->bullets, 2) << "a volley counts one bullet";
    EXPECT_NEAR(recoil->targetPosition.z, -0.2f, 1e-6f) << "and kicks once";
}

TEST_F(HitscanTest, PelletsThatMissDriftTheAimPointUntilOneHits) {
    shotgun->amount = 3;
    // Equal bounds fix the size of each step and leave only its sign to chance.
    shotgun->ranMin = shotgun->ranMax = 0.5f;
    Transform& aim = shotgun->direction[1]->transform;
    const vec3 start = aim.localPosition();
    shotgun->Fire(); // nothing to hit: every offset stays
    const vec3 drift = aim.localPosition() - start;
    EXPECT_EQ(drift.z, 0.0f);
    for (float d : {drift.x, drift.y}) {
        // Three steps of exactly 0.5 each: the sum is an odd multiple of 0.5 up to 1.5.
        const float steps = std::abs(d) / 0.5f;
        EXPECT_NEAR(steps, std::round(steps), 1e-4f);
        // Three signed steps such as +0.5, +0.5 and -0.5 leave 0.5, and three alike leave 1.5. A
        // count of 0 or 2 would mean a pellet's step was lost.
        EXPECT_TRUE(std::lround(steps) == 1 || std::lround(steps) == 3) << d;
    }
    BuildFiveAndTwo();
    // Without spread, and with the drift undone, the single pellet is sure to reach the voxels.
    shotgun->ranMin = shotgun->ranMax = 0;
    aim.SetLocalPosition(vec3(0, 0, 2));
    shotgun->amount = 1;
    shotgun->Fire();
    EXPECT_EQ(aim.localPosition(), world.weapon->direction->transform.localPosition() + vec3(0, 0, 1))
        << "a hit puts the aim point back";
}

TEST_F(HitscanTest, AVolleyRedrawsEachTouchedPartOnceAndDrawsWhatIsLeft) {
    SetupVoxels* wall = world.MakePart("Wall", {12, 12, 1}, 0);
    wall->transform()->SetLocalPosition(vec3(-0.6f, -0.6f, 0));
    world.Play(*wall);
    // A radius below the voxel width of 0.2 keeps the holes small, so the wall of 144 voxels
    // outlasts the shots and still has something to draw.
    world.weapon->weapons[kShotgun].radiusHit = 0.15f;
    world.weapon->weapons[kGun].radiusHit = 0.15f;
    shotgun->amount = 6;
    shotgun->ranMin = 0.02f;
    shotgun->ranMax = 0.05f;
    gun->Fire(); // the part now draws the mesh its redraws reuse
    auto& holder = *wall->gameObject()->GetComponent<MeshFilter>();
    const Mesh* mesh = holder.mesh.get();
    uint32_t version = mesh->version();
    wall->CheckCutOut();
    // One redraw may raise the version by more than one, so its cost is measured here and not
    // assumed. The comparison holds only while redraws reuse the same mesh object, hence the
    // pointer checks.
    const uint32_t perRedraw = holder.mesh->version() - version;
    ASSERT_EQ(holder.mesh.get(), mesh);
    ASSERT_GT(perRedraw, 0u);

    const size_t before = VoxelWorld::PresentCount(*wall);
    version = mesh->version();
    shotgun->Fire();
    const size_t removed = before - VoxelWorld::PresentCount(*wall);
    EXPECT_GT(removed, 4u) << "several pellets land";
    EXPECT_EQ(holder.mesh.get(), mesh);
    EXPECT_EQ(mesh->version() - version, perRedraw) << "one redraw for the whole volley";
    // Taken before the next call rebuilds the mesh. Had the volley redrawn before its last pellet
    // removed voxels, the two triangle counts could differ.
    const size_t drawn = mesh->triangleCount();
    wall->CheckCutOut(); // a redraw from scratch of the same voxels
    EXPECT_EQ(holder.mesh->triangleCount(), drawn) << "the volley's redraw shows every pellet";
}

class HitscanEmptyPoolTest : public HitscanTest {
  protected:
    // Three loose copies for seven voxels: the pool runs dry in the middle of a single hit.
    HitscanEmptyPoolTest() : HitscanTest(3) {}
};

TEST_F(HitscanEmptyPoolTest, AnEmptyDebrisPoolStillRemovesAndCountsEveryVoxel) {
    BuildFiveAndTwo();
    gun->Fire();
    EXPECT_EQ(VoxelWorld::PresentCount(*normalPart) + VoxelWorld::PresentCount(*vitalPart), 0u);
    // The same 18 as with a full pool, so the cost depends on voxels removed and not on copies
    // thrown.
    EXPECT_NEAR(HealthLost(), 18.0f, 1e-3f);
    EXPECT_EQ(world.ActivePooled(), 3u) << "only as many fly as the pool holds";
}

} // namespace
