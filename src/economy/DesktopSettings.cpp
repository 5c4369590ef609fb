/*
 * Keeps a desktop player's window, look, pad and key choices in step between the settings store,
 * the values in memory and the things they act on. Stored values pass through checked readers that
 * repair bad ones, and the same limits bound those reads and the setters, so limits has to be
 * filled in before Awake runs. A setter changes values, writes the store and, for the window and
 * the pads, pushes the result out at once; look values are picked up through LookFor instead.
 * Update works the other way too: it takes changes made on the window itself back into values
 * before it handles Escape and the fight keys.
 */
#include "economy/DesktopSettings.h"

#include "core/Data.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "services/ServiceHub.h"

#include <algorithm>
#include <cmath>
#include <limits>

using platform::KeyBindings;
using platform::KeyCode;
using platform::SettingsStore;

namespace {

// These strings are the names in the player's saved data. Renaming one makes HasKey fail for what
// was saved under the old name, and the setting falls back to its absent value.
constexpr const char* kFullscreen = "desktop_fullscreen";
constexpr const char* kWidth = "desktop_window_width";
constexpr const char* kHeight = "desktop_window_height";
constexpr const char* kVsync = "desktop_vsync";
constexpr const char* kPauseUnfocused = "desktop_pause_unfocused";
constexpr const char* kFieldOfView = "desktop_field_of_view";
constexpr const char* kInvertLook = "desktop_invert_look";
constexpr const char* kMouseLook = "desktop_mouse_look";
// Indexed by Device, so the order has to stay mouse, touch, gamepad.
constexpr const char* kSensitivity[DesktopSettings::kDevices] = {
    "desktop_mouse_sensitivity", "desktop_touch_sensitivity", "desktop_gamepad_sensitivity"};
constexpr const char* kJoystickOpacity = "desktop_joystick_opacity";
constexpr const char* kJoystickSize = "desktop_joystick_size";

// The action named "jump" is stored under "key_jump". The index is not checked here; callers pass
// one within KeyBindings::actions().
std::string KeyOfAction(int action) { return "key_" + std::string(KeyBindings::actions()[action].name); }

// --- Checked reads: a bad stored value is put back with one line and never used ---

// A value of another type reads as the store's absent value, so these read with a stand-in that
// no valid value has and report it as what it is.
constexpr int kNotAnInt = std::numeric_limits<int>::min();

std::string Shown(int v) { return v == kNotAnInt ? "a value that is not a whole number" : std::to_string(v); }

// A missing key returns the absent value without writing it, so the store holds only what was
// chosen or repaired. A stored 2 with absent true logs one line, stores 1 and returns true.
bool ReadSwitch(SettingsStore& store, const char* key, bool absent) {
    if (!store.HasKey(key)) return absent;
    const int v = store.GetInt(key, kNotAnInt);
    if (v == 0 || v == 1) return v == 1;
    platform::Log::Errorf("\"{}\" held {}, not 0 or 1; set to {}", key, Shown(v), absent ? 1 : 0);
    store.SetInt(key, absent ? 1 : 0);
    return absent;
}

// Out of range falls back to the absent size and is not moved to the nearest bound: with the
// built-in limits a stored width of 100 becomes 1280, not 640.
int ReadSize(SettingsStore& store, const char* key, int absent, int min, int max) {
    if (!store.HasKey(key)) return absent;
    const int v = store.GetInt(key, kNotAnInt);
    if (v >= min && v <= max) return v;
    platform::Log::Errorf("\"{}\" held {}, outside {}..{}; set to {}", key, Shown(v), min, max, absent);
    store.SetInt(key, absent);
    return absent;
}

// Unlike ReadSize, a finite value out of range moves to the nearest bound: a sensitivity of 9 with
// a maximum of 5 becomes 5. Only a value that is not finite falls back to the absent one.
float ReadFactor(SettingsStore& store, const char* key, float absent, float min, float max) {
    if (!store.HasKey(key)) return absent;
    const float v = store.GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    // This has to come before the clamp: every comparison with NaN is false, so std::clamp would
    // hand NaN back unchanged and it would be stored again.
    if (!std::isfinite(v)) {
        platform::Log::Errorf("\"{}\" held {}, not a finite number; set to {}", key, v, absent);
        store.SetFloat(key, absent);
        return absent;
    }
    if (v >= min && v <= max) return v;
    const float fixed = std::clamp(v, min, max);
    platform::Log::Errorf("\"{}\" held {}, outside {}..{}; set to {}", key, v, min, max, fixed);
    store.SetFloat(key, fixed);
    return fixed;
}

/// The stored bindings, each a key name; unknown names and keys bound twice go back to the
/// action's own key.
void ReadBindings(SettingsStore& store) {
    const auto actions = KeyBindings::actions();
    const int n = static_cast<int>(actions.size());
    std::vector<KeyCode> wanted(n);
    for (int i = 0; i < n; ++i) {
        const std::string key = KeyOfAction(i);
        const std::string name = store.GetString(key);
        // The action's own key is the starting point, so each early continue below leaves a usable
        // key in place.
        wanted[i] = actions[i].gameKey;
        if (!store.HasKey(key)) continue;
        const KeyCode code = platform::Input::KeyCodeOf(name);
        const std::string own = platform::Input::KeyNameOf(actions[i].gameKey);
        if (!KeyBindings::Bindable(code)) {
            platform::Log::Errorf("\"{}\" held \"{}\", not a key that can be bound; set to \"{}\"", key, name, own);
            store.SetString(key, own);
            continue;
        }
        // Only the actions before this one are compared, so the first action to claim a key keeps
        // it and the later one goes back to its own key.
        if (std::find(wanted.begin(), wanted.begin() + i, code) != wanted.begin() + i) {
            platform::Log::Errorf("\"{}\" held \"{}\", a key another action already has; set to \"{}\"", key, name,
                                  own);
            store.SetString(key, own);
            continue;
        }
        wanted[i] = code;
    }
    // An action put back on its own key may now share it with one bound there: start over.
    for (int i = 0; i < n; ++i)
        if (std::count(wanted.begin(), wanted.end(), wanted[i]) > 1) {
            // Example: action 0 is stored on the own key of action 1, and action 1 has nothing
            // stored. The search above looks only backwards and never checks an action that keeps
            // its own key, so both end up wanting the same one. Resetting all of them is sure to
            // end, where moving one could cause the next clash.
            platform::Log::Error("the stored keys bind one key twice; every key is set back to its default");
            for (int j = 0; j < n; ++j) {
                wanted[j] = actions[j].gameKey;
                store.SetString(KeyOfAction(j), platform::Input::KeyNameOf(wanted[j]));
            }
            break;
        }
    // The wanted keys are all different, so binding them in order ends with each one in place.
    KeyBindings::ResetAll();
    for (int i = 0; i < n; ++i) KeyBindings::Bind(i, wanted[i]);
}

// No pad, or a pad that neither the mouse nor a gamepad drives, counts as touch, so a caller
// always gets a valid index into sensitivity.
DesktopSettings::Device DeviceOf(const platform::Joystick* pad) {
    using Driver = platform::Joystick::Driver;
    const Driver d = pad ? pad->driver() : Driver::None;
    if (d == Driver::Mouse) return DesktopSettings::kMouse;
    if (d == Driver::Gamepad) return DesktopSettings::kGamepad;
    return DesktopSettings::kTouch;
}

} // namespace

