/*
 * Runs the boss as a loop of cooldown, turn and skill, driven by Update and a set of timed
 * routines. CooldownSkill clears canAttack and sets it again after a random wait; Update then
 * turns the body until it faces the player, starts the next cooldown and picks a skill. StartSkill
 * plays the animation and hands over to a delayed routine that launches a pooled ball or breathes
 * fire. The routines share attackRate, canAttack and spitFire, so whatever stops them early, as
 * Die and InActiveThis do, has to reset spitFire itself.
 */
#include "boss/BossControl.h"

#include "boss/BossBulletsManagement.h"
#include "boss/BossHealthbar.h"
#include "boss/Skill_0.h"
#include "boss/Skill_1.h"
#include "core/AudioControl.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerControl.h"

#include <algorithm>
#include <cmath>

using platform::Transform;
using platform::vec3;

namespace {

void PlaySound(int slot, vec3 position) {
    if (AudioControl::ins) AudioControl::ins->PlayAudio(slot, position);
}

void StopSound(int slot) {
    if (AudioControl::ins) AudioControl::ins->StopAudio(slot);
}

// Falls back to the player's own transform when no camera is set, so a ball still has something to
// aim at; nullptr means there is no player.
const Transform* PlayerCamera() {
    if (!PlayerControl::ins) return nullptr;
    if (PlayerControl::ins->mainCamera) return &PlayerControl::ins->mainCamera->transform;
    return PlayerControl::ins->transform();
}

} // namespace

// --- Activation ---

void BossControl::OnEnable() {
    // Taken at the first activation only. By a later one Update may have turned the body, and that
    // turn would be stored as the rest pose.
    if (body && !restKnown_) {
        restRotation_ = body->transform.localRotation();
        restKnown_ = true;
    }
    if (!Data::ins || !Data::ins->ingame) RestPose();
    DeactivateEmitters();
    // Read afresh each time: the shrink of an earlier activation must not carry into a replay.
    ReadAttackRate();
    StartRoutine(CooldownSkill());
    if (SelectLevel::LevelNow() >= kFirstShrinkingLevel) StartRoutine(AttackRateReduced());
    SetupToPlay();
}

void BossControl::RestPose() {
    if (body) body->transform.SetLocalRotation(restRotation_);
    const platform::AnimatorController* states = anim ? anim->controller() : nullptr;
    if (!states) return;
    for (size_t layer = 0; layer < states->layers.size(); ++layer)
        if (!states->layers[layer].defaultState.empty())
            anim->Play(states->layers[layer].defaultState, static_cast<int>(layer));
}

// A level without an entry leaves the bound it already had, so each end of the range is replaced
// on its own.
void BossControl::ReadAttackRate() {
    if (!Data::ins) return;
    const int level = SelectLevel::LevelNow();
    if (level < 0) return;
    const auto i = static_cast<size_t>(level);
    if (i < Data::ins->cooldownMin.size()) attackRate[0] = Data::ins->cooldownMin[i];
    if (i < Data::ins->cooldownMax.size()) attackRate[1] = Data::ins->cooldownMax[i];
}

void BossControl::SetupToPlay() {
    if (bossHealthbar) bossHealthbar->SetupToPlay();
    if (anim) anim->SetEnabled(true);
}

void BossControl::Die() {
    if (anim) anim->SetEnabled(false);
    StopAllRoutines();
    canAttack = false;
    spitFire = false;
    DeactivateEmitters();
}

// StopAllRoutines also ends DelaySkill3, which would otherwise clear spitFire and silence the fire
// loop, so both are done here before the object goes inactive.
void BossControl::InActiveThis() {
    StopAllRoutines();
    spitFire = false;
    StopSound(kFireSound);
    gameObject()->SetActive(false);
}

void BossControl::DeactivateEmitters() {
    for (const Skill& s : skill)
        if (s.id == 3 && s.pos) s.pos->gameObject()->SetActive(false);
}

// --- Turning and choosing ---

