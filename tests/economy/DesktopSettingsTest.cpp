// The desktop settings: stored under their own keys and read back after a restart, bad stored
// values put back with one line each, key rebinding as the keyboard feels it, pausing while
// unfocused, the window and look values reaching the window and the player, and the page
// itself through its buttons (headless) and drawn in a window on a private Xvfb display.
#include "EconomyWindow.h"
#include "EconomyWorld.h"

#include "economy/DesktopSettings.h"
#include "economy/DesktopSettingsPanel.h"
#include "economy/HomeScreen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/WindowControl.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

#include <cmath>
#include <functional>
#include <set>
#include <limits>

namespace economy_test {

using Values = DesktopSettings::Values;

// Fixture for the desktop settings. Key bindings and window requests are static and outlive a
// scene, so they are reset on both sides of a test. A test that wants stored values read at start
// must write them before AddSettings, since that call activates the component and reads the store.
class DesktopTest : public EconomyWorld {
  protected:
    void SetUp() override {
        EconomyWorld::SetUp();
        // A test that ended with a changed binding, or with a rebind still waiting for its key,
        // would otherwise decide what the next one's key presses do.
        KeyBindings::ResetAll();
        KeyBindings::CancelCapture();
        WindowControl::Reset();
    }
    void TearDown() override {
        // The focus is given back while the engine still exists, because regaining it can resume a
        // paused engine. The base class takes the world down after that.
        WindowControl::FocusChanged(true);
        EconomyWorld::TearDown();
        KeyBindings::ResetAll();
        KeyBindings::CancelCapture();
        WindowControl::Reset();
    }
    DesktopSettings* AddSettings() {
        // Created inactive so that the limits are in place before the component wakes. Activation
        // then reads the stored values at once, and callers can look at them without running a
        // frame.
        GameObject* obj = scene->CreateInactive("DesktopSettings");
        settings = obj->AddComponent<DesktopSettings>();
        settings->limits = DesktopSettings::ShippedLimits();
        obj->SetActive(true);
        return settings;
    }
    /// A key pressed and let go on the keyboard, then one frame.
    void Type(KeyCode key) {
        // The press and the release get a frame each, so the game sees the key go down and no key
        // is left held for the next call.
        KeyBindings::HandleKeyboardKey(key, true);
        Frame();
        KeyBindings::HandleKeyboardKey(key, false);
        Frame();
    }
    // Belongs to the scene, not to the fixture; it is set by AddSettings or, for the page tests,
    // by Build.
    DesktopSettings* settings = nullptr;
};

// --- Persistence ---

TEST_F(DesktopTest, EverySettingSurvivesARestartOfTheStore) {
    const std::string path = folder + "/settings.db";
    // The store is opened on a file so that closing and opening it again can stand for a restart
    // of the game.
    ASSERT_TRUE(Store().Open(path));
    AddSettings();
    settings->SetFullscreen(true);
    settings->SetWindowSize(1600, 900);
    settings->SetVsync(false);
    settings->SetPauseOnFocusLoss(false);
    settings->SetFieldOfView(75);
    settings->SetInvertLook(true);
    settings->SetSensitivity(DesktopSettings::kMouse, 2.5f);
    settings->SetSensitivity(DesktopSettings::kTouch, 0.5f);
    settings->SetSensitivity(DesktopSettings::kGamepad, 3);
    settings->SetJoystickOpacity(0.4f);
    settings->SetJoystickSize(1.5f);
    settings->Rebind(KeyBindings::IndexOf("fire"), 'g');
    // A copy, so the comparison after the reopening does not depend on the component.
    const Values before = settings->values;
    Store().Close();

    // The bindings are static and would still hold G for fire. Resetting them makes the reading
    // prove that it brings the key back from the store.
    KeyBindings::ResetAll();
    ASSERT_TRUE(Store().Open(path));
    LogCapture log;
    // Reading has two results: it returns the window and look values, and it applies the stored
    // keys to KeyBindings, which are checked separately below.
    const Values after = DesktopSettings::ReadStored(Store(), DesktopSettings::ShippedLimits());
    EXPECT_EQ(log.CountErrors(), 0);
    EXPECT_EQ(after.window, before.window);
    // The fields are, in order, fullscreen, width, height, vsync and pausing on focus loss.
    EXPECT_EQ(after.window, (WindowSettings{true, 1600, 900, false, false}));
    EXPECT_FLOAT_EQ(after.fieldOfView, 75);
    EXPECT_TRUE(after.invertLook);
    EXPECT_EQ(after.sensitivity, before.sensitivity);
    EXPECT_FLOAT_EQ(after.joystickOpacity, 0.4f);
    EXPECT_FLOAT_EQ(after.joystickSize, 1.5f);
    EXPECT_EQ(KeyBindings::KeyOf("fire"), 'g');
    EXPECT_EQ(Store().GetString("key_fire"), "g");
}

TEST_F(DesktopTest, AFreshStoreGivesTheShippedDefaultsWithoutAnyLine) {
    LogCapture log;
    AddSettings();
    // A missing key is not a bad value: the default is used without a line in the log.
    EXPECT_EQ(log.CountErrors(), 0);
    EXPECT_EQ(settings->values.window, (WindowSettings{false, 1280, 720, true, true}));
    EXPECT_FLOAT_EQ(settings->values.fieldOfView, 60);
    EXPECT_EQ(settings->values.sensitivity, (std::array<float, 3>{1, 1, 1}));
    for (int i = 0; i < static_cast<int>(KeyBindings::actions().size()); ++i)
        EXPECT_EQ(KeyBindings::KeyOf(i), KeyBindings::actions()[i].gameKey);
}

// --- Bad stored values ---

struct BadValue {
    const char* what;
    // Runs before the reading and spoils a single value, so exactly one line is due for each row.
    std::function<void(SettingsStore&)> write;
    const char* key;
    /// The value the store holds afterwards, read the way the game reads it.
    std::function<std::string(SettingsStore&)> stored;
    // Kept as text so that whole numbers, fractions and key names can share one comparison.
    std::string expected;
};

std::string Int(SettingsStore& s, const char* key) { return std::to_string(s.GetInt(key)); }
// The g format drops needless zeros, so 5.0 becomes "5" and 0.2 stays "0.2", as the table writes
// them.
std::string Float(SettingsStore& s, const char* key) { return fmt::format("{:g}", s.GetFloat(key)); }

TEST_F(DesktopTest, EachBadStoredValueIsPutBackWithOneLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Two kinds of repair are told apart. A window size out of range, a value that is not finite
    // and a value of the wrong type go back to the default, so a width of 100000 becomes 1280. A
    // finite look or pad value goes to the nearest limit: 50 becomes 5, 500 becomes 100 and -1
    // becomes 0.2. A key that cannot be used returns to its action's default.
    const BadValue cases[] = {
        {"window width 0", [](auto& s) { s.SetInt("desktop_window_width", 0); }, "desktop_window_width",
         [](auto& s) { return Int(s, "desktop_window_width"); }, "1280"},
        {"window width 100000", [](auto& s) { s.SetInt("desktop_window_width", 100000); }, "desktop_window_width",
         [](auto& s) { return Int(s, "desktop_window_width"); }, "1280"},
        {"window height -5", [](auto& s) { s.SetInt("desktop_window_height", -5); }, "desktop_window_height",
         [](auto& s) { return Int(s, "desktop_window_height"); }, "720"},
        {"fullscreen 5", [](auto& s) { s.SetInt("desktop_fullscreen", 5); }, "desktop_fullscreen",
         [](auto& s) { return Int(s, "desktop_fullscreen"); }, "0"},
        {"mouse sensitivity NaN", [=](auto& s) { s.SetFloat("desktop_mouse_sensitivity", nan); },
         "desktop_mouse_sensitivity", [](auto& s) { return Float(s, "desktop_mouse_sensitivity"); }, "1"},
        {"touch sensitivity infinite", [=](auto& s) { s.SetFloat("desktop_touch_sensitivity", -inf); },
         "desktop_touch_sensitivity", [](auto& s) { return Float(s, "desktop_touch_sensitivity"); }, "1"},
        {"gamepad sensitivity 50", [](auto& s) { s.SetFloat("desktop_gamepad_sensitivity", 50); },
         "desktop_gamepad_sensitivity", [](auto& s) { return Float(s, "desktop_gamepad_sensitivity"); }, "5"},
        {"field of view 500", [](auto& s) { s.SetFloat("desktop_field_of_view", 500); }, "desktop_field_of_view",
         [](auto& s) { return Float(s, "desktop_field_of_view"); }, "100"},
        {"joystick opacity -1", [](auto& s) { s.SetFloat("desktop_joystick_opacity", -1); },
         "desktop_joystick_opacity", [](auto& s) { return Float(s, "desktop_joystick_opacity"); }, "0.2"},
        {"a sensitivity stored as text", [](auto& s) { s.SetString("desktop_mouse_sensitivity", "fast"); },
         "desktop_mouse_sensitivity", [](auto& s) { return Float(s, "desktop_mouse_sensitivity"); }, "1"},
        {"a switch stored as text", [](auto& s) { s.SetString("desktop_vsync", "yes"); }, "desktop_vsync",
         [](auto& s) { return Int(s, "desktop_vsync"); }, "1"},
        {"a key stored as a number", [](auto& s) { s.SetInt("key_shield", 7); }, "key_shield",
         [](auto& s) { return s.GetString("key_shield"); }, "e"},
        {"unknown key name", [](auto& s) { s.SetString("key_fire", "banana"); }, "key_fire",
         [](auto& s) { return s.GetString("key_fire"); }, "f"},
        {"escape bound", [](auto& s) { s.SetString("key_jump", "escape"); }, "key_jump",
         [](auto& s) { return s.GetString("key_jump"); }, "space"},
        {"a key another action has", [](auto& s) { s.SetString("key_heal", "w"); }, "key_heal",
         [](auto& s) { return s.GetString("key_heal"); }, "q"},
    };
    for (const BadValue& c : cases) {
        SCOPED_TRACE(c.what);
        // The closed store and the reset bindings keep the row before out of this one; reading
        // applies keys to static state, so that state needs its own reset.
        Store().Close();
        KeyBindings::ResetAll();
        c.write(Store());
        // Started after the bad value is written, so the count covers the lines of the reading
        // alone.
        LogCapture log;
        const Values v = DesktopSettings::ReadStored(Store(), DesktopSettings::ShippedLimits());
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(fmt::format("\"{}\" held", c.key)), 1);
        EXPECT_EQ(c.stored(Store()), c.expected) << "the store is corrected, not only the value in use";
        // The returned values are checked in each row, whichever value was spoiled, since the game
        // uses these and not the store's.
        EXPECT_TRUE(std::isfinite(v.sensitivity[0]) && std::isfinite(v.sensitivity[1]) && std::isfinite(v.sensitivity[2]));
        EXPECT_GE(v.window.width, 640);
        EXPECT_LE(v.window.width, 7680);
        // Matters for the row that stores W for heal: the clash is settled by moving heal back to
        // Q, not by taking W from walking.
        EXPECT_EQ(KeyBindings::KeyOf("move_forward"), 'w') << "the action that rightly held the key keeps it";
        // Cleared so that the second reading is counted from zero. Were only the returned values
        // mended, the same line would come back at each start.
        log.Clear();
        DesktopSettings::ReadStored(Store(), DesktopSettings::ShippedLimits());
        EXPECT_EQ(log.CountErrors(), 0) << "a second read finds nothing left to mend";
    }
}