// --- Limits and stored values ---

std::string DesktopSettings::DefaultDataPath() {
    return platform::AssetFolder::File("economy/desktop_settings.json");
}

// Reads into a copy of `out` and assigns it only after the whole file has passed, so a failure
// halfway leaves the caller's limits complete.
bool DesktopSettings::LoadLimits(const std::string& path, Limits& out) {
    TuningFile file(path);
    Limits l = out;
    file.Read("minWidth", l.minWidth, 320, 16384);
    file.Read("maxWidth", l.maxWidth, 320, 16384);
    file.Read("minHeight", l.minHeight, 200, 16384);
    file.Read("maxHeight", l.maxHeight, 200, 16384);
    // The smallest and largest sizes are read and compared first because they are the bounds for
    // the default size and for every offered size below.
    file.Check(l.minWidth <= l.maxWidth && l.minHeight <= l.maxHeight, "maxWidth", "below the smallest size");
    file.Read("windowWidth", l.windowWidth, l.minWidth, l.maxWidth);
    file.Read("windowHeight", l.windowHeight, l.minHeight, l.maxHeight);
    // Without a "windowSizes" entry the list already in `out` stays. With one, the list is
    // replaced as a whole, and the first bad pair ends the loop and fails the check.
    if (const nlohmann::json* sizes = file.Value("windowSizes")) {
        l.windowSizes.clear();
        bool ok = sizes->is_array() && !sizes->empty();
        for (size_t i = 0; ok && i < sizes->size(); ++i) {
            const nlohmann::json& s = (*sizes)[i];
            ok = s.is_array() && s.size() == 2 && s[0].is_number_integer() && s[1].is_number_integer();
            if (!ok) break;
            const int w = s[0].get<int>(), h = s[1].get<int>();
            ok = w >= l.minWidth && w <= l.maxWidth && h >= l.minHeight && h <= l.maxHeight;
            l.windowSizes.push_back({w, h});
        }
        file.Check(ok, "windowSizes", "must be a list of [width, height] pairs within the size range");
    }
    file.Read("fieldOfViewMin", l.fieldOfViewMin, 10, 170);
    file.Read("fieldOfViewMax", l.fieldOfViewMax, l.fieldOfViewMin, 170);
    file.Read("fieldOfView", l.fieldOfView, l.fieldOfViewMin, l.fieldOfViewMax);
    // The lower bound may not exceed 1 and the upper may not fall below it, which keeps the
    // neutral factor 1 in range. ReadStored relies on that when it uses 1 for a missing
    // sensitivity; the joystick limits below follow the same pattern.
    file.Read("sensitivityMin", l.sensitivityMin, 0.01f, 1);
    file.Read("sensitivityMax", l.sensitivityMax, 1, 100);
    file.Read("joystickOpacityMin", l.joystickOpacityMin, 0.05f, 1);
    file.Read("joystickSizeMin", l.joystickSizeMin, 0.1f, 1);
    file.Read("joystickSizeMax", l.joystickSizeMax, 1, 5);
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    out = l;
    return true;
}

