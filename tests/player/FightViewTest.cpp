// The first-person view as the game scene builds it, played through its controls: the arms
// kick at every shot and lower and raise the weapon in an automatic change, each held model
// plays its "shoot", the crosshair pulses and settles, a paid heal sparkles, and the second
// look area turns the view, a grenade launcher shows where its grenade will land, and a boss
// projectile that reaches the player's face shows as a red edge, never as a screen of its colour.
#include "../levels/GameRoad.h"
#include "boss/BossBall.h"
#include "boss/BossBulletsManagement.h"
#include "core/Data.h"
#include "core/PausedOverlay.h"
#include "platform/core/Engine.h"
#include "platform/render/WindowControl.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/SettingsStore.h"
#include "levels/MissionLevels.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "player/BossArrow.h"
#include "player/FightHud.h"
#include "platform/ui/UiImage.h"
#include "player/GrenadeArc.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerControl.h"
#include "player/Rocket.h"
#include "player/ScreenFlash.h"
#include "player/RocketWeapon.h"
#include "player/WeaponControl.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Starts the whole game anew for each test and leaves it half a second into a fight, so timings
// inside a test count from there and not from the fight's first frame.
class FightView : public ::testing::Test {
  protected:
    GameRoad road;
    // Both pointers are borrowed from the running game's singletons, so they hold only once SetUp
    // has brought the game into a fight.
    WeaponControl* wc = nullptr;
    PlayerControl* player = nullptr;

    void SetUp() override {
        // A failed boot ends SetUp here, and gtest then skips the test's body, so no test runs on
        // null pointers. TearDown still runs.
        ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
        road.Press("Play");
        road.Press("Start Play");
        road.Seconds(0.5);
        ASSERT_TRUE(Data::ins && Data::ins->ingame);
        wc = WeaponControl::ins;
        player = PlayerControl::ins;
        ASSERT_TRUE(wc && player);
    }
    // Input is injected through static calls, so the trigger is let go here for the next test's
    // sake. gtest calls this even after a failed assertion in the body.
    void TearDown() override { Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f); }

    /// Frames of 1/50 s with the fire trigger held or not.
    void Trigger(bool held, int frames) {
        // The pad's state is given again before each frame, and the step is fixed at 0.02 s so
        // that frame counts convert to seconds: 20 frames are 0.4 s.
        for (int i = 0; i < frames; ++i) {
            Input::InjectGamepad(vec2(0.0f), vec2(0.0f), held ? 1.0f : 0.0f);
            road.Frames(1, 0.02);
        }
    }
    GameObject* Arms() const { return road.Find("Arms"); }
    // The part's position within its parent, cut to x and y, so a change in it is the spread of
    // the crosshair and not a move of the whole group.
    vec2 Tick(int i) const { return vec2(road.Find("Crosshair " + std::to_string(i))->transform.localPosition()); }
};

