// One monster preview drawn in a real window on a private Xvfb display: the wolf stands on the
// floor under the sky in the middle of the picture, and walks out of its first spot on "up".
#include "support/XvfbDisplay.h"

#include "boss/preview/PreviewRoster.h"
#include "game/Preview.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform;

/// The pixel under a screen point (origin bottom left).
const uint8_t* Pixel(const Image& img, vec3 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
}

bool SkyColoured(const uint8_t* px) {
    return px[2] > px[0] + 30;
}
bool FloorColoured(const uint8_t* px) {
    return px[1] > px[0] + 15 && px[1] > px[2] + 15;
}

TEST(PreviewWindow, WolfStandsOnTheFloorUnderTheSky) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);

    Input::Reset();
    Time::Reset();
    RenderSettings::Reset();
    Scene scene;
    Engine engine(scene);
    Input::Install(engine);
    Physics::Install(engine);
    ASSERT_TRUE(game::PreviewScene::BuildMonster(scene, "Wolf", CUBESLAYER_ASSET_DIR "/bosses",
                                                 PreviewSettings::DefaultPath()));
    Renderer renderer;
    renderer.Attach(engine);
    std::string error;
    Window::Options options;
    options.vsync = false;
    options.width = 640;
    options.height = 360;
    auto window = Window::Open(options, &error);
    if (!window) GTEST_SKIP() << error;
    window->Connect(renderer);

    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/preview_wolf.png";
    std::filesystem::remove(path);
    constexpr int kFrames = 10;
    renderer.CaptureAfterFrames(kFrames, path);
    for (int i = 0; i < kFrames; ++i) {
        window->PollEvents();
        engine.RunFrame(1.0 / 60.0);
        window->Present();
    }
    ASSERT_EQ(renderer.screenshotsWritten(), 1);
    Image shot;
    ASSERT_TRUE(ReadPng(path, shot));

    GameObject* wolf = scene.Find("Wolf");
    ASSERT_NE(wolf, nullptr);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // The body's middle is drawn in neither the sky's nor the floor's colour; sky above, floor below.
    const vec3 body = camera->WorldToScreenPoint(wolf->transform.position() + vec3(0, 5, 0));
    EXPECT_GT(body.x, 0.25f * shot.width);
    EXPECT_LT(body.x, 0.75f * shot.width);
    const uint8_t* middle = Pixel(shot, body);
    EXPECT_FALSE(SkyColoured(middle) || FloorColoured(middle));
    EXPECT_TRUE(SkyColoured(Pixel(shot, vec3(10, shot.height - 10, 0))));
    EXPECT_TRUE(FloorColoured(Pixel(shot, vec3(10, 10, 0))));

    // Holding "up" walks it forward on the floor.
    const vec3 start = wolf->transform.position();
    Input::InjectKey("up", true);
    for (int i = 0; i < 30; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(wolf->GetComponent<Animator>()->IsInState("walk"));
    EXPECT_GT(wolf->transform.position().z - start.z, 0.5f);
    EXPECT_NEAR(wolf->transform.position().y, 0, 0.05f);
    Input::Reset();
    window.reset();
}

} // namespace
