/*
 * Feeds keys, mouse buttons, pointers, gamepad states and raw SDL events into the shared static
 * Input state and checks what is readable afterwards. A test injects changes first, then calls
 * Frame() to take them in, then reads keys, axes, pointer events and touches. Edges such as
 * GetKeyDown hold for a single frame, so the number of Frame() calls between two reads is part of
 * what is tested. The fixture resets Input on both sides of a test because the state would
 * otherwise carry over.
 */
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
    /// One frame of `dt` real seconds.
    void Frame(float dt = 0.1f) {
        // Set before BeginFrame so that the frame being begun ramps its axes by this step.
        Time::unscaledDeltaTime = dt;
        Input::BeginFrame();
    }
};

TEST_F(InputTest, KeyNamesMapToCodes) {
    // Letters ignore case, so "W" and "w" give one code. A name that is not known, the empty one
    // included, gives Keys::None instead of failing.
    const std::pair<const char*, KeyCode> cases[] = {
        {"w", 'w'},
        {"W", 'w'},
        {"f", 'f'},
        {"1", '1'},
        {"up", Keys::Up},
        {"down", Keys::Down},
        {"space", Keys::Space},
        {"f12", Keys::F12},
        {"left shift", Keys::LeftShift},
        {"", Keys::None},
        {"f13", Keys::None},
        {"jump", Keys::None},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(Input::KeyCodeOf(name), code) << name;
}

TEST_F(InputTest, PressedAndReleasedLastOneFrameHeldLastsWhileDown) {
    Input::InjectKey("f", true);
    Frame();
    EXPECT_TRUE(Input::GetKey("f"));
    EXPECT_TRUE(Input::GetKeyDown("f"));
    EXPECT_FALSE(Input::GetKeyUp("f"));
    Frame();
    EXPECT_TRUE(Input::GetKey(Keys::F));
    EXPECT_FALSE(Input::GetKeyDown(Keys::F));
    Input::InjectKey("f", false);
    Frame();
    EXPECT_FALSE(Input::GetKey("f"));
    EXPECT_TRUE(Input::GetKeyUp("f"));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp("f"));

    // Down and up between two frames: both edges show in the same frame.
    Input::InjectKey(Keys::Space, true);
    Input::InjectKey(Keys::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("space"));
    EXPECT_TRUE(Input::GetKeyUp("space"));
    EXPECT_FALSE(Input::GetKey("space"));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    // An unknown name reads as not pressed and is reported once.
    LogCapture log;
    EXPECT_FALSE(Input::GetKey("flux"));
    EXPECT_FALSE(Input::GetKeyDown("flux"));
    // InjectKey also tells its caller about a bad name by returning false. The three calls share
    // one log line.
    EXPECT_FALSE(Input::InjectKey("flux", true));
    EXPECT_EQ(log.Count("flux"), 1);
}

TEST_F(InputTest, MouseButtonsCountInTheFrameTheyChange) {
    for (int b : {0, 1, 2}) {
        Input::InjectMouseButton(b, true, vec2(10, 20));
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonDown(b)) << b;
        EXPECT_TRUE(Input::GetMouseButton(b)) << b;
        Input::InjectMouseButton(b, false, vec2(10, 20));
        Frame();
        EXPECT_TRUE(Input::GetMouseButtonUp(b)) << b;
        EXPECT_FALSE(Input::GetMouseButton(b)) << b;
    }
    // Button numbers past either end read as not pressed.
    EXPECT_FALSE(Input::GetMouseButton(3));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
    // No move was injected, so this position came with the button events.
    EXPECT_EQ(Input::mousePosition(), vec2(10, 20));
}

