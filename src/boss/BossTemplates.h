// Builds the game's bosses from their definitions: the "Boss/<name>" templates of the roster,
// each a prepared voxel body per part hung on joints that the animator turns.
//
// Layout of a built boss: the root (inactive, carrying BossControl and BossHealthbar) → "Model"
// (the model root: its scale sizes thrown voxels, it turns towards the player and carries the
// Animator) → one joint per part, named after the part and nested as the parts hang → under each
// joint the part's voxel body "<part> voxels" (the SetupVoxels object) and its launch points.
#pragma once
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Scene;
class Transform;
} // namespace platform
class BossDefinition;

class BossTemplates {
  public:
    /// Resource folder of the boss templates.
    static constexpr const char* kResourceFolder = "Boss/";

    /// A prepared boss from `definition` under `parent`, its root inactive so that activation
    /// starts the fight's setup.
    static platform::GameObject* Build(platform::Scene& scene, platform::Transform* parent,
                                       const BossDefinition& definition);
    /// Registers "Boss/<name>" for every name of `folder`/roster.json; each definition is read
    /// when its template is first loaded, and a bad one logs its problems and yields no template.
    /// Returns the number registered; a bad roster adds one line per problem to `problems`.
    static int RegisterRoster(const std::string& folder, std::vector<std::string>& problems);
    /// The shipped boss folder.
    static std::string DefaultFolder();
    /// Reads the look of every boss's fire breath (how many flames, how big, how fast) from
    /// `path`; on a bad file `error` gets one line and the look stays as it was.
    static bool LoadBreath(const std::string& path, std::string& error);
    /// The shipped breath look.
    static std::string DefaultBreathPath();
    /// Name of the object holding a part's voxels.
    static std::string BodyName(const std::string& part) { return part + " voxels"; }
};
