/*
 * Turns keys, mouse buttons and axes into animator parameters and motion of the character body,
 * with a PreviewRules table choosing the variations. Start looks up the components and fills the
 * multipliers w_sp and r_sp; Update then runs its steps in a fixed order. Several steps write
 * "moving" in the same frame, so the last writer wins: walking, then mouse, then the key table.
 * The early steps also leave battle_state and runSpeed for Move to use in that frame.
 */
#include "boss/preview/MonsterPreviewControl.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

using platform::Input;

// Only the address of the rules is kept, so the table must outlive the controller; the members
// pass static constexpr tables.
MonsterPreviewControl::MonsterPreviewControl(const PreviewRules& rules, float speed_, float runSpeed_,
                                             float turnSpeed_, float gravity_)
    : speed(speed_), runSpeed(runSpeed_), turnSpeed(turnSpeed_), gravity(gravity_), rules_(&rules) {}

void MonsterPreviewControl::Start() {
    anim = gameObject()->GetComponent<platform::Animator>();
    controller = gameObject()->GetComponent<platform::CharacterBody>();
    // Battle kinds keep the configured run speed in r_sp and start at multiplier 1. With speed 1
    // and runSpeed 3, as in imp_ctrl, this gives w_sp 1, r_sp 3 and runSpeed 1. The copy into r_sp
    // has to come before runSpeed is overwritten.
    if (rules_->kind != PreviewRules::Kind::Plain) {
        w_sp = speed;
        r_sp = runSpeed;
        if (rules_->kind == PreviewRules::Kind::Battle2) battle_state = 0;
        runSpeed = 1;
    }
    // For Raptor_ctrl (speed 6, runSpeed 3) this gives w_sp 1 and r_sp 3, so its table yields 6 *
    // 1 = 6 when walking and 6 * 3 = 18 in battle mode, before scaling.
    if (rules_->setup == PreviewRules::Setup::UnitWalk) {
        w_sp = 1;
        r_sp = runSpeed;
    } else if (rules_->setup == PreviewRules::Setup::SpeedWalk) {
        w_sp = speed;
        r_sp = runSpeed;
    }
}

void MonsterPreviewControl::Update() {
    const float horizontal = Input::GetAxis("Horizontal");
    const float vertical = Input::GetAxis("Vertical");
    BattleKeys();
    Walking();
    Mouse();
    KeyTable();
    ExtraInput();
    TurnFlags(horizontal, vertical);
    if (rules_->frameLog == PreviewRules::FrameLog::AbsVertical)
        platform::Log::Debugf("{}", std::fabs(vertical));
    if (rules_->frameLog == PreviewRules::FrameLog::Horizontal) platform::Log::Debugf("{}", horizontal);
    Move(horizontal, vertical);
    AfterMove();
}

void MonsterPreviewControl::SetMoving(int value) {
    // Without an Animator the parameter writes are skipped, and the model can still move.
    if (anim) anim->SetInteger("moving", value);
}

void MonsterPreviewControl::SetBattle(int value) {
    if (anim) anim->SetInteger("battle", value);
}

void MonsterPreviewControl::SetBool(std::string_view name, bool value) {
    if (anim) anim->SetBool(name, value);
}

void MonsterPreviewControl::Straighten() {
    SetBool("turn_left", false);
    SetBool("turn_right", false);
}

// A Plain member without a setup leaves w_sp and r_sp at 0, so its table has to use Constant
// speeds.
float MonsterPreviewControl::SpeedOf(const PreviewSpeed& s) const {
    switch (s.from) {
    case PreviewSpeed::From::Walk:
        return w_sp * s.value;
    case PreviewSpeed::From::Battle:
        return r_sp * s.value;
    case PreviewSpeed::From::Constant:
        break;
    }
    return s.value;
}

void MonsterPreviewControl::BattleKeys() {
    const bool battleKinds = rules_->kind != PreviewRules::Kind::Plain;
    if (Input::GetKey("2")) {
        SetBattle(1);
        battle_state = 1;
        if (battleKinds) runSpeed = r_sp;
        // Runs in each frame "2" is held, not just the first.
        OnBattleKey();
    }
    // Tested after "2", so "1" wins when both are held.
    if (Input::GetKey("1")) {
        SetBattle(0);
        battle_state = 0;
        if (battleKinds) runSpeed = 1;
    }
    if (rules_->battleThree && Input::GetKey("3")) {
        SetBattle(2);
        // battleMode() only tests for non-zero, so 1 is enough here although the animator gets 2.
        battle_state = 1;
    }
}

void MonsterPreviewControl::Walking() {
    const bool up = Input::GetKey("up");
    if (rules_->kind == PreviewRules::Kind::Plain) {
        // Releasing "up" leaves runSpeed alone, so any axis value still left moves the model at
        // the last multiplier.
        if (!up) {
            SetMoving(0);
        } else if (battleMode()) {
            SetMoving(2);
            runSpeed = SpeedOf(rules_->battleRun);
        } else {
            SetMoving(1);
            runSpeed = SpeedOf(rules_->walkRun);
        }
    } else {
        SetMoving(up ? 1 : 0);
        if (up && rules_->kind == PreviewRules::Kind::Battle3) platform::Log::Debugf("{}", runSpeed);
    }
    // Leaving here also skips the "down" release below, which matters only to members that use
    // "down".
    if (rules_->downMoving < 0) return;
    if (Input::GetKey("down")) {
        if (rules_->straightenOnDown) Straighten();
        SetMoving(rules_->downMoving);
        runSpeed = rules_->kind == PreviewRules::Kind::Plain ? SpeedOf(rules_->downRun) : 1.0f;
    }
    // Holding "down" forced the multiplier to 1. Without this, a member in battle mode would stay
    // at 1 after the release until a battle key set r_sp again.
    if (rules_->kind != PreviewRules::Kind::Plain && Input::GetKeyUp("down"))
        runSpeed = battleMode() ? r_sp : 1.0f;
}

