// The scene-wide look (sky, ambient light, fog) and the graphics quality levels.
#pragma once
#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

struct RenderSettings {
    /// The scene's sky; none: the camera's background colour.
    static inline std::shared_ptr<SkyMaterial> skybox;
    static inline vec3 ambientLight{0.35f, 0.38f, 0.45f};
    static inline bool fog = true;
    static inline vec3 fogColor{0.75f, 0.85f, 0.95f};
    /// Linear fog between these distances from the camera, in units.
    static inline float fogStartDistance = 60.0f;
    static inline float fogEndDistance = 220.0f;

    static void Reset();
};

struct QualityLevel {
    std::string name;
    /// Scene resolution relative to the window; the picture is scaled up to the window.
    float renderScale = 1.0f;
    bool shadows = false;
    /// Fraction of each particle effect's full count that is emitted.
    float particleFraction = 1.0f;
};

/// The renderer's configured levels, index 0 the lowest.
class QualitySettings {
  public:
    static int GetQualityLevel() { return level_; }
    /// Clamped to the configured levels.
    static void SetQualityLevel(int level);
    static const QualityLevel& current() { return levels_[level_]; }
    static const std::vector<QualityLevel>& levels() { return levels_; }
    /// Replaces the table (at least one level); the current level is clamped into it.
    static void SetLevels(std::vector<QualityLevel> levels);
    static std::vector<QualityLevel> DefaultLevels();

  private:
    static std::vector<QualityLevel> levels_;
    static int level_;
};

} // namespace platform
