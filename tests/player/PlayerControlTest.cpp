/*
 * Drives PlayerControl through walking, looking, damage, healing, shielding and jumping in a small
 * scene built anew for each test. Some tests inject keys and run frames, so input reaches the
 * player through the engine; others set fields and call a single method, so that no frame changes
 * the numbers in between. Gold lives in the settings store and the fight's flags in Data, which is
 * why the tests read results there as well as on the player. Time, input and the store are global,
 * so they are reset around each test.
 */
#include "core/Data.h"
#include "economy/MoneyFX.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform;

// The scene has no floor, so a test that needs ground either sets Grounded by hand or adds a floor
// of its own. The raw pointers belong to the scene and are dead once TearDown has run.
class PlayerControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        // Closing the store here keeps gold and weapon choices of an earlier test out of this one.
        SettingsStore::Main().Close();
        // A fixed seed makes the random corners of Setup the same on each run.
        Random::Seed(3);
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Input::Install(*engine);
        Physics::Install(*engine);
        data = scene->CreateObject("Data")->AddComponent<Data>();
        data->ingame = true;
        wallet = scene->CreateObject("MoneyFX")->AddComponent<MoneyFX>();
        wc = scene->CreateObject("WeaponControl")->AddComponent<WeaponControl>();
        // The body stays inactive while its fields, camera and cooldown images are wired, and is
        // switched on only at the end, so its start-up code finds them in place.
        GameObject* body = scene->CreateInactive("Player");
        player = body->AddComponent<PlayerControl>();
        body->AddComponent<CharacterBody>();
        player->mainCamera = scene->CreateObject("Main Camera", &body->transform);
        player->mainCamera->transform.SetLocalPosition(vec3(0, 1.5f, 0));
        // One walking factor per weapon id, 1 meaning no slowing. Tests overwrite single entries
        // to see the effect.
        player->slowWithGun.assign(27, 1.0f);
        auto image = [&](const char* name) {
            GameObject* g = scene->CreateObject(name);
            auto* i = g->AddComponent<UiImage>();
            // Filled is the type whose fill amount shows how far a cooldown has run; the object
            // itself is active only while the cooldown lasts.
            i->type = UiImage::Type::Filled;
            g->SetActive(false);
            return i;
        };
        player->healCooldown = image("Heal Cooldown");
        player->shieldCooldwon = image("Shield Cooldown");
        player->healCooldownTime = 2;
        // Longer than the three seconds the shield stands, so a test can catch the moment when the
        // shield is gone but its cooldown still runs.
        player->shieldCooldownTime = 4;
        player->shield = scene->CreateObject("Shield");
        player->shield->SetActive(false);
        body->SetActive(true);
        Frame();
    }
    void TearDown() override {
        // The engine was built on a reference to the scene, so it has to go first.
        engine.reset();
        scene.reset();
        Input::Reset();
        SettingsStore::Main().Close();
    }
    // With 0.02 s a frame, 50 frames make one second; the frame counts in the timing tests rest on
    // this.
    void Frame() { engine->RunFrame(0.02); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    float Yaw() const { return player->transform()->eulerAngles().y; }
    /// Degrees the camera looks up (negative: down).
    float PitchUp() const { return -math::WrapAngle(player->mainCamera->transform.localEulerAngles().x); }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    Data* data = nullptr;
    MoneyFX* wallet = nullptr;
    WeaponControl* wc = nullptr;
    PlayerControl* player = nullptr;
};

// W and D together give (1, 1), scaled to length 1, so about 0.707 on each axis. Without the
// scaling a diagonal walk would be faster than a straight one.
TEST_F(PlayerControlTest, MoveInputIsNormalisedAndOnlyHeldKeysCount) {
    Input::InjectKey("w", true);
    Input::InjectKey("d", true);
    Frame();
    EXPECT_NEAR(glm::length(player->direction), 1.0f, 1e-6f);
    EXPECT_NEAR(player->direction.x, player->direction.y, 1e-6f);
    EXPECT_FLOAT_EQ(player->TargetSpeed(), 20.0f) << "full speed whatever the push";
    Input::InjectKey("w", false);
    Frame(); // the frame of the release
    EXPECT_EQ(player->direction, vec2(1, 0)) << "a released W adds nothing, D still walks right";
    Input::InjectKey("d", false);
    Frame();
    EXPECT_EQ(player->direction, vec2(0.0f));
    EXPECT_EQ(player->TargetSpeed(), 0.0f);
}

