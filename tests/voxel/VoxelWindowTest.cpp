// The voxel boss fought in a real window on a private Xvfb display: shots knock voxels out
// and throw them, the shot-through arm falls off with its hand, the head bursts. The picture
// (voxel_fight.png next to the test) must show the body and the debris in the air.
#include "FightScene.h"
#include "support/XvfbDisplay.h"

#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

const uint8_t* Pixel(const Image& img, vec3 screen) {
    // Screen points count up from the bottom; the picture's rows from the top.
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    return &img.rgba[static_cast<size_t>((y * img.width + x) * 4)];
}

bool BodyColoured(const uint8_t* px) {
    return px[0] > px[1] + 20 && px[1] > px[2];
}

TEST(VoxelWindow, ShotsDebrisCutAndBurstOnScreen) {
    testing_support::XvfbDisplay display;
    if (!display.ok()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", display.name().c_str(), 1);

    Fight f;
    GameObject* eye = f.scene.CreateObject("Main Camera");
    eye->transform.SetLocalPosition(vec3(3.0f, 0.5f, -10.0f));
    eye->transform.LookAt(vec3(3.0f, 0.0f, 0.0f));
    Camera* camera = eye->AddComponent<Camera>();
    f.weapon->direction->transform.SetLocalPosition(vec3(3.0f, 0.5f, -9.0f));
    GameObject* sun = f.scene.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles(vec3(50, 30, 0));
    sun->AddComponent<Light>();
    GameObject* floor = f.scene.CreateObject("Floor");
    floor->transform.SetLocalPosition(vec3(0.0f, -4.5f, 0.0f));
    floor->AddComponent<MeshFilter>()->mesh = Mesh::Plane(60.0f, vec4(0.3f, 0.6f, 0.3f, 1.0f));
    floor->AddComponent<MeshRenderer>()->SetMaterial(Material::Create("Floor"));
    floor->AddComponent<BoxCollider>()->SetSize(vec3(60.0f, 0.02f, 60.0f));

    // Shots into the chest and through the arm, whose cut-off end falls to the floor (run
    // without the window, in frames of a fixed length, so every run gives the same picture).
    const vec3 chestCentre = f.chest->transform()->TransformPoint(vec3(0.45f));
    for (int i = 0; i < 4; ++i)
        f.Shoot(chestCentre + vec3(-0.6f + 0.4f * i, 0.2f, -0.9f), 0.3f);
    ASSERT_EQ(f.ShootThroughSlice(*f.arm, 4), 51u);
    ASSERT_TRUE(f.arm->cutout);
    f.RunSeconds(1.5);

    Renderer renderer;
    renderer.Attach(f.engine);
    std::string error;
    Window::Options options;
    options.vsync = false;
    auto window = Window::Open(options, &error);
    if (!window) GTEST_SKIP() << error;
    window->Connect(renderer);

    // The head bursts on command; its pieces are still in the air when the picture is taken.
    f.head->Explosion();
    ASSERT_GT(f.ActivePooled(), 300u);
    const std::string path = std::string(CUBESLAYER_TEST_BIN_DIR) + "/voxel_fight.png";
    std::filesystem::remove(path);
    renderer.CaptureAfterFrames(12, path);
    for (int i = 0; i < 12; ++i) {
        window->PollEvents();
        f.engine.RunFrame(1.0 / 60.0);
        window->Present();
    }
    ASSERT_EQ(renderer.screenshotsWritten(), 1);
    EXPECT_GT(renderer.stats().instances, 300); // the flying voxels are drawn
    EXPECT_LE(renderer.stats().drawCalls, 12);  // and drawn instanced, not one draw per cube

    Image shot;
    ASSERT_TRUE(ReadPng(path, shot));
    // Share of body-coloured pixels where a set of voxels stands (their screen rectangle).
    auto bodyShare = [&](const SetupVoxels& part, size_t fromSlice, size_t toSlice) {
        vec2 lo(1e9f), hi(-1e9f);
        for (size_t b = fromSlice; b <= toSlice; ++b)
            for (const Transform* v : part.cutting[b].vox)
                for (float dx : {-0.1f, 0.1f})
                    for (float dy : {-0.1f, 0.1f}) {
                        const vec3 s = camera->WorldToScreenPoint(v->position() + vec3(dx, dy, -0.1f));
                        lo = glm::min(lo, vec2(s));
                        hi = glm::max(hi, vec2(s));
                    }
        int body = 0, all = 0;
        for (float y = lo.y + 2; y < hi.y - 2; y += 1)
            for (float x = lo.x + 2; x < hi.x - 2; x += 1, ++all)
                body += BodyColoured(Pixel(shot, vec3(x, y, 0))) ? 1 : 0;
        return all > 0 ? static_cast<float>(body) / static_cast<float>(all) : 0.0f;
    };
    // The chest stands (its lower half was not shot); the arm's top four slices stay on it,
    // and where the eight below hung there is only background now.
    EXPECT_GT(bodyShare(*f.chest, 0, 3), 0.9f);
    EXPECT_GT(bodyShare(*f.arm, 0, 3), 0.9f);
    EXPECT_LT(bodyShare(*f.arm, 5, 11), 0.1f);
    window.reset();
}

} // namespace