TEST_F(FightView, ShotsKickTheArmsAndTheHeldModelAndPulseTheCrosshair) {
    ASSERT_NE(wc->anim, nullptr) << "the arms' animator is built";
    ASSERT_NE(wc->aimAnim, nullptr) << "the crosshair's animator is built";
    // The two lists run in parallel and are both indexed by weapon id, as the lines below rely on.
    ASSERT_EQ(wc->weaponAnim.size(), wc->weaponsObject.size()) << "one per held model";
    const int id = wc->idUsed;
    // Tick reads one part of the four-part crosshair, so the weapon in hand must not be one that
    // uses the single crosshair.
    ASSERT_FALSE(WeaponTable::IsSingleCrosshair(id));
    GameObject* model = wc->weaponsObject[static_cast<size_t>(id)];
    // Rest positions are taken before the first shot. The model has an offset of its own to return
    // to, while the arms rest at zero and need no stored value.
    const vec3 modelRest = model->transform.localPosition();
    const vec2 tickRest = Tick(1);

    Trigger(true, 2); // the shot leaves in the first frame; the second shows its kick
    EXPECT_EQ(wc->anim->currentState(), "attacking_1") << "the first shot of a full magazine";
    EXPECT_LT(Arms()->transform.localPosition().z, -0.005f) << "the arms kick back";
    EXPECT_EQ(wc->weaponAnim[static_cast<size_t>(id)]->currentState(), "shoot");
    EXPECT_LT(model->transform.localPosition().z, modelRest.z) << "the held model slides back";
    EXPECT_GT(Tick(1).y, tickRest.y + 3) << "the four-part crosshair spreads, and blends back";

    // With the two frames above, the trigger has been held for 18 frames or 0.36 s: past the
    // second shot at about 0.25 s and short of a third at about 0.5 s.
    Trigger(true, 16); // the next shot, 0.25 s later
    EXPECT_EQ(wc->anim->currentState(), "attacking_2");

    Trigger(false, 20);
    // The state's name stays after its motion has played out, so the rest position is checked
    // separately below.
    EXPECT_EQ(wc->aimAnim->currentState(), "aim_2");
    EXPECT_NEAR(Tick(1).y, tickRest.y, 0.01f) << "and settles when the firing stops";
    EXPECT_NEAR(glm::length(Arms()->transform.localPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(model->transform.localPosition().z, modelRest.z, 1e-4f);
}

TEST_F(FightView, AnEmptyMagazineLowersTheWeaponAndRaisesTheNextOne) {
    const int first = wc->idUsed;
    // Fires one frame at a time, for at most 400 frames or 8 s, and stops in the frame the weapon
    // id changes, so that the times below count from the start of the change.
    for (int i = 0; i < 400 && wc->idUsed == first; ++i) Trigger(true, 1);
    ASSERT_NE(wc->idUsed, first) << "the automatic change began";
    EXPECT_EQ(wc->anim->currentState(), "change_weapon");
    Trigger(false, 20); // 0.4 s in: lowered, the old model still in hand
    EXPECT_LT(Arms()->transform.localPosition().y, -0.15f) << "the weapon goes down out of view";
    // The id switches when the change begins but the models swap later, which is why the old model
    // is looked up by the id saved before firing.
    EXPECT_TRUE(wc->weaponsObject[static_cast<size_t>(first)]->activeSelf());
    // These 35 frames add to the 20 above: 55 x 0.02 s = 1.1 s since the change began.
    Trigger(false, 35); // 1.1 s in: the new weapon is up
    EXPECT_TRUE(wc->weaponsObject[static_cast<size_t>(wc->idUsed)]->activeSelf());
    EXPECT_NEAR(glm::length(Arms()->transform.localPosition()), 0.0f, 1e-4f) << "and comes back up";
}

TEST_F(FightView, TheSingleCrosshairGrowsAtEachShot) {
    // The stored choice goes in before Setup and SelectWeapon, because the weapons were already
    // set up when the fight began. The check on the id makes sure the new one is really in hand.
    SettingsStore::Main().SetInt("weapon_0", 9); // a heavy rifle in the first slot, as the shop does
    wc->Setup();
    wc->SelectWeapon(0);
    ASSERT_EQ(wc->idUsed, 9);
    GameObject* dot = road.Find("Crosshair");
    Trigger(true, 2);
    EXPECT_EQ(wc->aimAnim->currentState(), "aim_3");
    EXPECT_GT(dot->transform.localScale().x, 1.3f);
    Trigger(false, 20);
    EXPECT_NEAR(dot->transform.localScale().x, 1.0f, 0.01f);
}

TEST_F(FightView, APaidHealSparklesInFrontOfTheEye) {
    ASSERT_NE(player->healFX, nullptr);
    EXPECT_FALSE(player->healFX->activeSelf()) << "nothing before a heal";
    // The heal costs gold, so the purse is filled before the button is pressed.
    SettingsStore::Main().SetInt("gold", 5000);
    // Damage is given in points, while health reads as a share from 0 to 1. Losing half leaves
    // about 0.5, so the final check above 0.85 can pass only if the heal gave health back.
    player->TakeDamge(player->healthMax / 2);
    road.Press("Heal");
    // A few frames let the particle system emit before its particles are counted.
    road.Frames(3, 0.02);
    ASSERT_TRUE(player->healFX->activeInHierarchy());
    auto* sparkles = player->healFX->GetComponent<ParticleSystem>();
    ASSERT_NE(sparkles, nullptr);
    EXPECT_GT(sparkles->particleCount(), 0u);
    EXPECT_GT(player->health, 0.85f);
}

TEST_F(FightView, TheSecondLookAreaAboveTheMovePadTurnsTheView) {
    ASSERT_NE(player->joytLook2, nullptr) << "the second look area is built";
    const Rect area = player->joytLook2->gameObject()->GetComponent<RectTransform>()->screenRect();
    // The middle of the area as laid out on this window, so the press does not depend on fixed
    // pixel positions.
    const vec2 from = area.min + area.size * 0.5f;
    const float yaw = player->transform()->eulerAngles().y;
    Input::InjectPointer(PointerEvent::Kind::Down, 4, from);
    road.Frames(1, 0.02);
    EXPECT_TRUE(player->joytLook2->held()) << "the press lands on the area, not on another control";
    EXPECT_TRUE(player->joytLook->held()) << "and is forwarded to the look control";
    for (int i = 1; i <= 6; ++i) {
        // Each move is measured from the press point, not from the previous move: 8, 16, up to 48
        // pixels. The release below is at the same 48, so it adds no turn of its own.
        Input::InjectPointer(PointerEvent::Kind::Move, 4, from + vec2(8.0f * static_cast<float>(i), 0));
        road.Frames(1, 0.02);
    }
    // The difference is wrapped because yaw may pass the full circle: from 359 to 3 degrees the
    // plain difference is -356, wrapped it is 4, a turn to the right.
    EXPECT_GT(math::WrapAngle(player->transform()->eulerAngles().y - yaw), 1.0f) << "a drag right turns right";
    Input::InjectPointer(PointerEvent::Kind::Up, 4, from + vec2(48, 0));
    road.Frames(2, 0.02);
    EXPECT_FALSE(player->joytLook->held());
}

TEST_F(FightView, AGrenadeLauncherMarksItsLandingSoTheDropIsLedOntoTheBossFromTheStartCorner) {
    GrenadeArc* arc = road.Find("Grenade Arc")->GetComponent<GrenadeArc>();
    ASSERT_NE(arc, nullptr);
    road.Frames(2, 0.02);
    EXPECT_FALSE(arc->mark->gameObject()->activeSelf()) << "no mark for a machine gun";

    road.Press("Slot 2");
    ASSERT_TRUE(WeaponTable::IsReleaseFire(wc->idUsed));
    ASSERT_TRUE(wc->weaponsObject[static_cast<size_t>(wc->idUsed)]->GetComponent<RocketWeapon>()->grenade);
    // One frame with the launcher in hand lets the arc work out its flight before it is read.
    road.Frames(1, 0.02);
    ASSERT_TRUE(arc->flight().lands) << "a level throw comes down in the arena";
    EXPECT_TRUE(arc->mark->gameObject()->activeSelf());
    const vec3 onScreen = arc->camera->WorldToScreenPoint(arc->flight().landing);
    EXPECT_LT(glm::distance(arc->mark->gameObject()->GetComponent<RectTransform>()->canvasPixelPosition(), vec2(onScreen)), 1.0f)
        << "the ring sits over the landing spot";

    // From the start corner a throw at the boss falls short; lift the view until the mark is on it.
    GameObject* boss = SelectLevel::ins->GetBossNow();
    ASSERT_NE(boss, nullptr);
    const vec3 centre = boss->transform.position();
    // Drops the height, so a miss is measured over the ground only: a landing high on the body
    // counts as well as one near its centre.
    auto flat = [](vec3 v) { return vec2(v.x, v.z); };
    float best = 0, bestMiss = 1e9f;
    // Negative pitch looks up. The sweep tries 0 to -40 degrees in half-degree steps and runs a
    // frame after each, since the arc's flight follows the view only when the game updates.
    for (float pitch = 0; pitch >= -40; pitch -= 0.5f) {
        player->mainCamera->transform.SetLocalEulerAngles(vec3(pitch, 0, 0));
        road.Frames(1, 0.02);
        if (!arc->flight().lands || arc->flight().landing.y < 1) continue; // on the ground, not on the boss
        const float miss = glm::distance(flat(arc->flight().landing), flat(centre));
        if (miss < bestMiss) bestMiss = miss, best = pitch;
    }
    ASSERT_LT(bestMiss, 6.0f) << "some lift puts the mark on the boss";
    // The sweep ends at its last pitch, not its best one, so the view is put back and given a
    // frame before the landing is read.
    player->mainCamera->transform.SetLocalEulerAngles(vec3(best, 0, 0));
    road.Frames(1, 0.02);
    // Landing and damage are noted before the shot, as the values to compare with once the grenade
    // has burst.
    const vec3 landing = arc->flight().landing;
    const int damage = MissionLevels::ins->damage;

    Trigger(true, 1);
    // The pool's objects are reused, so the grenade just fired is found by being active.
    std::vector<GameObject*>& grenades = PlayerBulletManagement::ins->bullets[1].pool;
    GameObject* flying = nullptr;
    for (GameObject* g : grenades)
        if (g->activeSelf()) flying = g;
    ASSERT_NE(flying, nullptr) << "a grenade is in the air";
    // The position is saved before each step, because the grenade is inactive once it has burst.
    // It can therefore be one frame's flight short of the burst, which the distance check has to
    // allow for. The loop gives up after 250 frames, or 5 s.
    vec3 last = flying->transform.position();
    for (int i = 0; i < 250 && flying->activeSelf(); ++i) {
        last = flying->transform.position();
        Trigger(false, 1);
    }
    EXPECT_FALSE(flying->activeSelf());
    // The fuse looks ahead with a sphere of half a unit: a slanting fall meets the body that much
    // before the ring's point.
    EXPECT_LT(glm::distance(last, landing), Rocket::kFuseDistance + 0.5f + 1.0f) << "it bursts where the ring showed";
    road.Frames(2, 0.02);
    EXPECT_GT(MissionLevels::ins->damage, damage) << "and the boss takes the blast";
}

TEST_F(FightView, ABossBallAtTheEyeIsNotDrawnThereAndItsHitReddensTheEdges) {
    ScreenFlash* flash = road.Find("Screen Flash")->GetComponent<ScreenFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->strength(), 0.0f);
    road.Seconds(1.5); // down from the drop at the start corner
    for (int row : {0, 2}) { // a straight ball, and the kind that bursts as an explosion
        SCOPED_TRACE(row);
        GameObject* ball = BossBulletsManagement::ins->GetPool(row);
        ASSERT_NE(ball, nullptr);
        // A reference to the live transform, so each distance below is measured to where the eye
        // is in that frame.
        Transform& eye = player->mainCamera->transform;
        // From the arena's middle, as the boss throws, down at the eye from 8 units.
        ball->transform.SetPosition(eye.position() + vec3(3, 1.5f, 7));
        ball->transform.LookAt(eye.position());
        ball->SetActive(true);
        auto* flight = ball->GetComponent<BossBall>();
        flight->Shoot(12);
        auto* body = ball->GetComponent<MeshRenderer>();
        // Read again for each ball, since the first one has already lowered it.
        const float health = player->health;
        bool drawnNear = false, sawIt = false;
        // Follows the ball until its flight ends, for at most 100 frames or 2 s.
        for (int i = 0; i < 100 && flight->shoot; ++i) {
            road.Frames(1, 0.02);
            // An enabled renderer on an inactive object draws nothing, so both must hold for the
            // ball to count as drawn.
            const bool drawn = body->enabled() && ball->activeInHierarchy();
            // Both flags keep a hit from any frame. Without sawIt, a ball that was not drawn at
            // all would pass the check that it is not drawn near the eye.
            sawIt |= drawn;
            drawnNear |= drawn && glm::distance(ball->transform.position(), eye.position()) < BossBall::kNearCamera;
        }
        EXPECT_FALSE(flight->shoot) << "it burst";
        EXPECT_TRUE(sawIt) << "drawn on its way in";
        EXPECT_FALSE(drawnNear) << "not drawn at the eye";
        EXPECT_LT(player->health, health) << "it hit";
        road.Frames(1, 0.02);
        EXPECT_GT(flash->strength(), 0.2f) << "the hit shows at the screen's edges";
        EXPECT_FALSE(body->enabled()) << "nothing of the ball is left hanging before the eye";
        for (GameObject* fx : flight->impactFX) EXPECT_FALSE(fx->activeSelf()) << "no burst in the face";
        // Long enough for the flash to reach exactly zero and the ball to go back, so the second
        // round starts from the same state as the first.
        road.Seconds(1.2);
        EXPECT_EQ(flash->strength(), 0.0f) << "and fades";
        EXPECT_FALSE(ball->activeSelf()) << "back in the pool";
    }
}

TEST_F(FightView, TheWeaponSlotsTurnSeeThroughWhileTheBossIsBehindThem) {
    FightHud* hud = road.Find("Fight HUD")->GetComponent<FightHud>();
    ASSERT_NE(hud, nullptr);
    Transform& eye = player->mainCamera->transform;
    // Gives the lowest opacity among the slots, starting from 1: a result of 1 means no slot is
    // see-through, while a low one needs just a single slot.
    auto alphas = [&] {
        float lowest = 1;
        for (CanvasGroup* g : hud->slotGroups) lowest = std::min(lowest, g->alpha);
        return lowest;
    };
    eye.SetLocalEulerAngles(vec3(-10, 0, 0)); // the boss below the top edge: sky behind the slots
    // The opacity is given 0.4 s to settle before it is compared exactly.
    road.Frames(20, 0.02);
    EXPECT_EQ(alphas(), 1.0f);
    // Turned left and looking down at the boss's feet puts its head under the slot bar, which
    // sits on the right.
    const float yaw = player->transform()->eulerAngles().y;
    bool seeThrough = false;
    // Searches 9 turns to the left by 21 downward pitches, with 0.3 s at each for the opacity to
    // follow. Both loops stop at the first view that works and leave the player in it, so the
    // press on the slot below happens while the slots are see-through.
    for (float left = 0; left <= 40 && !seeThrough; left += 5) {
        player->transform()->SetEulerAngles(vec3(0, yaw - left, 0));
        for (float pitch = 0; pitch <= 40 && !seeThrough; pitch += 2) {
            eye.SetLocalEulerAngles(vec3(pitch, 0, 0));
            road.Frames(15, 0.02);
            seeThrough = alphas() <= FightHud::kSlotSeeThrough + 1e-4f;
        }
    }
    EXPECT_TRUE(seeThrough) << "the head shows through the slots";
    road.Press("Slot 1");
    EXPECT_EQ(wc->idUsed, wc->id[1]) << "and they still take presses";
    eye.SetLocalEulerAngles(vec3(-10, 0, 0));
    road.Frames(20, 0.02);
    EXPECT_EQ(alphas(), 1.0f) << "solid again once the boss is out from behind them";
}

TEST_F(FightView, LosingTheWindowsFocusShowsPausedUntilItComesBack) {
    PausedOverlay* overlay = road.Find("Paused Canvas")->GetComponent<PausedOverlay>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->showing());
    WindowControl::FocusChanged(false);
    // Frames still run while the engine is paused, and the overlay needs them to appear.
    road.Frames(3, 0.02);
    EXPECT_TRUE(road.game->engine().paused());
    EXPECT_TRUE(overlay->showing());
    EXPECT_EQ(road.TextOf("Paused Text"), "Paused");
    // The checks above are EXPECT and not ASSERT, so the focus is given back even when one of them
    // fails.
    WindowControl::FocusChanged(true);
    road.Frames(2, 0.02);
    EXPECT_FALSE(road.game->engine().paused());
    EXPECT_FALSE(overlay->showing()) << "gone when the game plays again";
}