void BossControl::Update() {
    if (!Data::ins || !Data::ins->ingame || Data::ins->defeat || !canAttack || !body || !PlayerControl::ins)
        return;
    Transform& turning = body->transform;
    const vec3 towards = PlayerControl::ins->transform()->position() - turning.position();
    // With the player at the body's own position there is no direction to build a rotation from,
    // so the frame is skipped.
    if (glm::dot(towards, towards) < 1e-12f) return;
    const platform::quat target = platform::math::LookRotation(towards);
    turning.SetRotation(platform::math::RotateTowards(turning.rotation(), target,
                                                      Data::ins->bossRotate * platform::Time::deltaTime));
    // canAttack stays true while the body is still turning, so a finished cooldown waits here for
    // as long as the turn takes.
    if (!platform::math::SameRotation(turning.rotation(), target)) return;
    // The next cooldown starts together with the skill, not after it, so a skill's delay runs
    // inside the cooldown.
    StartRoutine(CooldownSkill());
    if (skill.empty()) return;
    switch (skill[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(skill.size())))].id) {
    case 0:
        Skill_0();
        break;
    case 1:
        Skill_1();
        break;
    case 2:
        Skill_2();
        break;
    case 3:
        Skill_3();
        break;
    default:
        break;
    }
}

platform::Routine BossControl::CooldownSkill() {
    canAttack = false;
    co_await platform::Wait(platform::Random::Range(attackRate[0], attackRate[1]));
    canAttack = true;
    // At home the boss stands idle; it moves only in a fight.
    if (anim && !moveAnim.empty() && Data::ins && Data::ins->ingame) anim->Play(moveAnim);
}

// Scales both bounds by the same factor, which keeps their order: 2 to 4 seconds becomes 1.8 to
// 3.6. A cooldown already waiting keeps the length it drew.
platform::Routine BossControl::AttackRateReduced() {
    co_await platform::Wait(kShrinkDelay);
    attackRate[0] *= kShrinkFactor;
    attackRate[1] *= kShrinkFactor;
}

// --- Skills ---

void BossControl::Skill_0() {
    StartSkill(0);
}
void BossControl::Skill_1() {
    StartSkill(1);
}
void BossControl::Skill_2() {
    StartSkill(2);
}
void BossControl::Skill_3() {
    StartSkill(3);
}

// Without an entry of this kind, index stays 0: the first entry's point and delay are used, but
// its animation is not played.
void BossControl::StartSkill(int kind) {
    size_t index = 0;
    bool found = false;
    for (size_t i = 0; i < skill.size(); ++i)
        if (skill[i].id == kind) {
            index = i;
            found = true;
            break;
        }
    if (found && anim && !skill[index].anim.empty()) anim->Play(skill[index].anim);
    if (index >= skill.size()) return;
    switch (kind) {
    case 0:
        StartRoutine(DelaySkill0(index));
        break;
    case 1:
        StartRoutine(DelaySkill1(index));
        break;
    case 2:
        StartRoutine(DelaySkill2(index));
        break;
    default:
        StartRoutine(DelaySkill3(index));
        break;
    }
}

platform::Routine BossControl::DelayProjectile(int kind, size_t index) {
    co_await platform::Wait(skill[index].delay);
    Transform* point = skill[index].pos;
    if (!point) co_return;
    PlaySound(kind == 2 ? kHeavyLaunchSound : kLaunchSound, point->position());
    BossBulletsManagement* bullets = BossBulletsManagement::ins;
    platform::GameObject* ball = bullets ? bullets->GetPool(kind) : nullptr;
    // When the row has no free ball the shot is dropped, although its launch sound has already
    // played.
    if (!ball) co_return;
    Transform& t = ball->transform;
    t.SetPosition(point->position());
    if (kind != 2) t.SetRotation(point->rotation());
    // Aiming replaces the rotation copied from the launch point, which therefore counts only when
    // there is no player to aim at.
    if (const Transform* camera = PlayerCamera()) t.LookAt(camera->position());
    // Kind 2 keeps the pitch and yaw of the aim but takes its roll from the launch point.
    if (kind == 2) {
        const vec3 own = t.localEulerAngles();
        t.SetLocalEulerAngles(vec3(own.x, own.y, point->localEulerAngles().z));
    }
    // Activation comes before Shoot because OnEnable shows the body and picks the level's trail,
    // and Shoot then starts the ball's time-out routine.
    ball->SetActive(true);
    const float speed = bullets->BallSpeed(SelectLevel::LevelNow());
    if (kind == 1) {
        // The leading :: is needed: inside this class, plain Skill_1 names the method, not the
        // ball component.
        if (auto* homing = ball->GetComponent<::Skill_1>()) homing->Shoot(speed);
    } else if (auto* straight = ball->GetComponent<::Skill_0>()) {
        straight->Shoot(speed);
    }
}

