/*
 * Launches pooled projectiles and later carries out their explosions. Start puts Fire and
 * ReloadBullets into the weapon control's event slots under this weapon's id, so `id` must be set
 * before Start runs. Fire aims the launch point, takes a projectile and hands it to Rocket::Shoot;
 * when that projectile explodes, Rocket calls ProcessVoxels through the shared `ins`.
 */
#include "player/RocketWeapon.h"

#include "core/AudioControl.h"
#include "levels/MissionLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/physics/Physics.h"
#include "player/GunRecoil.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerControl.h"
#include "player/Rocket.h"
#include "player/WeaponControl.h"

using platform::vec3;

void RocketWeapon::Awake() { ins = this; }

void RocketWeapon::Start() {
    WeaponControl* wc = WeaponControl::ins;
    // The two event lists are checked separately because the second may be shorter than the first.
    if (wc && id >= 0 && id < static_cast<int>(wc->events.size())) {
        wc->events[id] = {[this] { Fire(); }};
        if (id < static_cast<int>(wc->cooldownDoneEvents.size()))
            wc->cooldownDoneEvents[id] = {[this] { ReloadBullets(); }};
    }
    if (bullet) bullet->SetActive(true);
}

void RocketWeapon::Fire() {
    WeaponControl* wc = WeaponControl::ins;
    if (!wc || !direction || !wc->direction) return;
    if (AudioControl::ins) AudioControl::ins->PlayAudio(kLaunchSound, vec3(0));
    platform::Transform& launch = direction->transform;
    const vec3 way = LaunchDirection();
    // Turns only when the directions differ by more than about 0.08 degrees (cosine below
    // 0.999999), so an aligned launch point is left alone.
    if (glm::dot(way, launch.forward()) < 1 - 1e-6f) launch.LookAt(launch.position() + way);

    platform::GameObject* projectile =
        PlayerBulletManagement::ins ? PlayerBulletManagement::ins->GetPool(bulletID[0]) : nullptr;
    if (projectile) {
        // Position and rotation must be set before Shoot, which derives the velocity from where
        // the projectile's nose points.
        projectile->transform.SetPosition(launch.position());
        projectile->transform.SetRotation(launch.rotation());
        projectile->SetActive(true);
        if (auto* rocket = projectile->GetComponent<Rocket>()) rocket->Shoot(speed, bulletID[1]);
    }
    if (bullet) bullet->SetActive(false);
    if (MissionLevels::ins) MissionLevels::ins->IndexPlus(0, 0, grenade ? 1 : 0, grenade ? 0 : 1, 0);
    if (GunRecoil::ins) GunRecoil::ins->RecoilForGun();
}

vec3 RocketWeapon::LaunchDirection() const {
    WeaponControl* wc = WeaponControl::ins;
    if (!direction) return vec3(0, 0, 1);
    const platform::Transform& launch = direction->transform;
    if (!wc || !wc->direction) return launch.forward();
    const vec3 aimFrom = wc->direction->transform.position();
    // Without a camera, a point one unit behind the aim point stands in for the eye, which makes
    // the aim direction equal to the launch point's forward.
    const vec3 eye = PlayerControl::ins && PlayerControl::ins->mainCamera
                         ? PlayerControl::ins->mainCamera->transform.position()
                         : aimFrom - launch.forward();
    const vec3 aim = aimFrom - eye;
    if (glm::dot(aim, aim) <= 0) return launch.forward();
    platform::RaycastHit target;
    // The sweep runs parallel to the eye's aim line but starts at the launch point, so obstacles
    // are judged from where the projectile leaves. The result then points at the contact, not
    // along the aim line.
    if (platform::Physics::SphereCast(launch.position(), 0.5f, glm::normalize(aim), target)) {
        const vec3 to = target.point - launch.position();
        if (glm::dot(to, to) > 1e-8f) return glm::normalize(to);
    }
    return launch.forward(); // nothing on the aim line: the launch point keeps its way
}

void RocketWeapon::ReloadBullets() {
    if (bullet) bullet->SetActive(true);
}

void RocketWeapon::ProcessVoxels(vec3 pos) {
    WeaponControl* wc = WeaponControl::ins;
    if (!wc || id < 0 || id >= static_cast<int>(wc->weapons.size())) return;
    const float r = wc->weapons[id].radiusHit;
    // Loose fragments are knocked even when no voxel is in reach. The return below then skips only
    // the damage report and the check of touched parts.
    hit_.KnockFragments(pos, r, wc->fragmnetLayer);
    hit_.Begin();
    if (hit_.RemoveVoxels(pos, r, wc->layer, true) == 0) return;
    hit_.Report(pos, kVitalNumberScale);
    hit_.CheckTouchedParts();
}

void RocketWeapon::OnDestroy() {
    // A later launcher may already have taken `ins`, and destroying this one must not clear that
    // registration.
    if (ins == this) ins = nullptr;
}

void RocketWeapon::RemapReferences(const platform::CloneMap& map) {
    bullet = map.Remap(bullet);
    direction = map.Remap(direction);
}

void RocketWeapon::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("bullet", bullet);
    refs.Need("direction", direction);
}