TEST_F(FightView, AnArrowAtTheScreensEdgePointsToTheBossOutOfView) {
    BossArrow* pointer = road.Find("Boss Arrow Holder")->GetComponent<BossArrow>();
    ASSERT_NE(pointer, nullptr);
    GameObject* arrow = pointer->arrow->gameObject();
    road.Frames(2, 0.02);
    EXPECT_FALSE(arrow->activeSelf()) << "the fight starts facing the boss";
    // The heading that faces the boss. Each turn below is added to this one, so the cases do not
    // build on each other.
    const float yaw = player->transform()->eulerAngles().y;
    struct Case {
        float turn;         // degrees to the right
        float x;            // where along the width the arrow sits, 0 left .. 1 right
        float degrees;      // its turn, counter-clockwise from up
    };
    // Turning 90 degrees right leaves the boss on the left: x is 0 and the arrow is turned 90
    // counter-clockwise from up, which points left. The other case mirrors it.
    for (const Case c : {Case{90, 0, 90}, Case{-90, 1, -90}}) {
        SCOPED_TRACE(c.turn);
        player->transform()->SetEulerAngles(vec3(0, yaw + c.turn, 0));
        road.Frames(2, 0.02);
        ASSERT_TRUE(arrow->activeSelf());
        const vec2 at = arrow->GetComponent<RectTransform>()->canvasPixelPosition();
        // The place is compared as a share of the width, with a tenth of slack because the arrow
        // sits a little inside the edge.
        EXPECT_NEAR(at.x / static_cast<float>(Screen::width), c.x, 0.1f) << "on the side the boss is";
        // The angle may be reported as 270 where -90 is expected. The difference of 360 wraps to
        // 0, so both forms pass.
        EXPECT_NEAR(math::WrapAngle(arrow->transform.localEulerAngles().z - c.degrees), 0.0f, 25.0f);
    }
    // With the boss straight behind, either side would do, so only the arrow's presence is
    // checked.
    player->transform()->SetEulerAngles(vec3(0, yaw + 180, 0));
    road.Frames(2, 0.02);
    EXPECT_TRUE(arrow->activeSelf()) << "and behind the player";
    player->transform()->SetEulerAngles(vec3(0, yaw, 0));
    road.Frames(2, 0.02);
    EXPECT_FALSE(arrow->activeSelf()) << "gone once the boss is in view";
}

