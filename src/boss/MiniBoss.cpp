/*
 * Flies a small enemy at the player, deals damage on contact and blows it up. Update() steers,
 * moves and tests for contact, and does nothing while die is set. A flight is prepared by
 * SetupAgain() and ends in Explosion(), which hides the body and leaves it to ReturnToSet() to
 * switch the object off after a delay. SetupParts() has to build the voxel body first, since
 * SetupAgain() and Explosion() act on it.
 */
#include "boss/MiniBoss.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "platform/render/MeshRenderer.h"
#include "boss/BossHealthbar.h"
#include "voxel/SetupVoxels.h"

void MiniBoss::DrawSpeed() {
    // A base speed of 10 gives 9 to 11, so a group does not fly in step.
    tempSpeed = platform::Random::Range(speed - 1, speed + 1);
}

void MiniBoss::SetupParts() {
    if (!allVoxels) return;
    // Clears earlier bodies, so a repeated setup still leaves one SetupVoxels for GetComponent to
    // find.
    for (SetupVoxels* old : allVoxels->GetComponents<SetupVoxels>())
        allVoxels->RemoveComponent(old);
    auto* body = allVoxels->AddComponent<SetupVoxels>();
    body->id = 0;
    body->killAll = true;
    body->direction = BossHealthbar::y_down;
    body->sizeVoxels = voxelsSize;
    if (skinMesh) body->material = skinMesh->material();
    body->miniBoss = this;
    // Runs last, once the fields above are filled in.
    body->SetupAllVoxels();
}

void MiniBoss::Park() {
    die = true;
    gameObject()->SetActive(false);
    DrawSpeed();
}

void MiniBoss::SetupAgain() {
    // Explosion() hid this child at the end of the previous flight.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    // A fresh draw discards what SpeedUp() added during the last flight.
    DrawSpeed();
    StartRoutine(SpeedUp());
    if (allVoxels)
        if (auto* body = allVoxels->GetComponent<SetupVoxels>()) body->SetupToPlay();
}

platform::Routine MiniBoss::SpeedUp() {
    while (true) {
        co_await platform::Wait(kSpeedUpEvery);
        // The gain compounds: with a factor of 1.1, a speed of 10 becomes 11, then 12.1.
        tempSpeed *= kSpeedUpFactor;
    }
}

void MiniBoss::Update() {
    if (die) return;
    const float dt = platform::Time::deltaTime;
    platform::Transform& body = *transform();
    if (PlayerControl::ins && PlayerControl::ins->mainCamera) {
        const platform::vec3 eye = PlayerControl::ins->mainCamera->transform.position();
        const platform::GameObject* boss = SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr;
        const platform::vec3 to = (boss ? AimPoint(body.position(), eye, boss->transform.position()) : eye) - body.position();
        // A zero vector has no direction to look along.
        if (glm::length(to) > 1e-5f)
            body.SetRotation(platform::math::RotateTowards(body.rotation(), platform::math::LookRotation(to),
                                                           speedRotate * dt));
    }
    // Moves along its own heading, not straight at the target, so the limited turn rate bends the
    // path into a curve.
    body.Translate(body.forward() * tempSpeed * dt);

    platform::Physics::SphereCastAll(contacts_, body.position(), radius, body.forward(), kContactReach, layer);
    for (const platform::RaycastHit& hit : contacts_) {
        if (!hit.collider || hit.collider->gameObject()->layer != platform::Layers::Player) continue;
        if (GunRecoil::ins) GunRecoil::ins->RecoilCamera(1);
        const auto level = static_cast<size_t>(SelectLevel::LevelNow());
        // A negative level turns into a huge size_t and fails this test as well; without an entry
        // the contact deals no damage but still explodes.
        if (PlayerControl::ins && Data::ins && level < Data::ins->bossDamage.size())
            PlayerControl::ins->TakeDamge(Data::ins->bossDamage[level]);
        Explosion();
        // Stops at the first player collider, so touching several counts once.
        return;
    }
}

// Picks a point beside the player to approach from the flank. With the eye at (0, 0, 0), the boss
// at (0, 0, 50), flankShare 0.2 and flankDistance 5, a mini-boss at (30, 0, 40) is 50 away and
// aims at (10, 0, 0); from (-30, 0, 40) it aims at (-10, 0, 0).
platform::vec3 MiniBoss::AimPoint(platform::vec3 at, platform::vec3 eye, platform::vec3 boss) const {
    const platform::vec3 away = at - eye;
    const float distance = glm::length(away);
    platform::vec3 sight = boss - eye;
    sight.y = 0;
    // Heads straight for the eye when near, when beyond flankFrom, when flanking is off, or when
    // the boss is directly above or below and gives no level direction.
    if (distance <= closeIn || distance > flankFrom || glm::dot(sight, sight) < 1e-6f ||
        (flankDistance <= 0 && flankShare <= 0))
        return eye;
    // Level and square to the line of sight, on the side the mini-boss already is.
    platform::vec3 across = glm::normalize(glm::cross(platform::math::Up, sight));
    if (glm::dot(away, across) < 0) across = -across;
    return eye + across * std::max(flankDistance, flankShare * distance);
}

void MiniBoss::Explosion() {
    if (AudioControl::ins) AudioControl::ins->PlayAudio(id == 0 ? kBombSound : kGhostSound, transform()->position());
    if (allVoxels)
        if (auto* body = allVoxels->GetComponent<SetupVoxels>()) body->Explosion();
    // Set in the same frame as the contact, so a flight deals its damage once.
    die = true;
    // Only the child is hidden; the object itself stays active until ReturnToSet() has waited out
    // its delay.
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
    if (MissionsUI::ins) MissionsUI::ins->UpdateQuest(1, 1);
    StartRoutine(ReturnToSet());
}

platform::Routine MiniBoss::ReturnToSet() {
    co_await platform::Wait(kReturnDelay);
    // Ends SpeedUp() too, whose loop has no exit of its own.
    StopAllRoutines();
    gameObject()->SetActive(false);
}

void MiniBoss::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("allVoxels", allVoxels);
    refs.Need("skinMesh", skinMesh);
}
