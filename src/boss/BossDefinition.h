// A boss as stored in assets/: its body parts (each a .vox model), joints, slicing directions,
// vital parts, skills with their launch points, and its animator (part clips, states, transitions).
// Loading checks everything and reports each problem as one line "file: key: problem".
#pragma once
#include "platform/anim/AnimatorController.h"
#include "voxel/VoxFile.h"

#include <glm/vec3.hpp>

#include <ios>
#include <memory>
#include <string>
#include <vector>

/// One voxel of a part: its cell in boss space (game axes, one unit = one voxel edge) and colour.
struct BossVoxel {
    glm::ivec3 cell{0};
    VoxColor color;
};

struct BossPart {
    std::string name;
    /// The .vox file, relative to the definition's folder.
    std::string model;
    /// Empty for the root part.
    std::string parent;
    int parentIndex = -1;
    /// The joint about which the part turns, in boss-space cells (rest pose).
    glm::vec3 pivot{0.0f};
    /// Boss-space cell of the model's cell (0, 0, 0), in game axes.
    glm::ivec3 offset{0};
    /// Slicing direction, 0 to 5 (`x_left` … `z_back`): the side where the part joins its parent.
    int direction = 0;
    /// Vital part: cutting it off kills the boss.
    bool killAll = false;
    /// Parts cut out together with this one (the parts that hang from it).
    std::vector<std::string> childParts;
    std::vector<int> childIndices;
    /// Loaded from `model`, in the file's voxel order.
    std::vector<BossVoxel> voxels;
};

/// A point on the body that a skill launches from (for kind 3, the fire emitter).
struct BossLaunchPoint {
    std::string name;
    std::string part;
    int partIndex = -1;
    /// Boss-space cells, rest pose.
    glm::vec3 position{0.0f};
    /// Euler angles in degrees (applied z, x, y); (0, 0, 0) faces +z.
    glm::vec3 rotation{0.0f};
};

struct BossSkill {
    /// 0, 1, 2: projectiles; 3: fire breath.
    int id = 0;
    /// Animation state played when the skill starts.
    std::string anim;
    /// Name of the launch point.
    std::string pos;
    int launchPointIndex = -1;
    /// Kinds 0 to 2: seconds from the animation's start to the launch; kind 3: breath duration.
    float delay = 0.0f;
};

class BossDefinition {
  public:
    /// Weak-point marker slots: no boss may have more vital parts.
    static constexpr int kMaxVitalParts = 3;
    static constexpr int kMaxParts = 64;
    /// Limits that keep a damaged or hostile definition from exhausting memory.
    static constexpr int kMaxVoxels = 1000000;
    static constexpr std::streamoff kMaxFileBytes = 16 << 20;
    /// Damage units per destroyed voxel of a normal and of a vital part.
    static constexpr int kNormalVoxelDamage = 2;
    static constexpr int kVitalVoxelDamage = 4;

    std::string name;
    /// Edge of one voxel in the model's local units (every part's `sizeVoxels`).
    float voxelsSize = 0.1f;
    /// Uniform scale of the model root.
    float modelScale = 1.0f;
    /// Damage that empties the health bar.
    int sumVoxels = 0;
    /// State played whenever a cooldown ends.
    std::string moveAnim;
    /// The part that turns towards the player.
    std::string body;
    std::vector<BossPart> parts;
    std::vector<BossLaunchPoint> launchPoints;
    std::vector<BossSkill> skills;
    /// Part clips whose pieces are the parts by name; layer 0 holds the states the fight plays.
    std::shared_ptr<const platform::AnimatorController> animator;

    /// Reads `path` and the part models beside it. Returns true when there is no problem; every
    /// problem found is appended to `problems` as "path: key: problem". `out` holds what could be read.
    static bool Load(const std::string& path, BossDefinition& out, std::vector<std::string>& problems);

    int FindPart(const std::string& partName) const;
    /// A state of any layer of the animator.
    bool HasState(const std::string& stateName) const;
    int FindLaunchPoint(const std::string& pointName) const;
    int VitalPartCount() const;
    int TotalVoxels() const;
    /// Damage reported if every voxel were shot off: the ceiling for a sensible `sumVoxels`.
    int FullDamage() const;

    /// Part origin relative to its parent's origin (the root: relative to the model root), in local units.
    glm::vec3 PartLocalPosition(int partIndex) const;
    /// Voxel centre relative to its part's origin, in local units.
    glm::vec3 VoxelLocalPosition(const BossPart& part, const BossVoxel& voxel) const;
};
