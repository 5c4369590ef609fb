// The first-person player: a character body walked by the move control or W, A, S, D, a
// camera looked around with the look control used like a touch pad, auto-jump over
// obstacles, health with the paid heal and shield, death and revive.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

#include <vector>

namespace platform {
class CharacterBody;
class GameObject;
class Joystick;
class UiImage;
} // namespace platform

class WeaponTable;

class PlayerControl : public platform::Behaviour<PlayerControl> {
  public:
    /// Sound slot of a jump.
    static constexpr int kJumpSound = 31;
    static constexpr int kHealPrice = 900;
    static constexpr int kShieldPrice = 500;
    /// Seconds the shield stays up.
    static constexpr double kShieldSeconds = 3;

    /// Found on the same object at start; disabled while the player is teleported (not owned).
    platform::CharacterBody* controller = nullptr;
    /// Move control (floating on-screen joystick; not owned).
    platform::Joystick* joytMove = nullptr;
    /// Move input of this frame, x sideways, y forward; length 1 or 0.
    platform::vec2 direction{0.0f};
    /// May be empty: nothing reads it.
    platform::Component* sprintController = nullptr;
    /// Units per second before the weapon factor.
    float defaultSpeed = 20;
    /// Per weapon: walking speed factor.
    std::vector<float> slowWithGun;
    float sprintSpeed = 1.2f;
    /// Extra factor while firing.
    float slowSpeed = 0.3f;
    /// Current horizontal speed, units per second.
    float speed = 0;
    bool sprint = false;
    /// How fast `speed` approaches its target, per second.
    float SpeedChangeRate = 10;
    /// Units per second, positive up.
    float verticalVelocity = 0;
    float yToSprint = 0.9f, distanceToSprint = 1;
    /// The first-person camera, a child of the body: bosses, projectiles and aim rays use its
    /// position (not owned).
    platform::GameObject* mainCamera = nullptr;
    /// Look control, used like a touch pad (not owned).
    platform::Joystick* joytLook = nullptr;
    /// Degrees per unit of handle travel.
    float rotateSpeedX = 100;
    float rotateSpeedY = 90;
    float sensitivity = 1;
    /// Degrees per mouse count at sensitivity 1, while the pointer is locked.
    float mouseDegreesPerCount = 0.07f;
    /// Per-axis turn factors from the desktop settings (device sensitivity, invert look).
    platform::vec2 lookScale{1.0f};
    /// Look handle at the last applied turn, and in this frame.
    float oldX = 0, newX = 0, oldY = 0, newY = 0;
    /// Pitch limit up and down, degrees.
    float maxRotate = 80;
    bool Grounded = true;
    float GroundedOffset = 0.6f;
    float GroundedRadius = 0.5f;
    /// Ground for the ground test and obstacles for auto-jump; never the player's own layer.
    platform::LayerMask GroundLayers = platform::Layers::Mask(platform::Layers::Default);
    float JumpTimeout = 0.1f;
    float FallTimeout = 0.05f;
    bool jump = false;
    float JumpHeight = 2.5f;
    float Gravity = -30;
    float radiusCheckAutoJump = 2;
    /// Jump lock-out: a jump starts only while it is below 0.
    float rateJumpAudio = 0.5f;
    float jumpTimeoutDelta = 0, fallTimeoutDelta = 0;
    float terminalVelocity = 53;
    /// A second look area whose touches are forwarded to the look control (not owned).
    platform::Joystick* joytLook2 = nullptr;
    /// Forwarding of joytLook2: 0 idle, 1 forwarding.
    int bbb = 0;
    float shootRotateSpeed = 0;
    /// Placeholder picture of the move control while nobody touches it (not owned).
    platform::GameObject* tempJoystick = nullptr;
    platform::UiImage* healthbar = nullptr;
    /// Health points of a full bar.
    int healthMax = 100;
    /// Share of health left, 1 = full.
    float health = 1;
    /// Fill per second of the health bar.
    float healthSpeed = 1;
    float duration = 0.4f, magnitude = 0.06f;
    platform::GameObject* healFX = nullptr;
    /// Shown while the heal cannot be bought.
    platform::UiImage* healCooldown = nullptr;
    float healCooldownTime = 20;
    /// Hits are ignored while it is shown (not owned).
    platform::GameObject* shield = nullptr;
    platform::UiImage* shieldCooldwon = nullptr;
    float shieldCooldownTime = 20;
    /// Per level: where the player stands behind the home screen.
    std::vector<platform::vec3> inHomePosition;

    static inline PlayerControl* ins = nullptr;

    /// Takes the walking factors of the table.
    void Configure(const WeaponTable& table);

    /// Start of a level: a random corner of the arena, on its flat middle, facing its centre,
    /// full health.
    void Setup();
    /// Parks the body, disabled, at the level's home position.
    void InHomeUI();
    /// Loses damage / healthMax of health; at zero the player dies. Ignored after a victory,
    /// behind the shield and when already dead.
    void TakeDamge(int damage);
    void Die();
    /// A rewarded advert, then full health where the player fell.
    void Revive();
    /// Pays for +0.4 health. Refused, taking no gold, at full health, while its cooldown shows,
    /// and outside a running fight (home, the player dead, the boss dead).
    void Heal();
    /// Pays for 3 s of shield. Refused like the heal, and while a shield is up.
    void Shield();
    void ChangeSensitivity(float value) { sensitivity = value; }
    void Jump();

    // --- Frame steps, public so they run on given inputs in tests ---
    /// The move input of this frame from the control and W, A, S, D, normalised.
    void ReadMoveInput();
    void Move(float dt);
    /// Touch-pad look from the directions of the look control and the second look area.
    void Look(platform::vec2 look, platform::vec2 look2);
    /// Takes this frame's desktop look settings: `lookScale` and the camera's field of view.
    void ReadDesktopLook();
    /// Mouse look: `counts` of this frame (x right, y down) turn the body and the eye by
    /// `mouseDegreesPerCount` × `sensitivity` × the mouse's desktop factor each.
    void LookWithMouse(platform::vec2 counts);
    /// Turns the eye up (positive) or down by `degreesUp`, stopping at `maxRotate` either way.
    void Pitch(float degreesUp);
    /// The eye's pitch above the level, in degrees (negative below).
    float PitchUp() const;
    void AutoJump();
    void JumpAndGravity(float dt);
    /// Eases from the measured speed towards the target, kept to three decimals; within 0.1
    /// of the target it is the target.
    float NextSpeed(float current, float target, float dt) const;
    /// The walking speed the input and the weapon in hand ask for.
    float TargetSpeed() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine ShieldLife();
    platform::Routine CooldownHeal(float time);
    platform::Routine CooldownShield(float time);
    platform::Routine Cooldown(platform::UiImage* indicator, float time, float total);
    void GroundTest();
    /// Heal and shield are for a living player in a running fight.
    bool AbilityUsable() const;
    void ForwardSecondLookArea();
    void SetHealthBar(float fill);
};
