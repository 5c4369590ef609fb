// The voxel fast path of the combiner: one mesh of the faces of a set of lattice cubes that
// no neighbouring cube covers.
#pragma once
#include "platform/render/Mesh.h"

#include <span>
#include <vector>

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

namespace platform {

/// Joins the axis-aligned quads of `mesh` (two triangles a b c, a c d as Mesh::AddQuad lays
/// them) that lie in one plane, face one way and share one colour into as few rectangles as
/// a row-by-row sweep finds; they cover exactly the same area. Other triangles, and meshes
/// with texture coordinates, are kept as they are. Sub-meshes stay apart.
void MergeCoplanarQuads(Mesh& mesh);

/// Sorts each sub-mesh's triangles by the axis way they face into sub-meshes marked with
/// SubMesh::facing (and one unmarked for any other triangles), so the renderer can leave out
/// those seen from the back. Returns, for each new sub-mesh, the old sub-mesh it came from.
std::vector<uint32_t> SortByFacing(Mesh& mesh);

} // namespace platform
