/*
 * Runs the player: movement, view, jumping, health, and the paid heal and shield. Update reads the
 * move input, moves the body, turns the view, then works out jump, gravity and ground contact, so
 * Move uses the vertical speed and Jump the ground state of the frame before. Health is a share
 * from 0 to 1; damage lowers it, and reaching 0 sets the shared defeat flag that also blocks heal
 * and shield. Cooldowns have no timer field: a visible indicator is the cooldown, and a routine
 * hides it at the end.
 */
#include "player/PlayerControl.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "economy/DesktopSettings.h"
#include "economy/MainUI.h"
#include "economy/MoneyFX.h"
#include "levels/DefeatedUI.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiImage.h"
#include "player/GunRecoil.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"
#include "voxel/AutoCreateMap.h"

#include <algorithm>
#include <cmath>

using platform::vec2;
using platform::vec3;

namespace {

// Null counts as hidden, so a missing cooldown indicator or shield object never blocks anything.
bool Shown(const platform::Component* c) { return c && c->gameObject()->activeSelf(); }
bool Shown(const platform::GameObject* g) { return g && g->activeSelf(); }
void SetShown(platform::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
vec2 DirectionOf(const platform::Joystick* j) { return j ? j->Direction() : vec2(0.0f); }

} // namespace

// Copies the slowdown factors, indexed by weapon id. TargetSpeed uses 1 for an id outside the
// list, so the player moves at the plain speed until this has run.
void PlayerControl::Configure(const WeaponTable& table) {
    slowWithGun.resize(table.weapons.size());
    for (size_t i = 0; i < table.weapons.size(); ++i) slowWithGun[i] = table.weapons[i].slowWithGun;
}

// --- Frame step ---

void PlayerControl::Update() {
    const float dt = platform::Time::deltaTime;
    platform::Transform& body = *transform();
    // Drops pitch and roll from the body; looking up and down belongs to the camera.
    body.SetEulerAngles(vec3(0, body.eulerAngles().y, 0));
    ReadMoveInput();
    Move(dt);
    // Sets lookScale, which both ways of looking below multiply by, so it has to run first.
    ReadDesktopLook();
    if (platform::Input::mouseLocked())
        LookWithMouse(platform::Input::mouseDelta());
    else
        Look(DirectionOf(joytLook), DirectionOf(joytLook2));
    AutoJump();
    JumpAndGravity(dt);
    GroundTest();
    if (tempJoystick) tempJoystick->SetActive(!(joytMove && joytMove->held()));
    // The bar slides towards the health at a steady rate; SetHealthBar is the way to make it jump.
    if (healthbar && healthbar->fillAmount() != health)
        healthbar->SetFillAmount(platform::math::MoveTowards(healthbar->fillAmount(), health, healthSpeed * dt));
    ForwardSecondLookArea();
}

// Counts down by 0.02 per physics step. After a jump sets it to 0.5, about 25 steps pass before
// Jump accepts another.
void PlayerControl::FixedUpdate() { rateJumpAudio -= 0.02f; }

void PlayerControl::ReadMoveInput() {
    direction = DirectionOf(joytMove);
    // Only held keys move the player: a key being let go adds nothing.
    using platform::Input;
    if (Input::GetKey("w")) direction += vec2(0, 1);
    if (Input::GetKey("s")) direction += vec2(0, -1);
    if (Input::GetKey("a")) direction += vec2(-1, 0);
    if (Input::GetKey("d")) direction += vec2(1, 0);
    // Makes diagonal keys no faster than straight ones. It also drops how far the stick is pushed,
    // so any tilt asks for full speed; opposite keys cancel to zero and are left alone.
    if (direction != vec2(0.0f)) direction = glm::normalize(direction);
}

float PlayerControl::TargetSpeed() const {
    if (glm::dot(direction, direction) < 1e-10f) return 0;
    const WeaponControl* wc = WeaponControl::ins;
    const int id = wc ? wc->idUsed : -1;
    // The factors multiply: one for the weapon in hand, and slowSpeed on top while attacking.
    float target = defaultSpeed * (id >= 0 && id < static_cast<int>(slowWithGun.size()) ? slowWithGun[id] : 1.0f);
    if (wc && wc->attacking) target *= slowSpeed;
    return target;
}

// Eases towards the target and snaps to it within 0.1, since easing alone would only creep closer.
// With current 2, target 6, dt 0.02 and rate 10 the step is 4 * 0.2, giving 2.8; the result is
// rounded to thousandths.
float PlayerControl::NextSpeed(float current, float target, float dt) const {
    if (current >= target - 0.1f && current <= target + 0.1f) return target;
    const float eased = platform::math::Lerp(current, target, dt * SpeedChangeRate);
    return static_cast<float>(platform::math::RoundToInt(eased * 1000.0f)) / 1000.0f;
}

void PlayerControl::Move(float dt) {
    const float target = TargetSpeed();
    const vec3 v = controller ? controller->velocity() : vec3(0.0f);
    // Starts from the body's own horizontal velocity, not from the last `speed`, so a player held
    // up by an obstacle has to pick up speed again.
    speed = NextSpeed(glm::length(vec2(v.x, v.z)), target, dt);
    const platform::Transform& body = *transform();
    vec3 heading = body.right() * direction.x + body.forward() * direction.y;
    // Opposed or absent input leaves a zero heading, which must not be normalized.
    if (glm::dot(heading, heading) > 1e-12f) heading = glm::normalize(heading);
    if (controller) controller->Move(heading * speed * dt + vec3(0, verticalVelocity * dt, 0));
}

// Turns by the change of the stick since the last frame, not by its position: moving x from 0.2 to
// 0.5 turns by 0.3 times the factors, and holding it there turns no further. The old values are
// reset only when both sticks are at zero.
void PlayerControl::Look(vec2 look, vec2 look2) {
    if (look == vec2(0.0f)) {
        if (look2 == vec2(0.0f)) oldX = newX = oldY = newY = 0;
        return;
    }
    newX = look.x;
    if (newX != oldX) {
        transform()->Rotate(vec3(0, rotateSpeedX * sensitivity * lookScale.x * (newX - oldX), 0));
        oldX = newX;
    }
    newY = look.y;
    // oldY stays as it was without a camera, as nothing has been turned yet.
    if (newY == oldY || !mainCamera) return;
    Pitch(rotateSpeedY * sensitivity * lookScale.y * (newY - oldY));
    oldY = newY;
}

// The counts are already the movement since the last frame, so no frame time is multiplied in.
void PlayerControl::LookWithMouse(vec2 counts) {
    if (counts == vec2(0.0f)) return;
    // Every count turns the same, however slow or fast the stroke: no dead zone, no jump.
    const float k = mouseDegreesPerCount * sensitivity;
    transform()->Rotate(vec3(0, k * lookScale.x * counts.x, 0));
    Pitch(-k * lookScale.y * counts.y); // the mouse pushed away (y up) looks up
}

// Degrees the view points above the horizon, taken from the forward vector because that gives -90
// to 90 without the wrap of Euler angles. The clamp keeps a rounding error from pushing asin out
// of its domain.
float PlayerControl::PitchUp() const {
    if (!mainCamera) return 0;
    const vec3 forward = mainCamera->transform.localRotation() * vec3(0, 0, 1);
    return glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f)));
}

