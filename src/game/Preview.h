// The previews that `--preview NAME` opens instead of the game: "render" (the renderer's sample
// stage) or one monster of the roster on a floor under a sky, driven by its preview controller.
#pragma once
#include <string>

namespace platform {
class Scene;
}

namespace game {

/// Builds the preview into `scene`. Returns 0, or the exit code after one error line: 2 for
/// an unknown name (the line lists the names), 1 for a bad data file.
int BuildPreview(platform::Scene& scene, const std::string& name);

/// The monster preview alone, with the scene values already read.
struct PreviewScene {
    /// Builds "Preview Camera", "Sun", "Floor" and the monster; false after an error line.
    static bool BuildMonster(platform::Scene& scene, const std::string& monster,
                             const std::string& bossesFolder, const std::string& settingsPath);
};

} // namespace game
