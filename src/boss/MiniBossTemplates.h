// The two mini-boss templates, "Mini Boss/Bomb" and "Mini Boss/Ghost", built from
// assets/minibosses: a MiniBoss root, its model, and the model's voxel body prepared to burst.
#pragma once
#include <string>

namespace platform {
class GameObject;
class Scene;
class Transform;
} // namespace platform

class MiniBossTemplates {
  public:
    /// Registers every mini-boss of `folder`/minibosses.json. False, with one line in `error`
    /// (file, entry, problem), when the list is bad; nothing is registered then.
    static bool Register(const std::string& folder, std::string& error);
    static std::string DefaultFolder();
};
