/*
 * Builds the desktop settings page in code and keeps its controls showing what DesktopSettings
 * holds. A control's handler calls a setter there and then reads the value back, so the page shows
 * what was kept after limiting, not what was asked for. Rebinding a key spans several frames:
 * StartRebind begins a capture and notes the action in waiting_, Update polls for the key, and
 * FinishRebind binds it or says why not. Update also follows window changes made outside the page,
 * while Refresh redraws every control without setting off its handler.
 */
#include "economy/DesktopSettingsPanel.h"

#include "economy/DesktopSettings.h"
#include "economy/MainUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

#include <cctype>
#include <cmath>
#include <fmt/format.h>

using namespace platform;

namespace {

// The row is the Switch value and the column is the state, 0 for off and 1 for on, so a bool can
// pick the caption. The off caption also serves as the button's object name in Build.
constexpr const char* kSwitchCaptions[DesktopSettingsPanel::kSwitches][2] = {
    {"Fullscreen: Off", "Fullscreen: On"},
    {"VSync: Off", "VSync: On"},
    {"Pause and mute when unfocused: Off", "Pause and mute when unfocused: On"},
    {"Invert look: Off", "Invert look: On"},
    {"Mouse lock in fights: Off", "Mouse lock in fights: On"},
};
// In the order of Range, like rangeMin and rangeMax in Build. The texts also name the slider
// objects, so a new wording renames those too.
constexpr const char* kRangeLabels[DesktopSettingsPanel::kRanges] = {
    "Field of view", "Mouse look", "Touch look", "Gamepad look", "Joystick opacity", "Joystick size"};

Text* CaptionOf(Button* b) { return b ? b->gameObject()->GetComponentInChildren<Text>(true) : nullptr; }

// Update calls this every frame for the fullscreen switch; the comparison keeps an unchanged
// caption from being assigned again. A missing button or text is skipped.
void SetCaption(Button* b, const char* caption) {
    if (Text* t = CaptionOf(b); t && t->text != caption) t->text = caption;
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, vec2 at, vec2 size,
            TextAnchor alignment = TextAnchor::MiddleLeft) {
    Text* t = UiFactory::CreateText(parent, name, text, Theme::Current().smallSize, at, size);
    t->alignment = alignment;
    return t;
}

// Shared by the list entries and the extra entry in ShowWindowSize, so both read alike, as in
// "1280 x 720".
std::string SizeCaption(int w, int h) { return fmt::format("{} x {}", w, h); }

// The default case stands for invert look, here and in Flip. A new switch needs a case of its own
// in both, or it would show and change invert look.
bool SwitchOn(const DesktopSettings::Values& v, int which) {
    switch (which) {
    case DesktopSettingsPanel::kFullscreen: return v.window.fullscreen;
    case DesktopSettingsPanel::kVsync: return v.window.vsync;
    case DesktopSettingsPanel::kPauseUnfocused: return v.window.pauseOnFocusLoss;
    case DesktopSettingsPanel::kMouseLook: return v.mouseLook;
    default: return v.invertLook;
    }
}

float RangeValue(const DesktopSettings::Values& v, int which) {
    switch (which) {
    case DesktopSettingsPanel::kFieldOfView: return v.fieldOfView;
    case DesktopSettingsPanel::kMouse: return v.sensitivity[DesktopSettings::kMouse];
    case DesktopSettingsPanel::kTouch: return v.sensitivity[DesktopSettings::kTouch];
    case DesktopSettingsPanel::kGamepad: return v.sensitivity[DesktopSettings::kGamepad];
    case DesktopSettingsPanel::kJoystickOpacity: return v.joystickOpacity;
    default: return v.joystickSize;
    }
}

std::string RangeCaption(int which, float value) {
    if (which == DesktopSettingsPanel::kFieldOfView) return fmt::format("{:.0f}\u00b0", value);
    if (which >= DesktopSettingsPanel::kJoystickOpacity) return fmt::format("{:.0f}%", value * 100);
    return fmt::format("{:.2f}x", value);
}

} // namespace

