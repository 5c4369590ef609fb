// The shared frame of the monster preview controllers: number keys pick the battle mode, keys
// and mouse buttons write the animator's "moving" value, the arrow axes walk and turn the model
// on its character body, and gravity pulls it down. Each member describes its own keys, speeds
// and movement order in a PreviewRules table and overrides a hook where it does more.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <span>
#include <string_view>

namespace platform {
class Animator;
class CharacterBody;
} // namespace platform

/// How a key writes "moving".
enum class KeyEdge : uint8_t {
    Pressed,      // `a` in the frame the key goes down
    Released,     // `a` in the frame the key comes up
    PressRelease, // `a` when pressed, `b` when released
    Random,       // `a` or `b` with equal chance when pressed
};

struct PreviewKey {
    const char* key;
    KeyEdge edge;
    int a;
    int b = 0;
    /// Enters battle 1 (and its run speed) before writing "moving".
    bool withBattle1 = false;
};

/// A run-speed value: a constant, or a multiple of `w_sp` or `r_sp`.
struct PreviewSpeed {
    enum class From : uint8_t { Constant, Walk, Battle };
    From from = From::Constant;
    float value = 1.0f;
};

struct PreviewRules {
    /// Plain: "up" writes 2 or 1 with its run speed. Battle kinds 2 and 3: "up" writes 1 only,
    /// the number keys and "down" set the run speed.
    enum class Kind : uint8_t { Plain, Battle2, Battle3 };
    /// What Start sets up besides the look-ups.
    enum class Setup : uint8_t { None, UnitWalk, SpeedWalk };
    /// Movement order after the input: A turns always and falls after the move; B, C, D
    /// fall before the move and turn only on the ground (C: walking forward, D: walking).
    enum class Tail : uint8_t { A, B, C, D };
    /// A: never; WhileWalking: only while |vertical| > 0.3; EveryFrame.
    enum class TurnFlags : uint8_t { None, WhileWalking, EveryFrame };
    enum class FrameLog : uint8_t { None, AbsVertical, Horizontal };

    Kind kind = Kind::Plain;
    Setup setup = Setup::None;
    PreviewSpeed battleRun{PreviewSpeed::From::Constant, 3.5f};
    PreviewSpeed walkRun{PreviewSpeed::From::Constant, 1.0f};
    /// "3" held: "battle" = 2 and battle mode.
    bool battleThree = false;
    /// "down" held writes this (-1: nothing) with `downRun`.
    int downMoving = -1;
    PreviewSpeed downRun{};
    std::array<int, 3> mouse{3, 4, 6}; // -1: the button does nothing
    std::span<const PreviewKey> keys;
    /// "Jump" held while on the ground writes 7.
    bool jumpOnGround = false;
    bool straightenOnDown = false, straightenOnMouse = false, straightenOnKeys = false;
    TurnFlags turnFlags = TurnFlags::None;
    /// Raising a turn flag first gives layer 1 its full weight.
    bool turnLayerWeight = false;
    FrameLog frameLog = FrameLog::None;
    /// Step 5 multiplies by the model's local z scale.
    bool scaleFactor = true;
    /// The vertical axis walks the model; off, it only falls.
    bool walks = true;
    Tail tail = Tail::A;
};

class MonsterPreviewControl : public platform::Component {
  public:
    platform::Animator* anim = nullptr;
    platform::CharacterBody* controller = nullptr;
    /// 0 outside battle mode; the battle value otherwise (members that keep a bool hold 0 or 1).
    int battle_state = 0;
    float speed = 0;
    float runSpeed = 0;
    float turnSpeed = 0;
    float gravity = 0;
    platform::vec3 moveDirection{0.0f};
    float w_sp = 0;
    float r_sp = 0;

    void Start() override;
    void Update() override;

    /// The class name as written in the scene.
    virtual std::string_view ClassName() const = 0;
    /// The member's `<name>_class` field that picks a mouse mapping, or nullptr.
    virtual int* MouseClass() { return nullptr; }
    virtual std::string_view MouseClassName() const { return {}; }
    /// Highest accepted value of that field (values start at 1).
    virtual int MouseClassCount() const { return 0; }
    /// The member's `jump_power`, which the scene may set, or nullptr.
    virtual float* JumpPower() { return nullptr; }
    /// Values "moving" takes from the mouse buttons 0, 1, 2 (-1: none) and the key table, as
    /// they stand now.
    virtual std::array<int, 3> MouseValues() const { return rules_->mouse; }
    virtual std::span<const PreviewKey> Keys() const { return rules_->keys; }

  protected:
    MonsterPreviewControl(const PreviewRules& rules, float speed, float runSpeed, float turnSpeed,
                          float gravity);
    MonsterPreviewControl(const MonsterPreviewControl& other) = default;

    const PreviewRules& rules() const { return *rules_; }
    bool battleMode() const { return battle_state != 0; }

    // Hooks for what one member does beyond its table.
    /// "2" went down this frame (after the battle writes).
    virtual void OnBattleKey() {}
    /// A key of the table fired, before it wrote "moving".
    virtual void OnKey(const PreviewKey& /*key*/) {}
    /// A mouse button wrote "moving".
    virtual void OnMouse(int /*button*/) {}
    /// After the key table, before the movement.
    virtual void ExtraInput() {}
    /// After the movement.
    virtual void AfterMove() {}

    void SetMoving(int value);
    void SetBattle(int value);
    void SetBool(std::string_view name, bool value);
    void Straighten();
    float SpeedOf(const PreviewSpeed& s) const;

  private:
    void BattleKeys();
    void Walking();
    void Mouse();
    void KeyTable();
    void TurnFlags(float horizontal, float vertical);
    void RaiseTurnFlag(std::string_view name, bool value);
    void Move(float horizontal, float vertical);

    const PreviewRules* rules_;
};

/// Gives a preview controller kind its copy for Instantiate.
template <typename Derived> using PreviewBehaviour = platform::Behaviour<Derived, MonsterPreviewControl>;
