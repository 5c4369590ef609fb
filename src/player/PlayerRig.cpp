#include "player/PlayerRig.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/FightHud.h"
#include "player/FxManagement.h"
#include "player/GunRecoil.h"
#include "player/MachineGunWeapon.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerControl.h"
#include "player/PlayerTemplates.h"
#include "player/RocketWeapon.h"
#include "player/ShotgunWeapon.h"
#include "player/SwayNBobScript.h"
#include "player/WeaponControl.h"

#include <string>

using platform::vec3;
using platform::vec4;

bool PlayerSetup::Load(const std::string& weaponsPath, const std::string& poolsPath, PlayerSetup& out,
                       std::string& error) {
    PlayerSetup setup;
    if (!WeaponTable::Load(weaponsPath, setup.weapons, error)) return false;
    if (!PoolTuning::Load(poolsPath, setup.weapons, setup.pools, error)) return false;
    out = std::move(setup);
    return true;
}

namespace {

/// A plain held model: a body block in the kind's colour, longer for heavier weapons. Returns
/// its renderer.
platform::MeshRenderer* AddModel(platform::Scene& scene, platform::GameObject& weapon, const WeaponSpec& w) {
    static const vec4 kColours[] = {{0.25f, 0.25f, 0.28f, 1}, {0.35f, 0.3f, 0.2f, 1}, {0.45f, 0.25f, 0.15f, 1},
                                    {0.25f, 0.35f, 0.2f, 1},  {0.3f, 0.3f, 0.4f, 1}};
    const int kind = static_cast<int>(w.kind);
    platform::GameObject* model = scene.CreateObject("Model", &weapon.transform);
    model->AddComponent<platform::MeshFilter>()->mesh = platform::Mesh::Cube(1.0f);
    auto* renderer = model->AddComponent<platform::MeshRenderer>();
    renderer->SetMaterial(platform::Material::Create("weapon " + std::to_string(w.id), kColours[kind]));
    const float length = 0.3f + 0.05f * static_cast<float>(w.bullets > 60 ? 6 : w.bullets / 10) +
                         (w.launcher() ? 0.25f : 0.0f);
    const float thick = w.launcher() ? 0.12f : 0.07f;
    model->transform.localScale = vec3(thick, thick, length);
    model->transform.localPosition = vec3(0, 0, length / 2);
    return renderer;
}

} // namespace

PlayerControl* BuildPlayer(platform::Scene& scene, const PlayerSetup& setup) {
    RegisterPlayerEffectTemplates();
    RegisterPlayerProjectileTemplates();
    const WeaponTable& table = setup.weapons;

    platform::GameObject* bulletsObject = scene.CreateInactive("PlayerBulletManagement");
    platform::GameObject* fxObject = scene.CreateInactive("FxManagement");
    setup.pools.ApplyTo(*bulletsObject->AddComponent<PlayerBulletManagement>(),
                        *fxObject->AddComponent<FxManagement>(), table);
    bulletsObject->SetActive(true);
    fxObject->SetActive(true);

    platform::GameObject* body = scene.CreateInactive("Player");
    body->layer = platform::Layers::Player;
    auto* controller = body->AddComponent<platform::CharacterBody>();
    controller->collisionMask = platform::Layers::DefaultRaycastLayers & ~platform::Layers::Mask(platform::Layers::Player);
    auto* player = body->AddComponent<PlayerControl>();
    player->controller = controller;
    player->Configure(table);
    platform::GameObject* eye = scene.CreateObject("Main Camera", &body->transform);
    eye->transform.localPosition = vec3(0, 0.7f, 0);
    player->mainCamera = eye;
    platform::GameObject* aim = scene.CreateObject("Aim", &eye->transform);
    aim->transform.localPosition = vec3(0, 0, 1);
    platform::GameObject* pelletAim = scene.CreateObject("Pellet Aim", &eye->transform);
    pelletAim->transform.localPosition = vec3(0, 0, 2);
    platform::GameObject* recoilPivot = scene.CreateObject("Recoil Pivot", &eye->transform);
    platform::GameObject* sway = scene.CreateObject("Weapon Sway", &recoilPivot->transform);
    sway->AddComponent<SwayNBobScript>();
    platform::GameObject* holder = scene.CreateObject("Weapon Holder", &sway->transform);
    holder->transform.localPosition = vec3(0.25f, -0.25f, 0.45f);
    auto* recoil = holder->AddComponent<GunRecoil>();
    recoil->Configure(table);
    recoil->camera = recoilPivot;

    platform::GameObject* controlObject = scene.CreateInactive("WeaponControl");
    auto* wc = controlObject->AddComponent<WeaponControl>();
    wc->Configure(table);
    wc->cam = eye;
    wc->direction = aim;
    // Launchers share one look so the release hint can flash them all between two materials.
    wc->material = {platform::Material::Create("launcher", vec4(0.3f, 0.32f, 0.25f, 1)),
                    platform::Material::Create("launcher flash", vec4(1.0f, 0.55f, 0.1f, 1))};
    for (const WeaponSpec& w : table.weapons) {
        platform::GameObject* weapon = scene.CreateInactive("Weapon " + std::to_string(w.id), &holder->transform);
        platform::MeshRenderer* look = AddModel(scene, *weapon, w);
        if (WeaponTable::IsReleaseFire(w.id)) {
            look->SetMaterial(wc->material[0]);
            wc->meshRenderer.push_back(look);
        }
        platform::GameObject* muzzle = scene.CreateObject("Muzzle", &weapon->transform);
        muzzle->transform.localPosition = vec3(0, 0.03f, 0.3f + (w.launcher() ? 0.35f : 0.15f));
        if (w.kind == WeaponKind::Shotgun) {
            auto* gun = weapon->AddComponent<ShotgunWeapon>();
            gun->id = w.id;
            gun->direction = {muzzle, pelletAim};
            gun->amount = w.amount;
            gun->ranMin = w.ranMin;
            gun->ranMax = w.ranMax;
        } else if (w.launcher()) {
            auto* launcher = weapon->AddComponent<RocketWeapon>();
            launcher->id = w.id;
            launcher->grenade = w.kind == WeaponKind::GrenadeLauncher;
            launcher->bulletID = w.bulletID;
            launcher->speed = w.speed;
            launcher->direction = muzzle;
            launcher->bullet = scene.CreateObject("Loaded", &weapon->transform);
        } else {
            auto* gun = weapon->AddComponent<MachineGunWeapon>();
            gun->id = w.id;
            gun->direction = muzzle;
        }
        wc->weaponsObject[w.id] = weapon;
    }
    controlObject->SetActive(true);
    body->SetActive(true);
    player->InHomeUI(); // parked and disabled until a level sets it up
    BuildFightHud(scene, *player, *wc);
    return player;
}
