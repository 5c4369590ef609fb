// Lights: the sun (directional, casts the shadow) and small point lights. Switched with
// SetEnabled, dimmed with intensity.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/core/Math.h"

namespace platform {

enum class LightType { Directional, Point };

class Light : public Behaviour<Light>, public LiveSlot {
  public:
    Light() = default;
    Light(const Light& other) = default;
    ~Light() override;

    LightType type = LightType::Directional;
    vec3 color{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f;
    /// Point lights: units at which the light has faded out.
    float range = 10.0f;
    /// The directional light casts the shadow at quality levels that have shadows.
    bool shadows = true;

    void OnEnable() override;
    void OnDisable() override;
};

/// The full-screen effect on the camera's picture: glow around bright areas, a darker rim,
/// colour grading. Drawn while enabled.
class PostProcessing : public Behaviour<PostProcessing>, public LiveSlot {
  public:
    PostProcessing() = default;
    PostProcessing(const PostProcessing& other) = default;
    ~PostProcessing() override;

    /// Brightness (0..1) above which pixels glow, and how strongly.
    float glowThreshold = 0.8f;
    float glowIntensity = 0.5f;
    /// 0: no darkening at the rim; 1: black corners.
    float vignette = 0.35f;
    float saturation = 1.12f;
    float contrast = 1.06f;
    vec3 colorFilter{1.0f, 0.98f, 0.95f};

    /// The live effect, or nullptr.
    static PostProcessing* active();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
