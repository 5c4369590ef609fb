// The first-person player: its controls and camera, which the weapons and the bosses read.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
class Joystick;
} // namespace platform

class PlayerControl : public platform::Behaviour<PlayerControl> {
  public:
    /// Move control (floating on-screen joystick; not owned).
    platform::Joystick* joytMove = nullptr;
    /// The first-person camera, a child of the body: bosses, projectiles and aim rays use its
    /// position (not owned).
    platform::GameObject* mainCamera = nullptr;
    /// Look control, used like a touch pad (not owned).
    platform::Joystick* joytLook = nullptr;
    /// A second look area whose touches are forwarded to the look control (not owned).
    platform::Joystick* joytLook2 = nullptr;
    /// Share of health left, 0 to 1.
    float health = 1;
    /// Damage points that take the whole health.
    float healthMax = 100;
    /// The shield in front of the player; hits are ignored while it is shown (not owned).
    platform::GameObject* shield = nullptr;

    static inline PlayerControl* ins = nullptr;

    /// Loses damage / healthMax of health; at zero the player dies. Ignored after a victory,
    /// behind the shield and when already dead.
    void TakeDamge(int damage);
    /// Sets the defeat flag.
    void Die();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
};
