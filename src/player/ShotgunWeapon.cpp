/*
 * Fires a volley of separately scattered pellets. Fire, called through the weapon control's event
 * slot, first does the work due once per shot (mission count, sound, muzzle flash), then moves a
 * shared aim point for each pellet, sweeps through it and applies the hit. Redrawing and recoil
 * wait until all pellets are done.
 */
#include "player/ShotgunWeapon.h"

#include "core/AudioControl.h"
#include "levels/MissionLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/physics/Physics.h"
#include "player/FxManagement.h"
#include "player/GunRecoil.h"
#include "player/WeaponControl.h"

using platform::vec3;

void ShotgunWeapon::Start() {
    WeaponControl* wc = WeaponControl::ins;
    if (wc && id >= 0 && id < static_cast<int>(wc->events.size())) wc->events[id] = {[this] { Fire(); }};
    canFire = true;
}

void ShotgunWeapon::Fire() {
    WeaponControl* wc = WeaponControl::ins;
    if (!wc || !direction[0] || !direction[1] || !wc->direction || id < 0 ||
        id >= static_cast<int>(wc->weapons.size()))
        return;
    if (MissionLevels::ins) MissionLevels::ins->IndexPlus(0, 1, 0, 0, 0);
    if (AudioControl::ins) AudioControl::ins->PlayAudio(kShotSound, vec3(0));
    platform::Transform& muzzle = direction[0]->transform;
    platform::Transform& pelletAim = direction[1]->transform;
    if (FxManagement::ins) FxManagement::ins->PlayFX(FxManagement::kMuzzleFlash, muzzle.position(), muzzle.rotation());

    // One radius serves both as the thickness of the sweep and as the reach of the damage around
    // the contact.
    const float r = wc->weapons[id].radiusHit;
    for (int pellet = 0; pellet < amount; ++pellet) {
        // `q` picks the signs of the scatter: 0 keeps both, 1 flips x, 2 flips y and 3 flips both.
        // With x = 0.1 and y = 0.2, a `q` of 2 gives (0.1, -0.2).
        const int q = platform::Random::RangeInclusive(0, 3);
        float x = platform::Random::Range(ranMin, ranMax);
        float y = platform::Random::Range(ranMin, ranMax);
        if (q == 1 || q == 3) x = -x;
        if (q == 2 || q == 3) y = -y;
        pelletAim.SetLocalPosition(pelletAim.localPosition() + vec3(x, y, 0));
        const vec3 from = pelletAim.position();
        // The pellet flies along the line from the weapon control's aim origin through the shifted
        // point, so a larger offset means a wider angle.
        const vec3 aim = from - wc->direction->transform.position();
        hit_.Begin();
        platform::RaycastHit sweep;
        // A pellet that meets nothing leaves its offset on the aim point for the next one.
        if (glm::dot(aim, aim) <= 0 || !platform::Physics::SphereCast(from, r, glm::normalize(aim), sweep)) continue;
        const vec3 p = sweep.point;
        if (FxManagement::ins) {
            FxManagement::ins->PlayFX(FxManagement::kImpact, p, muzzle.rotation());
            FxManagement::ins->PushFX(FxManagement::kTracer, muzzle.position(), p);
        }
        hit_.KnockFragments(p, r, wc->fragmnetLayer);
        if (hit_.RemoveVoxels(p, r, wc->layer, false) > 0) hit_.Report(p, kVitalNumberScale);
        // Puts the aim point back to one unit ahead of the origin, so the next pellet scatters
        // around the centre and not around this one's offset.
        pelletAim.SetLocalPosition(wc->direction->transform.localPosition() + vec3(0, 0, 1));
        hit_.CheckTouchedParts(false);
    }
    hit_.RedrawTouched(); // once per volley, not per pellet
    if (GunRecoil::ins) GunRecoil::ins->RecoilForGun();
}

void ShotgunWeapon::RemapReferences(const platform::CloneMap& map) {
    for (auto& d : direction) d = map.Remap(d);
}

void ShotgunWeapon::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("direction", direction);
}
