// The player as the fight scene builds it from the shipped data: every weapon kind fires
// through the weapon control, and the body walks the floor.
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/FightHud.h"
#include "player/GunRecoil.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerControl.h"
#include "player/PlayerRig.h"
#include "player/WeaponControl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace platform;

/// Levels of the shipped tuning data.
constexpr int kTunedLevels = 30;

// Fires through the real weapon control and reads the counters of MissionLevels, so a shot counts
// only if the whole chain from slot to weapon has worked. The weapons come first, the walk on the
// floor last.
TEST(PlayerRig, TheShippedPlayerFiresEveryKindAndWalks) {
    Time::Reset();
    Input::Reset();
    SettingsStore::Main().Close();
    Random::Seed(9);
    auto scene = std::make_unique<Scene>();
    auto engine = std::make_unique<Engine>(*scene);
    Input::Install(*engine);
    Physics::Install(*engine);
    Data* data = scene->CreateObject("Data")->AddComponent<Data>();
    // Has to exist before the first shot, since its bullet, grenade and rocket counters are what
    // the test reads.
    auto* missions = scene->CreateObject("MissionLevels")->AddComponent<MissionLevels>();
    GameObject* floor = scene->CreateObject("Floor");
    floor->transform.SetLocalPosition(vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(vec3(200, 1, 200));

    PlayerSetup setup;
    std::string error;
    ASSERT_TRUE(PlayerSetup::Load(WeaponTable::DefaultPath(), PoolTuning::DefaultPath(), kTunedLevels, setup, error)) << error;
    PlayerControl* player = BuildPlayer(*scene, setup);
    ASSERT_EQ(PlayerControl::ins, player);
    WeaponControl* wc = WeaponControl::ins;
    ASSERT_NE(wc, nullptr);
    ASSERT_NE(GunRecoil::ins, nullptr);
    // One frame with the fight flag still down, as on the home screen, before the level starts.
    engine->RunFrame(0.02);

    // Level start: fight flag, player and weapons set up, slot 0 in hand.
    data->ingame = true;
    player->Setup();
    wc->Setup();
    wc->SelectWeapon(0);
    engine->RunFrame(0.02); // the weapon in hand starts and registers its fire operation
    // The counts are running totals, not per shot: after slot 0 there is one bullet, and the
    // grenade from slot 2 leaves that at one.
    struct Shot {
        int slot;
        int bullets, grenades;
    };
    for (const Shot s : {Shot{0, 1, 0}, Shot{2, 1, 1}}) {
        wc->SelectWeapon(s.slot);
        engine->RunFrame(0.02);
        // A newly selected weapon can't fire at once. The wait ends after 100 frames, 2 s, so a
        // weapon that never gets ready fails the counts below instead of hanging the test.
        for (int i = 0; i < 100 && !wc->canFire; ++i) engine->RunFrame(0.02);
        // Read just before the shot, so that any change afterwards comes from this attack's
        // recoil.
        const float kick = GunRecoil::ins->targetPosition.z;
        wc->Attack();
        EXPECT_EQ(missions->bullets, s.bullets) << s.slot;
        EXPECT_EQ(missions->grenades, s.grenades) << s.slot;
        EXPECT_NE(GunRecoil::ins->targetPosition.z, kick) << s.slot;
    }
    int flying = 0;
    // Pooled objects stay in the list when idle, so only active ones count; each true adds 1.
    for (GameObject* p : PlayerBulletManagement::ins->bullets[1].pool) flying += p->activeSelf();
    EXPECT_EQ(flying, 1) << "a grenade is in the air";

    // Shotgun and rocket launcher through slot 1.
    for (int weapon : {12, 21}) {
        // Setup reads the slot's weapon from the store, so the id is written first, then Setup,
        // then the selection. Selecting without Setup would keep the old weapon.
        SettingsStore::Main().SetInt("weapon_1", weapon);
        wc->Setup();
        wc->SelectWeapon(1);
        engine->RunFrame(0.02);
        for (int i = 0; i < 100 && !wc->canFire; ++i) engine->RunFrame(0.02);
        // The two weapons raise different counters, so their sum serves both; one attack must add
        // exactly one.
        const int before = missions->bullets + missions->rockets;
        wc->Attack();
        EXPECT_EQ(missions->bullets + missions->rockets, before + 1) << weapon;
    }

    // Walk: it lands from the start height and goes forward with W.
    for (int i = 0; i < 150; ++i) engine->RunFrame(0.02);
    // Setup puts the body at height 15, and the 150 frames give it 3 s to fall and settle before
    // the walk is measured.
    EXPECT_TRUE(player->Grounded);
    const vec3 start = player->transform()->position();
    Input::InjectKey("w", true);
    for (int i = 0; i < 50; ++i) engine->RunFrame(0.02);
    Input::InjectKey("w", false);
    // The distance is taken in any direction, because the facing depends on the corner Setup has
    // drawn. The player looks at the middle, so a second of walking stays on the floor.
    EXPECT_GT(glm::distance(player->transform()->position(), start), 5.0f);

    engine.reset();
    scene.reset();
    Input::Reset();
    SettingsStore::Main().Close();
}

// Works the fight screen by pointer alone, from tap to slot to weapon and from held button to
// shots. It needs a canvas of known size, as the presses are given in window pixels.
TEST(PlayerRig, TheFightScreenSwitchesWeaponsAndFires) {
    Time::Reset();
    Input::Reset();
    SettingsStore::Main().Close();
    auto scene = std::make_unique<Scene>();
    auto engine = std::make_unique<Engine>(*scene);
    Canvas::Install(*engine);
    Canvas::SetScreenSize(1920, 1080);
    Physics::Install(*engine);
    Data* data = scene->CreateObject("Data")->AddComponent<Data>();
    auto* missions = scene->CreateObject("MissionLevels")->AddComponent<MissionLevels>();
    PlayerSetup setup;
    std::string error;
    ASSERT_TRUE(PlayerSetup::Load(WeaponTable::DefaultPath(), PoolTuning::DefaultPath(), kTunedLevels, setup, error)) << error;
    PlayerControl* player = BuildPlayer(*scene, setup);
    WeaponControl* wc = WeaponControl::ins;
    auto frame = [&] { engine->RunFrame(0.02); };
    // Turns an offset from the screen centre with y up into window pixels with y down: (-780, 120)
    // becomes (180, 420).
    auto screen = [](vec2 fromCentre) { return vec2(960 + fromCentre.x, 540 - fromCentre.y); };
    frame();
    FightHud* hud = scene->Find("Fight HUD")->GetComponent<FightHud>();
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->content->activeSelf()) << "hidden on the home screen";

    data->ingame = true;
    player->Setup();
    wc->Setup();
    wc->SelectWeapon(0);
    // The HUD follows the fight flag in its own frame update, so its content shows only after this
    // frame.
    frame();
    EXPECT_TRUE(hud->content->activeSelf());
    EXPECT_EQ(wc->bulletsText[2]->text, std::to_string(setup.weapons.weapons[24].bullets));

    // Tap the third slot button: weapon 24 in hand.
    Canvas::LayoutAll();
    // Read after the layout pass, because the slots were hidden until the last frame and their
    // screen places may not be up to date before it.
    const Rect slot = scene->Find("Slot 2")->GetComponent<RectTransform>()->screenRect();
    const vec2 onSlot = slot.min + slot.size * 0.5f;
    // Press and release both arrive before the next frame, so a tap shorter than a frame must
    // still select the slot.
    Input::InjectPointer(PointerEvent::Kind::Down, 1, onSlot);
    Input::InjectPointer(PointerEvent::Kind::Up, 1, onSlot);
    frame();
    EXPECT_EQ(wc->idUsed, 24);
    EXPECT_EQ(wc->meshRenderer.size(), 12u) << "every release-fire launcher flashes with its loaded round";
    wc->SelectWeapon(0);
    // Gives the weapon in hand a frame to start before the fire button goes down.
    frame();

    // Hold the left fire button.
    Input::InjectPointer(PointerEvent::Kind::Down, 2, screen(vec2(-780, 120)));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(wc->joystick->held());
    // 30 frames are 0.6 s of holding. Two shots or more show that the button repeats while held
    // rather than firing once per press.
    EXPECT_GE(missions->bullets, 2);
    Input::InjectPointer(PointerEvent::Kind::Up, 2, screen(vec2(-780, 120)));
    frame();
    EXPECT_LT(wc->bullets[0], setup.weapons.weapons[0].bullets);
    // Compared with the live count, as the number of rounds spent depends on the weapon table.
    EXPECT_EQ(wc->bulletsText[0]->text, std::to_string(wc->bullets[0]));

    engine.reset();
    scene.reset();
    Input::Reset();
    SettingsStore::Main().Close();
}

} // namespace
