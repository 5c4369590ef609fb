/*
 * Turns the player's data files into a ready object tree in the scene. PlayerSetup::Load reads and
 * checks the data first, and BuildPlayer then only copies values out of that setup, so a bad file
 * is reported before an object is created. The pools, the player body and the weapon control are
 * created inactive, filled and then activated in that order: pools, weapon control, body. The
 * weapon loop ties the parts together, as it hangs the held models under the body's camera branch
 * while handing their renderers, animators and objects to the weapon control.
 */
#include "player/PlayerRig.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/CharacterBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Joystick.h"
#include "player/FightHud.h"
#include "player/FxManagement.h"
#include "player/GunRecoil.h"
#include "player/MouseLook.h"
#include "player/MachineGunWeapon.h"
#include "player/PlayerBulletManagement.h"
#include "player/PlayerControl.h"
#include "player/PlayerTemplates.h"
#include "player/RocketWeapon.h"
#include "player/ShotgunWeapon.h"
#include "player/SwayNBobScript.h"
#include "player/WeaponControl.h"

#include <memory>
#include <string>

using platform::vec3;
using platform::vec4;

// Stops at the first loader that fails and leaves its message in `error`. The order matters: the
// weapon table is read first because the pool and held model loaders take it, and the tuning comes
// before the held models because they need its loaded grenade colour.
bool PlayerSetup::Load(const std::string& weaponsPath, const std::string& poolsPath, int levelCount,
                       PlayerSetup& out, std::string& error) {
    PlayerSetup setup;
    if (!WeaponTable::Load(weaponsPath, setup.weapons, error)) return false;
    if (!PoolTuning::Load(poolsPath, setup.weapons, setup.pools, error)) return false;
    if (!PlayerTuning::Load(PlayerTuning::DefaultPath(), levelCount, setup.tuning, error)) return false;
    if (!HeldWeaponModels::Load(HeldWeaponModels::DefaultPath(), setup.weapons, setup.tuning.loadedGrenadeColor,
                                setup.heldModels, error))
        return false;
    if (!PlayerAnimations::Load(PlayerAnimations::DefaultPath(), setup.animations, error)) return false;
    if (!FightTipsData::Load(FightTipsData::DefaultPath(), setup.tips, error)) return false;
    // Reached only when all the loaders succeeded, so after a failure the caller's `out` is still
    // what it was before the call.
    out = std::move(setup);
    return true;
}

namespace {

// `at` is in the parent's space, so a muzzle or sight made here follows its weapon through sway,
// recoil and animation.
platform::GameObject* CreateAt(platform::Scene& scene, const char* name, platform::GameObject& parent, vec3 at) {
    platform::GameObject* g = scene.CreateObject(name, &parent.transform);
    g->transform.SetLocalPosition(at);
    return g;
}

// Returns the renderer so that the caller can collect it for the release flash.
platform::MeshRenderer* AddMesh(platform::GameObject& object, std::shared_ptr<platform::Mesh> mesh,
                                const std::shared_ptr<platform::Material>& material) {
    object.AddComponent<platform::MeshFilter>()->mesh = std::move(mesh);
    auto* renderer = object.AddComponent<platform::MeshRenderer>();
    renderer->SetMaterial(material);
    return renderer;
}

platform::Animator* AddAnimator(platform::GameObject& object,
                                const std::shared_ptr<const platform::AnimatorController>& controller) {
    auto* animator = object.AddComponent<platform::Animator>();
    animator->SetController(controller);
    return animator;
}

} // namespace

