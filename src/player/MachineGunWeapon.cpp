/*
 * Registers a fire operation with the weapon control and carries out one shot when it is called. A
 * thin ray from the muzzle finds the point aimed at, then a sphere swept from the control's aim
 * point in that direction finds the impact, where fragments are knocked and voxels removed. Sound,
 * flash and recoil happen whether or not anything is hit.
 */
#include "player/MachineGunWeapon.h"

#include "core/AudioControl.h"
#include "levels/MissionLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/physics/Physics.h"
#include "player/FxManagement.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

using platform::vec3;

void MachineGunWeapon::Start() {
    WeaponControl* wc = WeaponControl::ins;
    // The operation captures `this`, so the component has to live as long as the entry can be
    // called.
    if (wc && id >= 0 && id < static_cast<int>(wc->events.size())) wc->events[id] = {[this] { Fire(); }};
}

void MachineGunWeapon::Fire() {
    WeaponControl* wc = WeaponControl::ins;
    if (!wc || !direction || !wc->direction || id < 0 || id >= static_cast<int>(wc->weapons.size())) return;
    if (MissionLevels::ins) MissionLevels::ins->IndexPlus(0, 1, 0, 0, 0);
    if (AudioControl::ins) AudioControl::ins->PlayAudio(kShotSound, vec3(0));
    const vec3 muzzle = direction->transform.position();
    const platform::quat muzzleTurn = direction->transform.rotation();
    if (FxManagement::ins) FxManagement::ins->PlayFX(FxManagement::kMuzzleFlash, muzzle, muzzleTurn);

    const vec3 aimFrom = wc->direction->transform.position();
    // Without a camera the eye is put one unit behind the aim point, which makes the aim the
    // muzzle's forward direction.
    const vec3 eye = PlayerControl::ins && PlayerControl::ins->mainCamera
                         ? PlayerControl::ins->mainCamera->transform.position()
                         : aimFrom - direction->transform.forward();
    vec3 aim = aimFrom - eye;
    platform::RaycastHit ray;
    // A zero vector cannot be normalized, hence the length test here and again before the sweep.
    // When the ray misses, the eye's direction stays in use.
    if (glm::dot(aim, aim) > 0 && platform::Physics::Raycast(muzzle, glm::normalize(aim), ray)) {
        aim = ray.point - muzzle;
        if (FxManagement::ins) FxManagement::ins->PlayFX(FxManagement::kImpact, ray.point, muzzleTurn);
    }

    const float r = wc->weapons[id].radiusHit;
    platform::RaycastHit sweep;
    if (glm::dot(aim, aim) > 0 && platform::Physics::SphereCast(aimFrom, r, glm::normalize(aim), sweep)) {
        const vec3 p = sweep.point;
        if (FxManagement::ins) FxManagement::ins->PushFX(FxManagement::kTracer, muzzle, p);
        hit_.KnockFragments(p, r, wc->fragmnetLayer);
        hit_.Begin();
        // Begin comes before the removal, and the report and the check of the parts follow only if
        // at least one voxel went.
        if (hit_.RemoveVoxels(p, r, wc->layer, false) > 0) {
            hit_.Report(p, 1.5f);
            hit_.CheckTouchedParts();
        }
    }
    if (GunRecoil::ins) GunRecoil::ins->RecoilForGun();
}

void MachineGunWeapon::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("direction", direction);
}
