// Keyboard, mouse, touch and gamepad state for the frame, fed by SDL events or by scripts.
// Edges (pressed / released this frame) advance once per frame in BeginFrame.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace platform {

class Engine;

/// Key codes; the values are SDL's key codes, so the window layer passes them through.
using KeyCode = int32_t;
namespace Keys {
inline constexpr KeyCode None = 0;
inline constexpr KeyCode Return = '\r';
inline constexpr KeyCode Escape = 27;
inline constexpr KeyCode Backspace = '\b';
inline constexpr KeyCode Tab = '\t';
inline constexpr KeyCode Space = ' ';
inline constexpr KeyCode Alpha0 = '0'; // '0'..'9' follow
inline constexpr KeyCode A = 'a';      // 'a'..'z' follow
inline constexpr KeyCode F = 'f';
inline constexpr KeyCode W = 'w';
inline constexpr KeyCode S = 's';
inline constexpr KeyCode D = 'd';
inline constexpr KeyCode F1 = (1 << 30) | 58; // F1..F12 follow
inline constexpr KeyCode F12 = (1 << 30) | 69;
inline constexpr KeyCode Right = (1 << 30) | 79;
inline constexpr KeyCode Left = (1 << 30) | 80;
inline constexpr KeyCode Down = (1 << 30) | 81;
inline constexpr KeyCode Up = (1 << 30) | 82;
inline constexpr KeyCode LeftCtrl = (1 << 30) | 224;
inline constexpr KeyCode LeftShift = (1 << 30) | 225;
inline constexpr KeyCode LeftAlt = (1 << 30) | 226;
inline constexpr KeyCode RightCtrl = (1 << 30) | 228;
inline constexpr KeyCode RightShift = (1 << 30) | 229;
inline constexpr KeyCode RightAlt = (1 << 30) | 230;
} // namespace Keys

/// One step of a pointer (a finger, or the mouse with its left button down).
/// Positions are drawable pixels of the window, origin top-left, y down.
struct PointerEvent {
    enum class Kind : uint8_t { Down, Move, Up };
    Kind kind = Kind::Down;
    int id = 0; // Input::MousePointer for the mouse, 0.. for fingers
    vec2 position{0.0f};
};

struct Touch {
    enum class Phase : uint8_t { Began, Moved, Stationary, Ended };
    int id = 0;
    vec2 position{0.0f};
    vec2 delta{0.0f}; // since last frame
    Phase phase = Phase::Began;
};

/// One change of input as a frame applies it, whatever its source (window, bot, test, replay):
/// what recordings hold and replays hand back. Positions are drawable pixels, y down.
struct InputEvent {
    enum class Type : uint8_t {
        Key,          // code: key code; down
        MouseButton,  // code: button 0..2; down; a: position
        MouseMove,    // a: position
        Wheel,        // a: movement
        Pointer,      // code: pointer id; kind; a: position
        Pad,          // a: left stick, b: right stick (before the dead zone), f: right trigger
        PadGone,      // the pad was unplugged
        PadButton,    // the pad's A button; down
        LetGoAll,     // the window lost the focus: everything held is released
        AxisOverride, // code: axis index (0 "Horizontal", 1 "Vertical"); down: held, else cleared; f: value
        MouseMotion,  // a: relative movement in mouse counts (x right, y down), while the pointer is locked
        MouseLock,    // down: the pointer is locked to the window (relative mouse mode), else free
    };
    Type type = Type::Key;
    bool down = false;
    int code = 0;
    PointerEvent::Kind kind = PointerEvent::Kind::Down;
    vec2 a{0.0f}, b{0.0f};
    float f = 0;
};

/// How the keyboard axes follow their keys, in axis units per real second.
struct AxisSettings {
    float sensitivity = 3.0f; // towards a pressed direction
    float gravity = 3.0f;     // back to 0 once released
    bool snap = true;         // pressing the opposite direction jumps through 0 at once
    float stickDeadZone = 0.15f;
};

class Input {
  public:
    static constexpr int MousePointer = -1;