// Expects a setup filled by PlayerSetup::Load. Values go into components while their root object
// is still inactive; a new component setting belongs before the matching SetActive call.
PlayerControl* BuildPlayer(platform::Scene& scene, const PlayerSetup& setup) {
    RegisterPlayerEffectTemplates();
    RegisterPlayerProjectileTemplates();
    const WeaponTable& table = setup.weapons;

    // Both stay inactive until ApplyTo has filled them, so they become active with their tuning in
    // place.
    platform::GameObject* bulletsObject = scene.CreateInactive("PlayerBulletManagement");
    platform::GameObject* fxObject = scene.CreateInactive("FxManagement");
    setup.pools.ApplyTo(*bulletsObject->AddComponent<PlayerBulletManagement>(),
                        *fxObject->AddComponent<FxManagement>(), table);
    bulletsObject->SetActive(true);
    fxObject->SetActive(true);

    platform::GameObject* body = scene.CreateInactive("Player");
    body->layer = platform::Layers::Player;
    auto* controller = body->AddComponent<platform::CharacterBody>();
    // Takes the player's own layer out of the default set, so the body is not stopped by colliders
    // on that layer, its own included.
    controller->collisionMask = platform::Layers::DefaultRaycastLayers & ~platform::Layers::Mask(platform::Layers::Player);
    auto* player = body->AddComponent<PlayerControl>();
    player->controller = controller;
    player->Configure(table);
    // Has to be set before InHomeUI runs below, since that call parks the body at one of these
    // positions.
    player->inHomePosition = setup.tuning.inHomePosition;
    player->healthMax = setup.tuning.healthMax;
    player->healthSpeed = setup.tuning.healthSpeed;
    player->healCooldownTime = setup.tuning.healCooldownTime;
    player->shieldCooldownTime = setup.tuning.shieldCooldownTime;
    platform::GameObject* eye = scene.CreateObject("Main Camera", &body->transform);
    eye->transform.SetLocalPosition(vec3(0, setup.tuning.eyeHeight, 0));
    player->mainCamera = eye;
    // A separate object under the eye, so the recoil's turn adds to the look pitch instead of
    // overwriting it.
    platform::GameObject* recoilPivot = scene.CreateObject("Recoil Pivot", &eye->transform);
    // The aim points turn with the recoil's kick, so shots land where the crosshair shows.
    platform::GameObject* aim = scene.CreateObject("Aim", &recoilPivot->transform);
    // This point and the pellet aim lie on the pivot's own z axis, 1 and 2 units out, so seen from
    // the camera both are in the same direction.
    aim->transform.SetLocalPosition(vec3(0, 0, 1));
    platform::GameObject* pelletAim = scene.CreateObject("Pellet Aim", &recoilPivot->transform);
    pelletAim->transform.SetLocalPosition(vec3(0, 0, 2));
    // The one camera of the game scene: the home view and the fight, with recoil and sway in it.
    auto* camera = recoilPivot->AddComponent<platform::Camera>();
    camera->fieldOfView = setup.tuning.fieldOfView;
    camera->nearClipPlane = setup.tuning.nearClipPlane;
    camera->farClipPlane = setup.tuning.farClipPlane;
    recoilPivot->AddComponent<platform::PostProcessing>();
    recoilPivot->AddComponent<platform::AudioListener>();
    platform::GameObject* sway = scene.CreateObject("Weapon Sway", &recoilPivot->transform);
    sway->AddComponent<SwayNBobScript>();
    // The arms' animations own this object's pose, apart from the sway above and the recoil below.
    platform::GameObject* arms = scene.CreateObject("Arms", &sway->transform);
    platform::GameObject* holder = scene.CreateObject("Weapon Holder", &arms->transform);
    auto* recoil = holder->AddComponent<GunRecoil>();
    recoil->Configure(table);
    recoil->camera = recoilPivot;

    platform::GameObject* controlObject = scene.CreateInactive("WeaponControl");
    auto* wc = controlObject->AddComponent<WeaponControl>();
    wc->Configure(table);
    // The eye does not take the recoil's turn, while the aim point under the pivot does.
    wc->cam = eye;
    wc->direction = aim;
    wc->anim = AddAnimator(*arms, setup.animations.arms);
    // Sparkles rising in front of the eye; shown again (restarted) by every paid heal.
    platform::GameObject* heal = scene.CreateInactive("Heal FX", &eye->transform);
    heal->transform.SetLocalPosition(vec3(0, -0.35f, 1.1f));
    heal->AddComponent<platform::ParticleSystem>(platform::ParticleKind::Heal);
    player->healFX = heal;
    // Launchers share one look so the release hint can flash them all between two materials.
    auto flash = platform::Material::Create("launcher flash", vec4(1.0f, 0.55f, 0.1f, 1), false);
    flash->vertexColors = false;
    // The order counts: index 0 is the resting look, which the loop below gives to the
    // release-fire models, and index 1 is the flash.
    wc->material = {platform::Material::Create("launcher"), flash};
    const auto gunLook = platform::Material::Create("held weapon");
    const vec3 hold = setup.tuning.weaponHold;
    for (const WeaponStats& w : table.weapons) {
        // Indexed by weapon id, not by table row, so `models` needs an entry at the place of each
        // id in the table.
        const HeldWeaponModel& m = setup.heldModels.models[static_cast<size_t>(w.id)];
        platform::GameObject* weapon = scene.CreateInactive("Weapon " + std::to_string(w.id), &holder->transform);
        // Every sight on one line below the crosshair; the grip at the hold's depth.
        weapon->transform.SetLocalPosition(vec3(hold.x - m.sight.x, hold.y - m.sight.y, hold.z));
        const bool flashes = WeaponTable::IsReleaseFire(w.id);
        const auto& look = flashes ? wc->material[0] : gunLook;
        platform::MeshRenderer* bodyLook = AddMesh(*scene.CreateObject("Model", &weapon->transform), m.body, look);
        if (flashes) wc->meshRenderer.push_back(bodyLook);
        platform::GameObject* muzzle = CreateAt(scene, "Muzzle", *weapon, m.muzzle);
        CreateAt(scene, "Sight", *weapon, m.sight);
        if (m.barrels) {
            // The object's origin is the spin centre, so turning the object spins the barrels
            // about their own middle. Guns without barrels add no entry, so positions in
            // `rotateWhenShoot` do not match weapon ids.
            platform::GameObject* barrels = CreateAt(scene, "Barrels", *weapon, m.spinCentre);
            AddMesh(*barrels, m.barrels, look);
            wc->rotateWhenShoot.push_back(barrels);
        }
        if (w.kind == WeaponKind::Shotgun) {
            auto* gun = weapon->AddComponent<ShotgunWeapon>();
            gun->id = w.id;
            // The muzzle moves with the held model, the pellet aim with the camera pivot.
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
            launcher->direction = CreateAt(scene, "Launch Point", *weapon, m.launch);
            launcher->bullet = CreateAt(scene, "Loaded", *weapon, m.loadedRound);
            platform::MeshRenderer* round = AddMesh(*launcher->bullet, m.loaded, look);
            // The loaded round joins the same list as the body, so a release-fire launcher adds
            // two renderers and both can flash together.
            if (flashes) wc->meshRenderer.push_back(round);
        } else {
            // Any kind that is neither shotgun nor launcher ends up here, so a new weapon kind
            // fires as a machine gun until it gets its own branch.
            auto* gun = weapon->AddComponent<MachineGunWeapon>();
            gun->id = w.id;
            gun->direction = muzzle;
        }
        // Animators are appended in table order, while the objects on the next line are stored
        // under the weapon id. The two numberings agree only while the table lists its ids as 0,
        // 1, 2 and so on.
        wc->weaponAnim.push_back(AddAnimator(*weapon, setup.animations.weapon));
        wc->weaponsObject[w.id] = weapon;
    }
    // Comes after the loop, so the weapon control wakes with its weapon lists complete.
    controlObject->SetActive(true);
    body->SetActive(true);
    player->InHomeUI(); // parked and disabled until a level sets it up
    // Has to stay ahead of the look pad lines below: `joytLook` starts out null and is used there
    // without a test, whereas `joytLook2` may be null.
    BuildFightHud(scene, *player, *wc, setup.animations.crosshair, setup.tips);
    player->mouseDegreesPerCount = setup.tuning.mouseDegreesPerCount;
    scene.CreateObject("Mouse Look")->AddComponent<MouseLook>();
    // The look pad is a touch pad: the view turns with the finger from the first pixel on,
    // by the full look rate over a long stroke rather than over the ring's radius.
    player->joytLook->deadZone = 0;
    player->joytLook->travel = setup.tuning.lookPadTravel;
    if (player->joytLook2) player->joytLook2->deadZone = 0;
    return player;
}