TEST_F(DesktopTest, StoredKeysThatCannotAllStayAreAllPutBack) {
    // Heal is stored on fire's key and fire on heal's key cannot both be kept once the
    // first duplicate goes back: the whole set returns to its defaults.
    Store().SetString("key_fire", "w");
    // If move forward keeps W, fire has to go back to its own F, which heal holds by now. Mending
    // one clash makes the next, so a single pass over the duplicates is not enough.
    Store().SetString("key_move_forward", "w");
    Store().SetString("key_heal", "f");
    LogCapture log;
    DesktopSettings::ReadStored(Store(), DesktopSettings::ShippedLimits());
    // At least one line, not an exact number: how many clashes are reported on the way to the
    // defaults is left open.
    EXPECT_GE(log.CountErrors(), 1);
    // A set drops repeated keys, so its size equals the number of actions only when no two of them
    // share a key.
    std::set<KeyCode> keys;
    for (int i = 0; i < static_cast<int>(KeyBindings::actions().size()); ++i) keys.insert(KeyBindings::KeyOf(i));
    EXPECT_EQ(keys.size(), KeyBindings::actions().size()) << "no key is bound twice";
}

/// The menu's own stored values beside the new ones: quality, sensitivity, gold, weapon slots.
TEST_F(DesktopTest, TheMenuWalletAndShopPutBackTheirBadStoredValues) {
    struct MenuCase {
        const char* what;
        int quality;
        float sensitivity;
        // The mended values. Levels run from 0 to 2, so -1 becomes 0 and 3 becomes 2. A finite
        // sensitivity goes to the nearer end of the slider, while an infinite one goes to 1.5.
        int fixedQuality;
        float fixedSensitivity;
        const char* line;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const MenuCase cases[] = {
        {"quality below the levels", -1, 1.5f, 0, 1.5f, "\"quality_level\" held -1"},
        {"quality one past the levels", 3, 1.5f, 2, 1.5f, "\"quality_level\" held 3"},
        {"sensitivity infinite", 2, inf, 2, 1.5f, "\"sensitivity\" held"},
        {"sensitivity below the slider", 2, -2, 2, 0.1f, "\"sensitivity\" held -2"},
        {"sensitivity above the slider", 2, 50, 2, 5, "\"sensitivity\" held 50"},
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new scene, which takes the menu of the row before with it. The engine is
        // built second because it works on the scene it is given.
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Store().Close();
        Store().SetInt("first_open_game", 1);
        Store().SetInt("quality_level", c.quality);
        Store().SetFloat("sensitivity", c.sensitivity);
        LogCapture log;
        GameObject* obj = scene->CreateInactive("MainUI");
        MainUI* menu = obj->AddComponent<MainUI>();
        // The ends of this slider, 0.1 and 5, are the limits that the rows with -2 and 50 expect.
        // It must be assigned while the object is inactive, before the menu wakes and needs it.
        menu->slider = UiFactory::CreateSlider(&obj->transform, "Sensitivity", vec2(0), vec2(400, 40), 0.1f, 5);
        obj->SetActive(true);
        Frame();
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(Store().GetInt("quality_level"), c.fixedQuality);
        // The mended level must reach the quality settings in use as well as the store.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.fixedQuality);
        EXPECT_FLOAT_EQ(Store().GetFloat("sensitivity"), c.fixedSensitivity);
    }

    scene = std::make_unique<Scene>();
    engine = std::make_unique<Engine>(*scene);
    Store().Close();
    // The lowest int there is: code that negated it or took more away from it would overflow. A
    // balance below zero has to read as 0.
    Store().SetInt("gold", std::numeric_limits<int>::min());
    Store().SetInt("weapon_0", 27);
    LogCapture log;
    // Asked before the shop is added, so the balance must come out right from the stored value
    // alone, with no wallet added to this scene.
    EXPECT_EQ(MoneyFX::Balance(), 0);
    AddShop();
    EXPECT_EQ(Store().GetInt("gold"), 0);
    EXPECT_EQ(Store().GetInt("weapon_0"), 0) << "27 is one past the last weapon id";
    // Each bad value is reported once, although this part reads the balance and builds the shop.
    EXPECT_EQ(log.Count("\"gold\" held"), 1);
    EXPECT_EQ(log.Count("\"weapon_0\" held weapon 27"), 1);
}

// --- Keys ---

TEST_F(DesktopTest, ARebindMovesTheActionToTheNewKeyAndOffTheOldOne) {
    AddSettings();
    // The index is the action's place in the action table; Rebind and KeyOf take it.
    const int fire = KeyBindings::IndexOf("fire");
    EXPECT_EQ(settings->Rebind(fire, 'g').result, KeyBindings::Result::Bound);
    EXPECT_EQ(Store().GetString("key_fire"), "g");

    // The keyboard key is translated on its way in. Each action has a fixed game key that the
    // game's code asks for, F for fire, and a binding decides which physical key produces it. So G
    // goes down here and the game sees F.
    KeyBindings::HandleKeyboardKey('g', true);
    Frame();
    EXPECT_TRUE(Input::GetKey("f")) << "the game reads fire where it always did";
    EXPECT_FALSE(Input::GetKey("g"));
    KeyBindings::HandleKeyboardKey('g', false);
    Frame();
    EXPECT_FALSE(Input::GetKey("f"));

    // F now belongs to no action, but it is still fire's game key. Passing it through unchanged,
    // as is done for Z below, would fire without a binding, so it has to be held back.
    KeyBindings::HandleKeyboardKey('f', true);
    Frame();
    EXPECT_FALSE(Input::GetKey("f")) << "the old key no longer fires";
    KeyBindings::HandleKeyboardKey('f', false);

    KeyBindings::HandleKeyboardKey('z', true);
    Frame();
    EXPECT_TRUE(Input::GetKey("z")) << "keys no action uses pass as they are";
    KeyBindings::HandleKeyboardKey('z', false);

    // A press that outlives a rebind lets go of what it pressed.
    KeyBindings::HandleKeyboardKey('g', true);
    Frame();
    settings->Rebind(fire, 'h');
    // When G went down it pressed F for the game. By now G is bound to nothing, so translating the
    // release with the new bindings would let go of G and leave F held. The release has to follow
    // what the press produced.
    KeyBindings::HandleKeyboardKey('g', false);
    Frame();
    EXPECT_FALSE(Input::GetKey("f")) << "no stuck fire";
}

TEST_F(DesktopTest, EscapeIsNeverBoundAndAKeyBoundTwiceSwaps) {
    AddSettings();
    const int fire = KeyBindings::IndexOf("fire");
    const int jump = KeyBindings::IndexOf("jump");
    struct Case {
        const char* what;
        int action;
        KeyCode key;
        KeyBindings::Result result;
        // Both keys after the row. Refused and unchanged rows must leave the pair as it was.
        KeyCode fireAfter, jumpAfter;
    };
    // The rows build on each other, as nothing is reset between them. The fourth gives fire the
    // space bar and jump F, and the fifth needs that state to swap them back.
    const Case cases[] = {
        {"escape", fire, Keys::Escape, KeyBindings::Result::Refused, 'f', ' '},
        {"a key without a name", fire, (1 << 30) | 83, KeyBindings::Result::Refused, 'f', ' '},
        {"the key it has", fire, 'f', KeyBindings::Result::Unchanged, 'f', ' '},
        {"jump's key", fire, ' ', KeyBindings::Result::Swapped, ' ', 'f'},
        {"back again", fire, 'f', KeyBindings::Result::Swapped, 'f', ' '},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KeyBindings::Change change = settings->Rebind(c.action, c.key);
        EXPECT_EQ(change.result, c.result);
        // The other action has a meaning to check only for a swap, where it names the one that
        // received the old key.
        if (c.result == KeyBindings::Result::Swapped) {
            EXPECT_EQ(change.other, jump);
        }
        EXPECT_EQ(KeyBindings::KeyOf(fire), c.fireAfter);
        EXPECT_EQ(KeyBindings::KeyOf(jump), c.jumpAfter);
    }
    // After the swap there and back, the store must again match the bindings. The space bar is
    // stored by its name and not as a blank character.
    EXPECT_EQ(Store().GetString("key_fire"), "f");
    EXPECT_EQ(Store().GetString("key_jump"), "space") << "a swap stores both actions";
    KeyBindings::HandleKeyboardKey(Keys::Escape, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Keys::Escape)) << "escape always reaches the game";
}