// No frame runs here, since a frame would replace the direction with that of the keys. Firing
// leaves 0.3 of the full speed, 20 * 0.3 = 6, and the weapon's own factor gives 20 * 0.65 = 13.
TEST_F(PlayerControlTest, FiringAndTheWeaponSlowTheWalk) {
    player->direction = vec2(0, 1);
    wc->idUsed = 7;
    player->slowWithGun[7] = 1.0f;
    wc->attacking = true;
    EXPECT_FLOAT_EQ(player->TargetSpeed(), 6.0f);
    wc->attacking = false;
    player->slowWithGun[7] = 0.65f;
    EXPECT_FLOAT_EQ(player->TargetSpeed(), 13.0f);
}

// One step of NextSpeed: the speed now, the speed wanted and the speed after the step.
struct SpeedCase {
    float current, target;
    float expected;
};

// A step closes 10 * dt of the gap, a sixth at 60 frames per second: from 20 to 6 the gap is 14,
// so 20 - 14 / 6 = 17.667 after rounding. Near the target the speed snaps to it, as rounded steps
// alone might never arrive.
TEST_F(PlayerControlTest, SpeedEasesTowardsItsTargetInThreeDecimals) {
    const float dt = 1.0f / 60;
    const SpeedCase cases[] = {
        {0, 20, 3.333f},      // a sixth of the gap, 3.3333 kept as 3.333
        {10, 20, 11.667f},    //
        {19.95f, 20, 20},     // within 0.1: the target exactly
        {20.1f, 20, 20},      //
        {20, 6, 17.667f},     // slowing when firing starts
        {3, 0, 2.5f},         // stopping
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(player->NextSpeed(c.current, c.target, dt), c.expected) << c.current << " -> " << c.target;
    // A whole second would close ten times the gap, so the share has to be capped at 1.
    EXPECT_FLOAT_EQ(player->NextSpeed(0, 20, 1.0f), 20.0f) << "never past the target";
}

// At sensitivity 1.5 a full handle travel of 1 turns 150 degrees, so moving from 0 to 0.5 gives
// 75. Look keeps the last handle position in oldX and turns by the difference only.
TEST_F(PlayerControlTest, LookTurnsByTheHandleTravelNotItsPosition) {
    player->sensitivity = 1.5f;
    const float start = Yaw();
    player->Look(vec2(0.5f, 0), vec2(0.0f));
    EXPECT_NEAR(math::WrapAngle(Yaw() - start), 75.0f, 1e-3f);
    player->Look(vec2(0.5f, 0), vec2(0.0f));
    EXPECT_NEAR(math::WrapAngle(Yaw() - start), 75.0f, 1e-3f) << "holding still turns nothing";
    player->Look(vec2(1, 0), vec2(0.0f));
    EXPECT_NEAR(math::WrapAngle(Yaw() - start), 150.0f, 1e-3f) << "one touch turns at most 150 degrees";
    player->Look(vec2(0.0f), vec2(0.0f)); // released: a new touch starts from 0
    EXPECT_EQ(player->oldX, 0.0f);
    // A travel of -0.2 from the reset 0 turns back 30 degrees, from 150 to 120. Had oldX stayed at
    // 1, the turn would have been -180.
    player->Look(vec2(-0.2f, 0), vec2(0.0f));
    EXPECT_NEAR(math::WrapAngle(Yaw() - start), 120.0f, 1e-3f);
    player->Look(vec2(0.0f), vec2(0.3f, 0));
    EXPECT_EQ(player->oldX, -0.2f) << "the second look area keeps the stroke";
}

// Pitch moves 90 degrees per unit of travel at sensitivity 1 and is held between -80 and 80. The
// small x of 0.01 keeps the handle off zero, which Look takes as a release.
TEST_F(PlayerControlTest, PitchStopsAtTheLimitWhateverTheTurnAndTurnsBackAtOnce) {
    player->sensitivity = 1;
    float y = -1;
    for (int i = 0; i < 40; ++i) {
        y += 0.05f;
        player->Look(vec2(0.01f, y), vec2(0.0f));
    }
    EXPECT_NEAR(PitchUp(), 80.0f, 1e-3f) << "stops at the limit";
    player->Look(vec2(0.01f, y + 0.05f), vec2(0.0f));
    EXPECT_NEAR(PitchUp(), 80.0f, 1e-3f) << "a further upward drag is ignored";
    player->Look(vec2(0.01f, y - 0.2f), vec2(0.0f));
    // The travel is 0.25 and not 0.2 because the ignored drag still moved the remembered position
    // on by 0.05. The view thus falls by 22.5 degrees, to 57.5, with no dead stretch to drag back
    // through.
    EXPECT_NEAR(PitchUp(), 80.0f - 0.25f * 90, 1e-2f) << "a downward drag is applied at once";

    // One frame's turn of any size, up or down, from level or from near a limit.
    struct Case {
        float from, to, sensitivity, expected;
    };
    // The limit must apply to the full sum, before any wrapping. The last row starts 22.5 degrees
    // down and travels 1.25 * 90 * 3 = 337.5 up, which makes 315; wrapped, that would be -45 and
    // pass as a legal pitch.
    const Case cases[] = {
        {0, 1, 5, 80},      // 450 degrees up in one frame
        {0, -1, 5, -80},    // and down
        {0.5f, 1, 20, 80},  // from looking up
        {-0.5f, 1, 3, 80},  // through the level and past it
    };
    for (const Case& c : cases) {
        // The release clears the remembered handle position, and the level camera gives each row
        // the same start; from * 0.5 then sets the starting pitch, 22.5 degrees for 0.5.
        player->Look(vec2(0.0f), vec2(0.0f));
        player->mainCamera->transform.SetLocalRotation(quat(1, 0, 0, 0));
        player->sensitivity = 1;
        player->Look(vec2(0.01f, 0), vec2(0.0f));
        player->Look(vec2(0.01f, c.from * 0.5f), vec2(0.0f));
        player->sensitivity = c.sensitivity;
        player->Look(vec2(0.01f, c.to), vec2(0.0f));
        EXPECT_NEAR(PitchUp(), c.expected, 1e-2f) << c.from << " -> " << c.to << " at " << c.sensitivity;
        // Euler angles alone can't tell: a pitch of 100 may read as 80 with the other two angles
        // turned by 180. The up vector shows whether the camera went over the top.
        const vec3 up = player->mainCamera->transform.up();
        EXPECT_GT(up.y, 0.0f) << "never upside down";
    }
}

// Health is a share from 0 to 1, so 30 damage out of 100 takes 0.3. After the shield goes, three
// hits lead from 0.7 over 0.4 and 0.1 to below zero, which is held at 0 and raises the defeat
// flag.
TEST_F(PlayerControlTest, DamageTakesItsShareAndTheShieldBlocksIt) {
    player->healthMax = 100;
    player->TakeDamge(30);
    EXPECT_NEAR(player->health, 0.7f, 1e-6f);
    player->shield->SetActive(true);
    player->TakeDamge(30);
    EXPECT_NEAR(player->health, 0.7f, 1e-6f) << "behind the shield";
    player->shield->SetActive(false);
    for (int i = 0; i < 3; ++i) player->TakeDamge(30);
    EXPECT_EQ(player->health, 0.0f) << "a rest below 0.0001 is zero";
    EXPECT_TRUE(data->defeat);
    player->TakeDamge(30);
    EXPECT_EQ(player->health, 0.0f);
    data->victory = true;
    player->health = 1;
    player->TakeDamge(30);
    EXPECT_EQ(player->health, 1.0f) << "no damage after victory";
}

// A heal costs 900 gold and can't lift health above 1. It needs both a finished cooldown and the
// full price.
TEST_F(PlayerControlTest, HealIsCappedPaidAndCoolsDown) {
    SettingsStore::Main().SetInt("gold", 1000);
    player->health = 0.8f;
    player->Heal();
    EXPECT_EQ(player->health, 1.0f);
    EXPECT_EQ(SettingsStore::Main().GetInt("gold"), 100);
    EXPECT_TRUE(player->healCooldown->gameObject()->activeSelf());
    player->health = 0.5f;
    // Plenty of gold, so that only the running cooldown can refuse this heal.
    SettingsStore::Main().SetInt("gold", 5000);
    player->Heal();
    EXPECT_EQ(player->health, 0.5f) << "refused while cooling down";
    Frames(50);
    EXPECT_TRUE(player->healCooldown->gameObject()->activeSelf());
    EXPECT_NEAR(player->healCooldown->fillAmount(), 1.0f / 2.0f, 0.03f);
    // 110 frames in all, 2.2 s, which is past the cooldown of 2 s.
    Frames(60);
    EXPECT_FALSE(player->healCooldown->gameObject()->activeSelf());
    // One gold short with the cooldown over, so the price alone decides; the gold must stay
    // untouched.
    SettingsStore::Main().SetInt("gold", 899);
    player->Heal();
    EXPECT_EQ(player->health, 0.5f) << "not enough gold";
    EXPECT_EQ(SettingsStore::Main().GetInt("gold"), 899);
}

TEST_F(PlayerControlTest, TheShieldLastsThreeSeconds) {
    SettingsStore::Main().SetInt("gold", 500);
    player->Shield();
    EXPECT_EQ(SettingsStore::Main().GetInt("gold"), 0);
    EXPECT_TRUE(player->shield->activeSelf());
    EXPECT_TRUE(player->shieldCooldwon->gameObject()->activeSelf());
    // 2.9 s, just before the shield ends; the ten frames after the hit lead to 3.1 s, just past
    // it.
    Frames(145);
    player->TakeDamge(50);
    EXPECT_EQ(player->health, 1.0f);
    Frames(10);
    EXPECT_FALSE(player->shield->activeSelf());
    EXPECT_TRUE(player->shieldCooldwon->gameObject()->activeSelf()) << "cooldown of 4 s still runs";
    player->TakeDamge(50);
    EXPECT_NEAR(player->health, 0.5f, 1e-6f);
}

// Jump only raises a flag, and only once 0.5 s have passed: 24 steps of 0.02 s are 0.48 s and too
// early, 27 are 0.54 s. The flag is lowered by hand because the count starts anew from the
// accepted jump.
TEST_F(PlayerControlTest, JumpsAreLockedOutForHalfASecond) {
    // The scene started one frame (one physics step) ago.
    Frames(23);
    player->Jump();
    EXPECT_FALSE(player->jump) << "24 physics steps";
    Frames(3);
    player->Jump();
    EXPECT_TRUE(player->jump);
    player->jump = false;
    Frames(20);
    player->Jump();
    EXPECT_FALSE(player->jump) << "the next one also waits 0.5 s";
    Frames(6);
    player->Jump();
    EXPECT_TRUE(player->jump);
}

// The launch speed replaces the falling speed of -5 instead of adding to it: sqrt(2.5 * 60) is
// about 12.25, and the same call already takes off one step of gravity, 0.6. Leaving the ground
// clears the request and starts the timeout again.
TEST_F(PlayerControlTest, AJumpLaunchesFromTheGroundAndGravityPullsBack) {
    player->Grounded = true;
    player->jump = true;
    player->jumpTimeoutDelta = 0;
    player->verticalVelocity = -5;
    player->JumpAndGravity(0.02f);
    EXPECT_NEAR(player->verticalVelocity, std::sqrt(2.5f * 60) - 30 * 0.02f, 1e-4f);
    player->Grounded = false;
    player->JumpAndGravity(0.02f);
    EXPECT_FALSE(player->jump) << "cleared on leaving the ground";
    EXPECT_EQ(player->jumpTimeoutDelta, player->JumpTimeout);
}

// Corners are drawn at random, hence several runs. Both x and z lie 25 to 30 from the middle in
// whole units, on either side, at height 15, and a new start also undoes the old health and camera
// pitch.
TEST_F(PlayerControlTest, SetupPutsThePlayerInACornerFacingTheMiddle) {
    for (int run = 0; run < 8; ++run) {
        player->health = 0.3f;
        player->mainCamera->transform.SetLocalEulerAngles(vec3(30, 0, 0));
        player->Setup();
        const vec3 p = player->transform()->position();
        EXPECT_EQ(p.y, 15.0f);
        for (float c : {std::abs(p.x), std::abs(p.z)}) {
            EXPECT_GE(c, 25.0f);
            EXPECT_LE(c, 30.0f);
            EXPECT_EQ(c, std::round(c));
        }
        const vec3 towards = glm::normalize(vec3(-p.x, 0, -p.z));
        EXPECT_NEAR(glm::dot(player->transform()->forward(), towards), 1.0f, 1e-4f);
        EXPECT_TRUE(math::SameRotation(player->mainCamera->transform.localRotation(), quat(1, 0, 0, 0)));
        EXPECT_EQ(player->health, 1.0f);
        EXPECT_TRUE(player->controller->enabled());
    }
}

TEST_F(PlayerControlTest, WalkingForwardOnTheFloorReachesTheWeaponSpeed) {
    GameObject* floor = scene->CreateObject("Floor");
    // A box one unit thick centred at -0.5 has its top at height 0.
    floor->transform.SetLocalPosition(vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(vec3(400, 1, 400));
    player->transform()->SetPosition(vec3(0, 1.05f, 0));
    player->GroundLayers = Layers::Mask(Layers::Default);
    // The player's layer is kept out of the ground mask, so the body can't count as its own floor.
    player->gameObject()->layer = Layers::Player;
    player->radiusCheckAutoJump = 0.1f; // nothing to jump over here
    player->slowWithGun[0] = 0.5f;
    Input::InjectKey("w", true);
    Frames(100);
    // Full speed 20 times the factor 0.5. Exact equality holds because the easing snaps to its
    // target.
    EXPECT_FLOAT_EQ(player->speed, 10.0f);
    EXPECT_GT(player->transform()->position().z, 10.0f);
    EXPECT_NEAR(player->transform()->position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(player->Grounded);
}

} // namespace
