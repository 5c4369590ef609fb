// The kick of every shot on the camera and the held weapon, eased back each frame with the
// strengths of the weapon in hand, and the sideways camera jolt when the player is hit. It
// owns its object's local position and rotation and the local rotation of `camera`.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {
class GameObject;
}

class WeaponTable;

class GunRecoil : public platform::Behaviour<GunRecoil> {
  public:
    /// Camera kick, Euler degrees.
    platform::vec3 targetRotation{0.0f};
    platform::vec3 currentRotation{0.0f};
    /// Per weapon: pitch kick, largest yaw and roll kicks (degrees) and the easing rates.
    std::vector<float> recoilX, recoilY, recoilZ, snappiness, returnSpeed;
    /// Camera pivot turned by the kick; must not be the player's pitch pivot (not owned).
    platform::GameObject* camera = nullptr;
    /// Held weapon offset.
    platform::vec3 targetPosition{0.0f};
    platform::vec3 currentPosition{0.0f};
    /// Per weapon: push along the weapon's local z per shot (its sign: back or forward).
    std::vector<float> gunRecoilZ;
    /// Held weapon tilt, Euler degrees.
    platform::vec3 gunTargetRotation{0.0f};
    platform::vec3 gunCurrentRotation{0.0f};
    std::vector<float> gunRecoilX, gunSnappiness, gunReturnSpeed;
    /// Weapon id whose values are in use: the one in hand.
    int id = 0;

    static inline GunRecoil* ins = nullptr;

    /// The easing factors use this constant per frame, not the frame time, so the feel is
    /// snappier at higher frame rates.
    static constexpr float kFrameFactor = 0.02f;

    /// Takes the nine recoil columns of the table.
    void Configure(const WeaponTable& table);
    /// One shot's kick of the weapon in hand.
    void RecoilForGun();
    /// Sideways camera jolt of strength `f`, to the left or right at random.
    void RecoilCamera(float f);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override { camera = map.Remap(camera); }
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    bool Valid(int weaponId) const { return weaponId >= 0 && weaponId < static_cast<int>(recoilX.size()); }
    void FollowWeaponInHand();
};
