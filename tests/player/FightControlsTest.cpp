// The fight's controls in the whole game as the program starts it (the game scene as the scene
// builder makes it), driven through its buttons, pads and keys: the auto-shoot setting and the
// fire buttons, the pitch limit, shots on the crosshair during recoil, the body blocked by the
// boss, and heal and shield refused when they would do nothing.
#include "FightRoad.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/MiniBoss.h"
#include "boss/MiniBossControl.h"
#include "core/Data.h"
#include "economy/MoneyFX.h"
#include "levels/SelectLevel.h"
#include "platform/core/Time.h"
#include "platform/physics/CharacterBody.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Joystick.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"
#include "voxel/SetupVoxels.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using namespace fight_road;

/// A present voxel of the boss's first part that has any.
vec3 BossVoxel() {
    // Looked up anew on each call, because the boss moves and shots switch voxels off. Entries of
    // parts can be null or lack voxels, and those are passed over.
    GameObject* boss = SelectLevel::ins->GetBossNow();
    for (GameObject* part : boss->GetComponent<BossHealthbar>()->parts)
        if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr)
            for (Transform* v : body->voxels)
                if (v->gameObject()->activeSelf()) return v->position();
    // With no voxel left to aim at, the boss's own position serves as the target.
    return boss->transform.position();
}

/// Presses and lets go of a key, a frame each.
void Tap(GameRoad& road, const char* key) {
    Input::InjectKey(key, true);
    // The key stays down across a whole frame so that the game gets to see it pressed before it is
    // let go.
    road.Frames(1);
    Input::InjectKey(key, false);
    road.Frames(2);
}

// Reads the slot in hand at this moment. Two readings can be compared only while the same weapon
// is held.
int Ammunition() { return WeaponControl::ins->bullets[static_cast<size_t>(WeaponControl::ins->idUsed)]; }

/// Holds a finger on the look pad for `seconds`, still.
void HoldLookPad(GameRoad& road, double seconds) {
    const vec2 at = CentreOf(PlayerControl::ins->joytLook->gameObject());
    Input::InjectPointer(PointerEvent::Kind::Down, 3, at);
    // Time is counted at 30 frames a second, so 0.5 s is 15 frames.
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
        // Aimed again each frame since the boss moves. Otherwise the crosshair could leave it, and
        // a count that stays the same would say nothing about the setting.
        FaceTowards(BossVoxel());
        road.Frames(1);
    }
    Input::InjectPointer(PointerEvent::Kind::Up, 3, at);
    road.Frames(1);
}

TEST(FightControls, AutoShootOffShowsTheFireButtonsWhichFireWhileTheLookPadAloneDoesNot) {
    GameRoad road;
    // A fatal check inside a helper returns from that helper alone. This wrapper ends the test as
    // well, so the lines below do not run on a game that failed to start.
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    // The switch in the settings panel, as a player turns it off.
    MainUI::ins->OpenSeting(true);
    road.Seconds(0.5);
    road.Press("Auto shoot");
    // The stored value is checked before the fight starts, so a failure here points to the switch
    // and not to the fight's buttons.
    EXPECT_EQ(SettingsStore::Main().GetInt("auto_shoot"), 0);
    MainUI::ins->OpenSeting(false);
    road.Seconds(0.5);
    ASSERT_NO_FATAL_FAILURE(StartFight(road));

    WeaponControl& weapons = *WeaponControl::ins;
    ASSERT_NE(weapons.joystick, nullptr);
    EXPECT_TRUE(Active(weapons.joystick->gameObject())) << "fire buttons shown with automatic firing off";
    EXPECT_TRUE(Active(weapons.joystick2->gameObject()));

    int before = Ammunition();
    // The same hold fires in the next test, where the setting is on. The setting is thus what
    // makes the difference.
    HoldLookPad(road, 1.0);
    EXPECT_EQ(Ammunition(), before) << "holding the look pad on the boss fires nothing";

    for (Joystick* button : {weapons.joystick, weapons.joystick2}) {
        // Read again for each button, so the second cannot pass on the rounds the first one used.
        before = Ammunition();
        const vec2 at = CentreOf(button->gameObject());
        Input::InjectPointer(PointerEvent::Kind::Down, 4, at);
        road.Frames(10);
        Input::InjectPointer(PointerEvent::Kind::Up, 4, at);
        road.Frames(2);
        // Asks for fewer rounds and not for an exact number, since how many shots fit into ten
        // frames depends on the weapon's rate.
        EXPECT_LT(Ammunition(), before) << button->gameObject()->name << " fires";
    }

    road.Seconds(1.5); // past any reload
    before = Ammunition();
    Input::InjectKey("f", true);
    road.Frames(10);
    Input::InjectKey("f", false);
    road.Frames(2);
    EXPECT_LT(Ammunition(), before) << "F fires";
    EXPECT_FALSE(weapons.attacking) << "and stops when let go";
}

