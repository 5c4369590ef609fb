/*
 * Decides each frame whether the weapon in hand fires, and carries out the shot, the ammunition
 * count, the reload and the switch to another slot. Update runs the look-control logic first, then
 * the fire buttons, then the switch away from an empty weapon; the firing paths all end in Attack,
 * which checks the gates and calls the callbacks stored for the current id. Emptying a magazine
 * marks its slots as reloading, and FixedUpdate counts those down and refills. Timed routines hold
 * canFire and changeWeaponDone false while a shot interval or a switch runs.
 */
#include "player/WeaponControl.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "economy/MainUI.h"
#include "economy/ShopWeapons.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "player/WeaponTable.h"

#include <string>

using platform::vec3;

namespace {

// Without a Data instance nothing counts as a fight, so SelectWeapon goes to the shop and
// AutoShooting stays idle.
bool InFight() { return Data::ins && Data::ins->ingame; }
bool Victory() { return Data::ins && Data::ins->victory; }
// From the death to a revive, and after a defeat, the player fires nothing.
bool PlayerDown() { return (Data::ins && Data::ins->defeat) || (PlayerControl::ins && PlayerControl::ins->health <= 0); }

void SetShown(platform::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

bool Shown(const platform::GameObject* object) { return object && object->activeSelf(); }

/// Each physics step takes this share off a reload that lasts `cooldown` seconds; the fill
/// counts as empty within a rounding error of zero so a whole number of steps ends it.
constexpr float kEmptyFill = 1e-4f;

} // namespace

// --- Set-up ---

void WeaponControl::Configure(const WeaponTable& table) {
    const size_t n = table.weapons.size();
    weapons.resize(n);
    forceMin.resize(n);
    forceMax.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const WeaponStats& w = table.weapons[i];
        weapons[i] = {w.radiusHit, w.fireRate, w.bullets, w.cooldown};
        forceMin[i] = w.forceMin;
        forceMax[i] = w.forceMax;
    }
    // Resizing keeps the callbacks and models already stored at indices below n, so entries
    // registered earlier survive a second call.
    events.resize(n);
    cooldownDoneEvents.resize(n);
    weaponsObject.resize(n, nullptr);
    bullets.resize(n);
    for (size_t i = 0; i < n; ++i) bullets[i] = weapons[i].bullets;
    speedScaleWeaponUI = table.speedScaleWeaponUI;
    speedRotateWhenShoot = table.speedRotateWhenShoot;
}

void WeaponControl::Setup() {
    bullets.resize(weapons.size());
    for (size_t i = 0; i < weapons.size(); ++i) bullets[i] = weapons[i].bullets;
    auto& store = platform::SettingsStore::Main();
    for (int s = 0; s < kSlots; ++s) {
        SetShown(textNew[s], false);
        id[s] = store.GetInt("weapon_" + std::to_string(s));
        const std::string firstEquip = "first_equip_" + std::to_string(id[s]);
        // The flag goes from 1 to 2 as the badge is shown, so the next Setup hides it again. Of
        // two slots holding the same new id only the first gets the badge.
        if (store.GetInt(firstEquip) == 1) {
            store.SetInt(firstEquip, 2);
            SetShown(textNew[s], true);
        }
    }
    for (int s = 0; s < kSlots; ++s) ShowBullets(s);
    if (ShopWeapons::ins) ShopWeapons::ins->LoadWeaponsImage();
    if (InFight())
        for (int s = 0; s < kSlots; ++s) scaleWeaponUI[s] = id[s] == idUsed ? 1.0f : 0.85f;
}

void WeaponControl::SelectWeapon(int order) {
    if (order < 0 || order >= kSlots) return;
    if (!InFight()) {
        if (ShopWeapons::ins) ShopWeapons::ins->ChangeWeapon(order);
        return;
    }
    for (auto* w : weaponsObject) SetShown(w, false);
    const int chosen = id[order];
    // An id without a model leaves the hands empty but still becomes idUsed; ValidId then decides
    // in Attack whether it can fire.
    if (chosen >= 0 && chosen < static_cast<int>(weaponsObject.size())) SetShown(weaponsObject[chosen], true);
    idUsed = chosen;
    for (int s = 0; s < kSlots; ++s) scaleWeaponUI[s] = id[s] == idUsed ? 1.0f : 0.8f;
    const bool single = WeaponTable::IsSingleCrosshair(idUsed);
    SetShown(aimImage[0], single);
    for (size_t i = 1; i < aimImage.size(); ++i) SetShown(aimImage[i], !single);
}

void WeaponControl::WeaponOFF() {
    for (auto* w : weaponsObject) SetShown(w, false);
}

