// The animations of the first-person view, read from assets/: the arms' shot kicks and weapon
// change, each held model's "shoot", and the crosshair's pulses.
#pragma once
#include <memory>
#include <string>

namespace platform {
class AnimatorController;
}

struct PlayerAnimations {
    /// "attacking_1" (first shot of a full magazine), "attacking_2", "change_weapon".
    std::shared_ptr<const platform::AnimatorController> arms;
    /// "shoot", played on every held model at every shot.
    std::shared_ptr<const platform::AnimatorController> weapon;
    /// "aim_1" (four-part crosshair), "aim_2" (at rest), "aim_3" (single crosshair).
    std::shared_ptr<const platform::AnimatorController> crosshair;

    /// Reads the three controllers and checks that each has the states the weapon control
    /// plays; on a problem `out` is left as it was and `error` holds one line naming the file.
    static bool Load(const std::string& path, PlayerAnimations& out, std::string& error);
    static std::string DefaultPath();
};