TEST(FightControls, AutoShootOnHidesTheFireButtonsAndTheLookPadFiresAtTheBoss) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    // Boot changes no setting here, so this is the value a new player gets: automatic firing on.
    EXPECT_EQ(SettingsStore::Main().GetInt("auto_shoot"), 1) << "first run";
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    WeaponControl& weapons = *WeaponControl::ins;
    EXPECT_FALSE(Active(weapons.joystick->gameObject()));
    EXPECT_FALSE(Active(weapons.joystick2->gameObject()));

    int before = Ammunition();
    Input::InjectKey("f", true);
    road.Frames(10);
    Input::InjectKey("f", false);
    road.Frames(2);
    EXPECT_EQ(Ammunition(), before) << "F is the manual fire key";

    HoldLookPad(road, 0.5);
    // The count from before the F key can still be used, since the check above showed that the key
    // changed nothing.
    EXPECT_LT(Ammunition(), before) << "holding the look pad on the boss fires";

    // The gamepad's trigger fires whether or not the buttons show.
    road.Seconds(1.5);
    before = Ammunition();
    Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 1.0f);
    road.Frames(10);
    // The trigger has to be put back to zero, just as a finger has to be lifted, or firing would
    // go on.
    Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f);
    road.Frames(2);
    EXPECT_LT(Ammunition(), before) << "the trigger fires";
}

TEST(FightControls, AFastStrokeOnTheLookPadNeverTurnsTheViewPastThePitchLimit) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    // The highest sensitivity turns the view the furthest for each pixel, which makes it the
    // hardest case for the limit.
    player.sensitivity = 5; // the slider's top
    const vec2 at = CentreOf(player.joytLook->gameObject());
    // The view is not levelled between strokes, so each one starts from the pitch the last one
    // left. The large strokes run in both directions, and the small ones follow from there.
    for (float stroke : {-400.0f, 400.0f, -60.0f, 60.0f}) {
        Input::InjectPointer(PointerEvent::Kind::Down, 5, at);
        road.Frames(1);
        // The whole stroke arrives as one move within one frame, so the limit has to hold for a
        // single large turn and not just for many small ones.
        Input::InjectPointer(PointerEvent::Kind::Move, 5, at + vec2(0, stroke));
        road.Frames(1);
        Input::InjectPointer(PointerEvent::Kind::Up, 5, at + vec2(0, stroke));
        road.Frames(1);
        EXPECT_LE(std::abs(player.PitchUp()), player.maxRotate + 1e-3f) << "stroke " << stroke;
        // Looks at the camera's real orientation, independently of the angle PitchUp reports. An
        // up vector with a positive y means the view is tilted by less than 90 degrees.
        EXPECT_GT(player.mainCamera->transform.up().y, 0.0f) << "never upside down, stroke " << stroke;
    }
}