    // --- Frame ---
    /// Calls BeginFrame from the engine's onBeforeFrame hook.
    static void Install(Engine& engine);
    /// Clears last frame's edges, applies the queued events and moves the axes.
    static void BeginFrame();
    /// Forgets every key, pointer, pad and queued event (between tests).
    static void Reset();
    /// Queues one window event (keys, mouse, fingers, gamepad).
    static void HandleSdlEvent(const SDL_Event& event);
    /// Drawable size in pixels, for placing fingers (SDL reports them normalised).
    static void SetWindowSize(int width, int height);
    /// Drawable pixels per window point (2 on many high-DPI screens); SDL's mouse positions
    /// are in points and are scaled by this, so every position here is in drawable pixels.
    static void SetPixelScale(float scale);

    // --- Keys ---
    /// "w", "f", "1", "up", "down", "left", "right", "space", "escape", "return", "tab",
    /// "backspace", "left shift", "f1".."f12"; Keys::None for an unknown name.
    static KeyCode KeyCodeOf(std::string_view name);
    /// The name KeyCodeOf takes for `key` ("w", "space", "f12"); empty for a key without one.
    static std::string KeyNameOf(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// By name; an unknown name logs one error line and reads as not pressed.
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // --- Mouse ---
    /// Buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static vec2 mousePosition();
    /// Wheel movement this frame (y positive away from the player).
    static vec2 mouseScrollDelta();
    /// Mouse counts moved this frame while the pointer is locked (x right, y down).
    static vec2 mouseDelta();
    /// The pointer is locked to the window: the mouse reports movement, not a position, and its
    /// buttons press no widget (they reach only GetMouseButton).
    static bool mouseLocked();
    /// Locks or frees the pointer from the next frame on (the window follows with SDL's
    /// relative mouse mode). Queued like any event, so a recording holds it.
    static void SetMouseLocked(bool locked);

    // --- Axes and buttons by name ---
    /// "Horizontal" (left/right, a/d, left stick) and "Vertical" (down/up, s/w, left stick),
    /// smoothed, in -1..1; unknown names log once and read 0.
    static float GetAxis(std::string_view name);
    /// Same without smoothing: -1, 0 or 1 from keys, or the stick.
    static float GetAxisRaw(std::string_view name);
    /// "Jump" (space, pad A).
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static AxisSettings& axisSettings();

    // --- Pointers and touch ---
    /// This frame's pointer steps in the order they happened.
    static const std::vector<PointerEvent>& pointerEvents();
    /// Fingers on the screen this frame (ended ones show once with Phase::Ended).
    static const std::vector<Touch>& touches();
    static int touchCount() { return static_cast<int>(touches().size()); }

    // --- Gamepad ---
    static bool gamepadConnected();
    /// Sticks with x right and y up, each axis in -1..1, zero inside the stick dead zone.
    static vec2 gamepadLeftStick();
    static vec2 gamepadRightStick();
    /// 0..1.
    static float gamepadRightTrigger();
    /// A short rumble on the pad (counted even without one, so tests can see it).
    static void Vibrate();
    static int vibrationCount();

    // --- Scripted input (tests, the bot, replays); applied at the next BeginFrame ---
    static void InjectKey(KeyCode key, bool down);
    /// False (and nothing queued) for an unknown name.
    static bool InjectKey(std::string_view name, bool down);
    static void InjectMouseButton(int button, bool down, vec2 position);
    static void InjectMouseMove(vec2 position);
    /// Relative mouse movement in counts, as a locked pointer reports it.
    static void InjectMouseMotion(vec2 counts);
    static void InjectPointer(PointerEvent::Kind kind, int id, vec2 position);
    static void InjectGamepad(vec2 leftStick, vec2 rightStick, float rightTrigger);
    static void InjectGamepadDisconnect();
    /// Holds a named axis at `value` (clamped to -1..1) until ClearAxisOverride. Takes effect at
    /// once, not at the next BeginFrame.
    static void SetAxisOverride(std::string_view name, float value);
    static void ClearAxisOverride(std::string_view name);
    /// Queues an event as it is (replays hand back what a recorder saw).
    static void InjectEvent(const InputEvent& event);

    // --- Recording and replay ---
    /// `recorder` hears every event in the order it takes effect: the queued ones as BeginFrame
    /// applies them, axis overrides when they are set (during the frame whose Time::frameCount
    /// is current). Empty stops recording.
    static void SetRecorder(std::function<void(const InputEvent&)> recorder);
    /// `feed` runs at the start of every BeginFrame, before the queue is applied, so the events
    /// it injects take effect in that frame. Empty removes it.
    static void SetFeed(std::function<void()> feed);
};

} // namespace platform
