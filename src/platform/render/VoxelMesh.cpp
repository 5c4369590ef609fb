#include "platform/render/VoxelMesh.h"

#include <algorithm>
#include <unordered_map>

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

// Occupancy of the cells: a dense box when it is small against the cell count, else a hash.
class Occupancy {
  public:
    explicit Occupancy(std::span<const VoxelCell> cells) {
        lo_ = hi_ = cells.empty() ? glm::ivec3(0) : cells[0].cell;
        for (const auto& c : cells) {
            lo_ = glm::min(lo_, c.cell);
            hi_ = glm::max(hi_, c.cell);
        }
        size_ = hi_ - lo_ + 1;
        const uint64_t volume = uint64_t(size_.x) * uint64_t(size_.y) * uint64_t(size_.z);
        dense_ = volume <= std::max<uint64_t>(1u << 16, 32ull * cells.size());
        if (dense_) grid_.assign(volume, -1);
    }
    /// Claims the cell for voxel i; false when another voxel holds it already.
    bool Claim(glm::ivec3 c, int i) {
        if (dense_) {
            int32_t& slot = grid_[Index(c)];
            if (slot >= 0) return false;
            slot = i;
            return true;
        }
        return hash_.emplace(Key(c), i).second;
    }
    bool Has(glm::ivec3 c) const {
        if (dense_) {
            if (glm::any(glm::lessThan(c, lo_)) || glm::any(glm::greaterThan(c, hi_))) return false;
            return grid_[Index(c)] >= 0;
        }
        return hash_.count(Key(c)) > 0;
    }

  private:
    size_t Index(glm::ivec3 c) const {
        const glm::ivec3 d = c - lo_;
        return (size_t(d.z) * size_t(size_.y) + size_t(d.y)) * size_t(size_.x) + size_t(d.x);
    }
    static uint64_t Key(glm::ivec3 c) {
        return (uint64_t(uint32_t(c.x) & 0x1FFFFF) << 42) | (uint64_t(uint32_t(c.y) & 0x1FFFFF) << 21) |
               uint64_t(uint32_t(c.z) & 0x1FFFFF);
    }
    glm::ivec3 lo_, hi_, size_;
    bool dense_ = true;
    std::vector<int32_t> grid_;
    std::unordered_map<uint64_t, int> hash_;
};

} // namespace

void BuildVoxelMesh(std::span<const VoxelCell> cells, float edge, Mesh& out) {
    Occupancy occ(cells);
    // Pass 1: which faces each kept voxel shows (6 bits), and how many in all.
    std::vector<uint8_t> masks(cells.size(), 0);
    for (size_t i = 0; i < cells.size(); ++i)
        if (!occ.Claim(cells[i].cell, static_cast<int>(i))) masks[i] = 0x80; // duplicate
    size_t faces = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (masks[i] & 0x80) {
            masks[i] = 0;
            continue;
        }
        uint8_t m = 0;
        for (int f = 0; f < 6; ++f)
            if (!occ.Has(cells[i].cell + kFaces[f].step)) m |= uint8_t(1u << f);
        masks[i] = m;
        faces += static_cast<size_t>(__builtin_popcount(m));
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
    const float h = edge * 0.5f;
    uint32_t base = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const uint8_t m = masks[i];
        if (!m) continue;
        const vec3 c = cells[i].center;
        const uint32_t rgba = cells[i].rgba;
        for (int f = 0; f < 6; ++f) {
            if (!(m & (1u << f))) continue;
            const Face& F = kFaces[f];
            const vec3 fc = c + F.n * h, u = F.u * h, v = F.v * h;
            p[0] = fc - u - v;
            p[1] = fc + u - v;
            p[2] = fc + u + v;
            p[3] = fc - u + v;
            n[0] = n[1] = n[2] = n[3] = F.n;
            col[0] = col[1] = col[2] = col[3] = rgba;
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