TEST(FightControls, ShotsLandOnTheCrosshairWhileRecoilKicksTheView) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    WeaponControl& weapons = *WeaponControl::ins;
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    float largestKick = 0;
    for (int i = 0; i < 45; ++i) {
        // The trigger is held for 45 frames, or 1.5 s, long enough for several kicks to move the
        // view while the aim is measured.
        Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 1.0f);
        road.Frames(1);
        // Keeps the strongest kick for the check after the loop. Without recoil the aim checks
        // would pass without having tested anything.
        largestKick = std::max(largestKick, glm::length(GunRecoil::ins->currentRotation));
        // Aim rays run from the eye through the aim point; the crosshair is the view's middle.
        const vec3 eye = PlayerControl::ins->mainCamera->transform.position();
        const vec3 aim = glm::normalize(weapons.direction->transform.position() - eye);
        // Rounding can push the dot product of two unit vectors just past 1, where acos returns
        // NaN, so it is clamped first.
        const float off = glm::degrees(std::acos(std::clamp(glm::dot(aim, camera->transform()->forward()), -1.0f, 1.0f)));
        EXPECT_LT(off, 0.05f) << "frame " << i;
        // The same aim point is also checked through the camera's projection, where it must fall
        // within a pixel of the screen's middle.
        const vec3 onScreen = camera->WorldToScreenPoint(weapons.direction->transform.position());
        EXPECT_NEAR(onScreen.x, Screen::width * 0.5f, 1.0f);
        EXPECT_NEAR(onScreen.y, Screen::height * 0.5f, 1.0f);
    }
    Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f);
    EXPECT_GT(largestKick, 1.0f) << "the recoil played";
}

/// Stops the boss's animations and behaviour, so only the player moves.
void HoldStill(GameObject& boss) {
    // Components are switched off and the boss object is left active, so its voxels stay in place
    // and can still block the player.
    for (Animator* a : boss.GetComponentsInChildren<Animator>()) a->SetEnabled(false);
    if (auto* control = boss.GetComponent<BossControl>()) control->SetEnabled(false);
}

/// Walks forward with W for `seconds`, returning the least distance from the body's middle to
/// any present voxel of `voxels` seen on the way.
float WalkInto(GameRoad& road, const std::vector<Transform*>& voxels, double seconds) {
    // Starts larger than any distance in the level, so the first active voxel replaces it. If no
    // voxel is active during the walk, this value is returned.
    float least = 1e9f;
    Input::InjectKey("w", true);
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
        road.Frames(1);
        // Measured after each frame and not just at the end, so a body that passed through a voxel
        // and came out again would still be noticed.
        const vec3 p = PlayerControl::ins->transform()->position();
        for (Transform* v : voxels)
            if (v->gameObject()->activeInHierarchy()) least = std::min(least, glm::distance(v->position(), p));
    }
    Input::InjectKey("w", false);
    road.Frames(1);
    return least;
}

