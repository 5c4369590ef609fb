#include "platform/render/VoxelMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <unordered_map>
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

// --- Coplanar quads ---

namespace platform {
namespace {

// Coordinates compared and grouped on a fine grid, so that equal corners of different
// quads meet whatever rounding the transforms left.
constexpr double kSnap = 1e4;
int64_t Snap(float v) { return std::llround(double(v) * kSnap); }

struct QuadKey {
    uint32_t subMesh;
    int face; // index into kFaces
    int64_t plane;
    uint32_t rgba;
    bool operator<(const QuadKey& o) const {
        return std::tie(subMesh, face, plane, rgba) < std::tie(o.subMesh, o.face, o.plane, o.rgba);
    }
};
// A quad that may join others: its group, its edges snapped (to compare) and as they were.
struct FoundQuad {
    QuadKey key;
    int64_t u0, u1, v0, v1;
    float fu0, fu1, fv0, fv1, fplane;
};

// The axis each kFaces entry's u and v run along.
int AxisOf(vec3 a) { return a.x != 0 ? 0 : a.y != 0 ? 1 : 2; }

// Which kFaces entry an exact axis normal is, or -1.
int FaceOf(vec3 n) {
    for (int f = 0; f < 6; ++f)
        if (glm::all(glm::lessThan(glm::abs(n - kFaces[f].n), vec3(1e-4f)))) return f;
    return -1;
}

} // namespace

void MergeCoplanarQuads(Mesh& mesh) {
    if (!mesh.uvs.empty() || mesh.indices.size() < 12) return;
    const size_t subMeshes = mesh.subMeshCount();
    std::vector<FoundQuad> found;
    std::vector<std::vector<uint32_t>> kept(subMeshes); // triangles that are not joined
    for (uint32_t s = 0; s < subMeshes; ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        const uint32_t end = sm.firstIndex + sm.indexCount;
        for (uint32_t t = sm.firstIndex; t + 3 <= end;) {
            const uint32_t* i = &mesh.indices[t];
            bool quad = t + 6 <= end && i[3] == i[0] && i[4] == i[2];
            int face = -1;
            if (quad) {
                const uint32_t a = i[0], b = i[1], c = i[2], d = i[5];
                const vec3 n = mesh.normals[a];
                face = FaceOf(n);
                quad = face >= 0 && mesh.colors[a] == mesh.colors[b] && mesh.colors[a] == mesh.colors[c] &&
                       mesh.colors[a] == mesh.colors[d];
                for (uint32_t v : {b, c, d}) quad = quad && FaceOf(mesh.normals[v]) == face;
                if (quad) {
                    const Face& f = kFaces[face];
                    const int na = AxisOf(f.n), ua = AxisOf(f.u), va = AxisOf(f.v);
                    const vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c],
                               pd = mesh.positions[d];
                    const int64_t plane = Snap(pa[na]);
                    // A rectangle in the plane with a, c and b, d opposite corners, wound the
                    // way its normal says (as AddQuad winds it).
                    auto differ = [&](vec3 x, vec3 y, int axis) { return Snap(x[axis]) != Snap(y[axis]); };
                    quad = Snap(pb[na]) == plane && Snap(pc[na]) == plane && Snap(pd[na]) == plane &&
                           differ(pa, pc, ua) && differ(pa, pc, va) && differ(pb, pd, ua) && differ(pb, pd, va) &&
                           (differ(pa, pb, ua) != differ(pa, pb, va)) && (differ(pb, pc, ua) != differ(pb, pc, va)) &&
                           glm::dot(glm::cross(pb - pa, pc - pa), f.n) > 0;
                    if (quad) {
                        const bool uFlip = Snap(pc[ua]) < Snap(pa[ua]), vFlip = Snap(pc[va]) < Snap(pa[va]);
                        const vec3 lo(uFlip ? pc : pa), hi(uFlip ? pa : pc), vlo(vFlip ? pc : pa), vhi(vFlip ? pa : pc);
                        found.push_back({{s, face, plane, mesh.colors[a]}, Snap(lo[ua]), Snap(hi[ua]), Snap(vlo[va]),
                                         Snap(vhi[va]), lo[ua], hi[ua], vlo[va], vhi[va], pa[na]});
                    }
                }
            }
            if (quad) {
                t += 6;
            } else {
                kept[s].insert(kept[s].end(), i, i + 3);
                t += 3;
            }
        }
    }

