// Launchers and their projectiles against small voxel bodies and plain obstacles.
#include "WeaponWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerTemplates.h"
#include "player/Rocket.h"
#include "player/RocketWeapon.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Weapon numbers, used as indices into the weapon table and its event lists.
constexpr int kRocketLauncher = 21;
constexpr int kGrenadeLauncher = 24;

// Sets up one launcher, a pool of two rockets and two grenades, and a launch point carried by the
// camera. The launcher starts as a rocket launcher, and the grenade test switches it over by
// changing its fields.
class RocketTest : public ::testing::Test {
  protected:
    RocketTest() : world(vec3(0.9f, 0.9f, 0)) {
        Scene& scene = world.scene;
        Physics::Install(world.engine);
        world.weapon->weapons[kRocketLauncher].radiusHit = 0.5f;
        world.weapon->weapons[kGrenadeLauncher].radiusHit = 0.5f;
        launchPoint = world.OnCamera("Launch Point", vec3(0, 0, 1.5f));
        fx = world.fx;

        // Registered before the pool goes active, since the pool entries below refer to their
        // projectiles by name.
        RegisterPlayerProjectileTemplates();
        // Inactive while its list is filled, so the pool starts up with the entries already there
        // when SetActive is called.
        GameObject* poolObject = scene.CreateInactive("Player Bullets");
        pool = poolObject->AddComponent<PlayerBulletManagement>();
        for (const char* name : {"Rocket", "Grenade"}) {
            // The order gives the entry numbers that InFlight takes: 0 for rockets, 1 for
            // grenades.
            pool->bullets.emplace_back();
            pool->bullets.back().name = name;
            pool->bullets.back().amount = 2;
        }
        poolObject->SetActive(true);

        launcher = scene.CreateObject("Launcher")->AddComponent<RocketWeapon>();
        // Set before the first frame runs, because the launcher must register its fire and reload
        // handlers under this number.
        launcher->id = kRocketLauncher;
        launcher->speed = 40;
        launcher->direction = launchPoint;
        launcher->bullet = scene.CreateObject("Loaded Rocket");
        Frame();
        Frame();
    }

    void Frame() { world.engine.RunFrame(0.02); }
    // Finds the first active projectile of a pool entry, or null when none is flying. With a
    // single shot fired, that is the shot.
    GameObject* InFlight(int entry) const {
        for (GameObject* p : pool->bullets[entry].pool)
            if (p->activeSelf()) return p;
        return nullptr;
    }
    // Reads the first pooled explosion, so it suits tests that set off one.
    vec3 ExplosionAt() const { return fx->fx[FxManagement::kExplosion].pool[0]->transform.position(); }
    float HealthLost() const { return world.HealthLost(); }
    int Shown(const char* text, float scale, int color) const { return world.Shown(text, scale, color); }

    WeaponWorld world;
    GameObject* launchPoint = nullptr;
    PlayerBulletManagement* pool = nullptr;
    FxManagement* fx = nullptr;
    RocketWeapon* launcher = nullptr;
};

TEST_F(RocketTest, LauncherRegistersFireAndReload) {
    EXPECT_EQ(RocketWeapon::ins, launcher);
    EXPECT_EQ(world.weapon->events[kRocketLauncher].size(), 1u);
    EXPECT_EQ(world.weapon->cooldownDoneEvents[kRocketLauncher].size(), 1u);
    for (GameObject* p : pool->bullets[0].pool) EXPECT_FALSE(p->activeSelf()) << "pooled projectiles wait inactive";
    launcher->Fire();
    EXPECT_FALSE(launcher->bullet->activeSelf());
    // Runs the reload-done handlers by hand, so the test need not wait for the reload time.
    platform::InvokeAll(world.weapon->cooldownDoneEvents[kRocketLauncher]);
    EXPECT_TRUE(launcher->bullet->activeSelf()) << "the reload shows the loaded rocket again";
    EXPECT_EQ(world.missions->rockets, 1);
    EXPECT_EQ(world.missions->grenades, 0);
}