void PlayerControl::Pitch(float degreesUp) {
    if (!mainCamera || degreesUp == 0) return;
    // However large one frame's turn, the view ends within the limit; a view already past it
    // (set from outside) may only come back.
    const float up = PitchUp();
    const float m = maxRotate;
    float next = up + degreesUp;
    // With a limit of 60, a view at 50 turned up by 20 stops at 60. One at 70 turned up by 5 stays
    // at 70, since max(70, 60) is its ceiling, while turning it down by 5 gives 65.
    if (degreesUp > 0) next = std::min(next, std::max(up, m));
    else next = std::max(next, std::min(up, -m));
    // Turning about the camera's left axis: a positive turn looks up.
    mainCamera->transform.Rotate(vec3(-(next - up), 0, 0));
}

void PlayerControl::ReadDesktopLook() {
    const DesktopSettings::Look look = platform::Input::mouseLocked() ? DesktopSettings::LookFor(DesktopSettings::kMouse)
                                                                      : DesktopSettings::LookFor(joytLook);
    lookScale = look.scale;
    // A field of view of 0 or less leaves the camera's own value in place.
    if (look.fieldOfView > 0 && mainCamera)
        if (auto* camera = mainCamera->GetComponentInChildren<platform::Camera>()) camera->fieldOfView = look.fieldOfView;
}

