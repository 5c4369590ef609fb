/*
 * Plays out fights on the weapon control by choosing slots, holding and letting go of controls and
 * running frames, then checks which weapon fired, changed or reloaded and when. SelectWeapon takes
 * a slot from 0 to 2, and wc->id turns it into a weapon number. Bullets, models and event lists go
 * by weapon number, while canAttack, the reload images and the texts go by slot. Presses and
 * releases need a following frame to show their effect. Shots are recorded as times per weapon in
 * shots, and ShotsOf gives their count.
 */
#include "PlayerFixture.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"

namespace player_test {
namespace {

class WeaponControlTest : public PlayerFixture {};

TEST_F(WeaponControlTest, FreshInstallEntersTheFightWithTheFirstRunSlots) {
    wc->SelectWeapon(0);
    EXPECT_EQ(wc->id, (std::array<int, 3>{0, 2, 24}));
    EXPECT_EQ(wc->idUsed, 0);
    EXPECT_EQ(wc->scaleWeaponUI, (std::array<float, 3>{1.0f, 0.8f, 0.8f}));
    for (int i = 0; i < WeaponTable::kWeaponCount; ++i)
        EXPECT_EQ(wc->weaponsObject[i]->activeSelf(), i == 0) << i;
    EXPECT_FALSE(wc->aimImage[0]->activeSelf());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(wc->aimImage[i]->activeSelf());
    const auto& table = WeaponTable::Shipped();
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(wc->bulletsText[s]->text, std::to_string(table.weapons[wc->id[s]].bullets));
        EXPECT_FALSE(wc->textNew[s]->activeSelf()) << "first-run weapons are not new";
    }
    // The slot buttons ease towards their targets by a fixed step per frame.
    const float before = wc->weaponUI[1]->transform.localScale().x;
    Frame();
    // The step of 0.05 is the length of the change over all three axes, so one axis gets 0.05 /
    // sqrt(3), about 0.029. A gap of 0.2 closes in seven frames, and the last step must stop
    // exactly on the target.
    EXPECT_NEAR(before - wc->weaponUI[1]->transform.localScale().x, 0.05f / std::sqrt(3.0f), 1e-5f);
    Frames(10);
    EXPECT_FLOAT_EQ(wc->weaponUI[1]->transform.localScale().x, 0.8f);
    EXPECT_FLOAT_EQ(wc->weaponUI[0]->transform.localScale().x, 1.0f);