void MonsterPreviewControl::Mouse() {
    // Read once before the loop, so a mapping changed by OnMouse takes effect in the next frame.
    const std::array<int, 3> values = MouseValues();
    for (int button = 0; button < 3; ++button) {
        if (values[button] < 0 || !Input::GetMouseButtonDown(button)) continue;
        if (rules_->straightenOnMouse) Straighten();
        SetMoving(values[button]);
        OnMouse(button);
    }
}

void MonsterPreviewControl::KeyTable() {
    for (const PreviewKey& k : Keys()) {
        const bool down = Input::GetKeyDown(k.key);
        const bool up = Input::GetKeyUp(k.key);
        // A press and a release in one frame write both values, in that order.
        int values[2];
        int count = 0;
        switch (k.edge) {
        case KeyEdge::Pressed:
            if (down) values[count++] = k.a;
            break;
        case KeyEdge::Released:
            if (up) values[count++] = k.a;
            break;
        case KeyEdge::PressRelease:
            if (down) values[count++] = k.a;
            if (up) values[count++] = k.b;
            break;
        case KeyEdge::Random:
            // For {"u", Random, 11, 10}, a roll of 1 writes 11 and any other writes 10.
            if (down) values[count++] = platform::Random::Range(0, 2) == 1 ? k.a : k.b;
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (rules_->straightenOnKeys) Straighten();
            OnKey(k);
            // Needs r_sp, which Start fills only for battle kinds or with a setup; otherwise the
            // multiplier would become 0.
            if (k.withBattle1) {
                SetBattle(1);
                battle_state = 1;
                runSpeed = r_sp;
            }
            SetMoving(values[i]);
        }
    }
    if (rules_->jumpOnGround && controller && controller->isGrounded() && Input::GetButton("Jump"))
        SetMoving(7);
}

void MonsterPreviewControl::RaiseTurnFlag(std::string_view name, bool value) {
    if (value && rules_->turnLayerWeight && anim) anim->SetLayerWeight(1, 1);
    SetBool(name, value);
}

void MonsterPreviewControl::TurnFlags(float horizontal, float vertical) {
    using Flags = PreviewRules::TurnFlags;
    if (rules_->turnFlags == Flags::None) return;
    // Leaving early keeps both flags at their last values instead of clearing them.
    if (rules_->turnFlags == Flags::WhileWalking && !(std::fabs(vertical) > 0.3f)) return;
    // Between -0.1 and 0.1 both flags are cleared, so a slight axis value plays no turn.
    RaiseTurnFlag("turn_right", horizontal > 0.1f);
    RaiseTurnFlag("turn_left", horizontal < -0.1f);
}

void MonsterPreviewControl::Move(float horizontal, float vertical) {
    using Tail = PreviewRules::Tail;
    const float dt = platform::Time::deltaTime;
    const bool grounded = controller && controller->isGrounded();
    // A jump launched on the ground (an animation event's) keeps its rise for the move that
    // lifts the body off.
    const float rising = std::max(moveDirection.y, 0.0f);
    // In the air neither branch runs: the horizontal velocity carries on and the fall keeps
    // building up.
    if (rules_->walks && grounded) {
        const float scale = rules_->scaleFactor ? transform()->localScale().z : 1.0f;
        // Replaces the whole velocity, dropping last frame's fall. Wolf_ctrl in battle mode with
        // the axis at 1 and scale 1 gets 6 * 3.5 = 21. The heading is read before the turn below,
        // so a turn bends the path from the next frame on.
        moveDirection = transform()->forward() * vertical * speed * runSpeed * scale;
        moveDirection.y += rising;
    } else if (grounded) {
        // Standing members keep only their fall, and the ground ends it; otherwise it would
        // keep growing while they stand and throw them down at once from any edge.
        moveDirection.y = rising;
    }
    bool turns = true;
    switch (rules_->tail) {
    case Tail::A:
        break;
    case Tail::B:
        turns = grounded;
        break;
    case Tail::C:
        turns = grounded && vertical >= 0.1f;
        break;
    case Tail::D:
        turns = grounded && std::fabs(vertical) > 0.2f;
        break;
    }
    if (turns) transform()->Rotate(platform::vec3(0, horizontal * turnSpeed * dt, 0));
    // With gravity 20 and dt 0.02 the velocity drops by 0.4 per frame. Tail A applies that drop
    // from the next move on, the other tails in this one.
    if (rules_->tail == Tail::A) {
        if (controller) controller->Move(moveDirection * dt);
        moveDirection.y -= gravity * dt;
    } else {
        moveDirection.y -= gravity * dt;
        if (controller) controller->Move(moveDirection * dt);
    }
}