void PlayerControl::AutoJump() {
    if (direction == vec2(0.0f)) return;
    const bool attacking = WeaponControl::ins && WeaponControl::ins->attacking;
    // While attacking, the player has to be closer to an obstacle before hopping over it.
    const float r = attacking ? radiusCheckAutoJump / 2 : radiusCheckAutoJump;
    // The sphere sits one unit above the body's position and tests the ground layers, so it finds
    // a step or wall near that height rather than the floor underfoot.
    if (platform::Physics::CheckSphere(transform()->position() + vec3(0, 1, 0), r, GroundLayers,
                                       platform::Physics::Triggers::Ignore) &&
        Grounded)
        Jump();
}

// Only files a request; JumpAndGravity turns it into speed. The countdown holds back the jump
// itself, not just its sound.
void PlayerControl::Jump() {
    if (jump || rateJumpAudio >= 0) return;
    rateJumpAudio = 0.5f;
    if (AudioControl::ins) AudioControl::ins->PlayAudio(kJumpSound, transform()->position());
    jump = true;
}

void PlayerControl::JumpAndGravity(float dt) {
    if (Grounded) {
        fallTimeoutDelta = FallTimeout;
        // A small downward speed keeps the body pressed to the ground instead of building up a
        // fall while it stands.
        if (verticalVelocity < 0) verticalVelocity = -2;
        // Launch speed that just reaches JumpHeight, from v * v = 2 * g * h. A height of 1.2 and a
        // gravity of -15 give sqrt(36) = 6; Gravity has to be negative for the root to exist.
        if (jump && jumpTimeoutDelta <= 0) verticalVelocity = std::sqrt(JumpHeight * -2 * Gravity);
        if (jumpTimeoutDelta >= 0) jumpTimeoutDelta -= dt;
    } else {
        // Refilled in the air and counted down only on the ground, so the player must stand for
        // JumpTimeout after landing before the next launch.
        jumpTimeoutDelta = JumpTimeout;
        if (fallTimeoutDelta >= 0) fallTimeoutDelta -= dt;
        // Cleared only once airborne, so a request made too early waits on the ground until the
        // timeout runs out.
        jump = false;
    }
    if (verticalVelocity < terminalVelocity) verticalVelocity += Gravity * dt;
}

// Runs after the move, so it tests the new position. Triggers are ignored, or standing inside one
// would count as ground.
void PlayerControl::GroundTest() {
    const vec3 p = transform()->position();
    Grounded = platform::Physics::CheckSphere(vec3(p.x, p.y - GroundedOffset, p.z), GroundedRadius, GroundLayers,
                                              platform::Physics::Triggers::Ignore);
}

// Lets the second look area drive the first stick by passing its pointer on. `bbb` is 1 while a
// press is being forwarded, so the stick gets one pointer down, a drag each frame while held, and
// one pointer up at the end.
void PlayerControl::ForwardSecondLookArea() {
    if (!joytLook2 || !joytLook) return;
    if (joytLook2->held()) {
        if (bbb == 0) {
            joytLook->OnPointerDown(joytLook2->pointerData());
            bbb = 1;
        }
        joytLook->OnDrag(joytLook2->pointerData());
    } else if (bbb == 1) {
        joytLook->OnPointerUp(joytLook2->pointerData());
        bbb = 0;
    }
}

// --- Level start and home ---