// The file is read on the first call and the result kept for the rest of the run. If loading
// fails, `l` still holds the defaults written in Limits, so callers get a full set either way.
const DesktopSettings::Limits& DesktopSettings::ShippedLimits() {
    static const Limits shipped = [] {
        Limits l;
        LoadLimits(DefaultDataPath(), l);
        return l;
    }();
    return shipped;
}

// More than a read: it also repairs the store and, through ReadBindings, replaces the live key
// bindings. Any caller gets those effects, StoredWindow included, although that one keeps only the
// window part.
DesktopSettings::Values DesktopSettings::ReadStored(SettingsStore& store, const Limits& l) {
    Values v;
    v.window.fullscreen = ReadSwitch(store, kFullscreen, false);
    v.window.width = ReadSize(store, kWidth, l.windowWidth, l.minWidth, l.maxWidth);
    v.window.height = ReadSize(store, kHeight, l.windowHeight, l.minHeight, l.maxHeight);
    v.window.vsync = ReadSwitch(store, kVsync, true);
    v.window.pauseOnFocusLoss = ReadSwitch(store, kPauseUnfocused, true);
    v.fieldOfView = ReadFactor(store, kFieldOfView, l.fieldOfView, l.fieldOfViewMin, l.fieldOfViewMax);
    v.invertLook = ReadSwitch(store, kInvertLook, false);
    v.mouseLook = ReadSwitch(store, kMouseLook, true);
    for (int d = 0; d < kDevices; ++d)
        v.sensitivity[d] = ReadFactor(store, kSensitivity[d], 1, l.sensitivityMin, l.sensitivityMax);
    v.joystickOpacity = ReadFactor(store, kJoystickOpacity, 1, l.joystickOpacityMin, 1);
    v.joystickSize = ReadFactor(store, kJoystickSize, 1, l.joystickSizeMin, l.joystickSizeMax);
    ReadBindings(store);
    return v;
}