// --- Window and focus ---

TEST_F(DesktopTest, LosingTheFocusPausesAndMutesOnlyWhenAsked) {
    // The audio is tied to this test's engine first, so that its paused state can be checked along
    // with the engine's.
    AudioSystem::Attach(*engine);
    AddSettings();
    // The first half relies on the default being on, so a changed default stops the test here
    // instead of giving confusing failures below.
    ASSERT_TRUE(settings->values.window.pauseOnFocusLoss);
    WindowControl::FocusChanged(false);
    EXPECT_TRUE(engine->paused());
    EXPECT_TRUE(AudioSystem::paused());
    EXPECT_TRUE(WindowControl::pausedByFocus()) << "the window then runs frames of no time";
    WindowControl::FocusChanged(true);
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(AudioSystem::paused());

    // With the option off, the same loss of focus must leave the engine and the sound running.
    settings->SetPauseOnFocusLoss(false);
    WindowControl::FocusChanged(false);
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(AudioSystem::paused());
    EXPECT_FALSE(WindowControl::pausedByFocus());
    WindowControl::FocusChanged(true);

    // Turning the option off while away gives the game back at once.
    settings->SetPauseOnFocusLoss(true);
    WindowControl::FocusChanged(false);
    // No focus event follows this call, so switching the option off has to lift the pause itself.
    // Otherwise the game would stand still until the player came back.
    settings->SetPauseOnFocusLoss(false);
    EXPECT_FALSE(engine->paused());
    EXPECT_FALSE(WindowControl::pausedByFocus());
}

