#include "platform/render/VoxelMesh.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace platform {
namespace {

// Same face order and (normal, u, v) triples as Mesh::Cube, so both paths give equal faces.
struct Face {
    glm::ivec3 step;
    vec3 n, u, v;
};
const Face kFaces[6] = {
    {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{-1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},   {{0, -1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// Set bits of 0..63 (no popcount instruction is assumed).
constexpr auto kBits = [] {
    std::array<uint8_t, 64> t{};
    for (int i = 0; i < 64; ++i) t[i] = uint8_t((i & 1) + ((i >> 1) & 1) + ((i >> 2) & 1) + ((i >> 3) & 1) +
                                                ((i >> 4) & 1) + ((i >> 5) & 1));
    return t;
}();

// The faces named by each mask, in order, so emission needs no branch per face.
struct FaceList {
    uint8_t count;
    uint8_t face[6];
};
constexpr auto kFaceLists = [] {
    std::array<FaceList, 64> t{};
    for (int m = 0; m < 64; ++m)
        for (int f = 0; f < 6; ++f)
            if (m & (1 << f)) t[m].face[t[m].count++] = uint8_t(f);
    return t;
}();

// Which faces each voxel shows (bit f for kFaces[f]); 0x80 marks a repeated cell.
// Dense: a byte grid padded by one cell on every side, so neighbours never fall outside it
// and each neighbour is one fixed offset away. Sparse bodies (a huge box) use a hash set.
void FaceMasks(std::span<const VoxelCell> cells, std::vector<uint8_t>& masks) {
    masks.assign(cells.size(), 0);
    if (cells.empty()) return;
    glm::ivec3 lo = cells[0].cell, hi = lo;
    for (const auto& c : cells) {
        lo = glm::min(lo, c.cell);
        hi = glm::max(hi, c.cell);
    }
    lo -= 1;
    const glm::i64vec3 size = glm::i64vec3(hi - lo) + int64_t(2);
    const uint64_t volume = uint64_t(size.x) * uint64_t(size.y) * uint64_t(size.z);
    if (volume <= std::max<uint64_t>(1u << 18, 64ull * cells.size())) {
        std::vector<uint8_t> grid(volume, 0);
        const int64_t dx = 1, dy = size.x, dz = size.x * size.y;
        const int64_t step[6] = {dx, -dx, dy, -dy, dz, -dz};
        auto index = [&](glm::ivec3 c) { return (c.z - lo.z) * dz + (c.y - lo.y) * dy + (c.x - lo.x); };
        thread_local std::vector<int64_t> at;
        at.resize(cells.size());
        bool repeated = false;
        for (size_t i = 0; i < cells.size(); ++i) {
            at[i] = index(cells[i].cell);
            repeated |= grid[size_t(at[i])] != 0;
            grid[size_t(at[i])] = 1;
        }
        const uint8_t* g = grid.data();
        for (size_t i = 0; i < cells.size(); ++i) {
            const uint8_t* p = g + at[i];
            // Grid bytes are 0 or 1: the present neighbours' bits, inverted.
            masks[i] = uint8_t(63 ^ (p[step[0]] | p[step[1]] << 1 | p[step[2]] << 2 | p[step[3]] << 3 |
                                     p[step[4]] << 4 | p[step[5]] << 5));
        }
        if (repeated) { // rare: mark every later copy of a cell
            std::fill(grid.begin(), grid.end(), 0);
            for (size_t i = 0; i < cells.size(); ++i) {
                if (grid[size_t(at[i])]) masks[i] = 0x80;
                grid[size_t(at[i])] = 1;
            }
        }
        return;
    }
    auto key = [](glm::ivec3 c) {
        return (uint64_t(uint32_t(c.x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(c.y) & 0x1FFFFF) << 21) |
               uint64_t(uint32_t(c.z) & 0x1FFFFF);
    };
    std::unordered_set<uint64_t> present;
    present.reserve(cells.size() * 2);
    for (size_t i = 0; i < cells.size(); ++i)
        if (!present.insert(key(cells[i].cell)).second) masks[i] = 0x80;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (masks[i]) continue;
        uint8_t m = 0;
        for (int f = 0; f < 6; ++f)
            if (!present.count(key(cells[i].cell + kFaces[f].step))) m |= uint8_t(1u << f);
        masks[i] = m;
    }
}

} // namespace

void BuildVoxelMesh(std::span<const VoxelCell> cells, float edge, Mesh& out) {
    thread_local std::vector<uint8_t> masks;
    FaceMasks(cells, masks);
    size_t faces = 0;
    for (uint8_t& m : masks) {
        if (m & 0x80) m = 0; // a repeated cell is drawn once
        faces += kBits[m & 63];
    }

    // Pass 2: write the faces straight into arrays of the final size.
    out.positions.resize(faces * 4);
    out.normals.resize(faces * 4);
    out.colors.resize(faces * 4);
    out.uvs.clear();
    out.indices.resize(faces * 6);
    out.subMeshes.clear();
    out.isVoxelCube = false;
    out.cubeEdge = 0;
    vec3* p = out.positions.data();
    vec3* n = out.normals.data();
    uint32_t* col = out.colors.data();
    uint32_t* idx = out.indices.data();
    // The four corners of each face relative to the cube's centre, in Mesh::AddQuad order.
    const float h = edge * 0.5f;
    vec3 corner[6][4];
    for (int f = 0; f < 6; ++f) {
        const vec3 fc = kFaces[f].n * h, u = kFaces[f].u * h, v = kFaces[f].v * h;
        corner[f][0] = fc - u - v;
        corner[f][1] = fc + u - v;
        corner[f][2] = fc + u + v;
        corner[f][3] = fc - u + v;
    }
    uint32_t base = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint8_t m = masks[i];
        if (!m) continue;
        const vec3 c = cells[i].center;
        const uint32_t rgba = cells[i].rgba;
        const FaceList& list = kFaceLists[m];
        for (int j = 0; j < list.count; ++j) {
            const int f = list.face[j];
            const vec3 nf = kFaces[f].n;
            for (int k = 0; k < 4; ++k) {
                p[k] = c + corner[f][k];
                n[k] = nf;
                col[k] = rgba;
            }
            idx[0] = base;
            idx[1] = base + 1;
            idx[2] = base + 2;
            idx[3] = base;
            idx[4] = base + 2;
            idx[5] = base + 3;
            p += 4;
            n += 4;
            col += 4;
            idx += 6;
            base += 4;
        }
    }
    out.MarkChanged();
}

} // namespace platform
