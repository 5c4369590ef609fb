/*
 * Builds, checks, splits and packs triangle meshes kept as parallel arrays tied together by the
 * index list. Cube and Plane get their geometry from AddQuad, which gives each face its own four
 * vertices so that edges stay hard. SplitIntoColumns reads a mesh through GetSubMesh and copies
 * its triangles into new meshes, while PackIndices turns the index list into bytes. Code that
 * edits the arrays of a mesh already in use must call MarkChanged afterwards, since bounds()
 * compares version numbers and not data.
 */
#include "platform/render/Mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace platform {

uint32_t PackRgba8(vec4 c) {
    // Clamping keeps an out-of-range channel from spilling into its neighbour's bits, and adding
    // 0.5 makes the cast round to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

vec4 UnpackRgba8(uint32_t c) {
    return vec4(float(c & 255), float((c >> 8) & 255), float((c >> 16) & 255), float(c >> 24)) / 255.0f;
}

SubMesh Mesh::GetSubMesh(size_t i) const {
    // Without sub-meshes `i` is ignored and the whole list is returned, matching a subMeshCount()
    // of 1; otherwise at() throws when `i` is out of range.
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

const Bounds& Mesh::bounds() const {
    // Versions start at 1 and the cached one at 0, so the first call always computes the box.
    if (boundsVersion_ == version_) return bounds_;
    boundsVersion_ = version_;
    bounds_ = Bounds{};
    if (positions.empty()) return bounds_;
    // Starts from a real point because the default zero box would pull the origin in: x values
    // from 3 to 5 would get a minimum of 0.
    bounds_ = {positions[0], positions[0], false};
    for (const vec3& p : positions) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
    return bounds_;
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
        // Sub-meshes must come in rising order without overlap, though gaps pass: {0, 6} then {3,
        // 3} fails because 3 < 6. The sum is taken in 64 bits so a huge range can't wrap round and
        // look valid.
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
    // Coordinates are added only if the mesh already has some, so a mesh started with AddQuad
    // stays without them.
    if (!uvs.empty()) uvs.insert(uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
    // Both triangles share the diagonal from corner 0 to corner 2; with base 4 they are 4, 5, 6
    // and 4, 6, 7.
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

std::vector<MeshColumn> SplitIntoColumns(const Mesh& mesh, float size) {
    struct Building {
        MeshColumn column;
        std::unordered_map<uint32_t, uint32_t> moved; // vertex of `mesh` -> vertex of the column
        std::vector<std::vector<uint32_t>> indices; // per sub-mesh
    };
    std::map<std::pair<int, int>, Building> columns;
    const bool uvs = mesh.uvs.size() == mesh.positions.size();
    for (size_t s = 0; s < mesh.subMeshCount(); ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        for (size_t t = sm.firstIndex; t + 3 <= size_t(sm.firstIndex) + sm.indexCount; t += 3) {
            const uint32_t* i = &mesh.indices[t];
            const vec3 c = (mesh.positions[i[0]] + mesh.positions[i[1]] + mesh.positions[i[2]]) / 3.0f;
            // Uses floor, not truncation, so cells on both sides of zero stay equally wide: with
            // size 16, x = -0.5 falls in cell -1 and x = 0.5 in cell 0. A triangle goes whole into
            // the cell of its centre and may stick out over the border.
            const int cx = static_cast<int>(std::floor(c.x / size)), cz = static_cast<int>(std::floor(c.z / size));
            Building& b = columns[{cx, cz}];
            if (!b.column.mesh) {
                b.column = {{cx, cz}, std::make_shared<Mesh>()};
                b.column.mesh->name = fmt::format("{} ({}, {})", mesh.name, cx, cz);
                b.indices.resize(mesh.subMeshCount());
            }
            Mesh& m = *b.column.mesh;
            for (int k = 0; k < 3; ++k) {
                // The candidate number is the next free vertex of this column, used only if the
                // vertex is new here. Vertices stay shared within a column and are copied once
                // into each column that needs them.
                auto [it, added] = b.moved.emplace(i[k], static_cast<uint32_t>(m.positions.size()));
                if (added) {
                    m.positions.push_back(mesh.positions[i[k]]);
                    m.normals.push_back(mesh.normals[i[k]]);
                    m.colors.push_back(mesh.colors[i[k]]);
                    if (uvs) m.uvs.push_back(mesh.uvs[i[k]]);
                }
                b.indices[s].push_back(it->second);
            }
        }
    }
    std::vector<MeshColumn> out;
    for (auto& [key, b] : columns) {
        Mesh& m = *b.column.mesh;
        for (const auto& list : b.indices) {
            // Lists are written in sub-mesh order, empty ones too, so sub-mesh numbers still match
            // the source's materials. A source without sub-meshes yields columns without them.
            if (!mesh.subMeshes.empty())
                m.subMeshes.push_back({static_cast<uint32_t>(m.indices.size()), static_cast<uint32_t>(list.size())});
            m.indices.insert(m.indices.end(), list.begin(), list.end());
        }
        m.MarkChanged();
        out.push_back(std::move(b.column));
    }
    return out;
}

IndexWidth ChooseIndexWidth(size_t vertexCount) {
    // The limit is 65536 and not 65535 because indices count from 0: the last of 65536 vertices is
    // number 65535, which still fits in 16 bits.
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
    // The narrowing loses nothing as long as every index is below the vertex count, which Validate
    // checks.
    for (size_t i = 0; i < mesh.indices.size(); ++i) dst[i] = static_cast<uint16_t>(mesh.indices[i]);
    return w;
}

} // namespace platform
