// The voxel fast path of the combiner: one mesh of the faces of a set of lattice cubes that
// no neighbouring cube covers.
#pragma once
#include "platform/render/Mesh.h"

#include <span>

namespace platform {

struct VoxelCell {
    glm::ivec3 cell; // lattice coordinate; neighbours differ by 1 on one axis
    vec3 center;     // where the cube is drawn, in the mesh's space
    uint32_t rgba;   // PackRgba8 form
};

/// Replaces `out`'s arrays with the uncovered faces of cubes of edge `edge` (4 vertices and
/// 2 triangles per face, same faces as Mesh::Cube). A cell listed twice is drawn once.
void BuildVoxelMesh(std::span<const VoxelCell> cells, float edge, Mesh& out);

} // namespace platform