platform::WindowSettings DesktopSettings::StoredWindow() {
    return ReadStored(SettingsStore::Main(), ShippedLimits()).window;
}

DesktopSettings::Look DesktopSettings::LookFor(const platform::Joystick* lookPad) { return LookFor(DeviceOf(lookPad)); }

// `device` indexes the sensitivity array unchecked, so it must be one of the three real devices
// and not kDevices.
DesktopSettings::Look DesktopSettings::LookFor(Device device) {
    Look look;
    look.fieldOfView = 0; // no settings: the camera keeps its own
    if (!ins) return look;
    const float s = ins->values.sensitivity[device];
    // With a sensitivity of 2 and invert on, the scale is (2, -2): only the vertical turn changes
    // sign.
    look.scale = platform::vec2(s, ins->values.invertLook ? -s : s);
    look.fieldOfView = ins->values.fieldOfView;
    return look;
}

// --- Lifecycle ---

void DesktopSettings::Awake() {
    ins = this;
    // Reads with this component's own limits, which is why they have to be in place by now.
    values = ReadStored(SettingsStore::Main(), limits);
    // The window opened with the stored values and the --fullscreen flag: keep what it shows.
    if (platform::WindowControl::windowOpen()) values.window.fullscreen = platform::WindowControl::requested().fullscreen;
    ApplyWindow();
}

// Finishes what Awake cannot do alone, since the camera and the pads belong to the player. The
// field of view taken from the camera goes into values but not into the store, so the scene keeps
// deciding it until SetFieldOfView writes the key.
void DesktopSettings::Start() {
    PlayerControl* player = PlayerControl::ins;
    // Until the player picks one, the field of view is the one the scene built its camera with.
    if (player && player->mainCamera && !SettingsStore::Main().HasKey(kFieldOfView))
        if (auto* camera = player->mainCamera->GetComponentInChildren<platform::Camera>())
            values.fieldOfView = std::clamp(camera->fieldOfView, limits.fieldOfViewMin, limits.fieldOfViewMax);
    // The pads are built before the menu; their built sizes are what the size factor scales.
    if (player)
        for (platform::Joystick* j : {player->joytMove, player->joytLook})
            if (j && j->background)
                pads_.push_back({j, j->background->sizeDelta, j->handle ? j->handle->sizeDelta : platform::vec2(0.0f)});
    // Pads without a background were left out above, because ApplyPads uses it without a test; a
    // missing handle is allowed.
    ApplyPads();
}

void DesktopSettings::OnDestroy() {
    // Another instance may have taken over `ins` in its own Awake; destroying this one must not
    // clear that.
    if (ins == this) ins = nullptr;
}

void DesktopSettings::RemapReferences(const platform::CloneMap& map) {
    panel = map.Remap(panel);
    // A copied component carries the original's pad pointers. Dropping them keeps the clone from
    // resizing the original's pads; Start collects the list anew.
    pads_.clear();
}

void DesktopSettings::Update() {
    // Comes before the early return, so a window resized or switched while an advert covers the
    // game is still followed and stored.
    FollowWindow();
    // Keys meant for the game wait while an advert or the consent form covers it.
    if (ServiceHub* hub = ServiceHub::Current(); hub && hub->FullScreenShown()) return;
    if (platform::Input::GetKeyDown(platform::Keys::Escape)) Escape();
    RunActionKeys();
}