    // Setup in a fight scales the slots that do not hold the weapon in hand to 0.85 and
    // shows the badge of a weapon just obtained, once.
    SettingsStore::Main().SetInt("weapon_2", 7);
    // A stored 1 means the badge is still due. Setup shows it and stores 2, so the second Setup
    // below hides it again.
    SettingsStore::Main().SetInt("first_equip_7", 1);
    wc->Setup();
    EXPECT_EQ(wc->scaleWeaponUI, (std::array<float, 3>{1.0f, 0.85f, 0.85f}));
    EXPECT_TRUE(wc->textNew[2]->activeSelf());
    EXPECT_EQ(SettingsStore::Main().GetInt("first_equip_7"), 2);
    wc->Setup();
    EXPECT_FALSE(wc->textNew[2]->activeSelf());
}

TEST_F(WeaponControlTest, SingleCrosshairWeaponsShowOnlyTheFirstImage) {
    for (int weapon : {9, 10, 11, 21, 22, 23, 12, 26}) {
        SettingsStore::Main().SetInt("weapon_1", weapon);
        // Setup reads the slot's new weapon from the settings, so it has to run before the slot is
        // selected.
        wc->Setup();
        wc->SelectWeapon(1);
        // The expectation comes from the table's own rule, so this checks that the images follow
        // it and not which weapons it names.
        const bool single = WeaponTable::IsSingleCrosshair(weapon);
        EXPECT_EQ(wc->aimImage[0]->activeSelf(), single) << weapon;
        EXPECT_EQ(wc->aimImage[3]->activeSelf(), !single) << weapon;
    }
}

TEST_F(WeaponControlTest, OutsideAFightTheSlotButtonsGoToTheShop) {
    data->ingame = false;
    wc->SelectWeapon(2);
    // Slot 2 holds weapon 24, so a selection that went through would show here as 24.
    EXPECT_EQ(wc->idUsed, 0) << "nothing taken in hand on the home screen";
    for (auto* model : wc->weaponsObject) EXPECT_FALSE(model->activeSelf());
}

TEST_F(WeaponControlTest, EmptyWeaponChangesToTheLastLoadedSlot) {
    wc->SelectWeapon(0);
    RunFor(0.3);
    // One round left, so the next shot empties the weapon and sets off the change.
    wc->bullets[0] = 1;
    wc->Attack();
    ASSERT_EQ(ShotsOf(0), 1u);
    const double changeStart = Time::time;
    Frame(); // the empty weapon starts the changes to slots 1 and 2 at once
    // Both changes start in the same frame and the later one wins: slot 2, which holds weapon 24.
    EXPECT_EQ(wc->idUsed, 24);
    EXPECT_FALSE(wc->changeWeaponDone);
    while (Time::time < changeStart + 0.58) Frame();
    EXPECT_TRUE(wc->weaponsObject[0]->activeSelf()) << "still the old model before 0.6 s";
    // A change has two deadlines, both counted from changeStart. The model swaps at 0.6 s, checked
    // at about 0.58 and 0.64, and firing is allowed again at 1 s, tried at about 0.96 and 1.04.
    RunFor(0.06);
    EXPECT_TRUE(wc->weaponsObject[24]->activeSelf());
    EXPECT_FALSE(wc->weaponsObject[2]->activeSelf()) << "slot 1 was taken and replaced in one frame";
    EXPECT_EQ(wc->scaleWeaponUI, (std::array<float, 3>{0.8f, 0.8f, 1.0f}));
    while (Time::time < changeStart + 0.96) Frame();
    wc->Attack();
    EXPECT_EQ(ShotsOf(24), 0u) << "no shot during the whole second of the change";
    RunFor(0.08);
    wc->Attack();
    EXPECT_EQ(ShotsOf(24), 1u);
}

TEST_F(WeaponControlTest, NoLoadedSlotKeepsTheEmptyWeaponClicking) {
    wc->SelectWeapon(0);
    // Bullets belong to weapons, so each slot is looked up through id. With all three empty there
    // is nothing to change to, and no change may start.
    for (int s = 0; s < 3; ++s) wc->bullets[wc->id[s]] = 0;
    Frame();
    EXPECT_EQ(wc->idUsed, 0);
    EXPECT_TRUE(wc->changeWeaponDone);
    wc->Attack();
    EXPECT_EQ(ShotsOf(0), 0u);
    EXPECT_FALSE(wc->canFire) << "an empty click also waits for the fire interval";
    EXPECT_FALSE(wc->attacking);
}

TEST_F(WeaponControlTest, ReleaseFireWeaponFiresOnceWhenTheLookControlIsLetGo) {
    auto normal = Material::Create("normal");
    auto flash = Material::Create("flash");
    // The order matters: the first entry is the look at rest and the second the flash.
    wc->material = {normal, flash};
    GameObject* part = scene->CreateObject("Launcher Part");
    auto* renderer = part->AddComponent<MeshRenderer>();
    renderer->SetMaterial(normal);
    wc->meshRenderer = {renderer};
    wc->release = scene->CreateObject("Release");
    wc->release->SetActive(false);
    wc->SelectWeapon(2); // weapon 24

    // A short tap and a long hold must both end in exactly one shot, so the time held does not
    // count.
    for (const double holdSeconds : {0.1, 3.06}) {
        // Emptied so that each round counts from zero.
        shots[24].clear();
        PressLook();
        Frame();
        EXPECT_TRUE(wc->release->activeSelf()) << "the hint shows as soon as the launcher is armed";
        bool flashSeen = false;
        const double start = Time::time;
        // The small margin keeps rounding in the summed frame times from adding a frame.
        while (Time::time < start + holdSeconds - 1e-9) {
            Frame();
            EXPECT_TRUE(wc->release->activeSelf());
            // The material may switch back and forth during the hold, so it is enough that the
            // flash was seen once.
            flashSeen |= renderer->material() == flash;
        }
        EXPECT_EQ(ShotsOf(24), 0u) << "holding arms, it does not fire";
        EXPECT_TRUE(wc->rocketCanAttack);
        EXPECT_TRUE(flashSeen) << holdSeconds;
        ReleaseLook();
        Frame();
        EXPECT_EQ(ShotsOf(24), 1u) << holdSeconds;
        EXPECT_FALSE(wc->rocketCanAttack);
        EXPECT_FALSE(wc->release->activeSelf());
        EXPECT_EQ(renderer->material(), normal);
        EXPECT_FALSE(wc->attacking);
        RunFor(1.5); // fire interval
        Frames(20);
        EXPECT_EQ(ShotsOf(24), 1u) << "the flash chain ends with the hint and fires nothing";
        EXPECT_EQ(renderer->material(), normal);
    }
}

// Tries each condition alone, first the look control and then the target, before both together.
TEST_F(WeaponControlTest, AutomaticFireNeedsTheLookControlAndATargetUnderTheCrosshair) {
    wc->SelectWeapon(0);
    PressLook();
    RunFor(0.5);
    EXPECT_EQ(ShotsOf(0), 0u) << "nothing under the crosshair";
    ReleaseLook();
    Frame();
    PlaceTarget();
    RunFor(0.3);
    EXPECT_EQ(ShotsOf(0), 0u) << "a target alone does not fire";
    PressLook();
    // The interval ends between frames, so at 0.02 s frames shots of a 0.25 s weapon come
    // every 0.28 s.
    RunFor(0.6);
    // Shots fall at about 0.02, 0.30 and 0.58 s, and a fourth would come near 0.86.
    EXPECT_EQ(ShotsOf(0), 3u) << ::testing::PrintToString(shots[0]);
    EXPECT_TRUE(wc->attacking);
    ReleaseLook();
    Frame();
    EXPECT_FALSE(wc->attacking);
}

TEST_F(WeaponControlTest, WithAutomaticFireOffOnlyTheFireButtonsAndTheFKeyFire) {
    wc->SelectWeapon(0);
    // The target stands there from the start, so the missing shots below come from the setting and
    // not from an empty crosshair.
    PlaceTarget();
    SetManualFire(true);
    PressLook();
    RunFor(1);
    EXPECT_EQ(ShotsOf(0), 0u);
    EXPECT_FALSE(wc->attacking);
    ReleaseLook();
    PressFire();
    RunFor(0.3);
    // The first shot comes right after the press and the second about 0.28 s later, just inside
    // the 0.3 s.
    EXPECT_EQ(ShotsOf(0), 2u);
    EXPECT_TRUE(wc->attacking);
    ReleaseFire();
    Frame();
    EXPECT_FALSE(wc->attacking);
    // Longer than the 0.28 s between shots, so the weapon is ready again and the key fires in its
    // very first frame.
    RunFor(0.3);
    Input::InjectKey("f", true);
    Frame();
    EXPECT_EQ(ShotsOf(0), 3u) << ::testing::PrintToString(shots[0]) << " now " << Time::time;
    EXPECT_TRUE(wc->attacking);
    Input::InjectKey("f", false);
    Frame();
    EXPECT_FALSE(wc->attacking);

    // A release-fire weapon does not fire on release either.
    wc->SelectWeapon(2);
    PressLook();
    RunFor(0.5);
    ReleaseLook();
    Frame();
    EXPECT_EQ(ShotsOf(24), 0u);
}

TEST_F(WeaponControlTest, VictoryStopsAutomaticFireButNotTheFireButtons) {
    wc->SelectWeapon(0);
    PlaceTarget();
    data->victory = true;
    PressLook();
    RunFor(1);
    EXPECT_EQ(ShotsOf(0), 0u);
    EXPECT_FALSE(wc->attacking);
    PressFire();
    Frame();
    EXPECT_EQ(ShotsOf(0), 1u);
    ReleaseFire();
    ReleaseLook();
    Frame();
    wc->SelectWeapon(2);
    // Waits out the one-second change to weapon 24, so that the change cannot be what holds the
    // shot back.
    RunFor(1);
    PressLook();
    RunFor(0.5);
    ReleaseLook();
    Frame();
    EXPECT_EQ(ShotsOf(24), 0u) << "no release shot after victory";
}

TEST_F(WeaponControlTest, TheFireIntervalHoldsWhateverTheInputRate) {
    wc->SelectWeapon(0);
    wc->weapons[0].fireRate = 0.1f;
    // Enough rounds for the whole test: 100 frames are 2 s, about 20 shots at most, so no reload
    // gets in the way.
    wc->weapons[0].bullets = wc->bullets[0] = 100;
    PressFire();
    for (int i = 0; i < 100; ++i) {
        Frame();
        wc->Attack(); // extra calls in between change nothing
        wc->Attack();
    }
    ReleaseFire();
    // Makes sure there are gaps to check below. If the 0.1 s interval stretches to six frames, or
    // 0.12 s, 2 s still hold about 16 shots.
    ASSERT_GE(ShotsOf(0), 15u);
    for (size_t i = 1; i < shots[0].size(); ++i) EXPECT_GE(shots[0][i] - shots[0][i - 1], 0.1 - 1e-9) << i;

    // An empty click blocks the next shot for the fire interval as well.
    RunFor(0.2);
    wc->bullets[0] = 0;
    wc->bullets[2] = wc->bullets[24] = 0; // nothing to change to
    wc->Attack();
    EXPECT_FALSE(wc->canFire);
    // Two steps of 0.06 s lie on either side of the 0.1 s interval: still blocked after the first,
    // free after the second.
    RunFor(0.06);
    EXPECT_FALSE(wc->canFire);
    RunFor(0.06);
    EXPECT_TRUE(wc->canFire);
}

TEST_F(WeaponControlTest, OneWeaponInTwoSlotsReloadsInBoth) {
    // Slot 1 already holds weapon 2, so both slots now share one weapon and one bullet count.
    SettingsStore::Main().SetInt("weapon_2", 2);
    wc->Setup();
    wc->SelectWeapon(1);
    // A copy, so the expected magazine size and reload time stay fixed while the control changes
    // its own state.
    const WeaponControl::Weapons w = wc->weapons[2];
    RunFor(0.2);
    wc->bullets[2] = 1;
    wc->Attack();
    for (int s : {1, 2}) {
        EXPECT_FALSE(wc->canAttack[s]) << s;
        EXPECT_TRUE(wc->cooldownImage[s]->gameObject()->activeSelf()) << s;
        EXPECT_EQ(wc->bulletsText[s]->text, "0");
    }
    EXPECT_TRUE(wc->canAttack[0]);
    // Rounded, not cut off, because the float division can land just under a whole number and
    // would lose a frame.
    const int steps = static_cast<int>(std::lround(w.cooldown / 0.02f));
    Frames(steps / 2);
    // The fill runs evenly from 1 down to 0. With 50 steps it stands at 0.5 after 25.
    EXPECT_NEAR(wc->reloadFill(1), 1.0f - float(steps / 2) / float(steps), 1e-4f);
    EXPECT_NEAR(wc->cooldownImage[2]->fillAmount(), wc->reloadFill(2), 1e-6f);
    // Brings the total to steps - 1, for odd counts as well: with 51 steps it is 25 and then 25,
    // which makes the next frame the last of the reload.
    Frames(steps - steps / 2 - 1);
    EXPECT_FALSE(wc->canAttack[1]) << "one step before the end";
    Frame();
    for (int s : {1, 2}) {
        EXPECT_TRUE(wc->canAttack[s]) << s;
        EXPECT_EQ(wc->bulletsText[s]->text, std::to_string(w.bullets));
        EXPECT_TRUE(wc->cooldownImage[s]->gameObject()->activeSelf()) << "stays shown, empty";
    }
    EXPECT_EQ(wc->bullets[2], w.bullets);
    EXPECT_EQ(reloadsDone[2], 2) << "the reload-done list runs for each slot";
    wc->ResetWeaponUi();
    for (int s = 0; s < 3; ++s) EXPECT_FALSE(wc->cooldownImage[s]->gameObject()->activeSelf());
}

TEST_F(WeaponControlTest, AnUnregisteredWeaponSpendsAmmunitionWithoutEffect) {
    // With its list empty the weapon has no fire operation, yet the attack still goes through and
    // costs a round.
    wc->events[0].clear();
    wc->SelectWeapon(0);
    const int before = wc->bullets[0];
    wc->Attack();
    EXPECT_EQ(wc->bullets[0], before - 1);
}

TEST_F(WeaponControlTest, WeaponOffHidesEveryModel) {
    wc->SelectWeapon(1);
    wc->WeaponOFF();
    // No frame runs after WeaponOFF, so the call itself must have hidden the models.
    for (auto* model : wc->weaponsObject) EXPECT_FALSE(model->activeSelf());
}

} // namespace
} // namespace player_test
