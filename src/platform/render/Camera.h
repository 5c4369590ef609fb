// The camera: perspective projection, and conversions between the world and screen pixels.
// Screen points are window pixels with the origin at the bottom left, x right, y up; their z
// is the distance in front of the camera along its forward axis.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/core/Math.h"

namespace platform {

/// Size of the drawn window in pixels (the drawable size on high-DPI screens). Set by the
/// window; headless runs keep the default.
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

struct CameraRay {
    vec3 origin;
    vec3 direction; // length 1
};

class Camera : public Behaviour<Camera>, public LiveSlot {
  public:
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    /// Drawn where no sky and no geometry is.
    vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};

    /// The first live camera, or nullptr.
    static Camera* main();

    int pixelWidth() const { return Screen::width; }
    int pixelHeight() const { return Screen::height; }
    float aspect() const;

    mat4 worldToCameraMatrix() const;
    /// Camera space to clip space; the camera looks along +z.
    mat4 projectionMatrix() const;

    vec3 WorldToScreenPoint(vec3 world) const;
    /// z is the distance in front of the camera.
    vec3 ScreenToWorldPoint(vec3 screen) const;
    /// From the camera's position through the pixel (x, y).
    CameraRay ScreenPointToRay(vec2 screen) const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