// --- Building ---

DesktopSettingsPanel* DesktopSettingsPanel::Build(Scene& scene, Transform* canvas, MainUI& menu) {
    using Look = UiFactory::Look;
    const Theme& th = Theme::Current();
    // The holder stays inactive until everything is wired up, because DesktopSettings::Awake reads
    // the stored values against limits, which are assigned only a few lines below.
    GameObject* holder = scene.CreateInactive("DesktopSettings", canvas);
    holder->AddComponent<RectTransform>()->Stretch();
    DesktopSettings* settings = holder->AddComponent<DesktopSettings>();
    settings->limits = DesktopSettings::ShippedLimits();
    const DesktopSettings::Limits& limits = settings->limits;
    DesktopSettingsPanel* p = holder->AddComponent<DesktopSettingsPanel>();
    p->settings = settings;

    // The page covers the settings panel with the same box, so it reads as a page of it.
    p->page = UiFactory::CreatePanel(&holder->transform, "Desktop");
    // Lets DesktopSettings::Escape close this page before it touches the settings panel.
    settings->panel = p->page;
    Transform* page = &p->page->gameObject()->transform;
    UiImage* shade = UiFactory::CreateImage(page, "Shade", vec2(0), vec2(0), "", th.shade);
    shade->SetPicture(0u);
    shade->type = UiImage::Type::Simple;
    shade->gameObject()->GetComponent<RectTransform>()->Stretch(-400);
    UiFactory::CreateBox(page, "Backdrop", vec2(0, -42), vec2(1760, 916), Look::Panel);
    UiFactory::CreateText(page, "Title", "DESKTOP", th.titleSize, vec2(0, 350), vec2(1100, 80))->bold = true;
    Button* back = UiFactory::CreateButton(page, "Back", "Back", vec2(760, 350), vec2(200, 90));
    UiFactory::Style(back, Look::Secondary);
    back->onClick += [p] { p->Open(false); };

    // --- Left: window, look and pads ---
    Label(page, "Display Heading", "Display and look", vec2(-440, 270), vec2(800, 50), TextAnchor::MiddleCenter)->color =
        th.accent;
    // Both arrays are in the order of Switch. The third button has the longest caption and spans
    // both columns: they reach from -835 to -45, which is 790 wide and centred on -440.
    const vec2 switchAt[kSwitches] = {{-640, 200}, {-240, 200}, {-440, 115}, {-640, 30}, {-240, 30}};
    const vec2 switchSize[kSwitches] = {{390, 74}, {390, 74}, {790, 74}, {390, 74}, {390, 74}};
    for (int k = 0; k < kSwitches; ++k) {
        Button* b = UiFactory::CreateButton(page, kSwitchCaptions[k][0], kSwitchCaptions[k][0], switchAt[k], switchSize[k]);
        UiFactory::Style(b, Look::Card);
        b->onClick += [p, k] { p->Flip(static_cast<Switch>(k)); };
        p->switches[k] = b;
    }
    Label(page, "Window Size Label", "Window size", vec2(-680, -52), vec2(300, 50));
    std::vector<std::string> sizes;
    for (const auto& s : limits.windowSizes) sizes.push_back(SizeCaption(s[0], s[1]));
    p->windowSize = UiFactory::CreateDropdown(page, "Window Size", sizes, vec2(-290, -52), vec2(460, 70));
    p->windowSize->onValueChanged += [p](int index) {
        const auto& list = p->settings->limits.windowSizes;
        // Entries match windowSizes by index. The extra entry for an unlisted size sits at
        // list.size(), fails this test and so changes nothing.
        if (index >= 0 && index < static_cast<int>(list.size())) p->settings->SetWindowSize(list[index][0], list[index][1]);
        p->Refresh();
    };
    // The sliders end where the setters clamp, so dragging cannot ask for a value that would be
    // cut back. The opacity's upper end is the fixed 1 that SetJoystickOpacity uses.
    const float rangeMin[kRanges] = {limits.fieldOfViewMin, limits.sensitivityMin, limits.sensitivityMin,
                                     limits.sensitivityMin, limits.joystickOpacityMin, limits.joystickSizeMin};
    const float rangeMax[kRanges] = {limits.fieldOfViewMax, limits.sensitivityMax, limits.sensitivityMax,
                                     limits.sensitivityMax, 1.0f, limits.joystickSizeMax};
    for (int k = 0; k < kRanges; ++k) {
        const float y = -130 - 64.0f * k;
        Label(page, std::string(kRangeLabels[k]) + " Label", kRangeLabels[k], vec2(-680, y), vec2(300, 50));
        Slider* s = UiFactory::CreateSlider(page, kRangeLabels[k], vec2(-330, y), vec2(380, 34), rangeMin[k], rangeMax[k]);
        // Only the field of view moves in whole steps, which fits its caption without decimals;
        // the others are fractional factors.
        s->wholeNumbers = k == kFieldOfView;
        s->onValueChanged += [p, k](float v) { p->Changed(static_cast<Range>(k), v); };
        p->sliders[k] = s;
        // Starts empty, as do the key buttons below; the Refresh at the end of Build fills them
        // in.
        p->sliderValues[k] = Label(page, std::string(kRangeLabels[k]) + " Value", "", vec2(-50, y), vec2(140, 50),
                                   TextAnchor::MiddleRight);
    }

    // --- Right: keys ---
    Label(page, "Keys Heading", "Keys", vec2(440, 270), vec2(800, 50), TextAnchor::MiddleCenter)->color = th.accent;
    const auto actions = KeyBindings::actions();
    // Two columns of seven: a key button keeps the theme's least touch height.
    for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
        // Action 6 ends the first column at y = 200 - 492 = -292, and action 7 starts the second
        // one at the top. The grid holds 14 actions: a fifteenth would have i % 7 == 0 again and
        // land on action 7.
        const float x = i < 7 ? 0.0f : 390.0f;
        const float y = 200 - 82.0f * static_cast<float>(i % 7);
        Label(page, std::string(actions[i].label), std::string(actions[i].label), vec2(170 + x, y), vec2(210, 60));
        Button* b = UiFactory::CreateButton(page, "Key " + std::string(actions[i].name), "", vec2(355 + x, y), vec2(160, 72));
        UiFactory::Style(b, Look::Secondary);
        b->onClick += [p, i] { p->StartRebind(i); };
        // The position in keyButtons is the action's index, which StartRebind, FinishRebind and
        // Refresh count on.
        p->keyButtons.push_back(b);
    }
    Label(page, "Escape Note", "Esc: pause menu (cannot be rebound)", vec2(440, -372), vec2(760, 50),
          TextAnchor::MiddleCenter)
        ->color = th.textMuted;
    p->status = Label(page, "Status", "", vec2(350, -448), vec2(580, 50));
    Button* reset = UiFactory::CreateButton(page, "Reset Keys", "Reset keys", vec2(750, -448), vec2(200, 72));
    UiFactory::Style(reset, Look::Secondary);
    reset->onClick += [p] {
        p->settings->ResetKeys();
        p->status->text = "Every key is back on its default";
        p->Refresh();
    };
    // DesktopSettings::Escape takes any state but "close" for an open page, so the page has to
    // begin in that one.
    p->page->Play("close", 0, 1);

    // The way in, under the settings panel's privacy and rating row.
    if (menu.settingUI) {
        // This button sits on the settings panel and not under the holder. Without a settings
        // panel the page is still built, just with no button leading to it.
        Transform* settingsPage = &menu.settingUI->gameObject()->transform;
        UiFactory::CreateButton(settingsPage, "Desktop", "Desktop settings", vec2(0, -445), vec2(500, 80))->onClick +=
            [p] { p->Open(true); };
    }
    // Activation comes before Refresh so that the controls show the stored values and not the
    // defaults of Values. Open refreshes again, which picks up the field of view that
    // DesktopSettings::Start takes from the camera.
    holder->SetActive(true);
    p->Refresh();
    return p;
}

