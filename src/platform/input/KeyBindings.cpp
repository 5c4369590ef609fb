/*
 * Translates physical key presses through a rebindable table and queues the result in Input. One
 * shared state holds the table, the presses still down and the capture in progress. A press is
 * translated once and remembered, and its release looks up that memory instead of the table, so
 * rebinding while a key is held cannot leave the old game key stuck down. A capture takes the next
 * press before translation, and the caller collects it afterwards.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

// An action's position here is its index everywhere: in `bound`, in Bind and in Change::other. The
// game keys must stay distinct, because lookups stop at the first match.
constexpr KeyAction kActions[] = {
    {"move_forward", "Move forward", Keys::W},
    {"move_back", "Move back", Keys::S},
    {"move_left", "Move left", Keys::A},
    {"move_right", "Move right", Keys::D},
    {"jump", "Jump", Keys::Space},
    {"fire", "Fire", Keys::F},
    {"weapon_1", "Weapon 1", Keys::Alpha0 + 1},
    {"weapon_2", "Weapon 2", Keys::Alpha0 + 2},
    {"weapon_3", "Weapon 3", Keys::Alpha0 + 3},
    {"heal", "Heal", 'q'},
    {"shield", "Shield", 'e'},
    {"fullscreen", "Fullscreen", Keys::F1 + 10},
    {"screenshot", "Screenshot", Keys::F12},
};
constexpr int kCount = static_cast<int>(std::size(kActions));

/// A keyboard key that is down and the game key its press was queued as.
struct HeldKey {
    // None marks a free slot, so clearing an entry is enough to release it.
    KeyCode keyboard = Keys::None;
    KeyCode game = Keys::None;
};

struct State {
    std::array<KeyCode, kCount> bound = [] {
        std::array<KeyCode, kCount> keys{};
        for (int i = 0; i < kCount; ++i) keys[i] = kActions[i].gameKey;
        return keys;
    }();
    std::array<HeldKey, 16> held{};
    bool capturing = false;
    KeyCode captured = Keys::None;
};

State& S() {
    static State s;
    return s;
}

void RememberPress(KeyCode keyboard, KeyCode game) {
    auto& held = S().held;
    // An entry already held for this key is reused first, so repeated presses do not fill the
    // table.
    auto slot = std::find_if(held.begin(), held.end(), [&](const HeldKey& h) { return h.keyboard == keyboard; });
    if (slot == held.end())
        slot = std::find_if(held.begin(), held.end(), [](const HeldKey& h) { return h.keyboard == Keys::None; });
    if (slot == held.end()) slot = held.begin(); // more than 16 keys down: forget the oldest slot
    *slot = {keyboard, game};
}

/// The game key the press of `keyboard` went down as; the key itself when no press was seen.
KeyCode ForgetPress(KeyCode keyboard) {
    for (HeldKey& h : S().held)
        if (h.keyboard == keyboard) {
            KeyCode game = h.game;
            h = {};
            return game;
        }
    return KeyBindings::GameKeyOf(keyboard);
}

} // namespace

std::span<const KeyAction> KeyBindings::actions() { return kActions; }

int KeyBindings::IndexOf(std::string_view action) {
    for (int i = 0; i < kCount; ++i)
        if (kActions[i].name == action) return i;
    return -1;
}

// Any index out of range gives None, so the overload by name can pass on IndexOf's -1 unchecked.
KeyCode KeyBindings::KeyOf(int index) { return index >= 0 && index < kCount ? S().bound[index] : Keys::None; }
KeyCode KeyBindings::KeyOf(std::string_view action) { return KeyOf(IndexOf(action)); }

KeyCode KeyBindings::ActionGameKey(std::string_view action) {
    const int i = IndexOf(action);
    return i >= 0 ? kActions[i].gameKey : Keys::None;
}

bool KeyBindings::Bindable(KeyCode key) { return key != Keys::Escape && !Input::KeyNameOf(key).empty(); }

KeyBindings::Change KeyBindings::Bind(int index, KeyCode key) {
    if (index < 0 || index >= kCount || !Bindable(key)) return {};
    // No two actions share a key, so at most one other can hold it. With the default keys, binding
    // fire (5) to Space gives jump (4) the F key and returns {Swapped, 4}.
    auto& bound = S().bound;
    const KeyCode previous = bound[index];
    if (previous == key) return {Result::Unchanged, -1};
    for (int j = 0; j < kCount; ++j)
        if (j != index && bound[j] == key) {
            bound[j] = previous;
            bound[index] = key;
            return {Result::Swapped, j};
        }
    bound[index] = key;
    return {Result::Bound, -1};
}

void KeyBindings::ResetAll() {
    for (int i = 0; i < kCount; ++i) S().bound[i] = kActions[i].gameKey;
}

KeyCode KeyBindings::GameKeyOf(KeyCode key) {
    if (key == Keys::Escape) return key;
    const auto& bound = S().bound;
    // Bindings are searched before game keys. After fire and jump swap keys, F must give Space;
    // the second loop alone would silence it. With fire moved to a free G, G gives F and F gives
    // None.
    for (int i = 0; i < kCount; ++i)
        if (bound[i] == key) return kActions[i].gameKey;
    for (int i = 0; i < kCount; ++i)
        if (kActions[i].gameKey == key) return Keys::None; // its action is on another key now
    return key;
}

void KeyBindings::HandleKeyboardKey(KeyCode key, bool down) {
    State& s = S();
    // Only presses are captured; a key already down when the capture began still gets its release
    // through.
    if (down && s.capturing) {
        s.capturing = false;
        s.captured = key;
        RememberPress(key, Keys::None); // its release reaches nothing either
        return;
    }
    if (down) {
        KeyCode game = GameKeyOf(key);
        RememberPress(key, game);
        Input::InjectKey(game, true);
    } else {
        Input::InjectKey(ForgetPress(key), false);
    }
}

KeyCode KeyBindings::PressedAs(KeyCode key) {
    for (const HeldKey& h : S().held)
        if (h.keyboard == key) return h.game;
    return GameKeyOf(key);
}

void KeyBindings::StartCapture() {
    S().capturing = true;
    S().captured = Keys::None;
}
void KeyBindings::CancelCapture() {
    S().capturing = false;
    S().captured = Keys::None;
}
bool KeyBindings::capturing() { return S().capturing; }

// Reading clears the key, so each capture is handed over once. It may be one that Bind refuses,
// such as Escape.
KeyCode KeyBindings::TakeCaptured() {
    KeyCode key = S().captured;
    S().captured = Keys::None;
    return key;
}

} // namespace platform
