// The player's keys for the desktop actions. The game reads every action by its own fixed
// key (W, A, S, D to walk, F to fire...); a key pressed on the keyboard is turned into the
// game key of the action it is bound to, so every reader of "f" fires with whatever key fire
// is bound to, and a game key whose action moved elsewhere no longer reaches the game.
// Scripted input (tests, the bot, replays) already speaks game keys and is never turned.
// Escape is never bound: it always reaches the game as itself.
#pragma once
#include "platform/input/Input.h"

#include <span>
#include <string>
#include <string_view>

namespace platform {

struct KeyAction {
    std::string_view name;  // also the stored key's suffix: "key_" + name
    std::string_view label; // shown in the settings panel
    KeyCode gameKey;        // what the game reads for this action
};

class KeyBindings {
  public:
    /// The bindable actions, in the order the settings panel lists them.
    static std::span<const KeyAction> actions();
    /// Index into actions(), or -1.
    static int IndexOf(std::string_view action);
    /// The keyboard key bound to action `index` (its game key until rebound).
    static KeyCode KeyOf(int index);
    static KeyCode KeyOf(std::string_view action);
    /// The key the game reads for an action ("fire" → F), whatever it is bound to.
    static KeyCode ActionGameKey(std::string_view action);

    enum class Result : uint8_t {
        Bound,     // the key was free
        Swapped,   // another action held the key and took this action's old key
        Unchanged, // the action already had this key
        Refused,   // Escape, a key without a name, or an unknown action
    };
    struct Change {
        Result result = Result::Refused;
        int other = -1; // on a swap: the action that now holds the old key
    };
    /// Binds `key` to action `index`. A key bound twice is never kept: the action that held it
    /// takes this action's previous key instead.
    static Change Bind(int index, KeyCode key);
    /// Every action back on its game key.
    static void ResetAll();
    /// A key may be bound: it has a name (so it can be stored) and is not Escape.
    static bool Bindable(KeyCode key);

    /// What the game sees for a keyboard key: the game key of the action bound to it; nothing
    /// (Keys::None) for the game key of an action that is bound elsewhere; otherwise the key.
    static KeyCode GameKeyOf(KeyCode keyboardKey);
    /// A key from the keyboard, queued for Input as the game key it stands for. A release
    /// always lets go of the game key its press went down as, even if the binding changed
    /// meanwhile. While a capture waits, the next press is kept for it and reaches nothing.
    static void HandleKeyboardKey(KeyCode keyboardKey, bool down);
    /// The game key the press of a keyboard key that is down went as (Keys::None when a
    /// capture took it); GameKeyOf for a key whose press was not seen here.
    static KeyCode PressedAs(KeyCode keyboardKey);

    // --- Capturing a key for a rebind ---
    static void StartCapture();
    static void CancelCapture();
    static bool capturing();
    /// The key the capture caught (then the capture ends), or Keys::None while it waits.
    static KeyCode TakeCaptured();
};

} // namespace platform