// Checks the placing on plain numbers, without starting the game.
TEST(BossArrowPlace, OnTheEdgeTowardsTheBoss) {
    struct Case {
        vec3 screen;
        bool shown;
        vec2 at;
    };
    const float w = 1000, h = 500, m = 50;
    // A point in view gives no arrow. One at x 1500 is held to the width less the margin, 1000 -
    // 50 = 950. A negative z lies behind the eye and is mirrored: 700, right of the middle at 500,
    // goes to the left edge at 50. Dead centre behind has no direction of its own and goes to y
    // 50.
    for (const Case& c : {Case{{500, 250, 10}, false, {}}, Case{{1500, 250, 10}, true, {950, 250}},
                          Case{{500, -300, 10}, true, {500, 50}}, Case{{700, 250, -10}, true, {50, 250}},
                          Case{{500, 250, -10}, true, {500, 50}}}) {
        vec2 at(0.0f);
        float degrees = 0;
        EXPECT_EQ(BossArrow::Place(c.screen, w, h, m, at, degrees), c.shown);
        // The position is compared only when an arrow is due; for a point in view just the
        // returned false counts.
        if (c.shown) EXPECT_LT(glm::distance(at, c.at), 0.5f) << c.screen.x << ", " << c.screen.y << ", " << c.screen.z;
    }
}

TEST_F(FightView, TheBossIsNamedOnTheStartPanelAndAsTheFightBegins) {
    EXPECT_EQ(road.TextOf("Start Boss"), "Angry Flower") << "the start panel names the level's boss";
    GameObject* banner = road.Find("Boss Name");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeInHierarchy());
    EXPECT_EQ(road.TextOf("Boss Name"), "Angry Flower");
    // SetUp has already used half a second of the banner's time, so waiting its full length from
    // here ends safely after it has gone.
    road.Seconds(FightHud::kBossNameSeconds);
    EXPECT_FALSE(banner->activeSelf()) << "for the first seconds only";
}

} // namespace