TEST_F(RocketTest, ARocketExplodesInTheFrameTheWallComesUnderTwoUnits) {
    SetupVoxels* wall = world.MakePart("Wall", {10, 10, 1}, 4);
    wall->transform()->SetLocalPosition(vec3(0, 0, 15)); // model scale 2: world z 30
    world.Play(*wall);
    RaycastHit front;
    // The wall's front face is measured with a ray, since its distance also depends on how the
    // voxels sit around the part's origin.
    ASSERT_TRUE(Physics::Raycast(vec3(0.9f, 0.9f, 0), vec3(0, 0, 1), front));
    const float wallZ = front.point.z;
    launcher->Fire();
    GameObject* rocket = InFlight(0);
    ASSERT_NE(rocket, nullptr);
    EXPECT_TRUE(rocket->GetComponent<Rocket>()->checkHit);
    int frames = 0;
    // At most 200 frames, or 4 s. That is less than the five seconds after which a projectile
    // returns by itself, so a rocket gone inactive here has hit something.
    while (rocket->activeSelf() && frames < 200) {
        Frame();
        ++frames;
    }
    ASSERT_FALSE(rocket->activeSelf());
    const float explodedAt = ExplosionAt().z;
    EXPECT_LT(wallZ - explodedAt, 2.0f) << "closer than 2 units";
    // The rocket moves 40 * 0.02 = 0.8 units a frame. Together the two checks place the explosion
    // between 1.2 and 2 units from the wall, in the first frame that could notice it.
    EXPECT_GE(wallZ - (explodedAt - 40 * 0.02f), 2.0f) << "and not yet in the frame before";
    // The wall starts with 10 x 10 x 1 = 100 voxels. Some must be gone although the rocket itself
    // stopped short of it.
    EXPECT_LT(VoxelWorld::PresentCount(*wall), 100u) << "the voxel work happens at the wall point";
    EXPECT_GT(HealthLost(), 0.0f);
    EXPECT_FALSE(rocket->GetComponent<Rocket>()->checkHit);
}

// One part to blast and what is expected of it: the health lost, then the text, scale and colour
// of the number shown.
struct BlastCase {
    glm::ivec3 dims;
    bool vital;
    float health;
    const char* number;
    float scale;
    int color;
};

TEST_F(RocketTest, ABlastRemovesEveryVoxelInRangeAndThrowsAboutAThird) {
    world.weapon->weapons[kRocketLauncher].radiusHit = 3;
    // The number shown is the count of voxels, not the health. Nine plain voxels cost 2 each, 18
    // in all, and two vital ones cost 4 each, 8 in all.
    const BlastCase cases[] = {
        {{3, 3, 1}, false, 18, "9", 1.0f, 0},
        {{2, 1, 1}, true, 8, "2", 1.3f, 1},
    };
    for (const auto& c : cases) {
        world.ui->Setup();
        world.missions->damage = 0;
        SetupVoxels* part = world.MakePart(c.vital ? "Head" : "Body", c.dims, 0, c.vital);
        world.Play(*part);
        launcher->ProcessVoxels(vec3(0.2f, 0.2f, 0));
        EXPECT_EQ(VoxelWorld::PresentCount(*part), 0u) << c.number;
        EXPECT_NEAR(HealthLost(), c.health, 1e-3f) << c.number;
        EXPECT_EQ(world.missions->damage, static_cast<int>(c.health));
        EXPECT_EQ(Shown(c.number, c.scale, c.color), 1) << c.number;
        // Taken away before the next part is made, so that the next blast cannot reach both.
        world.RemovePart(part);
        Frame();
    }
    // Loose copies: one draw in three per voxel.
    world.pool->InactiveAll();
    int thrown = 0;
    for (int round = 0; round < 15; ++round) {
        SetupVoxels* part = world.MakePart("Body", {3, 3, 1}, 0);
        world.Play(*part);
        // Counted just before the blast, so the difference holds the copies this blast threw.
        const size_t before = world.ActivePooled();
        launcher->ProcessVoxels(vec3(0.2f, 0.2f, 0));
        thrown += static_cast<int>(world.ActivePooled() - before);
        world.RemovePart(part);
        world.pool->InactiveAll();
        Frame();
    }
    // With 135 draws at one in three the spread is about 5.5, so limits 20 away from 45 leave room
    // for chance and still catch a wrong share.
    EXPECT_GT(thrown, 25) << "of 135 voxels about 45 fly";
    EXPECT_LT(thrown, 65);
}

