/*
 * Steers on-screen joysticks with fingers, the mouse and a gamepad, and checks their direction,
 * held state and ring. Input is queued at window pixels, which Screen() works out from reference
 * units, and takes effect at the next Frame(), after which the joystick is read. Direction is the
 * finger's offset from the ring centre divided by the radius, with y up and a length of at most 1.
 * A fixed ring stays in place, while a floating one centres itself where the finger lands.
 */
#include "UiFixture.h"

#include "platform/ui/Joystick.h"

namespace uitest {
namespace {

class JoystickTest : public UiFixture {
  protected:
    // Ring of radius 100 units; the fixture's window is at reference size, so 1 unit = 1 pixel.
    Joystick* Make(Joystick::Mode mode, vec2 pos, vec2 area = vec2(600, 600)) {
        // The last argument is the ring's diameter, so 200 gives the radius of 100 that the
        // expected values are based on.
        Joystick* j = UiFactory::CreateJoystick(root, "Stick", mode, pos, area, 200);
        // Lets the new joystick go through a frame before a test presses on it.
        Frame();
        return j;
    }
};

struct DragCase {
    vec2 offset; // from the ring centre, reference units, y up
    vec2 direction;
};

TEST_F(JoystickTest, FixedDirectionIsClampedAndHasADeadZone) {
    Joystick* j = Make(Joystick::Mode::Fixed, vec2(0, 0));
    // Offsets are divided by 100 and shortened to length 1 if longer: (300, 400) has length 500
    // and becomes (0.6, 0.8). The dead zone cuts small offsets without rescaling the rest, so (6,
    // 8), at 0.1 of the radius, reads zero while (-30, -40) keeps its full 0.5.
    const DragCase cases[] = {
        {vec2(50, 0), vec2(0.5f, 0)},         {vec2(0, 50), vec2(0, 0.5f)}, // up is positive
        {vec2(-30, -40), vec2(-0.3f, -0.4f)}, {vec2(300, 0), vec2(1, 0)},   // beyond the rim
        {vec2(300, 400), vec2(0.6f, 0.8f)},   {vec2(6, 8), vec2(0, 0)},     // inside the dead zone
    };
    Press(Screen(vec2(0, 0)));
    Frame();
    EXPECT_TRUE(j->held());
    EXPECT_EQ(j->Direction(), vec2(0.0f));
    // One finger stays down through all the cases, and each offset counts from the ring centre,
    // not from the previous case.
    for (const auto& c : cases) {
        Move(Screen(c.offset));
        Frame();
        EXPECT_NEAR(j->Horizontal(), c.direction.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(j->Vertical(), c.direction.y, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_LE(glm::length(j->Direction()), 1.0f + 1e-5f);
    }
    Release(Screen(vec2(300, 400)));
    Frame();
    EXPECT_FALSE(j->held());
    EXPECT_EQ(j->Direction(), vec2(0.0f));
    EXPECT_EQ(j->handle->anchoredPosition(), vec2(0.0f));
}

TEST_F(JoystickTest, FloatingRingJumpsToTheFingerAndHidesOnRelease) {
    Joystick* j = Make(Joystick::Mode::Floating, vec2(0, 0));
    EXPECT_FALSE(j->background->gameObject()->activeSelf());
    const vec2 touch(150, -100); // off the area's centre
    Press(Screen(touch));
    Frame();
    EXPECT_TRUE(j->background->gameObject()->activeSelf());
    // The press moved the ring, so the layout is brought up to date before its position is read.
    Canvas::LayoutAll();
    EXPECT_NEAR(j->background->screenPosition().x, Screen(touch).x, 1e-3f);
    EXPECT_NEAR(j->background->screenPosition().y, Screen(touch).y, 1e-3f);
    EXPECT_EQ(j->Direction(), vec2(0.0f)); // measured from where the finger landed
    Move(Screen(touch + vec2(0, 80)));
    Frame();
    EXPECT_NEAR(j->Vertical(), 0.8f, 1e-4f);
    Release(Screen(touch + vec2(0, 80)));
    Frame();
    EXPECT_FALSE(j->held());
    EXPECT_FALSE(j->background->gameObject()->activeSelf());
}

TEST_F(JoystickTest, TwoFingersSteerTwoJoysticksAndASecondFingerIsIgnored) {
    Joystick* move = UiFactory::CreateJoystick(root, "Move", Joystick::Mode::Floating, vec2(-500, 0),
                                               vec2(800, 1000), 200);
    Joystick* look =
        UiFactory::CreateJoystick(root, "Look", Joystick::Mode::Floating, vec2(500, 0), vec2(800, 1000), 200);
    Frame();
    Press(Screen(vec2(-500, 0)), 1);
    Press(Screen(vec2(500, 0)), 2);
    Frame();
    Move(Screen(vec2(-500, 50)), 1);
    // 60 units left of where finger 2 landed, hence -0.6.
    Move(Screen(vec2(440, 0)), 2);
    Press(Screen(vec2(-400, 0)), 3); // a third finger lands on the move area
    Move(Screen(vec2(-300, 0)), 3);
    Frame();
    EXPECT_TRUE(move->held());
    EXPECT_TRUE(look->held());
    EXPECT_NEAR(move->Vertical(), 0.5f, 1e-4f);
    EXPECT_NEAR(move->Horizontal(), 0.0f, 1e-4f); // finger 3 did not take over
    EXPECT_NEAR(look->Horizontal(), -0.6f, 1e-4f);
    Release(Screen(vec2(-300, 0)), 3);
    Release(Screen(vec2(-500, 50)), 1);
    Frame();
    EXPECT_FALSE(move->held());
    EXPECT_TRUE(look->held());
}

TEST_F(JoystickTest, ASecondAreaForwardsItsPointerToTheLookControl) {
    // The pattern of a fixed look area feeding the floating look control.
    Joystick* look =
        UiFactory::CreateJoystick(root, "Look", Joystick::Mode::Floating, vec2(500, 0), vec2(600, 600), 200);
    Joystick* area =
        UiFactory::CreateJoystick(root, "Look 2", Joystick::Mode::Fixed, vec2(-500, 0), vec2(400, 400), 200);
    Frame();
    bool forwarding = false;
    // Turns the held state of the area into pointer calls: down on the first held frame, drag on
    // later ones and up once it lets go. It has to run after Frame(), when held() is current.
    auto forward = [&] {
        if (area->held()) {
            if (!forwarding)
                look->OnPointerDown(area->pointerData());
            else
                look->OnDrag(area->pointerData());
            forwarding = true;
        } else if (forwarding) {
            // The pointer data is read after the area has let go, so it must stay usable past the
            // release.
            look->OnPointerUp(area->pointerData());
            forwarding = false;
        }
    };
    Press(Screen(vec2(-500, 0)));
    Frame();
    forward();
    EXPECT_TRUE(look->held());
    Move(Screen(vec2(-500, 70)));
    Frame();
    forward();
    // The finger is outside the look control's own area, yet both read 0.7 because the floating
    // ring is centred on the forwarded press.
    EXPECT_NEAR(look->Vertical(), 0.7f, 1e-4f);
    EXPECT_NEAR(area->Vertical(), 0.7f, 1e-4f);
    Release(Screen(vec2(-500, 70)));
    Frame();
    forward();
    EXPECT_FALSE(look->held());
    EXPECT_EQ(look->Direction(), vec2(0.0f));
}

TEST_F(JoystickTest, MouseDragOverTheLookAreaDrivesIt) {
    Joystick* look = Make(Joystick::Mode::Floating, vec2(0, 0));
    Input::InjectMouseMove(Screen(vec2(0, 0)));
    Input::InjectMouseButton(0, true, Screen(vec2(0, 0)));
    Frame();
    Input::InjectMouseMove(Screen(vec2(-40, 0)));
    Frame();
    EXPECT_TRUE(look->held());
    EXPECT_NEAR(look->Horizontal(), -0.4f, 1e-4f);
    Input::InjectMouseMove(Screen(vec2(-40, 0)));
    Input::InjectMouseButton(1, true, Screen(vec2(-40, 0))); // other buttons are not pointers
    Frame();
    EXPECT_TRUE(look->held());
    Input::InjectMouseButton(0, false, Screen(vec2(-40, 0)));
    Frame();
    EXPECT_FALSE(look->held());
}

TEST_F(JoystickTest, GamepadDrivesMoveLookAndFire) {
    Joystick* move = Make(Joystick::Mode::Floating, vec2(-500, 0), vec2(400, 400));
    Joystick* look = Make(Joystick::Mode::Floating, vec2(500, 0), vec2(400, 400));
    Joystick* fire = Make(Joystick::Mode::Fixed, vec2(0, -400), vec2(100, 100));
    move->gamepadStick = Joystick::GamepadStick::Left;
    look->gamepadStick = Joystick::GamepadStick::Right;
    fire->gamepadTrigger = true;

    // The injected state stays in force over the following frames until another one replaces it.
    Input::InjectGamepad(vec2(0, 0.7f), vec2(1, 0), 0.9f);
    Frame();
    EXPECT_TRUE(move->held());
    EXPECT_NEAR(move->Vertical(), 0.7f, 1e-4f);
    EXPECT_TRUE(fire->held());
    // The trigger holds the joystick without steering it.
    EXPECT_EQ(fire->Direction(), vec2(0.0f));
    // The right stick moves a virtual finger, so a held stick keeps turning the view.
    for (int i = 0; i < 6; ++i)
        Frame(); // past the dead zone
    float before = look->Horizontal();
    EXPECT_GT(before, 0.0f);
    Frame();
    EXPECT_GT(look->Horizontal(), before);
    // At the rim the finger lifts for one frame (direction zero) and starts again.
    bool lifted = false;
    // The limit of 60 frames makes the test fail instead of looping forever if the finger does not
    // lift.
    for (int i = 0; i < 60 && !lifted; ++i) {
        Frame();
        lifted = !look->held() && look->Direction() == vec2(0.0f);
    }
    EXPECT_TRUE(lifted);
    Frame();
    EXPECT_TRUE(look->held());
    // The new virtual finger starts from the centre again, so the value is small instead of near
    // 1.
    EXPECT_LT(look->Horizontal(), 0.2f);

    Input::InjectGamepad(vec2(0.05f, 0), vec2(0), 0.1f); // inside the stick dead zone
    Frame();
    EXPECT_FALSE(move->held());
    EXPECT_FALSE(look->held());
    EXPECT_FALSE(fire->held());
}

TEST_F(JoystickTest, DeactivationReleasesAHeldJoystick) {
    Joystick* j = Make(Joystick::Mode::Fixed, vec2(0, 0));
    Press(Screen(vec2(0, 0)));
    Move(Screen(vec2(50, 0)));
    Frame();
    ASSERT_TRUE(j->held());
    // The release happens inside SetActive, so held() is already false without another frame.
    j->gameObject()->SetActive(false);
    EXPECT_FALSE(j->held());
    j->gameObject()->SetActive(true);
    // The finger is still down, but a move alone does not take hold of the joystick again.
    Move(Screen(vec2(80, 0))); // the old finger no longer steers it
    Frame();
    EXPECT_FALSE(j->held());
    // Lifts the finger so that it does not stay pressed in the shared input state.
    Release(Screen(vec2(80, 0)));
    Frame();
}

} // namespace
} // namespace uitest