TEST_F(InputTest, AxesRampTowardsTheKeysAndSnapThroughZero) {
    // Sensitivity and gravity 3 per second, frames of 0.1 s.
    Input::InjectKey("d", true);
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Five more steps of 0.3 would reach 1.8. The axis stops at exactly 1, which is why the check
    // below needs no tolerance.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    Input::InjectKey("d", false);
    Input::InjectKey(Keys::Left, true); // the opposite way: through zero at once
    Frame();
    // The old value 1 is dropped to 0 before the step of 0.3 is taken. Without that snap the axis
    // would still read 0.7 here.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
    Input::InjectKey(Keys::Left, false);
    // With no key down, gravity takes the same 0.3 back towards zero.
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.0f, 1e-5f);

    Input::InjectKey("w", true);
    Input::InjectKey("s", true); // both ways at once cancel out
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    Input::InjectKey("s", false);
    Frame();
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);

    // A scripted value wins until cleared; unknown axes read 0 with one error line.
    Input::SetAxisOverride("Vertical", -4.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), -1.0f);
    Input::ClearAxisOverride("Vertical");
    // No frame has passed since the override was cleared, so the ramped value was kept underneath
    // it.
    EXPECT_GT(Input::GetAxis("Vertical"), 0.0f);
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(log.CountErrors(), 1);
}

TEST_F(InputTest, SdlEventsFeedTheSameState) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_UP;
    Input::HandleSdlEvent(e);
    e.key.repeat = 1; // key repeat is not a new press
    Input::HandleSdlEvent(e);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 50;
    Input::HandleSdlEvent(m);
    SDL_Event fake = m;
    fake.button.which = SDL_TOUCH_MOUSEID; // the mouse copy of a finger is dropped
    Input::HandleSdlEvent(fake);
    // SDL gives finger positions as fractions of the window, so the size is set before the finger
    // lands: 0.5 of 1000 is 500 and 0.25 of 500 is 125.
    Input::SetWindowSize(1000, 500);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Input::HandleSdlEvent(f);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("up"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // One event for the mouse and one for the finger. A third would mean the touch copy got
    // through.
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[0].id, Input::MousePointer);
    EXPECT_EQ(Input::pointerEvents()[1].id, 7);
    EXPECT_EQ(Input::pointerEvents()[1].position, vec2(500, 125));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Began);
    // With nothing new fed in, the finger stays listed as stationary while the pointer events of
    // the last frame are gone.
    Frame();
    EXPECT_EQ(Input::touches()[0].phase, Touch::Phase::Stationary);
    EXPECT_TRUE(Input::pointerEvents().empty());

    // On a high-DPI window the mouse reports points; positions here are drawable pixels.
    Input::SetPixelScale(2);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30;
    motion.motion.y = 40;
    Input::HandleSdlEvent(motion);
    Frame();
    // The position was scaled by the time the frame began, so going back to 1 leaves 30, 40 at 60,
    // 80.
    Input::SetPixelScale(1);
    EXPECT_EQ(Input::mousePosition(), vec2(60, 80));
}

TEST_F(InputTest, LosingTheFocusLetsGoOfEverythingHeld) {
    Input::InjectKey("w", true);
    Input::InjectMouseButton(0, true, vec2(5, 5));
    Input::InjectPointer(PointerEvent::Kind::Down, 3, vec2(50, 50));
    Frame();
    ASSERT_TRUE(Input::GetKey("w"));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Input::HandleSdlEvent(e);
    Frame();
    EXPECT_FALSE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetMouseButton(0));
    ASSERT_EQ(Input::pointerEvents().size(), 2u); // the mouse and the finger are lifted
    EXPECT_EQ(Input::pointerEvents()[0].kind, PointerEvent::Kind::Up);
    EXPECT_EQ(Input::pointerEvents()[1].id, 3);
    EXPECT_EQ(Input::pointerEvents()[1].kind, PointerEvent::Kind::Up);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // Ten frames of 0.1 s are more than enough for gravity to undo the 0.3 that one frame of "w"
    // built up.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f); // no stuck walking after coming back
}

TEST_F(InputTest, VibrationIsCountedWithoutAPad) {
    EXPECT_FALSE(Input::gamepadConnected());
    Input::Vibrate();
    Input::Vibrate();
    EXPECT_EQ(Input::vibrationCount(), 2);
    Input::InjectGamepad(vec2(0.5f, 0), vec2(0), 0);
    Frame();
    EXPECT_TRUE(Input::gamepadConnected());
    // The stick value is used as it is, without a ramp: a key would have reached 0.3 after this
    // one frame.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-6f); // the left stick moves the axes too
    Input::InjectGamepadDisconnect();
    Frame();
    EXPECT_FALSE(Input::gamepadConnected());
    // Disconnecting also clears the stick, so the last push does not linger.
    EXPECT_EQ(Input::gamepadLeftStick(), vec2(0.0f));
}

} // namespace