TEST_F(DesktopTest, WindowValuesAreRequestedAtStartAndOnEveryChange) {
    // Written before AddSettings, because the component reads the store as it is activated.
    Store().SetInt("desktop_window_width", 1600);
    Store().SetInt("desktop_window_height", 900);
    Store().SetInt("desktop_vsync", 0);
    // Static, and called here before any settings component exists: a window has to be opened
    // before there is a scene to hold one.
    EXPECT_EQ(DesktopSettings::StoredWindow(), (WindowSettings{false, 1600, 900, false, true}))
        << "what the start-up window opens with";
    AddSettings();
    EXPECT_EQ(WindowControl::requested(), (WindowSettings{false, 1600, 900, false, true}));
    settings->SetFullscreen(true);
    EXPECT_TRUE(WindowControl::requested().fullscreen);
    // Values set at run time are limited to the nearest end, 100000 to 7680 and 0 to 360. The same
    // width found in the store would go back to 1280 instead.
    settings->SetWindowSize(100000, 0);
    EXPECT_EQ(WindowControl::requested().width, 7680) << "limited to the range";
    EXPECT_EQ(WindowControl::requested().height, 360);
    settings->SetVsync(true);
    EXPECT_TRUE(WindowControl::requested().vsync);

    // The fullscreen key and the player's dragging change the window itself; the settings
    // follow and are stored, once.
    WindowControl::FullscreenChanged(false);
    WindowControl::WindowResized(1000, 300);
    // The settings are compared after a frame, which gives the component its chance to take over
    // what the window reported. The height of 300 is raised to 360 on the way.
    Frame();
    EXPECT_FALSE(settings->values.window.fullscreen);
    EXPECT_EQ(Store().GetInt("desktop_fullscreen"), 0);
    EXPECT_EQ(settings->values.window.width, 1000);
    EXPECT_EQ(Store().GetInt("desktop_window_height"), 360) << "kept within the range";
    // The window reported a height of 300 while 360 is stored. Simply comparing the two in each
    // frame would find a difference every time and write without end, so the write count has to
    // stand still.
    const uint64_t writes = Store().writeCount();
    Frames(3);
    EXPECT_EQ(Store().writeCount(), writes) << "nothing is written again while the window stays";
}

