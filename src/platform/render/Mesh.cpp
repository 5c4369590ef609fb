/*
 * Builds, checks and packs triangle meshes in memory before they are drawn. Cube and Plane start
 * from an empty mesh and fill it through AddQuad, which appends to the vertex arrays together so
 * that they keep the same length. Validate tests the rules the arrays, indices and sub-meshes must
 * keep, and PackIndices relies on one of them when it narrows indices to 16 bits. Clear calls
 * MarkChanged itself; AddQuad does not, so code that adds quads to a mesh already in use has to.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace platform {

uint32_t PackRgba8(vec4 c) {
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

vec4 UnpackRgba8(uint32_t c) {
    return vec4(float(c & 255), float((c >> 8) & 255), float((c >> 16) & 255), float(c >> 24)) / 255.0f;
}

SubMesh Mesh::GetSubMesh(size_t i) const {
    // With no sub-meshes the whole index list is returned whatever i is; otherwise at() throws
    // when i is out of range.
    if (subMeshes.empty()) return SubMesh{0, static_cast<uint32_t>(indices.size())};
    return subMeshes.at(i);
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    colors.clear();
    uvs.clear();
    indices.clear();
    subMeshes.clear();
    isVoxelCube = false;
    cubeEdge = 0;
    MarkChanged();
}

std::string Mesh::Validate() const {
    const size_t n = positions.size();
    if (normals.size() != n)
        return fmt::format("mesh '{}': {} normals for {} vertices", name, normals.size(), n);
    if (colors.size() != n)
        return fmt::format("mesh '{}': {} colours for {} vertices", name, colors.size(), n);
    if (!uvs.empty() && uvs.size() != n)
        return fmt::format("mesh '{}': {} texture coordinates for {} vertices", name, uvs.size(), n);
    if (indices.size() % 3 != 0)
        return fmt::format("mesh '{}': {} indices is not a whole number of triangles", name, indices.size());
    for (uint32_t i : indices)
        if (i >= n) return fmt::format("mesh '{}': index {} points past its {} vertices", name, i, n);
    uint32_t end = 0;
    for (const SubMesh& s : subMeshes) {
        // Ranges must ascend without overlap, though gaps are allowed. The sum is taken in 64 bits
        // so a huge count cannot wrap round and pass.
        if (s.firstIndex < end || s.indexCount % 3 != 0 || s.firstIndex + uint64_t(s.indexCount) > indices.size())
            return fmt::format("mesh '{}': sub-mesh at index {} ({} indices) lies outside its {} indices", name,
                               s.firstIndex, s.indexCount, indices.size());
        end = s.firstIndex + s.indexCount;
    }
    return {};
}

void Mesh::AddQuad(vec3 c, vec3 n, vec3 u, vec3 v, uint32_t rgba) {
    const uint32_t base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
    normals.insert(normals.end(), 4, n);
    colors.insert(colors.end(), 4, rgba);
    // An empty list stays empty, so adding quads never leaves coordinates for only some of the
    // vertices.
    if (!uvs.empty()) uvs.insert(uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> Mesh::Cube(float edge, vec4 color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const float h = edge * 0.5f;
    const uint32_t c = PackRgba8(color);
    // Each face: normal, then u and v with cross(u, v) == normal.
    const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    m->AddQuad(X * h, X, Y * h, Z * h, c);
    m->AddQuad(-X * h, -X, Z * h, Y * h, c);
    m->AddQuad(Y * h, Y, Z * h, X * h, c);
    m->AddQuad(-Y * h, -Y, X * h, Z * h, c);
    m->AddQuad(Z * h, Z, X * h, Y * h, c);
    m->AddQuad(-Z * h, -Z, Y * h, X * h, c);
    m->isVoxelCube = true;
    m->cubeEdge = edge;
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float size, vec4 color) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const float h = size * 0.5f;
    m->AddQuad(vec3(0), vec3(0, 1, 0), vec3(0, 0, h), vec3(h, 0, 0), PackRgba8(color));
    return m;
}

IndexWidth ChooseIndexWidth(size_t vertexCount) {
    // 65536 vertices have 65535 as their highest index, which still fits 16 bits.
    return vertexCount <= 65536 ? IndexWidth::U16 : IndexWidth::U32;
}

IndexWidth PackIndices(const Mesh& mesh, std::vector<uint8_t>& out) {
    const IndexWidth w = ChooseIndexWidth(mesh.vertexCount());
    if (w == IndexWidth::U32) {
        out.resize(mesh.indices.size() * 4);
        if (!out.empty()) std::memcpy(out.data(), mesh.indices.data(), out.size());
        return w;
    }
    out.resize(mesh.indices.size() * 2);
    auto* dst = reinterpret_cast<uint16_t*>(out.data());
    // The cast loses nothing as long as every index is below the vertex count, which Validate
    // checks.
    for (size_t i = 0; i < mesh.indices.size(); ++i) dst[i] = static_cast<uint16_t>(mesh.indices[i]);
    return w;
}

} // namespace platform