// --- Behaviour ---

void DesktopSettingsPanel::Open(bool open) {
    // Closing gives up a rebind in progress; otherwise the next key pressed would be captured for
    // a page no longer on screen.
    if (!open && waiting_ >= 0) {
        KeyBindings::CancelCapture();
        waiting_ = -1;
    }
    if (open) {
        status->text.clear();
        Refresh();
    }
    if (page) page->Play(open ? "open" : "close");
}

void DesktopSettingsPanel::Flip(Switch which) {
    // The new state comes from the settings, not from the caption, so it is right even if the
    // window was switched by its own key a moment ago.
    const bool on = !SwitchOn(settings->values, which);
    switch (which) {
    case kFullscreen: settings->SetFullscreen(on); break;
    case kVsync: settings->SetVsync(on); break;
    case kPauseUnfocused: settings->SetPauseOnFocusLoss(on); break;
    case kMouseLook: settings->SetMouseLook(on); break;
    default: settings->SetInvertLook(on); break;
    }
    Refresh();
}

void DesktopSettingsPanel::Changed(Range which, float value) {
    switch (which) {
    case kFieldOfView: settings->SetFieldOfView(value); break;
    case kMouse: settings->SetSensitivity(DesktopSettings::kMouse, value); break;
    case kTouch: settings->SetSensitivity(DesktopSettings::kTouch, value); break;
    case kGamepad: settings->SetSensitivity(DesktopSettings::kGamepad, value); break;
    case kJoystickOpacity: settings->SetJoystickOpacity(value); break;
    default: settings->SetJoystickSize(value); break;
    }
    // Shows the value the setter kept, not the one passed in. Only the text is updated; the slider
    // is already where the player put it.
    if (Text* t = sliderValues[which]) t->text = RangeCaption(which, RangeValue(settings->values, which));
}