// Touches the display only: canAttack and reloadFill_ stay as they are, so a running reload goes
// on behind its hidden indicator.
void WeaponControl::ResetWeaponUi() {
    for (int s = 0; s < kSlots; ++s) {
        scaleWeaponUI[s] = 1;
        ShowBullets(s);
        ShowReload(s, false);
    }
}

// --- Frame step ---

void WeaponControl::Update() {
    for (int s = 0; s < kSlots; ++s)
        if (weaponUI[s]) {
            platform::Transform& t = weaponUI[s]->transform;
            t.SetLocalScale(platform::math::MoveTowards(t.localScale(), vec3(scaleWeaponUI[s]), speedScaleWeaponUI));
        }

    // Runs before the buttons are read, so a held fire button can set attacking again after this
    // has cleared it.
    AutoShooting();

    // The locked mouse's button fires like a fire button; a release-fire launcher fires when
    // it is let go (AutoShooting).
    const bool mouseFire = MouseFireHeld() && !WeaponTable::IsReleaseFire(idUsed);
    const bool fireButton = (joystick && joystick->held()) || (joystick2 && joystick2->held()) ||
                            (trigger && trigger->held()) || mouseFire;
    if (fireButton) {
        // Set before the call because Attack returns early between shots; the flag thus stays up
        // for the whole hold, until the magazine is empty or the player is down.
        attacking = true;
        // With automatic fire on, attacking is left to AutoShooting and the "f" key is not read.
        Attack();
    } else if (!AutoFireOn()) {
        attacking = false;
        if (platform::Input::GetKey("f")) {
            attacking = true;
            Attack();
        }
        if (platform::Input::GetKeyUp("f")) attacking = false;
    }

    AutoChangeWeapon();

    if (attacking)
        for (auto* part : rotateWhenShoot)
            if (part) part->transform.Rotate(vec3(0, 0, speedRotateWhenShoot));
}

// Two schemes share this step. An ordinary weapon fires while the look control is held and a probe
// meets a boss voxel; a release-fire weapon is armed by holding and fires once on letting go.
void WeaponControl::AutoShooting() {
    if (!InFight()) {
        rocketCanAttack = false;
        return;
    }
    const bool held = LookHeld();
    if (!WeaponTable::IsReleaseFire(idUsed)) {
        if (held) {
            if (Victory() || !AutoFireOn()) {
                attacking = false;
                return;
            }
            if (!direction || !PlayerControl::ins || !PlayerControl::ins->mainCamera) return;
            const vec3 from = direction->transform.position();
            // The direction runs from the camera through the aim point, but the cast starts at the
            // aim point: camera (0, 1, 0) and aim point (0, 1, 2) give (0, 0, 2), normalized to
            // (0, 0, 1). Coinciding points have no direction and end the step.
            const vec3 aim = from - PlayerControl::ins->mainCamera->transform.position();
            if (glm::dot(aim, aim) <= 0) return;
            // The wider probe keeps the gun going while the crosshair looks through a hole shot
            // into the boss or just past its edge.
            platform::RaycastHit hit;
            for (float radius : {kAutoFireProbe, kAutoFireHoleProbe})
                if (platform::Physics::SphereCast(from, radius, glm::normalize(aim), hit, platform::Physics::Infinity,
                                                  layer)) {
                    Attack();
                    break;
                }
            return;
        }
        attacking = false;
        if (idUsed >= 9 && idUsed <= 11) return;
        SettleCrosshair();
        return;
    }

    const bool mouseHeld = MouseFireHeld();
    if (held || mouseHeld) {
        // Taken only on the frame that arms the weapon; later held frames must not restart the
        // count.
        if (!rocketCanAttack) timeLineToShowDropToShoot = platform::Time::time;
        rocketCanAttack = true;
        // Remembered while held, because on the release frame the mouse button is already up and
        // could not be told from the look control.
        mouseArmed_ = mouseArmed_ || mouseHeld;
        // With a delay of 0 this passes on the first held frame. The time is then moved 10 s
        // ahead, so a weapon armed at 100 passes again at 110.
        if (platform::Time::time >= timeLineToShowDropToShoot + kReleaseHintDelay) {
            SetShown(release, true);
            StartRoutine(FlashingRocket());
            // The next chain starts 13 s after this one while the control stays held.
            timeLineToShowDropToShoot = platform::Time::time + 10;
        }
        if (idUsed >= 21 && idUsed <= 23) return;
        SettleCrosshair();
        return;
    }
    // Worked out before the two flags are cleared. Idle frames also get here, but rocketCanAttack
    // is false then, so one hold gives at most one shot.
    const bool fire = !Victory() && (AutoFireOn() || mouseArmed_) && rocketCanAttack;
    rocketCanAttack = false;
    mouseArmed_ = false;
    if (fire) Attack();
    // Hiding the hint also ends FlashingRocket, which looks at it after each wait.
    SetShown(release, false);
    // Attack raises the flag for a shot, so it has to be lowered after that call.
    attacking = false;
    for (auto* r : meshRenderer)
        if (r) r->SetMaterial(material[0]);
}