TEST(FightControls, TheBodyIsBlockedByTheBossVoxelsAndByAMiniBoss) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    GameObject* boss = SelectLevel::ins->GetBossNow();
    std::vector<Transform*> bossVoxels;
    // Collects the voxels of all parts that have them. The pointers stay usable during the walk,
    // and WalkInto skips those that are switched off.
    for (GameObject* part : boss->GetComponent<BossHealthbar>()->parts)
        if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr)
            bossVoxels.insert(bossVoxels.end(), body->voxels.begin(), body->voxels.end());
    ASSERT_FALSE(bossVoxels.empty());

    // The boss held still, so only the player moves: straight at its middle, far longer than
    // the walk there takes.
    HoldStill(*boss);
    road.Frames(1);
    const vec3 start = player.transform()->position();
    vec3 to = boss->transform.position() - start;
    // The height is dropped so that the player turns towards the boss without tilting, and W then
    // walks along the ground.
    to.y = 0;
    player.transform()->LookAt(start + to);
    const float least = WalkInto(road, bossVoxels, 6.0);
    const float walked = glm::distance(player.transform()->position(), start);
    // Shows that the player really moved. A body that stood still would also keep its distance
    // from the voxels.
    EXPECT_GT(walked, 5.0f) << "walked up to it";
    const float r = player.controller->radius();
    // No voxel's centre came closer to the body's middle than the body's radius at the end of any
    // frame.
    EXPECT_GT(least, r) << "never inside the boss; walked " << walked;
    std::vector<Collider*> inside;
    // The probe is a tenth smaller than the body, so voxels that merely touch its surface are not
    // counted as inside.
    Physics::OverlapSphere(inside, player.transform()->position(), r * 0.9f, Layers::Mask(Layers::Voxel));
    EXPECT_TRUE(inside.empty()) << inside.size() << " voxels inside the body";

    // A mini-boss held still in the player's way.
    ASSERT_NE(MiniBossControl::ins, nullptr);
    ASSERT_FALSE(MiniBossControl::ins->miniBoss.empty());
    GameObject* mini = MiniBossControl::ins->miniBoss[0]->gameObject();
    // A fixed spot away from the boss, facing along -x. The mini-boss is put 5 units ahead on that
    // line, so the walk leads straight to it.
    player.transform()->SetPosition(vec3(25, player.transform()->position().y, 25));
    player.transform()->LookAt(player.transform()->position() + vec3(-1, 0, 0));
    road.Frames(2);
    mini->SetActive(true);
    // Switches off the behaviour after the object is made active. The object itself stays active,
    // so its voxels still stand in the way.
    MiniBossControl::ins->miniBoss[0]->SetEnabled(false); // it stays where it is put
    mini->transform.SetPosition(player.mainCamera->transform.position() + vec3(-5, -0.3f, 0));
    // Two frames let the new places take effect before the walk begins.
    road.Frames(2);
    auto* miniBody = mini->GetComponentInChildren<SetupVoxels>();
    ASSERT_NE(miniBody, nullptr);
    const float miniLeast = WalkInto(road, miniBody->voxels, 2.0);
    EXPECT_GT(miniLeast, r * 0.9f) << "never inside the mini-boss";
    // The player started at x = 25 and must get below 23, at least 2 of the 5 units towards the
    // mini-boss.
    EXPECT_LT(player.transform()->position().x, 25.0f - 2.0f) << "walked up to it";
}

TEST(FightControls, HealAndShieldTakeNoGoldWhenTheyWouldDoNothing) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    // Set before the fight begins, with enough for both purchases. A price that is not taken is
    // then a refusal and not a lack of gold.
    SettingsStore::Main().SetInt("gold", 20000);
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    auto gold = [] { return MoneyFX::Balance(); };
    const int start = gold();
    ASSERT_GE(start, PlayerControl::kHealPrice + PlayerControl::kShieldPrice);

    // Full health: the heal has nothing to do, by button or by key.
    road.Press(road.Find("Fight HUD")->FindChild("Content")->FindChild("Heal"));
    // The key is tried right after the button, and the one check below covers both ways of asking.
    Tap(road, "q");
    EXPECT_EQ(gold(), start) << "heal at full health";

    struct Case {
        const char* when;
        bool dead, bossDead;
    };
    // The boss's case comes first because its flag can be taken back at the end of the round,
    // while the player's death is not undone.
    for (const Case c : {Case{"the boss is dead", false, true}, Case{"the player is dead", true, false}}) {
        // Half health gives the heal something to do, so the end of the fight is the reason left
        // for refusing it.
        player.health = 0.5f;
        // Twice the full health is more damage than the player can have left.
        if (c.dead) player.TakeDamge(player.healthMax * 2);
        if (c.bossDead) Data::ins->victory = true;
        const int before = gold();
        for (const char* key : {"q", "e"}) Tap(road, key);
        // The HUD may have no content by now, and its buttons may be hidden. Those still shown are
        // pressed, as a player could press them.
        if (GameObject* content = road.Find("Fight HUD")->FindChild("Content"))
            for (const char* button : {"Heal", "Shield"})
                if (GameObject* b = content->FindChild(button); Active(b)) road.Press(b);
        EXPECT_EQ(gold(), before) << c.when;
        EXPECT_FALSE(Active(player.shield)) << c.when;
        // Cleared so that the next case tests the player's death without a victory still set.
        if (c.bossDead) Data::ins->victory = false;
    }
}

