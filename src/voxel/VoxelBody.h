// Turns voxel models into voxel bodies: a part object whose direct children are the voxels,
// each a cube of the model's palette colour at its cell. SetupVoxels then prepares the body.
#pragma once
#include "voxel/VoxFile.h"

#include <glm/vec3.hpp>

#include <array>
#include <span>
#include <string>

namespace platform {
class GameObject;
class Scene;
class Transform;
} // namespace platform

class VoxelBody {
  public:
    struct Voxel {
        /// Lattice cell in game axes; the voxel sits at (cell + offset) × edge in the part.
        glm::ivec3 cell{0};
        VoxColor color;
    };

    /// A new part object `name` under `parent` with one child "voxel" per entry, in order.
    /// Voxels of one colour share one cube mesh of edge `edge`. Entries whose cell another
    /// entry already holds are left out. `edge` must be above 0; otherwise one error line
    /// and nullptr.
    static platform::GameObject* Build(platform::Scene& scene, const std::string& name,
                                       platform::Transform* parent, std::span<const Voxel> voxels, float edge,
                                       glm::vec3 offset = glm::vec3(0.0f));
    /// Same, from one model of a file: file voxels in file order, cells turned to game axes.
    static platform::GameObject* Build(platform::Scene& scene, const std::string& name,
                                       platform::Transform* parent, const VoxModel& model,
                                       const std::array<VoxColor, 256>& palette, float edge,
                                       glm::vec3 offset = glm::vec3(0.0f));
};
