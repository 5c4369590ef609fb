// The "Desktop" page of the settings panel: window, look, pads and keys, laid out in code and
// wired to DesktopSettings. A key button waits for the next key pressed (Escape cancels);
// the status line says what a rebind did (a swap names the action that took the old key).
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Button;
class Dropdown;
class Scene;
class Slider;
class Text;
class Transform;
} // namespace platform

class DesktopSettings;
class MainUI;

class DesktopSettingsPanel : public platform::Behaviour<DesktopSettingsPanel> {
  public:
    /// Builds DesktopSettings, its page (closed) under `canvas` and the "Desktop" button on
    /// the menu's settings panel that opens it.
    static DesktopSettingsPanel* Build(platform::Scene& scene, platform::Transform* canvas, MainUI& menu);

    enum Switch { kFullscreen, kVsync, kPauseUnfocused, kInvertLook, kMouseLook, kSwitches };
    enum Range { kFieldOfView, kMouse, kTouch, kGamepad, kJoystickOpacity, kJoystickSize, kRanges };

    // Widgets (not owned).
    DesktopSettings* settings = nullptr;
    platform::Animator* page = nullptr;
    std::array<platform::Button*, kSwitches> switches{};
    platform::Dropdown* windowSize = nullptr;
    std::array<platform::Slider*, kRanges> sliders{};
    std::array<platform::Text*, kRanges> sliderValues{};
    /// One per bindable action, in KeyBindings::actions() order.
    std::vector<platform::Button*> keyButtons;
    platform::Text* status = nullptr;

    void Open(bool open);
    /// Waits for the next key for `action`.
    void StartRebind(int action);
    /// Every label from the current values.
    void Refresh();
    /// The key button's caption for `action`: the key's name, upper case.
    static std::string KeyCaption(int action);
    /// The status line's text.
    const std::string& statusText() const;
    int waitingAction() const { return waiting_; }

    void Update() override;
    void OnDisable() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void Flip(Switch which);
    void Changed(Range which, float value);
    void FinishRebind(int key);
    /// The window size drop-down from the current values.
    void ShowWindowSize();
    int waiting_ = -1;
    std::array<int, 2> shownSize_{};
};
