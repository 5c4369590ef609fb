// The interface drawn in a real window under a private Xvfb display: a panel with a picture,
// a half-filled bar, a label and both joysticks, checked pixel by pixel in the screenshot.
#include "platform/anim/Animator.h"
#include "support/XvfbDisplay.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InterfaceLink.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace platform;

const uint8_t* Pixel(const Image& img, vec2 p) {
    int x = std::clamp(static_cast<int>(p.x), 0, img.width - 1);
    int y = std::clamp(static_cast<int>(p.y), 0, img.height - 1);
    return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
}

TEST(WindowScreenshot, PanelWithPictureBarTextAndJoysticks) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);

    Time::Reset();
    Input::Reset();
    Scene scene;
    Engine engine(scene);
    Renderer renderer;
    renderer.Attach(engine);
    InterfaceLink::Connect(engine, renderer);
    std::string error;
    Window::Options options;
    options.vsync = false;
    auto window = Window::Open(options, &error);
    if (!window) GTEST_SKIP() << error;
    window->Connect(renderer);
    InterfaceLink::ConnectWindow();

    // A blue picture by resource path.
    Image blue;
    blue.width = blue.height = 8;
    blue.rgba.resize(8 * 8 * 4);
    for (size_t i = 0; i < blue.rgba.size(); i += 4) {
        blue.rgba[i] = 30;
        blue.rgba[i + 1] = 60;
        blue.rgba[i + 2] = 230;
        blue.rgba[i + 3] = 255;
    }
    ImageRegistry::Name("Level Images/0", ImageRegistry::Add(blue));

    Canvas* canvas = UiFactory::CreateCanvas(scene, "Canvas");
    Animator* panel = UiFactory::CreatePanel(canvas->transform(), "Panel");
    Transform* p = panel->transform();
    UiImage* back =
        UiFactory::CreateImage(p, "Back", vec2(0, 200), vec2(900, 500), "", vec4(0.1f, 0.1f, 0.12f, 1));
    UiImage* picture =
        UiFactory::CreateImage(p, "Picture", vec2(-250, 250), vec2(300, 300), "Level Images/0");
    UiImage* barBack =
        UiFactory::CreateImage(p, "Bar Back", vec2(150, 300), vec2(400, 60), "", vec4(0.3f, 0, 0, 1));
    UiImage* bar =
        UiFactory::CreateImage(p, "Bar", vec2(150, 300), vec2(400, 60), "", vec4(0.1f, 0.9f, 0.2f, 1));
    bar->type = UiImage::Type::Filled;
    bar->SetFillAmount(0.5f);
    Text* label = UiFactory::CreateText(p, "Label", "BOSS 50%", 64, vec2(150, 150), vec2(400, 100));
    label->bold = true;
    label->outline = true;
    Joystick* move =
        UiFactory::CreateJoystick(p, "Move", Joystick::Mode::Fixed, vec2(-650, -300), vec2(400, 400), 260);
    Joystick* look =
        UiFactory::CreateJoystick(p, "Look", Joystick::Mode::Floating, vec2(650, -300), vec2(400, 400), 260);
    // Straight to the end of the opening: frames run on the wall clock, which a busy machine
    // stretches, and a panel still fading in would fail the colour checks below.
    panel->Play("open", 0, 1);
    (void)back;

    // Hold the look control so its floating ring shows, pushed to the right.
    engine.RunFrame(0.02);
    Canvas::LayoutAll();
    vec2 lookAt = look->gameObject()->GetComponent<RectTransform>()->screenPosition();
    Input::InjectPointer(PointerEvent::Kind::Down, 0, lookAt);
    Input::InjectPointer(PointerEvent::Kind::Move, 0, lookAt + vec2(60, 0));

    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/interface_window.png";
    std::filesystem::remove(path);
    renderer.CaptureAfterFrames(20, path);
    engine.Run(*window, 20);
    ASSERT_EQ(renderer.screenshotsWritten(), 1);
    EXPECT_TRUE(look->held());
    EXPECT_GT(look->Horizontal(), 0.3f);

    Image shot;
    ASSERT_TRUE(ReadPng(path, shot));
    ASSERT_EQ(shot.width, Screen::width);
    auto rectOf = [](Component* c) { return c->gameObject()->GetComponent<RectTransform>()->screenRect(); };

    const uint8_t* pic = Pixel(shot, rectOf(picture).center());
    EXPECT_GT(pic[2], 180);
    EXPECT_LT(pic[0], 80);
    Rect barRect = rectOf(barBack);
    const uint8_t* filled = Pixel(shot, barRect.min + barRect.size * vec2(0.25f, 0.5f));
    const uint8_t* empty = Pixel(shot, barRect.min + barRect.size * vec2(0.75f, 0.5f));
    EXPECT_GT(filled[1], 180);
    EXPECT_LT(empty[1], 40);
    EXPECT_GT(empty[0], 50);

    // The label puts white glyph pixels and black outline pixels inside its box.
    Rect text = rectOf(label);
    int white = 0, black = 0;
    for (float y = text.min.y; y < text.max().y; y += 1)
        for (float x = text.min.x; x < text.max().x; x += 1) {
            const uint8_t* px = Pixel(shot, vec2(x, y));
            if (px[0] > 220 && px[1] > 220 && px[2] > 220) ++white;
            if (px[0] < 15 && px[1] < 15 && px[2] < 15) ++black;
        }
    EXPECT_GT(white, 200);
    EXPECT_GT(black, 200);

    // Both rings show: a bright rim round a faint disc, the knob solid; the held knob has moved
    // right of its ring's centre.
    for (Joystick* j : {move, look}) {
        Rect ring = j->background->screenRect();
        const uint8_t* rim = Pixel(shot, vec2(ring.min.x + ring.size.x * 0.015f, ring.center().y));
        const uint8_t* disc = Pixel(shot, vec2(ring.min.x + ring.size.x * 0.15f, ring.center().y));
        const uint8_t* knob = Pixel(shot, j->handle->screenRect().center());
        EXPECT_GT(rim[0], 100);
        EXPECT_GT(disc[0], 15);
        EXPECT_LT(disc[0], rim[0]);
        EXPECT_GT(knob[0], 180);
    }
    EXPECT_GT(look->handle->screenRect().center().x, look->background->screenRect().center().x + 10);

    window.reset();
}

} // namespace