// --- Look and pads ---

TEST_F(DesktopTest, ThePlayerLooksWithTheSensitivityOfTheDeviceThatSteers) {
    AddSettings();
    // Three different factors, so the scale that comes out tells which device was taken as the one
    // steering.
    settings->SetSensitivity(DesktopSettings::kMouse, 2);
    settings->SetSensitivity(DesktopSettings::kTouch, 0.5f);
    settings->SetSensitivity(DesktopSettings::kGamepad, 3);
    settings->SetFieldOfView(80);
    GameObject* body = scene->CreateObject("Player");
    PlayerControl* player = body->AddComponent<PlayerControl>();
    player->mainCamera = scene->CreateObject("Main Camera", &body->transform);
    // The camera component sits one level below the main camera object, so the field of view has
    // to be applied by searching downwards and not to that object alone.
    Camera* camera = scene->CreateObject("Fight Camera", &player->mainCamera->transform)->AddComponent<Camera>();
    player->joytLook = UiFactory::CreateJoystick(ui, "Look", Joystick::Mode::Floating, vec2(0), vec2(800, 800));
    player->joytLook->gamepadStick = Joystick::GamepadStick::Right;
    Frame();

    struct Case {
        const char* what;
        int pointer; // Input::MousePointer, a finger id, or -2 for the gamepad
        bool invert;
        // The expected factors for turning and pitching. Inverting changes the sign of y and
        // leaves x alone: a mouse factor of 2 gives 2 and -2.
        vec2 scale;
    };
    const Case cases[] = {
        {"mouse", Input::MousePointer, false, {2, 2}},
        {"finger", 3, false, {0.5f, 0.5f}},
        {"gamepad", -2, false, {3, 3}},
        {"mouse inverted", Input::MousePointer, true, {2, -2}},
    };
    const PointerData centre{0, vec2(960, 540), vec2(960, 540), vec2(0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->SetInvertLook(c.invert);
        // A copy of the centre press, so that changing the id does not carry over to the next row.
        PointerData p = centre;
        p.id = c.pointer;
        if (c.pointer == -2) {
            // The gamepad sends no pointer event. Its stick is pushed to 0.8 and a frame is run so
            // that the joystick can pick it up.
            Input::InjectGamepad(vec2(0), vec2(0.8f, 0), 0);
            Frame();
        } else {
            player->joytLook->OnPointerDown(p);
        }
        // Called directly to take the factor of the device now on the pad and the field of view,
        // without the rest of the player's frame.
        player->ReadDesktopLook();
        EXPECT_FLOAT_EQ(player->lookScale.x, c.scale.x);
        EXPECT_FLOAT_EQ(player->lookScale.y, c.scale.y);
        EXPECT_FLOAT_EQ(camera->fieldOfView, 80);
        // The device is let go before the next row; a stick still pushed or a pointer still down
        // would compete with the next one.
        if (c.pointer == -2) {
            Input::InjectGamepad(vec2(0), vec2(0), 0);
            Frame();
        } else {
            player->joytLook->OnPointerUp(p);
        }
    }

    // The turn itself: the same handle travel turns twice as far with twice the factor, and
    // an inverted look pitches the other way.
    settings->SetInvertLook(false);
    // Gives the pitch after one fixed handle travel at a given scale. Rotation and remembered
    // positions are cleared first, so each call starts from the same state and the results can be
    // compared.
    auto pitchAfter = [&](vec2 scale) {
        player->mainCamera->transform.SetLocalRotation(quat(1, 0, 0, 0));
        player->oldX = player->oldY = player->newX = player->newY = 0;
        player->lookScale = scale;
        player->Look(vec2(0, 0.1f), vec2(0));
        float e = player->mainCamera->transform.localEulerAngles().x;
        // Euler angles can come back as the equivalent angle between 0 and 360. Turning 350 into
        // -10 gives looking up a negative sign, which the comparisons below need.
        return e > 180 ? e - 360 : e;
    };
    const float plain = pitchAfter(vec2(1, 1));
    EXPECT_LT(plain, 0) << "a handle moved up looks up";
    EXPECT_NEAR(pitchAfter(vec2(2, 2)), 2 * plain, 1e-3f);
    EXPECT_NEAR(pitchAfter(vec2(1, -1)), -plain, 1e-3f);
}

TEST_F(DesktopTest, PadsTakeTheOpacityAndSizeFromTheirBuiltSize) {
    GameObject* body = scene->CreateObject("Player");
    PlayerControl* player = body->AddComponent<PlayerControl>();
    player->joytMove = UiFactory::CreateJoystick(ui, "Move", Joystick::Mode::Floating, vec2(-500, 0), vec2(800), 220);
    // Stored before the settings exist, so this part tests that values read at start reach the
    // pad; the setters are tested further down.
    Store().SetFloat("desktop_joystick_size", 1.5f);
    Store().SetFloat("desktop_joystick_opacity", 0.5f);
    AddSettings();
    Frame();
    RectTransform* ring = player->joytMove->background;
    // 220 built, times 1.5, gives 330. The handle is built at 0.45 of the ring, 99, and grows by
    // the same factor to 148.5.
    EXPECT_FLOAT_EQ(ring->sizeDelta.x, 330);
    EXPECT_FLOAT_EQ(player->joytMove->handle->sizeDelta.x, 220 * 0.45f * 1.5f);
    // Stops the test if the ring has no group, because the next line reads through the pointer.
    ASSERT_NE(ring->gameObject()->GetComponent<CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(ring->gameObject()->GetComponent<CanvasGroup>()->alpha, 0.5f);
    // Back at factor 1 the ring must measure 220. Applying the factor to the current 330 would
    // leave it there, and repeated changes would add up.
    settings->SetJoystickSize(1);
    // 0.05 lies below the lowest opacity and is raised to 0.2, the same limit that reading the
    // store keeps.
    settings->SetJoystickOpacity(0.05f);
    EXPECT_FLOAT_EQ(ring->sizeDelta.x, 220) << "a factor of the built size, not of the last one";
    EXPECT_FLOAT_EQ(ring->gameObject()->GetComponent<CanvasGroup>()->alpha, 0.2f) << "never invisible";
}

TEST_F(DesktopTest, FightKeysSelectSlotsHealAndShieldOnlyInAnUnpausedFight) {
    AddWallet();
    Store().SetInt("gold", 2000);
    // Three different weapons in the slots, so the id in use tells which slot a key picked: key 2
    // means slot 1 and weapon 2, key 3 means slot 2 and weapon 24.
    Store().SetInt("weapon_0", 0);
    Store().SetInt("weapon_1", 2);
    Store().SetInt("weapon_2", 24);
    WeaponControl* weapons = scene->CreateObject("WeaponControl")->AddComponent<WeaponControl>();
    PlayerControl* player = scene->CreateObject("Player")->AddComponent<PlayerControl>();
    AddSettings();
    Frame();

    // The fight has not begun, so neither the weapon key nor the heal key may act; an untouched
    // balance shows that no heal was sold.
    Type('2');
    Type('q');
    EXPECT_EQ(Store().GetInt("gold"), 2000) << "nothing at home";

    data->ingame = true;
    player->health = 0.5f; // a heal has something to do
    Type('2');
    EXPECT_EQ(weapons->idUsed, 2);
    Type('3');
    EXPECT_EQ(weapons->idUsed, 24);
    Time::timeScale = 0;
    // Key 1 would pick weapon 0 if it were heard, so the id staying at 24 proves that it was not.
    Type('1');
    EXPECT_EQ(weapons->idUsed, 24) << "not while the settings pause the fight";
    // The time scale is static. Left at 0, it would keep the heal and shield presses below from
    // doing anything.
    Time::timeScale = 1;

    settings->Rebind(KeyBindings::IndexOf("heal"), 'h');
    // Q was heal's default key and is free after the rebind, so pressing it must cost nothing; H
    // then pays the price once.
    Type('q');
    EXPECT_EQ(Store().GetInt("gold"), 2000) << "heal left Q";
    Type('h');
    EXPECT_EQ(Store().GetInt("gold"), 2000 - PlayerControl::kHealPrice);
    // Shield was not rebound and still answers to its default key, which shows that moving heal
    // left it alone. The gold now lacks both prices.
    Type('e');
    EXPECT_EQ(Store().GetInt("gold"), 2000 - PlayerControl::kHealPrice - PlayerControl::kShieldPrice);
}

TEST_F(DesktopTest, TheFieldOfViewStartsAsTheSceneBuiltItUntilThePlayerPicksOne) {
    GameObject* body = scene->CreateObject("Player");
    PlayerControl* player = body->AddComponent<PlayerControl>();
    player->mainCamera = scene->CreateObject("Main Camera", &body->transform);
    Camera* camera = player->mainCamera->AddComponent<Camera>();
    // 70 differs from the shipped default of 60, so the value that comes out shows whether it was
    // taken from the scene.
    camera->fieldOfView = 70;
    AddSettings();
    Frame();
    EXPECT_FLOAT_EQ(settings->values.fieldOfView, 70);
    // The scene's value is used but not stored. A stored one would count as the player's own
    // choice and override the scene from then on.
    EXPECT_FALSE(Store().HasKey("desktop_field_of_view"));
    settings->SetFieldOfView(90);
    Frame();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 90);
}

// --- The page ---

class DesktopPageTest : public DesktopTest {
  protected:
    void Build() {
        home = HomeScreen::Build(*scene, ui);
        money = home.money;
        // The search includes inactive objects, because the page may still be hidden when the
        // screen has just been built.
        page = ui->gameObject()->GetComponentInChildren<DesktopSettingsPanel>(true);
        settings = DesktopSettings::ins;
        Frame();
        Frame();
    }
    Button* Press(const std::string& name) {
        // Buttons are found by object name, which stays the same when the caption changes. That is
        // why "Fullscreen: Off" still finds its button once it reads "Fullscreen: On".
        Button* b = Find(ui->gameObject(), name);
        // A missing button is recorded as a failure with its name instead of ending the run
        // through a null pointer.
        if (!b) ADD_FAILURE() << "no button " << name;
        else b->Click();
        return b;
    }
    std::string Caption(const std::string& name) {
        Button* b = Find(ui->gameObject(), name);
        // A missing button gives an empty caption, so the comparison that follows fails and the
        // test goes on.
        return b ? b->gameObject()->GetComponentInChildren<Text>(true)->text : "";
    }
    HomeScreen::Parts home;
    DesktopSettingsPanel* page = nullptr;
};

TEST_F(DesktopPageTest, TheDesktopPageOpensFromTheSettingsAndRebindsThroughItsButtons) {
    Build();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(settings, nullptr);
    Press("Settings");
    Press("Desktop");
    EXPECT_TRUE(page->page->IsInState("open"));
    EXPECT_EQ(Caption("Key fire"), "F");

    // The click starts waiting for a key, and the next one typed becomes the binding instead of
    // going to the game.
    Press("Key fire");
    EXPECT_EQ(Caption("Key fire"), "press a key...");
    Type('g');
    EXPECT_EQ(Caption("Key fire"), "G");
    EXPECT_EQ(page->statusText(), "Fire: G");
    EXPECT_FALSE(Input::GetKey("g")) << "the key caught for the rebind reaches nothing";

    Press("Key jump");
    // G already belongs to fire. Jump takes it, fire receives the space bar that jump had, and
    // both the status line and fire's own caption must show the swap.
    Type('g');
    EXPECT_EQ(page->statusText(), "Jump: G; Fire moved to SPACE");
    EXPECT_EQ(Caption("Key fire"), "SPACE");

    Press("Key jump");
    // While a rebind is waiting, escape ends the wait and goes no further. Jump keeps G, and the
    // page does not take the same press as a step back.
    Type(Keys::Escape);
    EXPECT_EQ(page->statusText(), "Jump stays on G");
    EXPECT_TRUE(page->page->IsInState("open")) << "escape cancelled the rebind, nothing else";

    Press("Reset Keys");
    EXPECT_EQ(Caption("Key jump"), "SPACE");
    // The reset must also be stored, or the old keys would return at the next start.
    EXPECT_EQ(Store().GetString("key_fire"), "f");

    Press("Fullscreen: Off");
    EXPECT_TRUE(WindowControl::requested().fullscreen);
    EXPECT_EQ(Caption("Fullscreen: Off"), "Fullscreen: On");
    // Picks by index, counted from 0, so this is the third size in the list, 1920 wide.
    page->windowSize->SetValue(2);
    EXPECT_EQ(WindowControl::requested().width, 1920);
    // Moving the slider goes through to the store and to the label beside it in the same call,
    // with no button to confirm.
    page->sliders[DesktopSettingsPanel::kFieldOfView]->SetValue(90);
    EXPECT_FLOAT_EQ(Store().GetFloat("desktop_field_of_view"), 90);
    EXPECT_EQ(page->sliderValues[DesktopSettingsPanel::kFieldOfView]->text, "90\u00b0");

    // Escape steps back: the page, then the settings panel.
    Type(Keys::Escape);
    EXPECT_TRUE(page->page->IsInState("close"));
    // One press may close one level: the settings panel must still be open after the page has
    // closed, and the second press is for it.
    EXPECT_FALSE(home.menu->settingUI->IsInState("close"));
    Type(Keys::Escape);
    EXPECT_TRUE(home.menu->settingUI->IsInState("close"));
}

TEST_F(DesktopPageTest, EscapeInAFightOpensTheSettingsAndPausesButNotUnderAnAdvert) {
    ServiceSettings services = InstantServices();
    services.adverts.headlessShowSeconds = 1; // long enough to press keys under it
    // The hub is built before the two bridge objects join the scene, and Pump runs before the
    // screen is built, so the advert services are there when the fight begins.
    hub = std::make_unique<ServiceHub>(*engine, ServiceHubOptions{services, TestBridgeConfig(), folder, true}, Store());
    scene->CreateObject("IronSourceBridge")->AddComponent<IronSourceBridge>();
    scene->CreateObject("VelkoBridge")->AddComponent<VelkoBridge>();
    Pump();
    Build();
    // Marks a fight as running, since pausing by escape is what this test is about.
    data->ingame = true;
    IronSourceBridge::instance->ShowRewarAdsIron({}, {});
    Pump(2);
    // The next check would pass for the wrong reason if no advert were on the screen, so the test
    // stops here in that case.
    ASSERT_TRUE(hub->FullScreenShown());
    Type(Keys::Escape);
    EXPECT_TRUE(home.menu->settingUI->IsInState("close")) << "the advert covers the game";
    // Lets the advert run to its end. From then on the same key opens the settings and stops the
    // time, and a further press closes them and lets it run again.
    WatchAdvert();
    Type(Keys::Escape);
    EXPECT_TRUE(home.menu->settingUI->IsInState("open"));
    EXPECT_EQ(Time::timeScale, 0);
    Type(Keys::Escape);
    EXPECT_EQ(Time::timeScale, 1);
}

TEST_F(DesktopPageTest, TheDesktopPageInAWindow) {
    EconomyWindow shown(*engine);
    // Without a display there is no window to test. The test is then skipped with the reason
    // given, not failed.
    if (!shown.ok()) GTEST_SKIP() << shown.why;
    Window& window = *shown.window;
    Build();

    // Size and fullscreen reach the window.
    settings->SetWindowSize(960, 540);
    EXPECT_EQ(window.width(), 960);
    EXPECT_EQ(window.height(), 540);
    settings->SetFullscreen(true);
    EXPECT_TRUE(window.fullscreen());
    // Fullscreen takes the display's width of 1280 and not the 960 asked for before.
    EXPECT_EQ(window.width(), 1280) << "the whole screen";
    settings->SetFullscreen(false);
    EXPECT_FALSE(window.fullscreen());
    // Back to 1280 by 720, so that the pictures below do not depend on the small size tried above.
    settings->SetWindowSize(1280, 720);

    Press("Settings");
    ASSERT_TRUE(shown.Shoot(*engine, "settings_with_desktop.png", 20)) << "the way in, on the settings panel";
    Press("Desktop");
    // Leaves the rebind waiting, so the picture shows the page with the prompt on fire's button.
    // The fixture's TearDown cancels the wait.
    Press("Key fire");
    ASSERT_TRUE(shown.Shoot(*engine, "desktop_settings.png"));
    EXPECT_EQ(shown.shot.width, Screen::width);
}

} // namespace economy_test
