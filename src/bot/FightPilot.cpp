#include "bot/FightPilot.h"

#include "boss/BossBall.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossHealthbar.h"
#include "boss/MiniBoss.h"
#include "boss/MiniBossControl.h"
#include "core/Data.h"
#include "economy/MoneyFX.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiImage.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerControl.h"
#include "player/RocketWeapon.h"
#include "player/ShotgunWeapon.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"
#include "voxel/SetupVoxels.h"

#include <algorithm>
#include <cmath>

namespace bot {

using platform::GameObject;
using platform::Transform;
using platform::vec2;
using platform::vec3;

namespace {

// Look pad handle offsets, in units of the pad's full travel. A pad with a dead zone (0.1)
// reads nothing inside it, so a stroke leaves it a little further out; every stroke stays
// inside the rim.
constexpr float kDeadZoneExit = 0.12f;
constexpr float kDeadZoneEdge = 0.105f;
constexpr float kRim = 0.95f;
/// Largest handle travel per frame: the view turns smoothly instead of jumping.
constexpr float kMaxHandleStep = 0.2f;
/// Aim errors below this many degrees are left alone.
constexpr float kAimTolerance = 0.4f;
/// A launcher fires once the aim is this close, in degrees.
constexpr float kLauncherAim = 2.5f;
/// Mini-bosses closer than this are shot first.
constexpr float kMiniBossReach = 18.0f;
/// Seconds between target choices.
constexpr double kChoiceInterval = 0.25;
/// The walking band around the boss: out of its fire breath, inside the flat middle.
constexpr float kKeepAway = 15.0f;
constexpr float kCloseIn = 30.0f;
/// How near a bot that can reach nothing from afar walks to the boss.
constexpr float kStandClose = 4.0f;
constexpr float kArenaEdge = 30.0f;
/// Where a bot that lets itself be beaten stands: inside the boss's fire breath.
constexpr float kWithinBreath = 7.0f;
/// A projectile passing closer than this, within the look-ahead, is dodged.
constexpr float kDodgeMiss = 2.5f;
constexpr float kDodgeLookAhead = 1.5f;
constexpr double kDodgeSeconds = 0.6;
/// A person's limits: seconds from seeing to acting, the fastest turn of a hand (degrees per
/// second), and the aim's wobble (degrees: a base, and a share of each frame's turn).
constexpr double kReactionSeconds = 0.25;
constexpr float kPersonTurnRate = 270.0f;
constexpr float kAimNoiseBase = 0.15f;
constexpr float kAimNoisePerTurn = 0.08f;
/// Health share below which the heal is bought.
constexpr float kHealBelow = 0.4f;
constexpr float kShieldBelow = 0.7f;

float Degrees(float radians) { return radians * 57.2957795f; }

float WrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

bool Present(const Transform* v) { return v && v->gameObject()->activeSelf(); }

/// In front of the player's camera and inside the window.
bool OnScreen(vec3 point) {
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return false;
    const vec3 p = camera->WorldToScreenPoint(point);
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= platform::Screen::width && p.y <= platform::Screen::height;
}

/// A part still on the boss: active and drawn (a cut-out part stops being drawn).
bool Attached(const GameObject* part) {
    if (!part || !part->activeInHierarchy()) return false;
    const auto* renderer = part->GetComponent<platform::MeshRenderer>();
    return !renderer || renderer->enabled();
}

int CountPresent(const SetupVoxels& body) {
    int n = 0;
    for (const Transform* v : body.voxels) n += Present(v) ? 1 : 0;
    return n;
}

bool Shown(const platform::Component* c) { return c && c->gameObject()->activeSelf(); }

vec2 Horizontal(vec3 v) { return vec2(v.x, v.z); }

/// The weapon in WeaponControl's tables (the weapon table the game runs with).
float ScoreInHand(const WeaponControl& wc, int id) {
    if (id < 0 || id >= static_cast<int>(wc.weapons.size())) return 0;
    const WeaponControl::Weapons& w = wc.weapons[static_cast<size_t>(id)];
    int pellets = 1;
    if (id < static_cast<int>(wc.weaponsObject.size()) && wc.weaponsObject[static_cast<size_t>(id)])
        if (auto* shotgun = wc.weaponsObject[static_cast<size_t>(id)]->GetComponent<ShotgunWeapon>())
            pellets = shotgun->amount;
    return WeaponScore(id, w.radiusHit, w.fireRate, pellets);
}

} // namespace

float WeaponScore(int id, float radiusHit, float fireRate, int pellets) {
    if (!(fireRate > 0)) return 0;
    const float spread = pellets > 1 ? static_cast<float>(pellets) * 0.5f : 1.0f;
    float score = radiusHit * radiusHit * radiusHit * spread / fireRate;
    if (WeaponTable::IsReleaseFire(id)) score *= 0.6f;
    return score;
}

// --- Fight ---

void FightPilot::Begin(platform::Scene& scene, Style style) {
    End();
    scene_ = &scene;
    style_ = style;
    boss_ = SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr;
    target_ = {};
    nextChoice_ = 0;
    lastSwitch_ = lastHelp_ = -100;
    lastWeapon_ = -1;
    handle_ = vec2(0.0f);
    lookOutside_ = false;
    launcherHeldFrames_ = liftedFrames_ = 0;
    seen_.clear();
    sights_.clear();
    dodgeFrom_ = dodgeUntil_ = 0;
    dodgeDirection_ = vec2(0.0f);
    threatNear_ = false;
    counters_ = {};
    countedCut_.clear();
    closeIn_ = false;
    if (boss_)
        if (auto* health = boss_->GetComponent<BossHealthbar>()) countedCut_.assign(health->parts.size(), -1);
    heal_ = FindButton(scene, "Fight HUD/Content/Heal");
    shield_ = FindButton(scene, "Fight HUD/Content/Shield");
}

void FightPilot::End() {
    look_.Lift();
    move_.Lift();
    handle_ = vec2(0.0f);
    lookOutside_ = false;
}

void FightPilot::Step() {
    PlayerControl* player = PlayerControl::ins;
    WeaponControl* weapons = WeaponControl::ins;
    if (!scene_ || !boss_ || !player || !weapons || !player->mainCamera || !player->joytLook) {
        End();
        return;
    }
    if (!heal_) heal_ = FindButton(*scene_, "Fight HUD/Content/Heal");
    if (!shield_) shield_ = FindButton(*scene_, "Fight HUD/Content/Shield");
    CountCuts();

    const double now = platform::Time::time;
    const bool targetGone = !Present(target_.voxel) || (target_.mover && !target_.mover->gameObject()->activeInHierarchy());
    if (now >= nextChoice_ || targetGone) {
        ChooseTarget();
        nextChoice_ = now + kChoiceInterval;
    }
    if (!style_.fight) {
        // Letting itself be beaten: no shots (the eye on the sky), walking up to the boss.
        Look(player->mainCamera->transform.position() + vec3(0, 10, 0) + player->transform()->forward());
        Walk();
        return;
    }
    if (target_.voxel) {
        vec3 point = target_.voxel->position();
        const int held = weapons->idUsed;
        if (WeaponTable::IsReleaseFire(held) && held < static_cast<int>(weapons->weaponsObject.size()) &&
            weapons->weaponsObject[static_cast<size_t>(held)]) {
            auto* launcher = weapons->weaponsObject[static_cast<size_t>(held)]->GetComponent<RocketWeapon>();
            if (launcher && launcher->grenade && launcher->speed > 0) {
                // A grenade falls on its way: aim above the target by its drop.
                const float t = glm::length(point - player->mainCamera->transform.position()) / launcher->speed;
                point.y += 0.5f * -platform::Physics::gravity().y * t * t;
            }
        }
        if (style_.person) {
            vec3 seen;
            Look(SeenPoint(point, seen) ? seen
                                        : player->mainCamera->transform.position() + player->mainCamera->transform.forward());
        } else {
            Look(point);
        }
    } else {
        // Nothing to shoot at: keep the finger down so the fight screen sees a player.
        Look(player->mainCamera->transform.position() + player->transform()->forward());
    }
    Walk();
    SwitchWeapon();
    if (style_.survive) BuyHelp();
}

// --- Perception ---

bool FightPilot::SeenPoint(vec3 now, vec3& out) {
    const double t = platform::Time::time;
    sights_.push_back({t, now});
    // Keep the newest sight that is a reaction time old, and all the newer ones.
    size_t keep = 0;
    while (keep + 1 < sights_.size() && sights_[keep + 1].time <= t - kReactionSeconds) ++keep;
    sights_.erase(sights_.begin(), sights_.begin() + static_cast<std::ptrdiff_t>(keep));
    if (sights_.front().time > t - kReactionSeconds) return false;
    out = sights_.front().point;
    return true;
}

float FightPilot::Gaussian() {
    const float u = std::max(random_.Value(), 1e-7f), v = random_.Value();
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

bool FightPilot::ChooseMiniBoss() {
    if (!MiniBossControl::ins || !PlayerControl::ins) return false;
    const vec3 eye = PlayerControl::ins->mainCamera->transform.position();
    MiniBoss* nearest = nullptr;
    float best = kMiniBossReach;
    for (MiniBoss* m : MiniBossControl::ins->miniBoss) {
        if (!m || m->die || !m->gameObject()->activeInHierarchy()) continue;
        if (style_.person && !OnScreen(m->transform()->position())) continue;
        const float d = glm::length(m->transform()->position() - eye);
        if (d < best) {
            best = d;
            nearest = m;
        }
    }
    if (!nearest) return false;
    auto* body = nearest->gameObject()->GetComponentInChildren<SetupVoxels>();
    Transform* voxel = body ? PickVoxel(*body) : nullptr;
    if (!voxel) return false;
    target_ = {voxel, nearest->transform(), false};
    return true;
}

void FightPilot::ChooseTarget() {
    target_ = {};
    if (ChooseMiniBoss()) return;
    auto* health = boss_->GetComponent<BossHealthbar>();
    if (!health) return;
    // Vital parts first (cutting one ends the fight), then the part with most voxels left.
    const SetupVoxels* best = nullptr;
    const SetupVoxels* biggest = nullptr;
    int bestPresent = 0, biggestPresent = 0;
    for (GameObject* part : health->parts) {
        if (!Attached(part)) continue;
        const auto* body = part->GetComponent<SetupVoxels>();
        if (!body) continue;
        const int present = CountPresent(*body);
        if (present == 0) continue;
        if (present > biggestPresent) {
            biggest = body;
            biggestPresent = present;
        }
        if (body->killAll && (!best || present > bestPresent)) {
            best = body;
            bestPresent = present;
        }
    }
    closeIn_ = false;
    for (const SetupVoxels* body : {best, biggest}) {
        if (!body) continue;
        Transform* voxel = PickVoxel(*body);
        if (voxel && Reachable(voxel)) {
            target_ = {voxel, nullptr, body->killAll};
            return;
        }
    }
    // Any other part a shot reaches from here.
    for (GameObject* part : health->parts) {
        const auto* body = Attached(part) ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body || body == best || body == biggest) continue;
        Transform* voxel = PickVoxel(*body);
        if (voxel && Reachable(voxel)) {
            target_ = {voxel, nullptr, body->killAll};
            return;
        }
    }
    // Nothing reachable: shoot at the biggest part anyway, whatever is in front takes it, and
    // walk up to the boss.
    closeIn_ = biggest != nullptr;
    if (biggest) target_ = {PickVoxel(*biggest), nullptr, biggest->killAll};
}

Transform* FightPilot::PickVoxel(const SetupVoxels& body) const {
    // The slice nearest to being shot through: clearing it cuts the part there.
    const std::vector<Transform*>* slice = nullptr;
    size_t fewest = 0;
    for (const SetupVoxels::Cutting& c : body.cutting) {
        if (c.vox.size() <= SetupVoxels::kCutSliceMinimum) continue;
        size_t present = 0;
        for (const Transform* v : c.vox) present += Present(v) ? 1 : 0;
        if (present > 0 && (!slice || present < fewest)) {
            slice = &c.vox;
            fewest = present;
        }
    }
    Transform* fallback = nullptr;
    auto scan = [&](const std::vector<Transform*>& list, size_t tries) -> Transform* {
        // Spread the tries over the list, so one hidden corner does not hide the rest.
        const size_t n = list.size();
        if (n == 0) return nullptr;
        const size_t stride = std::max<size_t>(1, n / tries);
        for (size_t start = 0; start < stride && start < n; start += std::max<size_t>(1, stride / 3 + 1))
            for (size_t i = start; i < n; i += stride) {
                Transform* v = list[i];
                if (!Present(v)) continue;
                if (!fallback) fallback = v;
                if (Reachable(v)) return v;
            }
        return nullptr;
    };
    if (slice)
        if (Transform* v = scan(*slice, 12)) return v;
    if (Transform* v = scan(body.voxels, 24)) return v;
    return fallback;
}

bool FightPilot::Reachable(const Transform* voxel) const {
    const vec3 eye = PlayerControl::ins->mainCamera->transform.position();
    const vec3 to = voxel->position() - eye;
    const float d = glm::length(to);
    if (d < 1e-3f) return true;
    const vec3 direction = to / d;
    platform::RaycastHit hit;
    if (!platform::Physics::Raycast(eye, direction, hit, d + 1.0f, platform::Layers::Mask(platform::Layers::Voxel)))
        return false;
    const GameObject* hitObject = hit.collider ? hit.collider->gameObject() : nullptr;
    if (!hitObject || hitObject->parent() != voxel->gameObject()->parent()) return false;
    // A launcher's blast clears around wherever it lands; an instant shot is a sweep of its
    // hit radius against everything, and the first thing it meets must be the boss.
    const WeaponControl& wc = *WeaponControl::ins;
    const int held = wc.idUsed;
    if (WeaponTable::IsReleaseFire(held) || held < 0 || held >= static_cast<int>(wc.weapons.size())) return true;
    const float radius = wc.weapons[static_cast<size_t>(held)].radiusHit;
    if (!(radius > 0)) return true;
    platform::RaycastHit sweep;
    if (!platform::Physics::SphereCast(eye, radius, direction, sweep, d + 1.0f)) return false;
    const GameObject* met = sweep.collider ? sweep.collider->gameObject() : nullptr;
    return met && met->layer == platform::Layers::Voxel;
}

void FightPilot::CountCuts() {
    if (!boss_) return;
    auto* health = boss_->GetComponent<BossHealthbar>();
    if (!health) return;
    for (size_t i = 0; i < health->parts.size() && i < countedCut_.size(); ++i) {
        const auto* body = health->parts[i] ? health->parts[i]->GetComponent<SetupVoxels>() : nullptr;
        // A cut part decides to cut again at the same slice on every later hit: count it once.
        if (body && body->cutout && countedCut_[i] != body->cutHere) {
            countedCut_[i] = body->cutHere;
            ++counters_.cuts;
        }
    }
}

int FightPilot::PresentBossVoxels() const {
    if (!boss_) return 0;
    auto* health = boss_->GetComponent<BossHealthbar>();
    if (!health) return 0;
    int n = 0;
    for (GameObject* part : health->parts)
        if (part)
            if (const auto* body = part->GetComponent<SetupVoxels>()) n += CountPresent(*body);
    return n;
}

// --- Look and fire ---

void FightPilot::Look(vec3 point) {
    PlayerControl& player = *PlayerControl::ins;
    WeaponControl& weapons = *WeaponControl::ins;
    if (liftedFrames_ > 0) {
        --liftedFrames_;
        return;
    }
    platform::Joystick& pad = *player.joytLook;
    if (!look_.down()) {
        const std::optional<vec2> rest = CentreOf(pad.gameObject());
        if (!rest || HandlerAt(*rest) != &pad) return;
        look_.Press(*rest);
        handle_ = vec2(0.0f);
        lookOutside_ = false;
        launcherHeldFrames_ = 0;
        return;
    }
    ++launcherHeldFrames_;

    const vec3 eye = player.mainCamera->transform.position();
    vec3 aim = weapons.direction ? weapons.direction->transform.position() - eye : player.mainCamera->transform.forward();
    if (glm::dot(aim, aim) < 1e-8f) aim = player.mainCamera->transform.forward();
    aim = glm::normalize(aim);
    vec3 to = point - eye;
    if (glm::dot(to, to) < 1e-6f) return;
    to = glm::normalize(to);
    float yawError = WrapDegrees(Degrees(std::atan2(to.x, to.z) - std::atan2(aim.x, aim.z)));
    float pitchError = Degrees(std::asin(std::clamp(to.y, -1.0f, 1.0f)) - std::asin(std::clamp(aim.y, -1.0f, 1.0f)));
    const float error = std::sqrt(yawError * yawError + pitchError * pitchError);
    FireLauncherWhenAimed(error);
    if (!look_.down() || error < kAimTolerance) return;
    if (style_.person) {
        // A hand turns so fast and no faster, and the faster it turns the more it misses.
        const float most = kPersonTurnRate * std::max(platform::Time::deltaTime, 1e-3f);
        const float step = std::min(error, most);
        yawError *= step / error;
        pitchError *= step / error;
        const float wobble = kAimNoiseBase + kAimNoisePerTurn * step;
        yawError += Gaussian() * wobble;
        pitchError += Gaussian() * wobble;
    }

    // The pad turns the body by rotateSpeedX and the eye by rotateSpeedY degrees per pad
    // radius of handle travel while the handle is outside the dead zone.
    const float kx = player.rotateSpeedX * player.sensitivity;
    const float ky = player.rotateSpeedY * player.sensitivity;
    if (!(std::abs(kx) > 1e-4f) || !(std::abs(ky) > 1e-4f)) return;
    vec2 need(yawError / kx, pitchError / ky);
    const float length = glm::length(need);
    if (length > kMaxHandleStep) need *= kMaxHandleStep / length;

    // A pad without a dead zone turns from its first pixel; one with reads nothing inside it.
    const bool deadZone = pad.deadZone > 0;
    if (lookOutside_) {
        const vec2 next = handle_ + need;
        const float r = glm::length(next);
        if ((deadZone && r <= kDeadZoneEdge) || r > kRim) {
            // Back to the press point: inside the dead zone the view stays, and the next
            // stroke starts from there.
            PlaceLookFinger(vec2(0.0f));
            lookOutside_ = false;
        } else {
            PlaceLookFinger(next);
        }
        return;
    }
    if (!deadZone || glm::length(need) > kDeadZoneExit) {
        PlaceLookFinger(need);
    } else {
        // Leaving the dead zone turns by at least its radius. Two short strokes of that
        // length whose sum is the small turn needed: this one, then its partner.
        const vec2 half = need * 0.5f;
        const float side = std::sqrt(std::max(0.0f, kDeadZoneExit * kDeadZoneExit - glm::dot(half, half)));
        const vec2 normal = glm::length(need) > 1e-6f ? glm::normalize(vec2(-need.y, need.x)) : vec2(0, 1);
        PlaceLookFinger(half + normal * side);
    }
    lookOutside_ = true;
}

void FightPilot::PlaceLookFinger(vec2 h) {
    platform::Joystick& pad = *PlayerControl::ins->joytLook;
    auto* area = pad.gameObject()->GetComponent<platform::RectTransform>();
    vec2 pressLocal;
    if (!area || !area->ScreenToLocal(look_.pressPosition(), pressLocal)) return;
    look_.MoveTo(area->LocalToScreen(pressLocal + h * pad.TravelRadius()));
    handle_ = h;
}

void FightPilot::FireLauncherWhenAimed(float errorDegrees) {
    WeaponControl& weapons = *WeaponControl::ins;
    const int id = weapons.idUsed;
    if (!WeaponTable::IsReleaseFire(id) || launcherHeldFrames_ < 3 || errorDegrees > kLauncherAim) return;
    if (!weapons.canFire || !weapons.changeWeaponDone) return;
    if (id < 0 || id >= static_cast<int>(weapons.bullets.size()) || weapons.bullets[static_cast<size_t>(id)] < 1) return;
    // A launcher fires when the finger leaves the look pad.
    look_.Lift();
    liftedFrames_ = 1;
    handle_ = vec2(0.0f);
    lookOutside_ = false;
}

// --- Walk and dodge ---

void FightPilot::Walk() {
    PlayerControl& player = *PlayerControl::ins;
    const double now = platform::Time::time;
    const vec3 eye = player.mainCamera->transform.position();

    // Boss projectiles: estimate each one's velocity from its last position.
    threatNear_ = false;
    seenNext_.clear();
    if (BossBulletsManagement::ins)
        for (const auto& row : BossBulletsManagement::ins->bullets)
            for (GameObject* ball : row.pool) {
                if (!ball || !ball->activeInHierarchy()) continue;
                const auto* b = ball->GetComponent<BossBall>();
                if (!b || !b->shoot) continue;
                const vec3 p = ball->transform.position();
                seenNext_.push_back({ball, p});
                auto old = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.ball == ball; });
                if (old == seen_.end() || platform::Time::deltaTime <= 0) continue;
                // A person steps aside only from what it sees coming.
                if (style_.person && !OnScreen(p)) continue;
                const vec3 v = (p - old->position) / platform::Time::deltaTime;
                const float speed2 = glm::dot(v, v);
                if (speed2 < 1e-4f) continue;
                const float tc = -glm::dot(p - eye, v) / speed2;
                if (tc < 0 || tc > kDodgeLookAhead) continue;
                const vec3 closest = p + v * tc;
                const float miss = glm::length(closest - eye);
                if (miss > kDodgeMiss) continue;
                if (tc < 0.5f && miss < 1.8f) threatNear_ = true;
                if (now >= dodgeUntil_) {
                    dodgeFrom_ = style_.person ? now + kReactionSeconds : now;
                    // Sideways to its path, away from where it passes.
                    vec2 away = Horizontal(eye - closest);
                    const vec2 across = glm::length(Horizontal(v)) > 1e-3f ? vec2(-v.z, v.x) : vec2(1, 0);
                    if (glm::length(away) < 0.2f) away = across * (random_.Value() < 0.5f ? 1.0f : -1.0f);
                    dodgeDirection_ = glm::normalize(away);
                    dodgeUntil_ = dodgeFrom_ + kDodgeSeconds;
                    ++counters_.dodges;
                }
            }
    seen_.swap(seenNext_);

    const vec3 body = player.transform()->position();
    const vec3 bossAt = boss_->transform.position();
    vec2 want(0.0f);
    const vec2 fromBoss = Horizontal(body - bossAt);
    const float distance = glm::length(fromBoss);
    if (distance > 1e-3f) {
        if (!style_.fight) {
            if (distance > kWithinBreath) want -= fromBoss / distance;
        } else if (closeIn_) {
            if (distance > kStandClose) want -= fromBoss / distance;
        } else if (distance < kKeepAway) {
            want += fromBoss / distance;
        } else if (distance > kCloseIn) {
            want -= 0.5f * fromBoss / distance;
        }
    }
    const vec2 fromCentre = Horizontal(body);
    if (glm::length(fromCentre) > kArenaEdge) want -= glm::normalize(fromCentre);
    if (style_.dodge && now >= dodgeFrom_ && now < dodgeUntil_) want += 1.5f * dodgeDirection_;

    platform::Joystick* pad = player.joytMove;
    if (glm::length(want) < 0.1f || !pad) {
        move_.Lift();
        return;
    }
    want = glm::normalize(want);
    const vec3 forward = player.transform()->forward();
    const vec3 right = player.transform()->right();
    const vec2 stick(glm::dot(want, Horizontal(right)), glm::dot(want, Horizontal(forward)));
    if (!move_.down()) {
        const std::optional<vec2> rest = CentreOf(pad->gameObject());
        if (!rest || HandlerAt(*rest) != pad) return;
        move_.Press(*rest);
        return;
    }
    auto* area = pad->gameObject()->GetComponent<platform::RectTransform>();
    vec2 pressLocal;
    if (!area || !area->ScreenToLocal(move_.pressPosition(), pressLocal)) return;
    float radius = 1;
    if (pad->background) {
        const float w = pad->background->rect().size.x > 0 ? pad->background->rect().size.x : pad->background->sizeDelta.x;
        radius = std::max(1.0f, w * 0.5f);
    }
    move_.MoveTo(area->LocalToScreen(pressLocal + stick * (0.9f * radius)));
}

