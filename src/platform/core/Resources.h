// Templates (prefabs) by resource path ("Boss/Wolf", "FX/3", "Audio/7"): built once on first
// use from a registered factory, kept inactive, and copied into the scene with Instantiate.
#pragma once
#include "platform/core/GameObject.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Resources {
  public:
    /// Builds the template's objects under `holder` (an inactive object that survives scene loads).
    using Factory = std::function<GameObject*(Scene& scene, Transform* holder)>;

    static void Register(const std::string& path, Factory factory);
    static bool Has(const std::string& path);
    /// The template object, built on first use; nullptr (and one error line) for an unknown path.
    static GameObject* Load(const std::string& path);
    /// Instantiate(Load(path)) under `parent`, or nullptr.
    static GameObject* Spawn(const std::string& path, Transform* parent = nullptr);
    /// Every registered path under a folder prefix such as "Boss/", sorted.
    static std::vector<std::string> List(const std::string& prefix);
    /// Destroys the template of one path, if built (it is rebuilt on next use): for a large
    /// template whose copies are rare, such as a boss.
    static void Unload(const std::string& path);
    /// Drops built templates (they are rebuilt on next use); the factories stay.
    static void ClearBuilt();
    static void ClearAll();
};

} // namespace platform