void DesktopSettings::FollowWindow() {
    // The fullscreen key and the player's own resizing work on the window directly.
    const platform::WindowSettings& shown = platform::WindowControl::requested();
    // ApplyWindow records its own requests in seen_, so only a change made elsewhere gets past
    // this line.
    if (shown == seen_) return;
    seen_ = shown;
    SettingsStore& store = SettingsStore::Main();
    if (shown.fullscreen != values.window.fullscreen) {
        values.window.fullscreen = shown.fullscreen;
        store.SetInt(kFullscreen, shown.fullscreen ? 1 : 0);
    }
    if (shown.width != values.window.width || shown.height != values.window.height) {
        // The limited size is what gets stored. Dragged to 500 wide with a minimum of 640, both
        // values and the store hold 640, and the window is then asked to return to 640. In
        // fullscreen the size is stored but the window is left alone.
        values.window.width = std::clamp(shown.width, limits.minWidth, limits.maxWidth);
        values.window.height = std::clamp(shown.height, limits.minHeight, limits.maxHeight);
        store.SetInt(kWidth, values.window.width);
        store.SetInt(kHeight, values.window.height);
        // Dragged smaller or larger than the game can lay out: the window goes back into range.
        if (!shown.fullscreen && (values.window.width != shown.width || values.window.height != shown.height)) {
            platform::Log::Debugf("window dragged to {} x {}; set to {} x {}", shown.width, shown.height,
                                  values.window.width, values.window.height);
            ApplyWindow();
        }
    }
}

void DesktopSettings::RunActionKeys() {
    // Fight keys work only during a running fight: a time scale of 0 means paused.
    if (!Data::ins || !Data::ins->ingame || platform::Time::timeScale == 0) return;
    using platform::Input;
    // These are the actions' fixed game keys, looked up once and kept. A rebind changes
    // KeyOf(action), not these, and input is asked for the game key. "weapon_1" selects slot 0.
    static const KeyCode slots[3] = {KeyBindings::ActionGameKey("weapon_1"), KeyBindings::ActionGameKey("weapon_2"),
                                     KeyBindings::ActionGameKey("weapon_3")};
    static const KeyCode jump = KeyBindings::ActionGameKey("jump");
    static const KeyCode heal = KeyBindings::ActionGameKey("heal");
    static const KeyCode shield = KeyBindings::ActionGameKey("shield");
    if (WeaponControl* weapons = WeaponControl::ins)
        for (int s = 0; s < 3; ++s)
            if (Input::GetKeyDown(slots[s])) weapons->SelectWeapon(s);
    if (PlayerControl* player = PlayerControl::ins) {
        // Only the jump is checked here, against Grounded; Heal and Shield are called on every
        // press.
        if (Input::GetKeyDown(jump) && player->Grounded) player->Jump();
        if (Input::GetKeyDown(heal)) player->Heal();
        if (Input::GetKeyDown(shield)) player->Shield();
    }
}

void DesktopSettings::Escape() {
    // Any state other than "close" counts as open. The return makes one press close one layer, so
    // the settings panel underneath stays up until the next press.
    if (panel && !panel->IsInState("close")) {
        panel->Play("close");
        return;
    }
    MainUI* menu = MainUI::ins;
    if (!menu || !menu->settingUI) return;
    // A settings panel that is closed gives true and opens; an open one gives false and closes.
    menu->OpenSeting(menu->settingUI->IsInState("close"));
}

// --- Changes ---

void DesktopSettings::ApplyWindow() {
    platform::WindowControl::Request(values.window);
    // Without this, FollowWindow would take the game's own request for a change made by the
    // player.
    seen_ = values.window;
}

// Always scales the sizes saved in Start, never the current ones, so repeated calls do not build
// up: a ring built at 200 is 300 at factor 1.5, and then 100 at 0.5, not 150.
void DesktopSettings::ApplyPads() {
    for (const Pad& p : pads_) {
        p.joystick->background->sizeDelta = p.ring * values.joystickSize;
        if (p.joystick->handle) p.joystick->handle->sizeDelta = p.knob * values.joystickSize;
        platform::GameObject* ring = p.joystick->background->gameObject();
        auto* group = ring->GetComponent<platform::CanvasGroup>();
        // Added on the first pass only; later calls find the same group and just change its alpha.
        if (!group) group = ring->AddComponent<platform::CanvasGroup>();
        group->alpha = values.joystickOpacity;
    }
}

void DesktopSettings::SetFullscreen(bool on) {
    values.window.fullscreen = on;
    SettingsStore::Main().SetInt(kFullscreen, on ? 1 : 0);
    ApplyWindow();
}