// Fires once if the player is up, the interval and any switch are over and the id is valid. It may
// be called every frame, since a blocked call simply returns.
void WeaponControl::Attack() {
    if (PlayerDown()) {
        attacking = false;
        return;
    }
    if (!canFire || !changeWeaponDone || !ValidId(idUsed)) return;
    // The click starts the fire interval too; otherwise a held button would repeat the sound every
    // frame.
    if (bullets[idUsed] < 1) {
        attacking = false;
        if (AudioControl::ins) AudioControl::ins->PlayAudio(kEmptyClickSound, vec3(0));
        StartRoutine(FireCoolDown());
        return;
    }
    attacking = true;
    // Compared before the round is taken off: with a magazine of 8, the shot at 8 plays
    // "attacking_1" and the one at 7 "attacking_2".
    Play(anim, bullets[idUsed] == weapons[idUsed].bullets ? "attacking_1" : "attacking_2");
    if (idUsed < static_cast<int>(events.size())) platform::InvokeAll(events[idUsed]);
    StartRoutine(FireCoolDown());
    UpdateWeaponBullets();
    Play(aimAnim, WeaponTable::IsSingleCrosshair(idUsed) ? "aim_3" : "aim_1");
    for (auto* a : weaponAnim) Play(a, "shoot");
}

// Ammunition belongs to the weapon, not the slot, so slots holding the same id show the same
// number and start their reload together.
void WeaponControl::UpdateWeaponBullets() {
    if (!ValidId(idUsed)) return;
    const int left = --bullets[idUsed];
    for (int s = 0; s < kSlots; ++s) {
        if (id[s] != idUsed) continue;
        ShowBullets(s);
        if (left <= 0) {
            canAttack[s] = false;
            reloadFill_[s] = 1;
            ShowReload(s, true);
        }
    }
}

void WeaponControl::AutoChangeWeapon() {
    // When no slot is loaded, idUsed stays on the empty weapon and the search repeats each frame
    // until a reload ends.
    if (!ValidId(idUsed) || bullets[idUsed] > 0) return;
    // Every loaded slot starts its change; the last one started ends in the hands.
    for (int s = 0; s < kSlots; ++s) {
        if (!ValidId(id[s]) || bullets[id[s]] <= 0) continue;
        // The id changes at once, so the next frame sees a loaded weapon and starts no second
        // switch; the model follows when DelayChangeWeapon calls SelectWeapon.
        idUsed = id[s];
        changeWeaponDone = false;
        Play(anim, "change_weapon");
        StartRoutine(DelayChangeWeapon(s));
    }
}

void WeaponControl::FixedUpdate() {
    for (int s = 0; s < kSlots; ++s) {
        if (canAttack[s] || !ValidId(id[s])) continue;
        const Weapons& w = weapons[id[s]];
        // Counts on a physics step of 0.02 s: a cooldown of 2 s is 100 steps of 0.01 each. A
        // cooldown of 0 gives minus infinity, which ends the reload on this step.
        reloadFill_[s] += -1.0f / (w.cooldown / 0.02f);
        if (cooldownImage[s]) cooldownImage[s]->SetFillAmount(reloadFill_[s]);
        if (reloadFill_[s] > kEmptyFill) continue;
        reloadFill_[s] = 0;
        if (cooldownImage[s]) cooldownImage[s]->SetFillAmount(0);
        canAttack[s] = true;
        // Refilled before the label and the callbacks, so both see a full magazine.
        bullets[id[s]] = w.bullets;
        ShowBullets(s);
        if (id[s] < static_cast<int>(cooldownDoneEvents.size())) platform::InvokeAll(cooldownDoneEvents[id[s]]);
    }
}

// --- Delayed sequences ---

platform::Routine WeaponControl::FireCoolDown() {
    canFire = false;
    // Read once at the start, so a weapon change during the wait does not alter the interval.
    const float wait = ValidId(idUsed) ? weapons[idUsed].fireRate : 0.0f;
    co_await platform::Wait(wait);
    canFire = true;
}

// The new model appears 0.6 s into the switch and shots are allowed again 0.4 s later, 1 s in all.
platform::Routine WeaponControl::DelayChangeWeapon(int slot) {
    co_await platform::Wait(0.6);
    SelectWeapon(slot);
    co_await platform::Wait(0.4);
    changeWeaponDone = true;
}

