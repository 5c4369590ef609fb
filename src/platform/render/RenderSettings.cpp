/*
 * Holds the values the renderer and particle effects read each frame, and keeps the current
 * quality level a valid index into its table whenever either one changes.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>

namespace platform {

void RenderSettings::Reset() {
    skybox.reset();
    ambientLight = vec3(0.35f, 0.38f, 0.45f);
    fog = true;
    fogColor = vec3(0.75f, 0.85f, 0.95f);
    fogStartDistance = 60.0f;
    fogEndDistance = 220.0f;
}

std::vector<QualityLevel> QualitySettings::DefaultLevels() {
    return {
        {"Low", 0.7f, false, 0.35f},
        {"Medium", 0.85f, false, 0.65f},
        {"High", 1.0f, true, 1.0f},
    };
}

std::vector<QualityLevel> QualitySettings::levels_ = QualitySettings::DefaultLevels();
int QualitySettings::level_ = 2;

void QualitySettings::SetQualityLevel(int level) {
    level_ = std::clamp(level, 0, static_cast<int>(levels_.size()) - 1);
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
    // An empty table would leave current() nothing to index, so the call is ignored and the old
    // levels stay.
    if (levels.empty()) return;
    for (auto& l : levels) {
        l.renderScale = std::clamp(l.renderScale, 0.25f, 2.0f);
        l.particleFraction = std::clamp(l.particleFraction, 0.0f, 1.0f);
    }
    levels_ = std::move(levels);
    SetQualityLevel(level_);
}

} // namespace platform