    Mesh out;
    out.name = mesh.name;
    auto copyVertex = [&](uint32_t v) {
        out.positions.push_back(mesh.positions[v]);
        out.normals.push_back(mesh.normals[v]);
        out.colors.push_back(mesh.colors[v]);
        return static_cast<uint32_t>(out.positions.size() - 1);
    };
    std::stable_sort(found.begin(), found.end(),
                     [](const FoundQuad& x, const FoundQuad& y) { return x.key < y.key; });
    // Snapped coordinates with a float value each, the first met in the mesh, so that corners
    // of joined quads of different groups meet exactly.
    using Edge = std::pair<int64_t, float>;
    auto byValue = [](const Edge& x, const Edge& y) { return x.first < y.first; };
    std::vector<Edge> exact;
    exact.reserve(found.size() * 4);
    for (const FoundQuad& q : found)
        exact.insert(exact.end(), {{q.u0, q.fu0}, {q.u1, q.fu1}, {q.v0, q.fv0}, {q.v1, q.fv1}});
    std::stable_sort(exact.begin(), exact.end(), byValue);
    exact.erase(std::unique(exact.begin(), exact.end(), [](const Edge& x, const Edge& y) { return x.first == y.first; }),
                exact.end());
    auto exactOf = [&](int64_t v) {
        return std::lower_bound(exact.begin(), exact.end(), Edge{v, 0.0f}, byValue)->second;
    };
    // Edges of one group along u or v (snapped, sorted, distinct).
    std::vector<Edge> us, vs;
    std::vector<uint8_t> cells;
    size_t group = 0;
    for (uint32_t s = 0; s < subMeshes; ++s) {
        const uint32_t first = static_cast<uint32_t>(out.indices.size());
        std::unordered_map<uint32_t, uint32_t> moved;
        for (uint32_t v : kept[s]) {
            auto [it, added] = moved.emplace(v, 0);
            if (added) it->second = copyVertex(v);
            out.indices.push_back(it->second);
        }
        while (group < found.size() && found[group].key.subMesh == s) {
            size_t end = group;
            while (end < found.size() && !(found[group].key < found[end].key)) ++end;
            const QuadKey key = found[group].key;
            const Face& f = kFaces[key.face];
            const int na = AxisOf(f.n), ua = AxisOf(f.u), va = AxisOf(f.v);
            // The rectangles' edges cut the plane into cells; each cell is wholly covered or not.
            us.clear();
            vs.clear();
            for (size_t q = group; q < end; ++q) {
                const FoundQuad& r = found[q];
                us.insert(us.end(), {{r.u0, r.fu0}, {r.u1, r.fu1}});
                vs.insert(vs.end(), {{r.v0, r.fv0}, {r.v1, r.fv1}});
            }
            for (auto* axis : {&us, &vs}) {
                std::sort(axis->begin(), axis->end(), byValue);
                axis->erase(std::unique(axis->begin(), axis->end(),
                                        [](const Edge& x, const Edge& y) { return x.first == y.first; }),
                            axis->end());
            }
            const size_t nu = us.size() - 1, nv = vs.size() - 1;
            cells.assign(nu * nv, 0);
            auto at = [](const std::vector<Edge>& axis, int64_t x) {
                return size_t(std::lower_bound(axis.begin(), axis.end(), x,
                                               [](const Edge& e, int64_t v) { return e.first < v; }) -
                              axis.begin());
            };
            for (size_t q = group; q < end; ++q) {
                const FoundQuad& r = found[q];
                for (size_t jj = at(vs, r.v0), j1 = at(vs, r.v1); jj < j1; ++jj)
                    for (size_t ii = at(us, r.u0), i1 = at(us, r.u1); ii < i1; ++ii) cells[jj * nu + ii] = 1;
            }
            const float planeAt = found[group].fplane;
            group = end;
            // Row by row: run as far along u as the cells go, then down v while every cell of
            // the run is covered too.
            for (size_t j = 0; j < nv; ++j)
                for (size_t i = 0; i < nu; ++i) {
                    if (cells[j * nu + i] != 1) continue;
                    size_t w = 1, h = 1;
                    while (i + w < nu && cells[j * nu + i + w] == 1) ++w;
                    for (; j + h < nv; ++h) {
                        bool row = true;
                        for (size_t k = 0; k < w && row; ++k) row = cells[(j + h) * nu + i + k] == 1;
                        if (!row) break;
                    }
                    for (size_t jj = j; jj < j + h; ++jj)
                        for (size_t k = 0; k < w; ++k) cells[jj * nu + i + k] = 2;
                    const float u0 = exactOf(us[i].first), u1 = exactOf(us[i + w].first), v0 = exactOf(vs[j].first),
                                v1 = exactOf(vs[j + h].first);
                    vec3 center(0.0f), hu(0.0f), hv(0.0f);
                    center[na] = planeAt;
                    center[ua] = (u0 + u1) * 0.5f;
                    center[va] = (v0 + v1) * 0.5f;
                    hu[ua] = (u1 - u0) * 0.5f;
                    hv[va] = (v1 - v0) * 0.5f;
                    out.AddQuad(center, f.n, hu, hv, key.rgba);
                }
        }
        if (mesh.subMeshes.size() > 0)
            out.subMeshes.push_back({first, static_cast<uint32_t>(out.indices.size()) - first});
    }
    for (auto* v : {&out.positions, &out.normals}) v->shrink_to_fit(); // kept for the session
    out.colors.shrink_to_fit();
    out.indices.shrink_to_fit();
    mesh.positions = std::move(out.positions);
    mesh.normals = std::move(out.normals);
    mesh.colors = std::move(out.colors);
    mesh.indices = std::move(out.indices);
    mesh.subMeshes = std::move(out.subMeshes);
    mesh.MarkChanged();
}