// Limits the size before storing it, so ReadSize accepts it at the next start and does not fall
// back to the default.
void DesktopSettings::SetWindowSize(int width, int height) {
    values.window.width = std::clamp(width, limits.minWidth, limits.maxWidth);
    values.window.height = std::clamp(height, limits.minHeight, limits.maxHeight);
    SettingsStore::Main().SetInt(kWidth, values.window.width);
    SettingsStore::Main().SetInt(kHeight, values.window.height);
    ApplyWindow();
}

void DesktopSettings::SetVsync(bool on) {
    values.window.vsync = on;
    SettingsStore::Main().SetInt(kVsync, on ? 1 : 0);
    ApplyWindow();
}

void DesktopSettings::SetPauseOnFocusLoss(bool on) {
    values.window.pauseOnFocusLoss = on;
    SettingsStore::Main().SetInt(kPauseUnfocused, on ? 1 : 0);
    ApplyWindow();
}

// Nothing is pushed to the camera; LookFor hands the new value out when next asked. Storing the
// key also ends the use of the scene's own field of view in Start.
void DesktopSettings::SetFieldOfView(float degrees) {
    if (!std::isfinite(degrees)) return;
    values.fieldOfView = std::clamp(degrees, limits.fieldOfViewMin, limits.fieldOfViewMax);
    SettingsStore::Main().SetFloat(kFieldOfView, values.fieldOfView);
}

void DesktopSettings::SetInvertLook(bool on) {
    values.invertLook = on;
    SettingsStore::Main().SetInt(kInvertLook, on ? 1 : 0);
}

void DesktopSettings::SetMouseLook(bool on) {
    values.mouseLook = on;
    SettingsStore::Main().SetInt(kMouseLook, on ? 1 : 0);
}

void DesktopSettings::SetSensitivity(Device device, float factor) {
    // A factor that is not finite is dropped, since std::clamp would let NaN through to the store.
    if (device < 0 || device >= kDevices || !std::isfinite(factor)) return;
    values.sensitivity[device] = std::clamp(factor, limits.sensitivityMin, limits.sensitivityMax);
    SettingsStore::Main().SetFloat(kSensitivity[device], values.sensitivity[device]);
}

void DesktopSettings::SetJoystickOpacity(float opacity) {
    if (!std::isfinite(opacity)) return;
    values.joystickOpacity = std::clamp(opacity, limits.joystickOpacityMin, 1.0f);
    SettingsStore::Main().SetFloat(kJoystickOpacity, values.joystickOpacity);
    ApplyPads();
}

void DesktopSettings::SetJoystickSize(float factor) {
    if (!std::isfinite(factor)) return;
    values.joystickSize = std::clamp(factor, limits.joystickSizeMin, limits.joystickSizeMax);
    SettingsStore::Main().SetFloat(kJoystickSize, values.joystickSize);
    ApplyPads();
}

// Writes the key the action has now, so it must be called after the binding has changed. The name
// is the form ReadBindings turns back into a key code.
void DesktopSettings::StoreKey(int action) {
    SettingsStore::Main().SetString(KeyOfAction(action), platform::Input::KeyNameOf(KeyBindings::KeyOf(action)));
}

// A refused or unchanged key writes nothing. After a swap both actions are stored: if A takes G
// from B and B moves to F, storing only A would leave "g" under both names, and the next read
// would put B on its own key instead of F.
KeyBindings::Change DesktopSettings::Rebind(int action, KeyCode key) {
    const KeyBindings::Change change = KeyBindings::Bind(action, key);
    if (change.result == KeyBindings::Result::Bound || change.result == KeyBindings::Result::Swapped) StoreKey(action);
    if (change.result == KeyBindings::Result::Swapped) StoreKey(change.other);
    return change;
}

// The defaults are written out by name, not erased, so every action has a stored key afterwards.
void DesktopSettings::ResetKeys() {
    KeyBindings::ResetAll();
    for (int i = 0; i < static_cast<int>(KeyBindings::actions().size()); ++i) StoreKey(i);
}

void DesktopSettings::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("panel", panel);
}