void PlayerControl::Setup() {
    // Off while the position is set directly, and on again once the player stands in place.
    if (controller) controller->SetEnabled(false);
    const int q = platform::Random::RangeInclusive(0, 3);
    float x = static_cast<float>(platform::Random::RangeInclusive(25, 30));
    float z = static_cast<float>(platform::Random::RangeInclusive(25, 30));
    // q picks the corner through the two signs: 0 is (-, -), 1 is (-, +), 2 is (+, -) and 3 is (+,
    // +).
    if (q == 0 || q == 1) x = -x;
    if (q == 0 || q == 2) z = -z;
    // The corner drawn lies out on the arena's raised ring, where a tile in front of the player
    // may stop every ball the boss aims at it or none: pulled in along its diagonal onto the
    // flat middle, each corner has a clear line from the boss.
    if (const AutoCreateMap* arena = AutoCreateMap::ins) {
        const float flat = static_cast<float>(arena->blankSize2 - arena->sizeGround);
        const float out = std::sqrt(x * x + z * z);
        // Scaling both by the same factor keeps the direction. With x and z at 28 the distance is
        // about 39.6; a flat radius of 20 brings both to about 14.1.
        if (flat > 0 && out > flat) {
            x *= flat / out;
            z *= flat / out;
        }
    }
    platform::Transform& body = *transform();
    body.SetPosition(vec3(x, 15, z));
    // The point looked at has the body's own height, so the body turns without tilting.
    body.LookAt(vec3(0, 15, 0));
    // The scalar part comes first, so this is the identity: the view starts level.
    if (mainCamera) mainCamera->transform.SetLocalRotation(platform::quat(1, 0, 0, 0));
    health = 1;
    SetHealthBar(1);
    if (controller) controller->SetEnabled(true);
}

// Leaves the controller off; Setup switches it on for the next level. A level without a home
// position keeps the player where it is.
void PlayerControl::InHomeUI() {
    if (controller) controller->SetEnabled(false);
    const int level = SelectLevel::LevelNow();
    if (level >= 0 && level < static_cast<int>(inHomePosition.size()))
        transform()->SetPosition(inHomePosition[level]);
    transform()->LookAt(vec3(0.0f));
    // A negative x angle looks up, as in Pitch, so the view is raised by 20 degrees.
    if (mainCamera) mainCamera->transform.SetLocalEulerAngles(vec3(-20, 0, 0));
}

// --- Health ---

void PlayerControl::TakeDamge(int damage) {
    // The test for health keeps a second hit from running Die again before a revive.
    if ((Data::ins && Data::ins->victory) || Shown(shield) || health <= 0) return;
    if (MainUI::ins && MainUI::ins->vibrate) platform::Input::Vibrate();
    // Both are converted to float first; integer division would make 30 of 100 come out as 0.
    health -= static_cast<float>(damage) / static_cast<float>(healthMax);
    // Repeated subtraction can leave a tiny remainder, which would keep a player with an empty bar
    // alive.
    if (health < 0.0001f) health = 0;
    if (health <= 0) {
        if (GunRecoil::ins) GunRecoil::ins->RecoilCamera(5);
        Die();
    }
}

// The flag goes up before the panel begins, so code run by the panel already sees the defeat.
void PlayerControl::Die() {
    if (Data::ins) Data::ins->defeat = true;
    if (DefeatedUI::ins) DefeatedUI::ins->Begin();
}

void PlayerControl::Revive() {
    if (!IronSourceBridge::instance) return;
    // Health and the defeat flag change only inside the callback, so asking for the advert does
    // not revive by itself.
    IronSourceBridge::instance->ShowRewarAdsIron({[this] {
                                                     if (DefeatedUI::ins) DefeatedUI::ins->End();
                                                     health = 1;
                                                     SetHealthBar(1);
                                                     if (Data::ins) Data::ins->defeat = false;
                                                 }},
                                                 {});
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_revive_at_defeat");
}

bool PlayerControl::AbilityUsable() const {
    // A dead player, a won or lost fight and the home screen have nothing to heal or shield.
    if (!Data::ins || !Data::ins->ingame || Data::ins->victory || Data::ins->defeat) return false;
    // Heal and Shield use MoneyFX::ins without a check of their own and rely on this one.
    return health > 0 && MoneyFX::ins;
}

