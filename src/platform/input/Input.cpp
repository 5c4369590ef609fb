/*
 * Turns SDL events and injected input into state that game code polls. Events wait in a queue and
 * are applied in order by BeginFrame, which Install hooks in before each frame. BeginFrame first
 * clears the previous frame's presses, releases and deltas, so each of these shows for one frame,
 * while held keys and buttons persist. Axis overrides are the exception and take effect at once.
 * Everything lives in one static state object without locking, so events and queries belong on the
 * same thread.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/KeyBindings.h"

#include <SDL2/SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace platform {

// HandleSdlEvent passes SDL key symbols on as key codes without a lookup, so the values must be
// identical.
static_assert(Keys::Up == SDLK_UP && Keys::Down == SDLK_DOWN && Keys::Left == SDLK_LEFT &&
              Keys::Right == SDLK_RIGHT && Keys::F1 == SDLK_F1 && Keys::F12 == SDLK_F12 &&
              Keys::Space == SDLK_SPACE && Keys::Return == SDLK_RETURN && Keys::Escape == SDLK_ESCAPE &&
              Keys::LeftShift == SDLK_LSHIFT && Keys::RightAlt == SDLK_RALT);

namespace {

struct NamedKey {
    std::string_view name;
    KeyCode code;
};
// Order matters for KeyNameOf, which takes the first match: both "return" and "enter" parse to the
// same key, but its name comes out as "return".
constexpr NamedKey kNamedKeys[] = {
    {"up", Keys::Up},
    {"down", Keys::Down},
    {"left", Keys::Left},
    {"right", Keys::Right},
    {"space", Keys::Space},
    {"return", Keys::Return},
    {"enter", Keys::Return},
    {"escape", Keys::Escape},
    {"tab", Keys::Tab},
    {"backspace", Keys::Backspace},
    {"left shift", Keys::LeftShift},
    {"right shift", Keys::RightShift},
    {"left ctrl", Keys::LeftCtrl},
    {"right ctrl", Keys::RightCtrl},
    {"left alt", Keys::LeftAlt},
    {"right alt", Keys::RightAlt},
};

using Type = InputEvent::Type;

/// A keyboard-driven axis: which keys push it each way and its smoothed value.
struct Axis {
    std::string_view name;
    // Either key of a pair pushes the axis, so arrows and letters work alike.
    std::array<KeyCode, 2> negative;
    std::array<KeyCode, 2> positive;
    int stickComponent; // 0 x, 1 y of the left stick
    // Keyboard part only; the stick is mixed in when the axis is read.
    float value = 0;
    // While set, overrideValue replaces both the keys and the stick.
    bool overridden = false;
    float overrideValue = 0;
};

// A set kept in a vector: Add refuses duplicates, and searches are linear, which is cheap for the
// few keys down at once.
struct KeySet {
    std::vector<KeyCode> keys;
    bool Has(KeyCode k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }
    void Add(KeyCode k) {
        if (!Has(k)) keys.push_back(k);
    }
    void Remove(KeyCode k) { keys.erase(std::remove(keys.begin(), keys.end(), k), keys.end()); }
};

// All mutable input state. Reset replaces it with a fresh one, so a field that must outlive a
// reset has to be carried over there by hand.
struct State {
    // New events go to queue while BeginFrame walks applying, so an event queued during the walk
    // cannot invalidate it.
    std::vector<InputEvent> queue, applying;
    // held lasts until the key's release; pressed and released are this frame's edges.
    KeySet held, pressed, released;
    std::array<bool, 3> mouseHeld{}, mousePressed{}, mouseReleased{};
    vec2 mouse{0.0f};
    vec2 wheel{0.0f};
    vec2 mouseDelta{0.0f};
    bool mouseLocked = false;
    /// The game asks for the lock (the browser's: the page holds it only once granted).
    bool lockAsked = false;
    // Holds mouse and finger events alike, whereas touches holds fingers only.
    std::vector<PointerEvent> pointerEvents;
    std::vector<Touch> touches;
    bool padConnected = false;
    vec2 padLeft{0.0f}, padRight{0.0f};
    float padTrigger = 0;
    bool padA = false, padAPressed = false, padAReleased = false;
    SDL_GameController* pad = nullptr;
    int vibrations = 0;
    // In pixels; finger positions, which SDL reports as fractions of the window, are multiplied by
    // these.
    int windowW = 1280, windowH = 720;
    float pixelScale = 1;
    AxisSettings settings;
    std::vector<Axis> axes{
        {"Horizontal", {Keys::Left, 'a'}, {Keys::Right, 'd'}, 0},
        {"Vertical", {Keys::Down, 's'}, {Keys::Up, 'w'}, 1},
    };
    // Entries look like "axis:Foo", the kind and the name joined.
    std::vector<std::string> reportedNames;
    bool gamepadSubsystemTried = false;
    const Engine* lastEngine = nullptr; // the frame the hook last began
    int64_t lastFrame = -1;
    std::function<void(const InputEvent&)> recorder;
    std::function<void()> feed;
};

// Built on first use, so it also works when called from another static initializer.
State& S() {
    static State s;
    return s;
}

// A wrong name is typically polled each frame and would flood the log, so each pair of kind and
// name is logged once. The same name can still be reported as a key and as a button.
void ReportUnknownOnce(std::string_view what, std::string_view name) {
    std::string key = std::string(what) + ":" + std::string(name);
    auto& seen = S().reportedNames;
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    Log::Errorf("Input: unknown {} \"{}\"", what, name);
}

Axis* FindAxis(std::string_view name) {
    for (auto& a : S().axes)
        if (a.name == name) return &a;
    return nullptr;
}

// Each component is clamped first, then the length decides. With a dead zone of 0.2, (0.1, 0.1)
// has length 0.14 and becomes zero, while (0.3, 0.1) passes unchanged, without rescaling.
vec2 ApplyStickDeadZone(vec2 v) {
    v = glm::clamp(v, vec2(-1.0f), vec2(1.0f));
    return glm::length(v) < S().settings.stickDeadZone ? vec2(0.0f) : v;
}

// Opposite directions cancel to 0, and two keys for the same direction still give 1.
float RawKeyAxis(const Axis& a) {
    auto any = [](const std::array<KeyCode, 2>& keys) {
        return S().held.Has(keys[0]) || S().held.Has(keys[1]);
    };
    return (any(a.positive) ? 1.0f : 0.0f) - (any(a.negative) ? 1.0f : 0.0f);
}

float StickComponent(const Axis& a) {
    return a.stickComponent == 0 ? S().padLeft.x : S().padLeft.y;
}

// Sensitivity sets the speed towards a pressed direction and gravity the speed back to rest, both
// per second: a sensitivity of 3 and a dt of 0.1 give a step of 0.3. Holding opposite keys counts
// as rest.
void MoveAxis(Axis& a, float dt) {
    const AxisSettings& cfg = S().settings;
    float target = RawKeyAxis(a);
    if (target != 0) {
        // Reversing starts from the centre: at -0.6 with target 1 the product is negative, so the
        // value drops to 0 before it moves.
        if (cfg.snap && a.value * target < 0) a.value = 0;
        a.value = math::MoveTowards(a.value, target, cfg.sensitivity * dt);
    } else {
        a.value = math::MoveTowards(a.value, 0.0f, cfg.gravity * dt);
    }
}

// Every call is logged in pointerEvents; fingers also update their entry in touches, which is what
// polling code reads.
void PushPointer(PointerEvent::Kind kind, int id, vec2 pos) {
    State& s = S();
    s.pointerEvents.push_back({kind, id, pos});
    if (id == Input::MousePointer) return;
    auto it = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.id == id; });
    if (kind == PointerEvent::Kind::Down) {
        // A second Down for a known id restarts its entry, so an id is listed at most once.
        if (it == s.touches.end()) {
            s.touches.push_back({id, pos, vec2(0.0f), Touch::Phase::Began});
        } else {
            it->position = pos;
            it->phase = Touch::Phase::Began;
        }
        return;
    }
    // A move or lift of an unknown finger stays in pointerEvents but creates no touch.
    if (it == s.touches.end()) return;
    // Deltas add up within a frame: moves of 3 and 4 pixels report 7.
    it->delta += pos - it->position;
    it->position = pos;
    // A touch that moves in its first frame stays Began, so code that polls phases does not miss
    // its start.
    if (kind == PointerEvent::Kind::Up)
        it->phase = Touch::Phase::Ended;
    else if (it->phase != Touch::Phase::Began)
        it->phase = Touch::Phase::Moved;
}

#if defined(__EMSCRIPTEN__)
// A page gets the pointer lock only from the browser, while it handles a click, and the browser
// ends it on its own (Escape). So the lock counts from the frame the page holds it: a phone
// never gets one and keeps its touch controls, a desktop browser's next click takes it.
bool PageHoldsPointer() {
    EmscriptenPointerlockChangeEvent status{};
    // A failed query counts as not holding the lock.
    return emscripten_get_pointerlock_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.isActive;
}

// Granted from the handler of the next mouse-up, the end of the click being handled.
void AskPageForPointer() { emscripten_request_pointerlock("#canvas", EM_TRUE); }

// Separates the wish from the fact: lockAsked records what the game wants, mouseLocked what the
// page has. BeginFrame sends the unchanged wish through here again when the two states drift
// apart, which brings mouseLocked up to date.
void ApplyPageLock(State& s, bool asked) {
    s.lockAsked = asked;
    const bool held = asked && PageHoldsPointer();
    if (!asked)
        emscripten_exit_pointerlock(); // also drops a request still waiting for a click
    else if (!held && s.mouseHeld[0])
        AskPageForPointer();
    // SDL's relative mode is switched only on a real change.
    if (held == s.mouseLocked) return;
    s.mouseLocked = held;
    // Without SDL video, as in a run driven by injected input, only the flag changes.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetRelativeMouseMode(held ? SDL_TRUE : SDL_FALSE);
}
#endif

// Compares each event with the held state, so a repeated press or a release without a press makes
// no edge. A press and release in one frame set both edges and leave the key up.
void Apply(const InputEvent& e) {
    State& s = S();
    switch (e.type) {
    case Type::Key:
        if (e.down) {
            // Must be tested before the key is added to held, or no press would ever be seen.
            if (!s.held.Has(e.code)) s.pressed.Add(e.code);
            s.held.Add(e.code);
        } else if (s.held.Has(e.code)) {
            s.held.Remove(e.code);
            s.released.Add(e.code);
        }
        break;
    case Type::MouseButton: {
        // The code indexes three-element arrays, so other buttons are dropped.
        if (e.code < 0 || e.code > 2) break;
        size_t b = static_cast<size_t>(e.code);
        // While locked, the position stays where the lock began.
        if (!s.mouseLocked) s.mouse = e.a;
        // A locked pointer presses no widget; a press begun before the lock still ends.
        if (e.down && !s.mouseHeld[b]) {
            s.mouseHeld[b] = s.mousePressed[b] = true;
            if (b == 0 && !s.mouseLocked) PushPointer(PointerEvent::Kind::Down, Input::MousePointer, e.a);
        } else if (!e.down && s.mouseHeld[b]) {
            s.mouseHeld[b] = false;
            s.mouseReleased[b] = true;
            // Uses the stored position, since a locked mouse has no meaningful one of its own.
            if (b == 0) PushPointer(PointerEvent::Kind::Up, Input::MousePointer, s.mouse);
        }
        break;
    }
    case Type::MouseMove:
        // Absolute moves count only when unlocked and relative motion only when locked, so one
        // movement is not used twice.
        if (s.mouseLocked) break;
        s.mouse = e.a;
        if (s.mouseHeld[0]) PushPointer(PointerEvent::Kind::Move, Input::MousePointer, e.a);
        break;
    case Type::MouseMotion:
        if (s.mouseLocked) s.mouseDelta += e.a;
        break;
    case Type::MouseLock:
#if defined(__EMSCRIPTEN__)
        ApplyPageLock(s, e.down);
#else
        // Asking for the current state again does nothing.
        if (s.mouseLocked == e.down) break;
        s.mouseLocked = e.down;
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetRelativeMouseMode(e.down ? SDL_TRUE : SDL_FALSE);
#endif
        break;
    case Type::Wheel:
        s.wheel += e.a;
        break;
    case Type::Pointer:
        PushPointer(e.kind, e.code, e.a);
        break;
    case Type::Pad:
        // Any pad event marks a pad as connected, so injected pads need no device.
        s.padConnected = true;
        s.padLeft = ApplyStickDeadZone(e.a);
        s.padRight = ApplyStickDeadZone(e.b);
        s.padTrigger = std::clamp(e.f, 0.0f, 1.0f);
        break;
    case Type::PadButton:
        // Both edges compare with the previous state, so padA is written last.
        if (e.down && !s.padA) s.padAPressed = true;
        if (!e.down && s.padA) s.padAReleased = true;
        s.padA = e.down;
        break;
    case Type::LetGoAll: {
        // Keys, buttons and fingers that were down when the window lost the focus: their
        // releases will never arrive, so they end here.
        for (KeyCode k : std::vector<KeyCode>(s.held.keys))
            Apply({Type::Key, false, k});
        for (int b = 0; b < 3; ++b)
            Apply({Type::MouseButton, false, b, PointerEvent::Kind::Down, s.mouse});
        // A copy, like the one of the keys above, because the nested calls change the list being
        // walked.
        std::vector<Touch> fingers = s.touches;
        for (const Touch& t : fingers)
            if (t.phase != Touch::Phase::Ended) PushPointer(PointerEvent::Kind::Up, t.id, t.position);
        if (s.padA) Apply({Type::PadButton, false});
        break;
    }
    case Type::PadGone:
        s.padConnected = false;
        s.padLeft = s.padRight = vec2(0.0f);
        s.padTrigger = 0;
        s.padA = false;
        break;
    case Type::AxisOverride:
        // Here code is the index into axes and down tells setting from clearing. Recorded
        // overrides therefore depend on the order of the axes.
        if (e.code >= 0 && e.code < static_cast<int>(s.axes.size())) {
            Axis& axis = s.axes[static_cast<size_t>(e.code)];
            axis.overridden = e.down;
            axis.overrideValue = std::clamp(e.f, -1.0f, 1.0f);
        }
        break;
    }
}

void Queue(InputEvent e) {
    S().queue.push_back(e);
}

// Takes any of the three key sets, so one test serves the held, down and up queries.
bool IsJumpKeyHeld(const KeySet& set) {
    return set.Has(Keys::Space);
}

// --- SDL translation ---

void OpenPad(int deviceIndex) {
    State& s = S();
    // One pad is used at a time; others are ignored while it is open.
    if (s.pad || !SDL_IsGameController(deviceIndex)) return;
    s.pad = SDL_GameControllerOpen(deviceIndex);
    // An event with centred sticks reports the connection before anything on the pad moves.
    if (s.pad) Queue({Type::Pad});
}

// Full deflection one way is -32768, which lands slightly below -1; Apply clamps it.
float PadAxis(SDL_GameControllerAxis axis) {
    return S().pad ? SDL_GameControllerGetAxis(S().pad, axis) / 32767.0f : 0.0f;
}

// Sends the whole pad state, because a Pad event overwrites both sticks and the trigger. SDL's y
// axis grows downwards, so it is negated to make up positive, like the Up key.
void QueuePadState() {
    Queue({Type::Pad, false, 0, PointerEvent::Kind::Down,
           vec2(PadAxis(SDL_CONTROLLER_AXIS_LEFTX), -PadAxis(SDL_CONTROLLER_AXIS_LEFTY)),
           vec2(PadAxis(SDL_CONTROLLER_AXIS_RIGHTX), -PadAxis(SDL_CONTROLLER_AXIS_RIGHTY)),
           PadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)});
}

} // namespace

void Input::Install(Engine& engine) {
    engine.onBeforeFrame += [] {
        // Installed twice on one engine, the second call would wipe the frame's edges.
        State& s = S();
        // lastFrame starts at -1, so frame 0 is not skipped. Comparing the engine as well lets a
        // new one begin at a frame number already seen.
        if (s.lastEngine == Engine::Get() && s.lastFrame == Time::frameCount) return;
        s.lastEngine = Engine::Get();
        s.lastFrame = Time::frameCount;
        BeginFrame();
    };
}

// The order matters: clear old edges, let the feed add events, apply the queue, then move the axes
// using the updated keys.
void Input::BeginFrame() {
    State& s = S();
    s.pressed.keys.clear();
    s.released.keys.clear();
    s.mousePressed = {};
    s.mouseReleased = {};
    s.wheel = vec2(0.0f);
    s.mouseDelta = vec2(0.0f);
    s.padAPressed = s.padAReleased = false;
    s.pointerEvents.clear();
    // A lifted finger stays listed as Ended for one frame. It has to go before the loop below,
    // which would turn it Stationary.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
    for (Touch& t : s.touches) {
        t.delta = vec2(0.0f);
        t.phase = Touch::Phase::Stationary;
    }

    // Runs before the queue is taken, so what it injects counts in this same frame.
    if (s.feed) s.feed();
#if defined(__EMSCRIPTEN__)
    // The browser granted or ended the lock since the last frame.
    if ((s.lockAsked || s.mouseLocked) && PageHoldsPointer() != s.mouseLocked) Queue({Type::MouseLock, s.lockAsked});
#endif
    // applying is empty here, so the swap leaves an empty queue and reuses both buffers. Events
    // queued from now on wait for the next frame.
    s.applying.swap(s.queue);
    for (const InputEvent& e : s.applying) {
        Apply(e);
        // LetGoAll is recorded as one event: its nested releases call Apply directly, and a replay
        // produces them again.
        if (s.recorder) s.recorder(e);
    }
    s.applying.clear();

    // Unscaled time keeps the axes moving while the game is paused with timeScale 0.
    for (Axis& a : s.axes)
        MoveAxis(a, Time::unscaledDeltaTime);
}

void Input::Reset() {
    State& s = S();
    // Done first, because the fresh state no longer knows that the mouse was locked.
    if (s.mouseLocked && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetRelativeMouseMode(SDL_FALSE);
    // The open pad's handle is kept, since this is its only copy. Queued events, the recorder and
    // the feed are dropped.
    SDL_GameController* pad = s.pad;
    float pixelScale = s.pixelScale;
    s = State{};
    s.pad = pad;
    s.pixelScale = pixelScale;
}

// At least 1 each way, so finger positions cannot collapse to zero or flip sign.
void Input::SetWindowSize(int width, int height) {
    S().windowW = std::max(1, width);
    S().windowH = std::max(1, height);
}

// Zero, negative and NaN scales all fall back to 1, because the comparison fails for each of them.
void Input::SetPixelScale(float scale) {
    S().pixelScale = scale > 0 ? scale : 1.0f;
}

// Mostly translates and queues, so a query sees the result only after the next BeginFrame. The
// window size is the exception and changes at once.
void Input::HandleSdlEvent(const SDL_Event& e) {
    State& s = S();
    if (!s.gamepadSubsystemTried) {
        // Set before the attempt, so a failed start is not retried with each event.
        s.gamepadSubsystemTried = true;
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    switch (e.type) {
    case SDL_KEYDOWN:
        // Auto-repeat from a held key is dropped here; releases have no repeats.
        if (!e.key.repeat) KeyBindings::HandleKeyboardKey(e.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        KeyBindings::HandleKeyboardKey(e.key.keysym.sym, false);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // the finger arrives on its own
#if defined(__EMSCRIPTEN__)
        if (e.type == SDL_MOUSEBUTTONDOWN && s.lockAsked && !s.mouseLocked) AskPageForPointer();
#endif
        // Maps to 0 left, 1 right, 2 middle, an order that differs from SDL's; extra buttons
        // become -1 and are dropped.
        int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                : e.button.button == SDL_BUTTON_RIGHT  ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                       : -1;
        if (b >= 0)
            InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, vec2(e.button.x, e.button.y) * s.pixelScale);
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // Relative motion is passed on as raw counts, without the pixel scale; only absolute
        // positions are converted to pixels.
        if (SDL_GetRelativeMouseMode())
            InjectMouseMotion(vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
        else
            InjectMouseMove(vec2(e.motion.x, e.motion.y) * s.pixelScale);
        break;
    case SDL_MOUSEWHEEL:
        Queue({Type::Wheel, false, 0, PointerEvent::Kind::Down, vec2(e.wheel.x, e.wheel.y)});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                    : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                             : PointerEvent::Kind::Move;
        // Finger ids are 64-bit and arbitrary; fold them into small non-negative ids.
        int id = static_cast<int>(static_cast<uint64_t>(e.tfinger.fingerId) & 0x3fffffff);
        // The window size is already in pixels, so no pixel scale is needed: x 0.5 in a width of
        // 1280 gives 640.
        InjectPointer(kind, id, vec2(e.tfinger.x * s.windowW, e.tfinger.y * s.windowH));
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Queue({Type::LetGoAll});
        // The event carries window units: a width of 640 at scale 2 is stored as 1280.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SetWindowSize(static_cast<int>(e.window.data1 * s.pixelScale),
                          static_cast<int>(e.window.data2 * s.pixelScale));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        OpenPad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // On removal SDL gives an instance id, not the device index used on adding, so the open
        // pad is asked for its own id. Other devices leaving change nothing.
        if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
            SDL_GameControllerClose(s.pad);
            s.pad = nullptr;
            Queue({Type::PadGone});
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        QueuePadState();
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
            Queue({Type::PadButton, e.type == SDL_CONTROLLERBUTTONDOWN});
        break;
    default:
        break;
    }
}

// --- Keys ---

KeyCode Input::KeyCodeOf(std::string_view name) {
    // A single letter or digit is its own key code, with capitals folded to lower case; other
    // characters except space give None.
    if (name.size() == 1) {
        char c = name[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return c;
        if (c == ' ') return Keys::Space;
        return Keys::None;
    }
    for (const NamedKey& k : kNamedKeys)
        if (k.name == name) return k.code;
    // Accepts "f" and one or two digits: "f12" becomes 1 * 10 + 2 = 12 and so F1 + 11, while "f0"
    // and "f13" fall through to None.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return Keys::None;
            n = n * 10 + (c - '0');
        }
        if (n >= 1 && n <= 12) return Keys::F1 + (n - 1);
    }
    return Keys::None;
}

// The reverse of KeyCodeOf: each non-empty name parses back to the same key. A key without a name
// gives an empty string.
std::string Input::KeyNameOf(KeyCode key) {
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
    for (const NamedKey& k : kNamedKeys)
        if (k.code == key) return std::string(k.name);
    if (key >= Keys::F1 && key <= Keys::F12) return "f" + std::to_string(key - Keys::F1 + 1);
    return {};
}

bool Input::GetKey(KeyCode key) {
    return S().held.Has(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return S().pressed.Has(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return S().released.Has(key);
}

namespace {
// Shared by the queries by name: an unknown name is logged once and then looked up as Keys::None.
KeyCode NamedOrReport(std::string_view name) {
    KeyCode k = Input::KeyCodeOf(name);
    if (k == Keys::None) ReportUnknownOnce("key", name);
    return k;
}
} // namespace

bool Input::GetKey(std::string_view name) {
    return GetKey(NamedOrReport(name));
}
bool Input::GetKeyDown(std::string_view name) {
    return GetKeyDown(NamedOrReport(name));
}
bool Input::GetKeyUp(std::string_view name) {
    return GetKeyUp(NamedOrReport(name));
}
bool Input::anyKey() {
    return !S().held.keys.empty();
}
bool Input::anyKeyDown() {
    return !S().pressed.keys.empty();
}

// --- Mouse ---

bool Input::GetMouseButton(int b) {
    // The range is checked before the cast, which would turn a negative number into a huge index.
    return b >= 0 && b < 3 && S().mouseHeld[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < 3 && S().mousePressed[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < 3 && S().mouseReleased[static_cast<size_t>(b)];
}
vec2 Input::mousePosition() {
    return S().mouse;
}
vec2 Input::mouseScrollDelta() {
    return S().wheel;
}
vec2 Input::mouseDelta() {
    return S().mouseDelta;
}
bool Input::mouseLocked() {
    return S().mouseLocked;
}
// Takes effect when the queue is next applied, so mouseLocked() does not change right away; in a
// browser it also waits for the page to get the lock.
void Input::SetMouseLocked(bool locked) {
    Queue({Type::MouseLock, locked});
}

// --- Axes ---

float Input::GetAxis(std::string_view name) {
    Axis* a = FindAxis(name);
    if (!a) {
        ReportUnknownOnce("axis", name);
        return 0;
    }
    if (a->overridden) return a->overrideValue;
    float stick = StickComponent(*a);
    // The stronger source wins and keys win a tie: keys at 0.4 and stick at -0.7 give -0.7.
    return std::fabs(stick) > std::fabs(a->value) ? stick : a->value;
}

float Input::GetAxisRaw(std::string_view name) {
    Axis* a = FindAxis(name);
    if (!a) {
        ReportUnknownOnce("axis", name);
        return 0;
    }
    if (a->overridden) return a->overrideValue;
    float keys = RawKeyAxis(*a);
    // Unlike GetAxis, any key direction beats the stick, however far it is pushed. Only the key
    // smoothing is skipped, so the stick still gives fractions.
    return keys != 0 ? keys : StickComponent(*a);
}

namespace {
// "Jump" is the one known button; any other name is reported once and reads as not pressed.
bool IsJump(std::string_view name) {
    if (name == "Jump") return true;
    ReportUnknownOnce("button", name);
    return false;
}
} // namespace

bool Input::GetButton(std::string_view name) {
    return IsJump(name) && (IsJumpKeyHeld(S().held) || S().padA);
}
bool Input::GetButtonDown(std::string_view name) {
    return IsJump(name) && (IsJumpKeyHeld(S().pressed) || S().padAPressed);
}
bool Input::GetButtonUp(std::string_view name) {
    return IsJump(name) && (IsJumpKeyHeld(S().released) || S().padAReleased);
}
AxisSettings& Input::axisSettings() {
    // A reference to the live settings: edits apply from the next use, and Reset puts the defaults
    // back in place.
    return S().settings;
}

// --- Pointers, pad ---

const std::vector<PointerEvent>& Input::pointerEvents() {
    // The live list, emptied by the next BeginFrame; copy it to keep events longer.
    return S().pointerEvents;
}
const std::vector<Touch>& Input::touches() {
    return S().touches;
}
bool Input::gamepadConnected() {
    return S().padConnected;
}
vec2 Input::gamepadLeftStick() {
    return S().padLeft;
}
vec2 Input::gamepadRightStick() {
    return S().padRight;
}
float Input::gamepadRightTrigger() {
    return S().padTrigger;
}

void Input::Vibrate() {
    State& s = S();
    // Counted even without a pad, so a request can be observed where nothing rumbles.
    ++s.vibrations;
    // The last argument is the duration, 300 milliseconds.
    if (s.pad) SDL_GameControllerRumble(s.pad, 0xC000, 0xFFFF, 300);
}
int Input::vibrationCount() {
    return S().vibrations;
}

// --- Scripted input ---

void Input::InjectKey(KeyCode key, bool down) {
    if (key != Keys::None) Queue({Type::Key, down, key});
}
// An unknown name is reported through the result and not logged, unlike in the queries by name.
bool Input::InjectKey(std::string_view name, bool down) {
    KeyCode k = KeyCodeOf(name);
    if (k == Keys::None) return false;
    InjectKey(k, down);
    return true;
}
void Input::InjectMouseButton(int button, bool down, vec2 position) {
    // The pointer kind only fills the slot before the position; Apply does not read it for mouse
    // events.
    Queue({Type::MouseButton, down, button, PointerEvent::Kind::Down, position});
}
void Input::InjectMouseMove(vec2 position) {
    Queue({Type::MouseMove, false, 0, PointerEvent::Kind::Down, position});
}
void Input::InjectMouseMotion(vec2 counts) {
    // Counts reach mouseDelta only if the mouse is locked when the event is applied.
    Queue({Type::MouseMotion, false, 0, PointerEvent::Kind::Down, counts});
}
void Input::InjectPointer(PointerEvent::Kind kind, int id, vec2 position) {
    // An id equal to MousePointer is treated as the mouse and makes no touch.
    Queue({Type::Pointer, false, id, kind, position});
}
void Input::InjectGamepad(vec2 leftStick, vec2 rightStick, float rightTrigger) {
    Queue({Type::Pad, false, 0, PointerEvent::Kind::Down, leftStick, rightStick, rightTrigger});
}
void Input::InjectGamepadDisconnect() {
    Queue({Type::PadGone});
}

namespace {
// Skips the queue for an immediate effect, yet still tells the recorder, so a recording includes
// overrides.
void ApplyAndRecord(const InputEvent& e) {
    Apply(e);
    if (S().recorder) S().recorder(e);
}
int AxisIndex(std::string_view name) {
    const Axis* a = FindAxis(name);
    return a ? static_cast<int>(a - S().axes.data()) : -1;
}
} // namespace

void Input::SetAxisOverride(std::string_view name, float value) {
    int index = AxisIndex(name);
    if (index < 0) return ReportUnknownOnce("axis", name);
    InputEvent e{Type::AxisOverride, true, index};
    // Clamped here as well as in Apply, so the recorder receives the value actually used.
    e.f = std::clamp(value, -1.0f, 1.0f);
    ApplyAndRecord(e);
}
void Input::ClearAxisOverride(std::string_view name) {
    int index = AxisIndex(name);
    // An unknown name is ignored without a report, since there is nothing to clear.
    if (index >= 0) ApplyAndRecord({Type::AxisOverride, false, index});
}
void Input::InjectEvent(const InputEvent& event) {
    // The event is queued as given, so an AxisOverride sent this way waits for the next frame,
    // unlike SetAxisOverride.
    Queue(event);
}

void Input::SetRecorder(std::function<void(const InputEvent&)> recorder) {
    // An empty function turns recording off, because it is tested before each call.
    S().recorder = std::move(recorder);
}
void Input::SetFeed(std::function<void()> feed) {
    S().feed = std::move(feed);
}

} // namespace platform
