// The player's three weapon slots: which weapon is in the hands, ammunition per weapon, the
// fire interval, reloads, automatic firing from the look control, the automatic switch away
// from an empty weapon, and the slot buttons, crosshair and release hint of the fight screen.
// A shot is whatever the weapon component of the current id registered in `events`.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

#include <array>
#include <memory>
#include <vector>

namespace platform {
class Animator;
class GameObject;
class Joystick;
class Material;
class MeshRenderer;
class Text;
class UiImage;
} // namespace platform

class WeaponTable;

class WeaponControl : public platform::Behaviour<WeaponControl> {
  public:
    /// One weapon id's firing values.
    struct Weapons {
        /// World units: the swept sphere and the cleared area of a shot.
        float radiusHit = 0;
        /// Least seconds between two shots.
        float fireRate = 0;
        /// Magazine size.
        int bullets = 0;
        /// Reload seconds once the magazine is empty.
        float cooldown = 0;
    };

    static constexpr int kSlots = 3;
    /// Sound slot of the click of an empty weapon.
    static constexpr int kEmptyClickSound = 18;
    /// Seconds of holding a release-fire weapon before the release hint shows: at once, so a
    /// launcher that comes into hand while the player holds on says how it fires.
    static constexpr double kReleaseHintDelay = 0;
    /// Radius of the automatic-fire probe along the aim line, and of the wider one that keeps
    /// firing while the crosshair looks through a hole in the boss or just past its edge.
    static constexpr float kAutoFireProbe = 0.5f;
    static constexpr float kAutoFireHoleProbe = 1.5f;
    /// Seconds over which the crosshair blends back to rest after a pulse.
    static constexpr float kCrosshairSettle = 0.15f;

    /// The fire interval has passed.
    bool canFire = false;
    /// The player is firing; the player's movement slows while it is set.
    bool attacking = false;
    /// Weapon id per slot.
    std::array<int, kSlots> id{0, 0, 0};
    /// Weapon id in the hands; indexes every per-weapon array.
    int idUsed = 0;
    platform::GameObject* cam = nullptr;
    /// The aim point in front of the camera; aim rays run from the camera through it (not owned).
    platform::GameObject* direction = nullptr;
    /// The two fire buttons; only their held flags count.
    platform::Joystick* joystick = nullptr;
    platform::Joystick* joystick2 = nullptr;
    /// The gamepad's right trigger: fires like a fire button whether or not the buttons show.
    /// May be empty (no gamepad firing).
    platform::Joystick* trigger = nullptr;
    /// False while the slot's weapon reloads.
    std::array<bool, kSlots> canAttack{true, true, true};
    /// Reload indicators; the fill runs from 1 down to 0 over the reload.
    std::array<platform::UiImage*, kSlots> cooldownImage{};
    std::array<platform::Text*, kSlots> bulletsText{};
    /// Per weapon: the held model carrying its weapon component; only the one in hand is active.
    std::vector<platform::GameObject*> weaponsObject;
    /// Per weapon: its fire operation, put here by the weapon component when it starts.
    std::vector<platform::Callbacks> events;
    /// Per weapon: called when its reload ends.
    std::vector<platform::Callbacks> cooldownDoneEvents;
    /// Per weapon: ammunition left.
    std::vector<int> bullets;
    /// Boss voxels: the automatic-fire probe and the voxels a shot clears.
    platform::LayerMask layer = platform::Layers::Mask(platform::Layers::Voxel);
    /// Loose fragments a shot knocks away.
    platform::LayerMask fragmnetLayer = platform::Layers::Mask(platform::Layers::Fragment);
    std::vector<Weapons> weapons;
    /// Arms and weapon: "attacking_1", "attacking_2", "change_weapon".
    platform::Animator* anim = nullptr;
    /// Per weapon: speed range, units per second, of the voxels a shot pushes out.
    std::vector<float> forceMin;
    std::vector<float> forceMax;
    /// A release-fire weapon is armed: the look control is held.
    bool rocketCanAttack = false;
    std::array<platform::GameObject*, kSlots> weaponUI{};
    std::array<float, kSlots> scaleWeaponUI{1, 1, 1};
    /// Largest change of a slot button's scale per frame (frames, not seconds).
    float speedScaleWeaponUI = 0.05f;
    /// Game time the release hint counts from.
    double timeLineToShowDropToShoot = 0;
    /// False while an automatic change runs: no shot leaves then.
    bool changeWeaponDone = false;
    platform::GameObject* release = nullptr;
    /// Parts of the held launcher that flash while the release hint shows.
    std::vector<platform::MeshRenderer*> meshRenderer;
    /// [0] normal look, [1] flash look.
    std::array<std::shared_ptr<platform::Material>, 2> material{};
    std::array<platform::GameObject*, kSlots> textNew{};
    /// [0] the single crosshair, [1]..[4] the four-part one.
    std::array<platform::GameObject*, 5> aimImage{};
    /// Crosshair: "aim_1", "aim_2", "aim_3".
    platform::Animator* aimAnim = nullptr;
    /// Each plays "shoot" on every shot.
    std::vector<platform::Animator*> weaponAnim;
    /// Barrels that spin while firing.
    std::vector<platform::GameObject*> rotateWhenShoot;
    /// Degrees per frame about their own forward axis.
    float speedRotateWhenShoot = 12;

    static inline WeaponControl* ins = nullptr;

    /// Takes the per-weapon values of the table and sizes every per-weapon array to it.
    void Configure(const WeaponTable& table);

    /// Refills every magazine, reads the slots from the settings store, shows new-weapon
    /// badges and labels the slots. Running reloads keep running.
    void Setup();
    /// In a fight: takes the weapon of slot `order` in hand. On the home screen: hands the
    /// slot to the shop's equip step.
    void SelectWeapon(int order);
    /// One shot of the weapon in hand, when the fire interval and any switch allow it.
    void Attack();
    void AutoShooting();
    /// Switches away from an empty weapon to every loaded slot in order; the last one wins.
    void AutoChangeWeapon();
    void UpdateWeaponBullets();
    void WeaponOFF();
    void ResetWeaponUi();

    /// A speed drawn in [forceMin, forceMax] of the weapon in the hands; 0 when the tables
    /// have no entry for it.
    float ThrowSpeed() const;
    /// Screen position (pixels) of the aim point seen by the main camera; (0, 0) without one.
    platform::vec2 AimOnScreen() const;

    /// Reload indicator fill of slot s, also kept when the slot has no indicator image.
    float reloadFill(int s) const { return reloadFill_[s]; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine FireCoolDown();
    platform::Routine DelayChangeWeapon(int slot);
    platform::Routine FlashingRocket();

    /// The tables may be filled one by one by the scene; an id counts once both have its entry.
    bool ValidId(int weaponId) const {
        return weaponId >= 0 && weaponId < static_cast<int>(weapons.size()) &&
               weaponId < static_cast<int>(bullets.size());
    }
    bool LookHeld() const;
    /// The locked mouse's left button is down.
    bool MouseFireHeld() const;
    bool AutoFireOn() const;
    void ShowBullets(int slot);
    void ShowReload(int slot, bool shown);
    void Play(platform::Animator* animator, const char* state);
    /// The crosshair back to rest ("aim_2"), blending out of a pulse still playing.
    void SettleCrosshair();

    std::array<float, kSlots> reloadFill_{0, 0, 0};
    bool fHeldLastFrame_ = false;
    /// The release-fire weapon was armed by the mouse, which fires whatever the auto-shoot setting.
    bool mouseArmed_ = false;
};