// Swaps the two looks every 0.2 s. The hint must be shown before this starts, or it ends after a
// single swap.
platform::Routine WeaponControl::FlashingRocket() {
    do {
        for (auto* r : meshRenderer)
            if (r) r->SetMaterial(r->material() == material[0] ? material[1] : material[0]);
        co_await platform::Wait(0.2);
    } while (Shown(release));
}

// --- Reads for other systems ---

float WeaponControl::ThrowSpeed() const {
    const auto i = static_cast<size_t>(idUsed);
    if (idUsed < 0 || i >= forceMin.size() || i >= forceMax.size()) return 0.0f;
    // Each call draws again, so two calls for the same shot give different speeds.
    return platform::Random::Range(forceMin[i], forceMax[i]);
}

platform::vec2 WeaponControl::AimOnScreen() const {
    platform::Camera* camera = platform::Camera::main();
    if (!camera || !direction) return platform::vec2(0.0f);
    return platform::vec2(camera->WorldToScreenPoint(direction->transform.position()));
}

// --- Helpers ---

bool WeaponControl::LookHeld() const {
    return PlayerControl::ins && PlayerControl::ins->joytLook && PlayerControl::ins->joytLook->held();
}

bool WeaponControl::MouseFireHeld() const {
    return platform::Input::mouseLocked() && platform::Input::GetMouseButton(0);
}

// Without a MainUI instance automatic fire counts as on.
bool WeaponControl::AutoFireOn() const { return !(MainUI::ins && MainUI::ins->ManualFire()); }

void WeaponControl::ShowBullets(int slot) {
    if (bulletsText[slot] && ValidId(id[slot])) bulletsText[slot]->text = std::to_string(bullets[id[slot]]);
}

void WeaponControl::ShowReload(int slot, bool shown) {
    if (!cooldownImage[slot]) return;
    if (shown) cooldownImage[slot]->SetFillAmount(reloadFill_[slot]);
    cooldownImage[slot]->gameObject()->SetActive(shown);
}

void WeaponControl::SettleCrosshair() {
    // Asked every idle frame: entering it afresh each time would cut a shot's pulse at once.
    if (aimAnim && !aimAnim->IsInState("aim_2")) aimAnim->CrossFade("aim_2", kCrosshairSettle);
}

void WeaponControl::Play(platform::Animator* animator, const char* state) {
    if (animator) animator->Play(state);
}

// --- Lifecycle ---

void WeaponControl::Awake() { ins = this; }

void WeaponControl::Start() {
    Setup();
    if (ShopWeapons::ins) ShopWeapons::ins->LoadWeaponsImage();
    // Both flags begin false, so Attack lets no shot out before Setup has filled the magazines and
    // slots.
    canFire = true;
    changeWeaponDone = true;
}

void WeaponControl::OnDestroy() {
    // A newer instance may have taken over ins; destroying the older one must not clear it.
    if (ins == this) ins = nullptr;
}

// Passes the held object and component pointers through the map. A pointer field added to the
// class needs its line here as well.
void WeaponControl::RemapReferences(const platform::CloneMap& map) {
    cam = map.Remap(cam);
    direction = map.Remap(direction);
    joystick = map.Remap(joystick);
    joystick2 = map.Remap(joystick2);
    trigger = map.Remap(trigger);
    for (auto& p : cooldownImage) p = map.Remap(p);
    for (auto& p : bulletsText) p = map.Remap(p);
    for (auto& p : weaponsObject) p = map.Remap(p);
    anim = map.Remap(anim);
    for (auto& p : weaponUI) p = map.Remap(p);
    release = map.Remap(release);
    for (auto& p : meshRenderer) p = map.Remap(p);
    for (auto& p : textNew) p = map.Remap(p);
    for (auto& p : aimImage) p = map.Remap(p);
    aimAnim = map.Remap(aimAnim);
    for (auto& p : weaponAnim) p = map.Remap(p);
    for (auto& p : rotateWhenShoot) p = map.Remap(p);
}

// The slot buttons, reload images, labels and badges are not listed; the code tests each of them
// for null before use.
void WeaponControl::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("cam", cam);
    refs.Need("direction", direction);
    refs.Need("joystick", joystick);
    refs.Need("joystick2", joystick2);
    refs.MayBeEmpty("trigger", trigger);
    refs.Need("weaponsObject", weaponsObject);
    refs.Need("anim", anim);
    refs.Need("release", release);
    refs.Need("meshRenderer", meshRenderer);
    refs.Need("aimImage", aimImage);
    refs.Need("aimAnim", aimAnim);
    refs.Need("weaponAnim", weaponAnim);
    refs.Need("rotateWhenShoot", rotateWhenShoot);
}
