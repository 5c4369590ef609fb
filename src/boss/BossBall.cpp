#include "boss/BossBall.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"

namespace {

// Gives nullptr for a level outside the list, so callers need one null test: with 3 effects,
// levels 0 to 2 find an entry and level 3 finds none.
platform::GameObject* OfLevel(const std::vector<platform::GameObject*>& effects) {
    const int level = SelectLevel::LevelNow();
    return level >= 0 && static_cast<size_t>(level) < effects.size() ? effects[static_cast<size_t>(level)]
                                                                     : nullptr;
}

/// The ball is inside the near-camera distance of the player's eye.
bool NearTheEye(platform::vec3 at) {
    const PlayerControl* player = PlayerControl::ins;
    if (!player || !player->mainCamera) return false;
    const platform::vec3 d = at - player->mainCamera->transform.position();
    return glm::dot(d, d) < BossBall::kNearCamera * BossBall::kNearCamera;
}

} // namespace

void BossBall::ShowBody(bool shown) {
    if (auto* body = gameObject()->GetComponent<platform::MeshRenderer>(); body && body->enabled() != shown)
        body->SetEnabled(shown);
}

void BossBall::OnEnable() {
    ShowBody(true);
    for (platform::GameObject* trail : trailFX)
        if (trail) trail->SetActive(false);
    if (platform::GameObject* trail = OfLevel(trailFX)) trail->SetActive(true);
}

void BossBall::Shoot(float launchSpeed) {
    shoot = true;
    speed = launchSpeed;
    hitPlayer_ = false;
    StartRoutine(TimeOut());
}

platform::Routine BossBall::TimeOut() {
    co_await platform::Wait(kLifetime);
    OFF();
}

void BossBall::OFF() {
    shoot = false;
    if (AudioControl::ins) AudioControl::ins->PlayAudio(BurstSound(), transform()->position());
    for (platform::GameObject* trail : trailFX)
        if (trail) trail->SetActive(false);
    // The ball is gone once it bursts. At the player's face its burst would fill the view with
    // one colour; the fight screen shows that hit at its edges instead. A ball that hit the
    // player bursts on it, however far ahead its sweep met the body.
    const bool atTheEye = hitPlayer_ || NearTheEye(transform()->position());
    ShowBody(false);
    if (platform::GameObject* burst = atTheEye ? nullptr : OfLevel(impactFX)) {
        burst->SetActive(false);
        burst->SetActive(true);
    }
    StartRoutine(ReturnToPool());
}

platform::Routine BossBall::ReturnToPool() {
    co_await platform::Wait(kReturnDelay);
    gameObject()->SetActive(false);
}

void BossBall::MoveAndSweep() {
    platform::Transform& t = *transform();
    t.Translate(t.forward() * (speed * platform::Time::deltaTime));
    if (NearTheEye(t.position())) { // never drawn through the near plane
        ShowBody(false);
        if (platform::GameObject* trail = OfLevel(trailFX); trail && trail->activeSelf()) trail->SetActive(false);
    }
    platform::Physics::SphereCastAll(hits_, t.position(), radius, t.forward(), kSweepLength, layer);
}

void BossBall::HitPlayer(float shake) {
    hitPlayer_ = true;
    if (GunRecoil::ins) GunRecoil::ins->RecoilCamera(shake);
    if (!PlayerControl::ins || !Data::ins) return;
    const int level = SelectLevel::LevelNow();
    if (level < 0 || static_cast<size_t>(level) >= Data::ins->bossDamage.size()) return;
    PlayerControl::ins->TakeDamge(Data::ins->bossDamage[static_cast<size_t>(level)]);
}

void BossBall::RemapReferences(const platform::CloneMap& map) {
    for (auto*& e : trailFX)
        e = map.Remap(e);
    for (auto*& e : impactFX)
        e = map.Remap(e);
}