TEST_F(RocketTest, ABlastWithNothingInRangeReportsNothing) {
    launcher->ProcessVoxels(vec3(50, 50, 50));
    EXPECT_EQ(HealthLost(), 0.0f);
    EXPECT_EQ(world.ui->ShownTexts(), 0u);
}

TEST_F(RocketTest, AProjectileThatHitsNothingReturnsAfterFiveSeconds) {
    launcher->Fire();
    GameObject* rocket = InFlight(0);
    ASSERT_NE(rocket, nullptr);
    // The waits to 4.9 s and 5.06 s lie on both sides of the five-second limit, with a few frames
    // to spare for the 0.02 s step.
    const double launched = Time::time;
    while (Time::time < launched + 4.9) Frame();
    EXPECT_TRUE(rocket->activeSelf());
    while (Time::time < launched + 5.06) Frame();
    EXPECT_FALSE(rocket->activeSelf());
    EXPECT_EQ(fx->fx[FxManagement::kExplosion].count, 0) << "no explosion";
}

TEST_F(RocketTest, AGrenadeNosesAlongItsArcAndBurstsOnTheGround) {
    GameObject* floor = world.scene.CreateObject("Floor");
    floor->transform.SetLocalPosition(vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(vec3(400, 1, 400));
    launcher->id = kGrenadeLauncher;
    launcher->grenade = true;
    // The first number picks the pool entry, here the grenades, and the second the model shown
    // from bulletType.
    launcher->bulletID = {1, 2};
    // Slow enough for a visible arc: at 45 degrees the upward speed starts near 8.5, well over the
    // 1 that counts as rising.
    launcher->speed = 12;
    launchPoint->transform.SetLocalEulerAngles(vec3(-45, 0, 0)); // up and forward
    launcher->Fire();
    GameObject* grenade = InFlight(1);
    ASSERT_NE(grenade, nullptr);
    auto* rocket = grenade->GetComponent<Rocket>();
    EXPECT_TRUE(rocket->bulletType[2]->activeSelf());
    EXPECT_FALSE(rocket->bulletType[0]->activeSelf());
    bool rose = false, fell = false;
    for (int f = 0; f < 250 && grenade->activeSelf(); ++f) {
        Frame();
        // The grenade can burst within the frame just run, and then its velocity no longer
        // describes a flight.
        if (!grenade->activeSelf()) break;
        const vec3 v = rocket->rb->velocity();
        // A dot product of 0.99 allows the nose to be about 8 degrees off the direction of travel.
        EXPECT_GT(glm::dot(grenade->transform.forward(), glm::normalize(v)), 0.99f) << f;
        rose |= v.y > 1;
        fell |= v.y < -1;
    }
    EXPECT_TRUE(rose && fell);
    EXPECT_FALSE(grenade->activeSelf());
    EXPECT_LT(ExplosionAt().y, 2.6f) << "it burst near the ground";
    EXPECT_EQ(world.missions->grenades, 1);
    EXPECT_EQ(world.missions->bullets, 0);
    EXPECT_EQ(world.missions->rockets, 0);
}

TEST_F(RocketTest, AnExhaustedPoolLaunchesNothing) {
    LogCapture log;
    // No frame runs between the shots, so neither of the pool's two rockets can come back in time
    // for the third.
    for (int i = 0; i < 3; ++i) launcher->Fire();
    EXPECT_EQ(log.Count("can tao them"), 1);
    EXPECT_EQ(world.missions->rockets, 3) << "the launch itself still counts";
    int flying = 0;
    for (GameObject* p : pool->bullets[0].pool) flying += p->activeSelf();
    EXPECT_EQ(flying, 2);
}

} // namespace