void PlayerControl::Heal() {
    if (Shown(healCooldown) || !AbilityUsable() || health >= 1) return;
    // The healing, the effect and the cooldown sit in the callback handed over with the price, so
    // calling Heal alone changes nothing.
    MoneyFX::ins->UseGold({[this] {
                              if (healFX) {
                                  // Switched off first so that an effect still active from an
                                  // earlier heal starts again.
                                  healFX->SetActive(false);
                                  healFX->SetActive(true);
                              }
                              // Capped at full: 0.7 becomes 1, not 1.1.
                              health = std::min(health + 0.4f, 1.0f);
                              SetShown(healCooldown, true);
                              StartRoutine(CooldownHeal(healCooldownTime));
                          }},
                          kHealPrice);
}

void PlayerControl::Shield() {
    if (Shown(shieldCooldwon) || Shown(shield) || !AbilityUsable()) return;
    MoneyFX::ins->UseGold({[this] {
                              // Both routines start together, so the cooldown runs from the
                              // raising of the shield, not from its end.
                              StartRoutine(ShieldLife());
                              StartRoutine(CooldownShield(shieldCooldownTime));
                          }},
                          kShieldPrice);
}

// TakeDamge ignores hits while the shield object is active, so its visibility is the protection
// itself. The cooldown indicator is shown here but hidden by CooldownShield.
platform::Routine PlayerControl::ShieldLife() {
    if (shield) shield->SetActive(true);
    SetShown(shieldCooldwon, true);
    co_await platform::Wait(kShieldSeconds);
    if (shield) shield->SetActive(false);
}

platform::Routine PlayerControl::CooldownHeal(float time) { return Cooldown(healCooldown, time, healCooldownTime); }

platform::Routine PlayerControl::CooldownShield(float time) {
    return Cooldown(shieldCooldwon, time, shieldCooldownTime);
}

platform::Routine PlayerControl::Cooldown(platform::UiImage* indicator, float time, float total) {
    // Steps of one physics step from full to empty; the indicator goes when the time is used up.
    for (;;) {
        co_await platform::Wait(0.02);
        // Tested before the fill is set, so the fill never goes negative. A time of 1 takes about
        // 50 steps.
        if (time <= 0) break;
        if (indicator && total > 0) indicator->SetFillAmount(time / total);
        time -= 0.02f;
    }
    SetShown(indicator, false);
}

void PlayerControl::SetHealthBar(float fill) {
    if (healthbar) healthbar->SetFillAmount(fill);
}

// --- Lifecycle ---

void PlayerControl::Awake() { ins = this; }

void PlayerControl::Start() {
    // A controller assigned beforehand is kept; otherwise the one on the same object is used.
    if (!controller) controller = gameObject()->GetComponent<platform::CharacterBody>();
}

void PlayerControl::OnDestroy() {
    if (ins == this) ins = nullptr;
}

// Covers the same twelve pointers as ListReferences, so a reference added to one belongs in the
// other; one left out here would go on pointing at the original's objects after cloning.
void PlayerControl::RemapReferences(const platform::CloneMap& map) {
    controller = map.Remap(controller);
    joytMove = map.Remap(joytMove);
    sprintController = map.Remap(sprintController);
    mainCamera = map.Remap(mainCamera);
    joytLook = map.Remap(joytLook);
    joytLook2 = map.Remap(joytLook2);
    tempJoystick = map.Remap(tempJoystick);
    healthbar = map.Remap(healthbar);
    healFX = map.Remap(healFX);
    healCooldown = map.Remap(healCooldown);
    shield = map.Remap(shield);
    shieldCooldwon = map.Remap(shieldCooldwon);
}

void PlayerControl::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("controller", controller);
    refs.Need("joytMove", joytMove);
    // The one reference that may be missing without being reported as needed.
    refs.MayBeEmpty("sprintController", sprintController);
    refs.Need("mainCamera", mainCamera);
    refs.Need("joytLook", joytLook);
    refs.Need("joytLook2", joytLook2);
    refs.Need("tempJoystick", tempJoystick);
    refs.Need("healthbar", healthbar);
    refs.Need("healFX", healFX);
    refs.Need("healCooldown", healCooldown);
    refs.Need("shield", shield);
    refs.Need("shieldCooldwon", shieldCooldwon);
}
