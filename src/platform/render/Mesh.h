// Triangle meshes in memory: positions, normals, colours, optional texture coordinates,
// one index list split into sub-meshes (one per material). The renderer uploads them.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

/// RGBA8 packed with red in the lowest byte (bytes r, g, b, a in memory), as DrawList2D uses.
uint32_t PackRgba8(vec4 rgba);
vec4 UnpackRgba8(uint32_t rgba);

/// An axis-aligned box; empty when it holds no point.
struct Bounds {
    vec3 min{0.0f}, max{0.0f};
    bool empty = true;
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    /// -1, or 0..5: every triangle faces +x, -x, +y, -y, +z or -z (by its winding) and lies on
    /// a plane at `plane` or further along that way, so that from behind `plane` (in the
    /// mesh's space) all of it is seen from the back and the renderer leaves it out.
    int8_t facing = -1;
    float plane = 0;
};

/// Front faces wind clockwise seen from outside (left-handed space, y up, z forward).
class Mesh {
  public:
    std::string name;
    std::vector<vec3> positions;
    std::vector<vec3> normals;     // one per vertex
    std::vector<uint32_t> colors;  // one per vertex, PackRgba8 form
    std::vector<vec2> uvs;         // empty, or one per vertex
    std::vector<uint32_t> indices; // three per triangle
    /// Empty: one sub-mesh over every index.
    std::vector<SubMesh> subMeshes;

    /// Set by Cube(): an axis-aligned cube of edge `cubeEdge` centred on the origin with one
    /// colour. The combiner treats children holding such meshes on a lattice as voxels.
    bool isVoxelCube = false;
    float cubeEdge = 0;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    size_t subMeshCount() const { return subMeshes.empty() ? 1 : subMeshes.size(); }
    SubMesh GetSubMesh(size_t i) const;
    size_t SubMeshTriangles(size_t i) const { return GetSubMesh(i).indexCount / 3; }

    /// Call after changing the arrays so the renderer uploads the mesh again.
    void MarkChanged() { ++version_; }
    uint32_t version() const { return version_; }
    void Clear();

    /// The box around every position, worked out again only after MarkChanged.
    const Bounds& bounds() const;

    /// Empty when the arrays agree with each other, else one line saying what is wrong.
    std::string Validate() const;

    /// Adds one quad with normal n = cross(u, v); u and v are half edges.
    void AddQuad(vec3 center, vec3 n, vec3 u, vec3 v, uint32_t rgba);

    /// A cube of edge `edge` centred on the origin, 24 vertices, one colour.
    static std::shared_ptr<Mesh> Cube(float edge = 1.0f, vec4 color = vec4(1.0f));
    /// A flat square in the xz plane facing up, `size` across, centred on the origin.
    static std::shared_ptr<Mesh> Plane(float size, vec4 color = vec4(1.0f));

  private:
    uint32_t version_ = 1;
    mutable Bounds bounds_;
    mutable uint32_t boundsVersion_ = 0;
};

/// One square column of a split mesh: its (x, z) index and its triangles.
struct MeshColumn {
    glm::ivec2 cell;
    std::shared_ptr<Mesh> mesh;
};
/// `mesh`'s triangles sorted into columns `size` across in x and z by each triangle's centre,
/// one mesh per column that holds any, each with every sub-mesh of `mesh` (some empty).
std::vector<MeshColumn> SplitIntoColumns(const Mesh& mesh, float size);

// --- Index width ---
enum class IndexWidth { U16, U32 };
/// 16-bit indices while every vertex can be named by one, else 32-bit.
IndexWidth ChooseIndexWidth(size_t vertexCount);
/// The index bytes exactly as they go to the GPU.
IndexWidth PackIndices(const Mesh& mesh, std::vector<uint8_t>& out);

} // namespace platform