std::vector<uint32_t> SortByFacing(Mesh& mesh) {
    std::vector<uint32_t> from;
    std::vector<SubMesh> subs;
    std::vector<uint32_t> indices;
    indices.reserve(mesh.indices.size());
    std::array<std::vector<uint32_t>, 7> byFacing; // the six ways, then the rest
    std::array<float, 6> plane{};
    for (uint32_t s = 0; s < mesh.subMeshCount(); ++s) {
        for (auto& list : byFacing) list.clear();
        const SubMesh sm = mesh.GetSubMesh(s);
        for (uint32_t t = sm.firstIndex; t + 3 <= sm.firstIndex + sm.indexCount; t += 3) {
            const uint32_t* i = &mesh.indices[t];
            const vec3 a = mesh.positions[i[0]], b = mesh.positions[i[1]], c = mesh.positions[i[2]];
            const vec3 cross = glm::cross(b - a, c - a);
            const float len = glm::length(cross);
            int f = 6;
            if (len > 0)
                for (int k = 0; k < 6 && f == 6; ++k)
                    if (glm::all(glm::lessThan(glm::abs(cross / len - kFaces[k].n), vec3(1e-4f)))) f = k;
            if (f < 6) {
                const int axis = f / 2;
                // The plane least far along the facing way: +x faces from the smallest x.
                const float at = std::min({a[axis], b[axis], c[axis]}) * (f % 2 ? -1.0f : 1.0f);
                if (byFacing[size_t(f)].empty() || at < plane[size_t(f)]) plane[size_t(f)] = at;
            }
            byFacing[size_t(f)].insert(byFacing[size_t(f)].end(), i, i + 3);
        }
        for (int f = 0; f < 7; ++f) {
            const auto& list = byFacing[size_t(f)];
            if (list.empty()) continue;
            SubMesh out{static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(list.size())};
            if (f < 6) {
                out.facing = static_cast<int8_t>(f);
                out.plane = plane[size_t(f)] * (f % 2 ? -1.0f : 1.0f);
            }
            subs.push_back(out);
            from.push_back(s);
            indices.insert(indices.end(), list.begin(), list.end());
        }
    }
    mesh.indices = std::move(indices);
    mesh.subMeshes = std::move(subs);
    mesh.MarkChanged();
    return from;
}

} // namespace platform
