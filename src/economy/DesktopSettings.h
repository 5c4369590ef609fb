// What a desktop player sets beside the menu's own switches: the window (fullscreen, size,
// vsync, pause and mute while unfocused), the look (field of view, invert, a sensitivity per
// device), the on-screen pads' opacity and size, and the keys. Every value lives in the
// settings store under a key of its own, is checked when read (a bad value is put back with
// one error line), applied at start and applied again on every change.
//
// Keys (type, absent value):
//   "desktop_fullscreen" int 0; "desktop_window_width" int, "desktop_window_height" int
//   (window points, assets/economy/desktop_settings.json gives default and range);
//   "desktop_vsync" int 1; "desktop_pause_unfocused" int 1; "desktop_field_of_view" float
//   (vertical degrees; absent: what the scene built the player's camera with); "desktop_invert_look" int 0; "desktop_mouse_look" int 1
//   (the pointer locked to the window in a fight, the mouse turning the view); "desktop_mouse_sensitivity",
//   "desktop_touch_sensitivity", "desktop_gamepad_sensitivity" float 1 (factors on the menu's
//   "sensitivity"); "desktop_joystick_opacity" float 1; "desktop_joystick_size" float 1 (factor
//   on the pads' built size); "key_" + action name (text: the key's name, "f", "space", "f12").
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/WindowControl.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Joystick;
class RectTransform;
class SettingsStore;
} // namespace platform

class DesktopSettings : public platform::Behaviour<DesktopSettings> {
  public:
    enum Device { kMouse, kTouch, kGamepad, kDevices };

    /// Defaults and ranges: assets/economy/desktop_settings.json.
    struct Limits {
        int windowWidth = 1280, windowHeight = 720;
        int minWidth = 640, minHeight = 360, maxWidth = 7680, maxHeight = 4320;
        /// The sizes the panel offers.
        std::vector<std::array<int, 2>> windowSizes = {{1280, 720}, {1600, 900}, {1920, 1080}, {2560, 1440}};
        float fieldOfView = 60, fieldOfViewMin = 40, fieldOfViewMax = 100;
        float sensitivityMin = 0.1f, sensitivityMax = 5;
        float joystickOpacityMin = 0.2f;
        float joystickSizeMin = 0.5f, joystickSizeMax = 2;
    };

    struct Values {
        platform::WindowSettings window;
        float fieldOfView = 60;
        bool invertLook = false;
        /// In a fight on a window the pointer is locked and the mouse turns the view.
        bool mouseLook = true;
        std::array<float, kDevices> sensitivity{1, 1, 1};
        float joystickOpacity = 1;
        float joystickSize = 1;
    };

    /// What the player's look takes from these settings in one frame.
    struct Look {
        /// Factors on the turn of each axis: the device's sensitivity, y negative when inverted.
        platform::vec2 scale{1.0f};
        float fieldOfView = 60;
    };

    static inline DesktopSettings* ins = nullptr;

    Limits limits;
    Values values;
    /// The desktop panel; Escape closes it first (not owned).
    platform::Animator* panel = nullptr;

    static std::string DefaultDataPath();
    /// One error line "<file>: <key>: <problem>" and false on a bad file; `out` is left alone.
    static bool LoadLimits(const std::string& path, Limits& out);
    /// The shipped limits, read once.
    static const Limits& ShippedLimits();

    /// Reads every key from `store`, puts each bad value back (one error line each, the
    /// store corrected) and sets the key bindings.
    static Values ReadStored(platform::SettingsStore& store, const Limits& limits);
    /// The stored window, checked, for opening the window at start-up.
    static platform::WindowSettings StoredWindow();

    /// The look for the device that steers `lookPad` now; the defaults without settings.
    static Look LookFor(const platform::Joystick* lookPad);
    /// The look of a device; the defaults without settings.
    static Look LookFor(Device device);

    // --- Changes: each is stored and applied at once ---
    void SetFullscreen(bool on);
    /// Limited to the range of the limits.
    void SetWindowSize(int width, int height);
    void SetVsync(bool on);
    void SetPauseOnFocusLoss(bool on);
    void SetFieldOfView(float degrees);
    void SetInvertLook(bool on);
    void SetMouseLook(bool on);
    void SetSensitivity(Device device, float factor);
    void SetJoystickOpacity(float opacity);
    void SetJoystickSize(float factor);
    /// Binds and stores; a swap stores both actions.
    platform::KeyBindings::Change Rebind(int action, platform::KeyCode key);
    void ResetKeys();

    /// Escape: closes the desktop panel, else closes the settings panel, else opens it (which
    /// pauses a fight).
    void Escape();

    DesktopSettings() = default;
    DesktopSettings(const DesktopSettings&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void ApplyWindow();
    /// Keeps what the window changed by itself (fullscreen key, resizing) and stores it.
    void FollowWindow();
    void ApplyPads();
    void StoreKey(int action);
    /// The fight keys that no other component reads: weapon slots, jump, heal, shield.
    void RunActionKeys();

    /// The pads as they were built: their ring and knob sizes, for the size factor.
    struct Pad {
        platform::Joystick* joystick = nullptr;
        platform::vec2 ring{0.0f}, knob{0.0f};
    };
    std::vector<Pad> pads_;
    /// The window as last requested or followed.
    platform::WindowSettings seen_;
};