TEST(FightControls, HealAndShieldPayInARunningFight) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    SettingsStore::Main().SetInt("gold", 20000);
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    // Below full health, since a heal at full health would be refused. The heal adds 0.4, which
    // gives the 0.9 checked below.
    player.health = 0.5f;
    const int start = MoneyFX::Balance();
    Tap(road, "q");
    EXPECT_EQ(MoneyFX::Balance(), start - PlayerControl::kHealPrice);
    EXPECT_NEAR(player.health, 0.9f, 1e-4f);
    Tap(road, "e");
    // Both prices together are taken from the starting balance, so a key that paid twice would
    // show.
    EXPECT_EQ(MoneyFX::Balance(), start - PlayerControl::kHealPrice - PlayerControl::kShieldPrice);
    // Paying is not enough by itself: the shield must also be up afterwards.
    EXPECT_TRUE(Active(player.shield));
}

} // namespace

namespace {

/// Degrees of yaw the body turned from `from` (wrapped to -180..180).
float YawSince(float from) { return math::WrapAngle(PlayerControl::ins->transform()->eulerAngles().y - from); }

TEST(FightControls, TheTouchLookPadTurnsWithTheFingerFromTheFirstPixel) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    // The view's turn depends on the sensitivity, so a changed default is reported here and not as
    // an odd angle further down.
    ASSERT_EQ(player.sensitivity, 1.5f) << "the first run's sensitivity";
    const vec2 at = CentreOf(player.joytLook->gameObject());
    // A stroke at a time, sideways and then up, slowly: every pixel turns, in proportion.
    struct Stroke {
        float pixels;
    };
    float perPixelYaw = 0, perPixelPitch = 0;
    // The first and shortest stroke sets the measure for the longer ones. A dead zone of 1 px
    // would halve the turn of the 2 px stroke but hardly change that of the 60 px one, so the
    // turns per pixel would disagree.
    for (const Stroke s : {Stroke{2}, Stroke{5}, Stroke{8}, Stroke{20}, Stroke{60}}) {
        // The camera is levelled for each stroke, so the pitch read later belongs to this stroke
        // alone. The body keeps its yaw, which is why yaw is measured as a difference.
        player.mainCamera->transform.SetLocalRotation(quat(1, 0, 0, 0));
        const float yaw = player.transform()->eulerAngles().y;
        Input::InjectPointer(PointerEvent::Kind::Down, 6, at);
        road.Frames(1);
        for (int px = 1; px <= static_cast<int>(s.pixels); ++px) {
            // The finger moves one pixel per frame, and its position is given from the point where
            // it first went down.
            Input::InjectPointer(PointerEvent::Kind::Move, 6, at + vec2(static_cast<float>(px), 0));
            road.Frames(1);
        }
        const float turned = YawSince(yaw);
        for (int px = 1; px <= static_cast<int>(s.pixels); ++px) {
            // The finger stays down and goes up from where the sideways part ended. Screen y grows
            // downwards, so a negative offset is a move up.
            Input::InjectPointer(PointerEvent::Kind::Move, 6, at + vec2(s.pixels, -static_cast<float>(px)));
            road.Frames(1);
        }
        const float pitched = player.PitchUp();
        Input::InjectPointer(PointerEvent::Kind::Up, 6, at + vec2(s.pixels, -s.pixels));
        road.Frames(2);
        EXPECT_GT(std::abs(turned), 0.0f) << s.pixels << " px turns the view";
        EXPECT_GT(pitched, 0.0f) << s.pixels << " px up looks up";
        if (perPixelYaw == 0) {
            perPixelYaw = std::abs(turned) / s.pixels;
            perPixelPitch = pitched / s.pixels;
        }
        // Allows 5 percent around the first stroke's turn per pixel, so the first pixels and the
        // later ones must count the same.
        EXPECT_NEAR(std::abs(turned) / s.pixels, perPixelYaw, perPixelYaw * 0.05f) << s.pixels << " px: no jump";
        EXPECT_NEAR(pitched / s.pixels, perPixelPitch, perPixelPitch * 0.05f) << s.pixels << " px: no jump";
    }
    EXPECT_LT(60 * perPixelPitch, 45.0f) << "a 60 px drag does not send the view from the horizon to the sky";
}

