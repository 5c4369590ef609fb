/*
 * Checks the feel components of the player: recoil of camera and weapon, sway and bob of the held
 * weapon, and objects that spin. Recoil and spinners run inside a real Engine in frames of 0.02 s,
 * while sway is driven by calling Step with chosen inputs and times, so its formulas can be
 * checked at exact moments. A shot or hit changes target values, and later frames ease the targets
 * to zero while the current values follow them. The clock is reset and the random generator seeded
 * before each test, so random kicks repeat from run to run.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "player/GunRecoil.h"
#include "player/Rotator.h"
#include "player/SwayNBobScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace platform;

class FeelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Random::Seed(5);
        scene = std::make_unique<Scene>();
        // Engine is built on the scene, so the scene has to exist first.
        engine = std::make_unique<Engine>(*scene);
    }
    /// A recoil holder for weapon id 0 with the given kick.
    GunRecoil* MakeRecoil(float x, float y, float z) {
        // The camera turns on an object of its own, while the component moves the holder it sits
        // on. Tests can thus check the two movements apart.
        GameObject* pivot = scene->CreateObject("Camera Pivot");
        auto* r = scene->CreateObject("Weapon Holder")->AddComponent<GunRecoil>();
        r->camera = pivot;
        // Each list has one entry, for id 0. Any larger id has no values here.
        r->recoilX = {x};
        r->recoilY = {y};
        r->recoilZ = {z};
        r->snappiness = {6};
        r->returnSpeed = {2};
        r->gunRecoilZ = {-0.1f};
        r->gunRecoilX = {-5};
        r->gunSnappiness = {10};
        r->gunReturnSpeed = {6};
        return r;
    }
    void Frame() { engine->RunFrame(0.02); }

    std::unique_ptr<Scene> scene;
    // Declared after the scene, so it is destroyed before the scene it was given.
    std::unique_ptr<Engine> engine;
};

TEST_F(FeelTest, AShotKicksByItsWeaponsValuesAndEasesBack) {
    GunRecoil* r = MakeRecoil(2, 1, 0.5f);
    ASSERT_EQ(GunRecoil::ins, r);
    bool left = false, right = false;
    for (int i = 0; i < 200; ++i) {
        // Cleared before each shot so that one kick is seen alone. targetPosition is left to add
        // up, which gives -0.1 x 200 = -20 after the loop.
        r->targetRotation = vec3(0.0f);
        r->RecoilForGun();
        EXPECT_EQ(r->targetRotation.x, 2.0f);
        EXPECT_LE(std::abs(r->targetRotation.y), 1.0f);
        EXPECT_LE(std::abs(r->targetRotation.z), 0.5f);
        left |= r->targetRotation.y < -0.5f;
        right |= r->targetRotation.y > 0.5f;
    }
    EXPECT_TRUE(left && right) << "the yaw kick goes both ways";
    EXPECT_NEAR(r->targetPosition.z, -0.1f * 200, 1e-3f);

    r->targetRotation = vec3(2, 0, 0);
    // Removes what the 200 shots piled up, leaving a single pitch target of 2.
    r->targetPosition = r->gunTargetRotation = vec3(0.0f);
    Frame();
    // The fixed factor 0.02 per frame: the target loses returnSpeed x 0.02 of itself each frame.
    EXPECT_FLOAT_EQ(r->targetRotation.x, 2.0f * (1 - 2 * 0.02f));
    // The target eases first and the rotation then follows the new value: 2 becomes 1.92, and 1.92
    // x 6 x 0.02 = 0.2304.
    EXPECT_NEAR(r->currentRotation.x, r->targetRotation.x * 6 * 0.02f, 1e-5f);
    EXPECT_TRUE(math::SameRotation(r->camera->transform.localRotation(), math::Euler(r->currentRotation)));
    // Each frame leaves 0.96 of the target, so after 600 frames (12 s) practically nothing
    // remains.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(glm::length(r->targetRotation), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(r->currentRotation), 0.0f, 1e-2f);
}

TEST_F(FeelTest, TheHeldWeaponIsPushedAndTiltedThenReturns) {
    GunRecoil* r = MakeRecoil(2, 1, 0.5f);
    r->RecoilForGun();
    Frame();
    EXPECT_LT(r->transform()->localPosition().z, 0.0f) << "pushed back";
    EXPECT_EQ(r->transform()->localPosition(), r->currentPosition);
    EXPECT_GT(math::Angle(r->transform()->localRotation(), quat(1, 0, 0, 0)), 0.0f);
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR(glm::length(r->transform()->localPosition()), 0.0f, 1e-3f);
}

TEST_F(FeelTest, AHitJoltsTheCameraTenTimesTheYawKickPerUnit) {
    GunRecoil* r = MakeRecoil(2, 1, 0.5f);
    bool left = false, right = false;
    for (int i = 0; i < 40; ++i) {
        r->targetRotation = vec3(0.0f);
        r->RecoilCamera(5);
        // Damage 5 times 10 times the yaw kick of 1 gives 50. The size is fixed and chance picks
        // the side alone, so both signs must turn up over the loop.
        EXPECT_FLOAT_EQ(std::abs(r->targetRotation.y), 50.0f);
        EXPECT_EQ(r->targetRotation.x, 0.0f);
        left |= r->targetRotation.y < 0;
        right |= r->targetRotation.y > 0;
    }
    EXPECT_TRUE(left && right);
}

TEST_F(FeelTest, AWeaponWithoutRecoilValuesIsLeftAlone) {
    GunRecoil* r = MakeRecoil(2, 1, 0.5f);
    r->id = 5; // no column entry
    r->RecoilForGun();
    r->RecoilCamera(1);
    // The frame's own update must also cope with an id beyond the lists, not just the two kick
    // calls.
    Frame();
    EXPECT_EQ(r->targetRotation, vec3(0.0f));
}

TEST_F(FeelTest, WithoutWalkingTheWeaponOnlyBreathes) {
    auto* sway = scene->CreateObject("Sway")->AddComponent<SwayNBobScript>();
    for (double t : {0.0, 0.05, 0.3, 1.7}) {
        sway->Step(vec2(0.0f), vec2(0.0f), vec2(0.0f), t, 0.02f);
        EXPECT_EQ(sway->bobPosition, vec3(0.0f));
        // With no input a small pitch wave stays: at t = 0.3 it is 0.01 x sin(6), about -0.0028.
        EXPECT_NEAR(sway->bobEulerRotation.x, 0.1f / 10 * std::sin(20 * t), 1e-6f) << t;
        EXPECT_EQ(sway->bobEulerRotation.y, 0.0f);
        EXPECT_EQ(sway->bobEulerRotation.z, 0.0f);
    }
    EXPECT_EQ(sway->transform()->localPosition(), vec3(0.0f));
}

// One look input on each of the two areas and the sway it should leave. A look of 0.8 with a step
// of 0.03 gives -0.024. A look of 1 with a step of 0.1 would give -0.1 but stops at -0.06. The
// second area gives 0.9 x 0.03 / 3 = 0.009, again against the look.
struct SwayCase {
    vec2 look, look2;
    float swayStep;
    float expectedX; // position sway left after release
};

TEST_F(FeelTest, ReleasingTheLookControlKeepsTheLastSway) {
    const SwayCase cases[] = {
        {{0.8f, 0}, {0, 0}, 0.03f, -0.024f},
        {{1, 0}, {0, 0}, 0.1f, -0.06f},      // limited to maxSwayDistance
        {{0.8f, 0}, {0.9f, 0}, 0.03f, -0.009f}, // the second look area wins, a third as strong
    };
    for (const auto& c : cases) {
        auto* sway = scene->CreateObject("Sway")->AddComponent<SwayNBobScript>();
        sway->swayStep = c.swayStep;
        sway->Step(vec2(0.0f), c.look, c.look2, 0.1, 0.02f);
        // Zero look input stands for letting go. It must keep swayPos and not pull it back to the
        // middle.
        sway->Step(vec2(0.0f), vec2(0.0f), vec2(0.0f), 0.12, 0.02f);
        EXPECT_NEAR(sway->swayPos.x, c.expectedX, 1e-6f) << c.look.x << " " << c.look2.x;
        EXPECT_EQ(sway->swayPos.y, 0.0f);
        // The transform approaches swayPos gradually, so it gets 200 steps to arrive.
        for (int i = 0; i < 200; ++i) sway->Step(vec2(0.0f), vec2(0.0f), vec2(0.0f), 0.12 + 0.02 * i, 0.02f);
        EXPECT_NEAR(sway->transform()->localPosition().x, c.expectedX, 1e-4f) << "settles there";
    }
}

TEST_F(FeelTest, WalkingBobsWithTheStoredMoveInput) {
    auto* sway = scene->CreateObject("Sway")->AddComponent<SwayNBobScript>();
    const double t = 0.13;
    sway->Step(vec2(0, 1), vec2(0.0f), vec2(0.0f), t, 0.02f);
    // The stored input is a fifth of what came in, and the bob below is scaled by it: sin(1.3) x
    // 0.03 x 0.2, about 0.0058.
    EXPECT_EQ(sway->joystickMove, vec2(0, 0.2f));
    const float s = static_cast<float>(std::sin(t * 10));
    EXPECT_NEAR(sway->bobPosition.y, s * 0.03f * 0.2f, 1e-6f);
    EXPECT_NEAR(sway->bobPosition.z, s * 0.03f * 0.2f, 1e-6f);
    EXPECT_EQ(sway->bobPosition.x, 0.0f);
    const float w = static_cast<float>(std::sin(2 * t * 10));
    EXPECT_NEAR(sway->bobEulerRotation.y, 0.1f * w, 1e-6f);
}

TEST_F(FeelTest, SpinnersTurnAtTheirRate) {
    auto* rotator = scene->CreateObject("Fan")->AddComponent<Rotator>();
    rotator->speed = 90;
    auto* wheel = scene->CreateObject("Wheel")->AddComponent<WheelController>();
    wheel->rotateDirection = vec3(1, 0, 0);
    wheel->rotateSpeed = 45;
    for (int i = 0; i < 50; ++i) Frame(); // 1 s
    EXPECT_NEAR(math::Angle(rotator->transform()->localRotation(), math::Euler(0, 90, 0)), 0.0f, 0.05f);
    EXPECT_TRUE(math::SameRotation(wheel->transform()->localRotation(), quat(1, 0, 0, 0))) << "switched off";
    // Switched on after a second of standing still, so the 45 degrees below come from the second
    // batch of frames alone.
    wheel->isRotating = true;
    for (int i = 0; i < 50; ++i) Frame();
    EXPECT_NEAR(math::Angle(wheel->transform()->localRotation(), math::Euler(45, 0, 0)), 0.0f, 0.05f);
}

} // namespace