std::string DesktopSettingsPanel::KeyCaption(int action) {
    std::string name = Input::KeyNameOf(KeyBindings::KeyOf(action));
    // Makes "space" read "SPACE". The cast to unsigned char is needed because std::toupper is
    // undefined for negative values other than EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

const std::string& DesktopSettingsPanel::statusText() const { return status->text; }

void DesktopSettingsPanel::StartRebind(int action) {
    if (action < 0 || action >= static_cast<int>(keyButtons.size())) return;
    Refresh(); // a rebind left waiting on another button shows its key again
    // Set after the Refresh and together with the capture: waiting_ is what makes Update ask for
    // the key. Choosing a second button while one waits just replaces the action.
    waiting_ = action;
    KeyBindings::StartCapture();
    SetCaption(keyButtons[action], "press a key...");
    status->text = fmt::format("Press a key for {} (Esc cancels)", KeyBindings::actions()[action].label);
}

// Needs waiting_ to hold a valid action, since it indexes the action list; Update calls it only
// then. waiting_ is cleared first, so the capture counts as finished whatever the outcome.
void DesktopSettingsPanel::FinishRebind(int key) {
    const int action = waiting_;
    waiting_ = -1;
    const auto actions = KeyBindings::actions();
    const std::string_view label = actions[action].label;
    if (key == Keys::Escape) {
        status->text = fmt::format("{} stays on {}", label, KeyCaption(action));
    } else {
        // Goes through DesktopSettings and not straight to KeyBindings, so the new key is stored
        // as well as bound.
        const KeyBindings::Change change = settings->Rebind(action, key);
        switch (change.result) {
        case KeyBindings::Result::Bound: status->text = fmt::format("{}: {}", label, KeyCaption(action)); break;
        case KeyBindings::Result::Swapped:
            // Both captions are read after the swap. If A on SPACE takes F from B, the line says
            // that A is on F and B moved to SPACE.
            status->text = fmt::format("{}: {}; {} moved to {}", label, KeyCaption(action), actions[change.other].label,
                                       KeyCaption(change.other));
            break;
        case KeyBindings::Result::Unchanged: status->text = fmt::format("{} stays on {}", label, KeyCaption(action)); break;
        case KeyBindings::Result::Refused: status->text = "That key cannot be bound"; break;
        }
    }
    // Needed after a cancel or a refusal too, because the button still says "press a key...";
    // after a swap it redraws the other action's button as well.
    Refresh();
}

void DesktopSettingsPanel::Update() {
    if (waiting_ >= 0) {
        // Keys::None means that nothing has been pressed yet, and the wait goes on into the next
        // frame.
        if (const KeyCode key = KeyBindings::TakeCaptured(); key != Keys::None) FinishRebind(key);
    }
    // The fullscreen key and the player's dragging change the window behind the panel's back.
    if (!settings) return;
    SetCaption(switches[kFullscreen], kSwitchCaptions[kFullscreen][settings->values.window.fullscreen]);
    // Comparing with the size last shown means the dropdown's entries are rebuilt only after a
    // real change, not every frame.
    if (shownSize_ != std::array<int, 2>{settings->values.window.width, settings->values.window.height}) ShowWindowSize();
}

void DesktopSettingsPanel::OnDisable() {
    // Update no longer polls once the component is disabled, so a capture left running would have
    // nobody to collect its key.
    if (waiting_ >= 0) KeyBindings::CancelCapture();
    waiting_ = -1;
}

void DesktopSettingsPanel::Refresh() {
    if (!settings) return;
    const DesktopSettings::Values& v = settings->values;
    for (int k = 0; k < kSwitches; ++k) SetCaption(switches[k], kSwitchCaptions[k][SwitchOn(v, k)]);
    for (int k = 0; k < kRanges; ++k) {
        const float value = RangeValue(v, k);
        // Setting the value with notification would run Changed and store every slider. Merely
        // opening the page would then write the field of view and end the scene's own default.
        if (sliders[k]) sliders[k]->SetValueWithoutNotify(value);
        if (sliderValues[k]) sliderValues[k]->text = RangeCaption(k, value);
    }
    ShowWindowSize();
    for (int i = 0; i < static_cast<int>(keyButtons.size()); ++i)
        if (Text* t = CaptionOf(keyButtons[i])) t->text = KeyCaption(i);
}

void DesktopSettingsPanel::ShowWindowSize() {
    if (!settings || !windowSize) return;
    const DesktopSettings::Values& v = settings->values;
    // Recorded here, so every path that redraws the dropdown also settles the comparison in
    // Update.
    shownSize_ = {v.window.width, v.window.height};
    // A size that is not in the list shows as an extra entry.
    const auto& list = settings->limits.windowSizes;
    int index = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i][0] == v.window.width && list[i][1] == v.window.height) index = i;
    // Cuts off an extra entry left by an earlier call before deciding whether one is needed now.
    // With four listed sizes and a window of 1500 x 800, a fifth entry is added and index 4
    // selected.
    windowSize->options.resize(list.size());
    if (index < 0) {
        windowSize->options.push_back(SizeCaption(v.window.width, v.window.height));
        index = static_cast<int>(list.size());
    }
    // The dropdown's handler calls Refresh, which leads back here, so the selection must not
    // notify.
    windowSize->SetValueWithoutNotify(index);
}

// A clone starts with pointers to the original's controls. Each one has to be mapped, the arrays
// element by element, or the clone would redraw the original's page; a new pointer member belongs
// here too.
void DesktopSettingsPanel::RemapReferences(const CloneMap& map) {
    settings = map.Remap(settings);
    page = map.Remap(page);
    for (auto& b : switches) b = map.Remap(b);
    windowSize = map.Remap(windowSize);
    for (auto& s : sliders) s = map.Remap(s);
    for (auto& t : sliderValues) t = map.Remap(t);
    for (auto& b : keyButtons) b = map.Remap(b);
    status = map.Remap(status);
}

// Switches, sliders and their value texts are not listed as needed; the code that redraws them
// skips null ones.
void DesktopSettingsPanel::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("settings", settings);
    refs.Need("page", page);
    refs.Need("windowSize", windowSize);
    refs.Need("keyButtons", keyButtons);
    refs.Need("status", status);
}