/// Locks the pointer as the window does in a fight, a frame ahead.
void LockMouse(GameRoad& road) {
    // The lock is requested and a frame is run before the test looks at its effect. The check is
    // fatal, so callers wrap this helper to stop with it.
    Input::SetMouseLocked(true);
    road.Frames(1);
    ASSERT_TRUE(Input::mouseLocked());
}

TEST(FightControls, ALockedMouseTurnsByItsCountsHidesThePadsAndFiresWithItsButton) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    PlayerControl& player = *PlayerControl::ins;
    WeaponControl& weapons = *WeaponControl::ins;
    ASSERT_NO_FATAL_FAILURE(LockMouse(road));
    EXPECT_FALSE(Active(player.joytLook->gameObject())) << "the pads hide while the mouse is the input";
    EXPECT_FALSE(Active(player.joytMove->gameObject()));

    // Turning: degrees per count times the sensitivity, the same for slow and fast strokes.
    const float k = player.mouseDegreesPerCount * player.sensitivity;
    for (const vec2 counts : {vec2(1, 0), vec2(3, 0), vec2(40, 0), vec2(0, -20), vec2(0, 10)}) {
        // Both angles are read before the movement. A stroke along one axis must also leave the
        // other unchanged, since its count there is 0.
        const float yaw = player.transform()->eulerAngles().y;
        const float up = player.PitchUp();
        Input::InjectMouseMotion(counts);
        road.Frames(1);
        EXPECT_NEAR(YawSince(yaw), k * counts.x, 1e-3f) << counts.x;
        // The vertical count grows downwards, so the sign is turned round: -20 counts raise the
        // view by 20 x k degrees, and 10 counts lower it by 10 x k.
        EXPECT_NEAR(player.PitchUp() - up, -k * counts.y, 1e-3f) << counts.y;
    }
    // A stroke far too long for one frame stops at the pitch limit.
    Input::InjectMouseMotion(vec2(0, -100000));
    road.Frames(1);
    // The view must arrive at the limit itself, not just stay below it, so the excess is cut off
    // and the stroke is not thrown away.
    EXPECT_NEAR(player.PitchUp(), player.maxRotate, 1e-3f);
    EXPECT_GT(player.mainCamera->transform.up().y, 0.0f);

    // Firing: held for an automatic weapon, aimed anywhere; the press reaches no widget.
    FaceTowards(BossVoxel());
    int before = Ammunition();
    Input::InjectMouseButton(0, true, vec2(Screen::width * 0.5f, Screen::height * 0.5f));
    road.Frames(10);
    EXPECT_LT(Ammunition(), before) << "holding the left button fires";
    EXPECT_FALSE(player.joytLook->held()) << "the locked press is no touch";
    Input::InjectMouseButton(0, false, vec2(Screen::width * 0.5f, Screen::height * 0.5f));
    road.Frames(2);
    // Counted anew two frames after the button is released, once the release has been handled.
    // From here on the number must stand still.
    before = Ammunition();
    road.Frames(10);
    EXPECT_EQ(Ammunition(), before) << "let go, it stops";

    // A release-fire launcher: held arms it and shows the hint at once, letting go fires.
    weapons.SelectWeapon(2);
    // Gives the change of weapon time to finish before the button is pressed.
    road.Seconds(1.5);
    // The checks below make sense for a weapon that fires on release, so the test stops here if
    // this slot holds another kind.
    ASSERT_TRUE(WeaponTable::IsReleaseFire(weapons.idUsed));
    before = Ammunition();
    Input::InjectMouseButton(0, true, vec2(0.0f));
    road.Frames(2);
    EXPECT_EQ(Ammunition(), before) << "held, it waits";
    EXPECT_TRUE(Active(weapons.release)) << "\"Release to fire\" at once";
    Input::InjectMouseButton(0, false, vec2(0.0f));
    road.Frames(2);
    // Exactly one round less: the release fires a single shot, and the two frames after it add no
    // second one.
    EXPECT_EQ(Ammunition(), before - 1) << "let go, it fires once";

    // Ends the lock so that the return of the pads can be checked.
    Input::SetMouseLocked(false);
    road.Frames(2);
    EXPECT_TRUE(Active(player.joytLook->gameObject())) << "free again, the pads are back";
}

