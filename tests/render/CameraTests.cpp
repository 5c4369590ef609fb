// The camera's conversions between world points, screen pixels and rays.
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A point given in camera space goes to the world, to the screen and back, and must return within
// a tolerance that grows with its distance.
TEST(Camera, ScreenPointsRoundTripAndRaysHitTheirPoints) {
    struct Pose {
        vec3 position;
        vec3 euler;
        float fov;
        int width, height;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
        {{5, 12, -30}, {20, 35, 0}, 75, 1920, 1080},
        {{-3, 1.7f, 8}, {340, 190, 5}, 50, 720, 1280},
    };
    // With x and y equal to z, {1, 1, 1} lies above the top edge in all three poses (the half
    // angle's tangent is at most 0.77), so points off the screen must convert too.
    const vec3 points[] = {{0, 0, 10}, {3, -2, 25}, {-40, 10, 200}, {1, 1, 1}};
    Scene scene;
    for (const Pose& p : poses) {
        Screen::width = p.width;
        Screen::height = p.height;
        GameObject* g = scene.CreateObject("cam");
        g->transform.SetLocalPosition(p.position);
        g->transform.SetLocalEulerAngles(p.euler);
        Camera* cam = g->AddComponent<Camera>();
        cam->fieldOfView = p.fov;
        for (vec3 local : points) {
            const vec3 world = g->transform.TransformPoint(local); // in front of the camera
            const vec3 s = cam->WorldToScreenPoint(world);
            SCOPED_TRACE(testing::Message() << "pose at " << p.position.x << ", point " << local.x);
            EXPECT_NEAR(s.z, local.z, 1e-3f * local.z) << "z is the distance along the camera's forward axis";
            const vec3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-4f * glm::length(local) + 1e-4f);
            const CameraRay ray = cam->ScreenPointToRay(vec2(s));
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            const vec3 toWorld = world - ray.origin;
            // Crossed with a unit direction, toWorld gives the point's distance from the ray's
            // line, wherever on that line the ray starts.
            EXPECT_NEAR(glm::length(glm::cross(toWorld, ray.direction)), 0.0f, 1e-4f * glm::length(toWorld));
        }
        scene.Destroy(g);
        scene.EndFrame();
    }
    // The screen size is static and outlives the scene; the next test reads 1280 by 720 without
    // setting it.
    Screen::width = 1280;
    Screen::height = 720;
}

// The camera is not rotated, so it looks along +z: the point at z 0 is 10 ahead of z -10 and lands
// mid-screen, at 640, 360.
TEST(Camera, ScreenAxesAreRightAndUpFromTheBottomLeft) {
    Scene scene;
    GameObject* g = scene.CreateObject("cam");
    g->transform.SetLocalPosition(vec3(0, 2, -10));
    Camera* cam = g->AddComponent<Camera>();
    const vec3 centre = cam->WorldToScreenPoint(vec3(0, 2, 0));
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint(vec3(1, 2, 0)).x, centre.x); // world right is screen right
    EXPECT_GT(cam->WorldToScreenPoint(vec3(0, 3, 0)).y, centre.y); // world up is screen up
    // Top edge of the field of view: 30 degrees above the axis at 60 degrees.
    EXPECT_NEAR(cam->WorldToScreenPoint(vec3(0, 2 + 10 * std::tan(30 * math::Deg2Rad), 0)).y, 720.0f, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint(vec3(0, 2, -20)).z, 0.0f) << "behind the camera";
    EXPECT_EQ(Camera::main(), cam);
}

} // namespace