// --- Buttons ---

void FightPilot::SwitchWeapon() {
    WeaponControl& wc = *WeaponControl::ins;
    const double now = platform::Time::time;
    if (now - lastSwitch_ < 1.5 || !wc.changeWeaponDone) return;
    const bool smallTarget = target_.mover != nullptr;
    int bestSlot = -1;
    float bestScore = 0, heldScore = 0;
    for (int s = 0; s < WeaponControl::kSlots; ++s) {
        const int id = wc.id[static_cast<size_t>(s)];
        if (id < 0 || id >= static_cast<int>(wc.bullets.size())) continue;
        float score = ScoreInHand(wc, id);
        if (smallTarget && WeaponTable::IsReleaseFire(id)) score *= 0.2f;
        if (id == wc.idUsed) heldScore = score;
        if (!wc.canAttack[static_cast<size_t>(s)] || wc.bullets[static_cast<size_t>(id)] < 1) continue;
        if (score > bestScore) {
            bestScore = score;
            bestSlot = s;
        }
    }
    if (bestSlot < 0 || wc.id[static_cast<size_t>(bestSlot)] == wc.idUsed) return;
    const bool heldReady = wc.idUsed >= 0 && wc.idUsed < static_cast<int>(wc.bullets.size()) &&
                           wc.bullets[static_cast<size_t>(wc.idUsed)] > 0;
    if (heldReady && bestScore < heldScore * 1.2f) return;
    GameObject* slot = wc.weaponUI[static_cast<size_t>(bestSlot)];
    if (slot && Tap(slot->GetComponent<platform::Button>())) {
        lastSwitch_ = now;
        ++counters_.weaponSwitches;
    }
}

void FightPilot::BuyHelp() {
    PlayerControl& player = *PlayerControl::ins;
    const double now = platform::Time::time;
    if (now - lastHelp_ < 0.5 || player.health <= 0) return;
    const int gold = MoneyFX::Balance();
    if (player.health < kHealBelow && gold >= PlayerControl::kHealPrice && !Shown(player.healCooldown) &&
        Tap(heal_)) {
        lastHelp_ = now;
        ++counters_.heals;
        return;
    }
    if (threatNear_ && player.health < kShieldBelow && gold >= PlayerControl::kShieldPrice &&
        !Shown(player.shieldCooldwon) && Tap(shield_)) {
        lastHelp_ = now;
        ++counters_.shields;
    }
}

} // namespace bot