TEST(FightControls, AutomaticFireGoesOnThroughAHoleShotIntoTheBoss) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    // A tunnel through the whole boss, held still, along the aim line and wider than the fire probe.
    GameObject* boss = SelectLevel::ins->GetBossNow();
    HoldStill(*boss);
    road.Seconds(2); // the player has landed at the start corner
    // Kept as a position and not asked for again. The voxel there is removed below, and a later
    // call would find another one and move the aim off the hole.
    const vec3 target = BossVoxel();
    FaceTowards(target);
    road.Frames(1);
    const vec3 eye = PlayerControl::ins->mainCamera->transform.position();
    // A unit vector, as the projection below needs one to give true distances along the line.
    const vec3 along = glm::normalize(target - eye);
    int removed = 0;
    for (GameObject* part : boss->GetComponent<BossHealthbar>()->parts)
        if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr)
            for (Transform* v : body->voxels) {
                const vec3 d = v->position() - eye;
                // Taking away the part of d along the aim line leaves its sideways distance. For a
                // line along z, d = (0.5, 0, 10) leaves 0.5, so that voxel is removed. Depth plays
                // no part, so the hole goes through the whole boss.
                if (glm::length(d - along * glm::dot(d, along)) < 0.9f && v->gameObject()->activeSelf()) {
                    v->gameObject()->SetActive(false);
                    ++removed;
                }
            }
    // If nothing was removed there is no hole, and the shots below would merely hit the boss.
    ASSERT_GT(removed, 0);
    const vec2 at = CentreOf(PlayerControl::ins->joytLook->gameObject());
    const int before = Ammunition();
    Input::InjectPointer(PointerEvent::Kind::Down, 7, at);
    for (int i = 0; i < 15; ++i) {
        // Faces the stored point each frame, so the crosshair rests on the hole for the whole half
        // second.
        FaceTowards(target);
        road.Frames(1);
    }
    Input::InjectPointer(PointerEvent::Kind::Up, 7, at);
    road.Frames(1);
    EXPECT_LT(Ammunition(), before) << "the crosshair on the hole still fires";
}

TEST(FightControls, ALauncherTakenInHandWhileTheLookPadIsHeldSaysReleaseToFireAtOnce) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    WeaponControl& weapons = *WeaponControl::ins;
    // Empty the gun in hand by holding the look pad on the boss: the automatic change ends
    // with the last loaded slot, the grenade launcher.
    const vec2 at = CentreOf(PlayerControl::ins->joytLook->gameObject());
    Input::InjectPointer(PointerEvent::Kind::Down, 8, at);
    // -1 means the hint has not been seen. Otherwise it holds the number of frames between the end
    // of the change and the hint.
    int framesToHint = -1;
    // Gives up after 900 frames, or 30 s, so a change that does not come fails the check below and
    // does not hang the test.
    for (int i = 0; i < 30 * 30 && framesToHint < 0; ++i) {
        FaceTowards(BossVoxel());
        road.Frames(1);
        // Both conditions count: the launcher must be the weapon in hand and the change to it must
        // be over. The finger has been down since before the change, so no new press announces the
        // launcher.
        if (WeaponTable::IsReleaseFire(weapons.idUsed) && weapons.changeWeaponDone) {
            for (int j = 0; j < 3 && framesToHint < 0; ++j) {
                // Looks before running a frame, so 0 means the hint was already there when the
                // change was seen to be over. At most three looks are taken.
                if (Active(weapons.release)) framesToHint = j;
                road.Frames(1);
            }
            // Leaves the search whether or not the hint came, so the finger is lifted and the
            // checks below decide.
            break;
        }
    }
    Input::InjectPointer(PointerEvent::Kind::Up, 8, at);
    road.Frames(1);
    ASSERT_TRUE(WeaponTable::IsReleaseFire(weapons.idUsed)) << "the launcher came into hand";
    EXPECT_GE(framesToHint, 0) << "the hint shows within a frame of the change ending";
}

} // namespace