platform::Routine BossControl::DelaySkill3(size_t index) {
    Transform* emitter = skill[index].pos;
    if (!emitter) co_return;
    spitFire = true;
    // Switching the emitter off and on restarts its effect even if an earlier breath left it
    // active.
    emitter->gameObject()->SetActive(false);
    emitter->gameObject()->SetActive(true);
    PlaySound(kFireSound, emitter->position());
    StartRoutine(CheckHitDamagePlayer(index));
    co_await platform::Wait(skill[index].delay);
    spitFire = false;
    StopSound(kFireSound);
    if (emitter->childCount() > 0)
        if (auto* flames = emitter->GetChild(0)->gameObject()->GetComponent<platform::ParticleSystem>())
            flames->Stop();
}

BossControl::FireReach BossControl::ReachOf(const platform::ParticleSettings& flames) {
    // The farthest a flame gets (its fastest speed for its longest life, without drag) and how
    // wide the cone is there, with the flame's own size at its death.
    const float reach = flames.radius + std::max(flames.speed.x, flames.speed.y) *
                                            std::max(flames.lifetime.x, flames.lifetime.y);
    const float cone = std::clamp(flames.coneAngle, 0.0f, 90.0f) * platform::math::Deg2Rad;
    const float halfWidth =
        reach * std::sin(cone) + 0.5f * std::max(flames.size.x, flames.size.y) * std::max(flames.endSize, 1.0f);
    FireReach r;
    // Taking the radius off the distance makes the sphere's front end exactly at the reach. With
    // radius 0, speed 10, life 1, a 30 degree cone, size 1 and endSize 1, the half width is 5.5,
    // so a sphere of 5.5 is swept 4.5 and ends at 10.
    r.radius = std::clamp(halfWidth, 0.01f, kFireRadius);
    r.distance = std::max(0.0f, reach - r.radius);
    return r;
}

platform::Routine BossControl::CheckHitDamagePlayer(size_t index) {
    const Transform* emitter = skill[index].pos;
    const platform::ParticleSystem* flames =
        emitter && emitter->childCount() > 0 ? emitter->GetChild(0)->gameObject()->GetComponent<platform::ParticleSystem>()
                                             : nullptr;
    const FireReach reach =
        ReachOf(flames ? flames->settings : platform::ParticleSystem::Preset(platform::ParticleKind::FireBreath));
    // The emitter's position and forward are read on every pass, so the sweep follows the boss as
    // it turns. A pass costs the player 1 however many hits it finds, and the first one comes
    // before any wait.
    while (emitter) {
        platform::Physics::SphereCastAll(fireHits_, emitter->position(), reach.radius, emitter->forward(),
                                         reach.distance, playerLayer);
        if (!fireHits_.empty() && PlayerControl::ins) PlayerControl::ins->TakeDamge(1);
        co_await platform::Wait(kFireCheckInterval);
        if (!spitFire) co_return;
    }
}

// A cloned boss must point at its own copies of these objects; otherwise it would turn and animate
// the one it was copied from.
void BossControl::RemapReferences(const platform::CloneMap& map) {
    for (Skill& s : skill)
        s.pos = map.Remap(s.pos);
    anim = map.Remap(anim);
    body = map.Remap(body);
    bossHealthbar = map.Remap(bossHealthbar);
}

void BossControl::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("anim", anim);
    refs.Need("body", body);
    refs.Need("bossHealthbar", bossHealthbar);
}
