/*
 * Sorts a mesh's triangles once into seven groups, one for each side of the box and one for the
 * rest, then joins the groups a tile needs into a single mesh. ShowSides() gets that mesh from the
 * shared variants, which build it on the first request for a mask and return the same one
 * afterwards.
 */
#include "voxel/TileFaces.h"

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Copies one triangle into `to`, its corners shared with the triangles already copied there
// (`moved` maps `from`'s vertices to `to`'s), so that quads stay quads for the face joining.
void AppendTriangle(const platform::Mesh& from, size_t first, platform::Mesh& to, std::vector<uint32_t>& moved) {
    for (size_t k = 0; k < 3; ++k) {
        const uint32_t v = from.indices[first + k];
        // UINT32_MAX marks a vertex not copied yet. A quad indexed 0 1 2, 0 2 3 therefore yields
        // four vertices and six indices.
        if (moved[v] == UINT32_MAX) {
            moved[v] = static_cast<uint32_t>(to.positions.size());
            to.positions.push_back(from.positions[v]);
            to.normals.push_back(from.normals[v]);
            to.colors.push_back(from.colors[v]);
            if (!from.uvs.empty()) to.uvs.push_back(from.uvs[v]);
        }
        to.indices.push_back(moved[v]);
    }
}

} // namespace

std::shared_ptr<TileFaces::Variants> TileFaces::Split(const platform::Mesh& mesh, platform::vec3 lo,
                                                      platform::vec3 hi) {
    auto out = std::make_shared<Variants>();
    for (auto& g : out->groups) g = std::make_shared<platform::Mesh>();
    // Each group needs its own map, because a vertex used in two groups has a different index in
    // each.
    std::vector<std::vector<uint32_t>> moved(out->groups.size(), std::vector<uint32_t>(mesh.vertexCount(), UINT32_MAX));
    // The tolerance grows with the box: a unit cube's diagonal of 1.73 gives about 0.00027.
    const float eps = 1e-4f * (1.0f + glm::length(hi - lo));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const platform::vec3 n = mesh.normals[a];
        int side = kSides; // inside the box, or not axis-aligned
        for (int axis = 0; axis < 3 && side == kSides; ++axis) {
            if (std::fabs(std::fabs(n[axis]) - 1.0f) > 1e-3f) continue;
            const bool positive = n[axis] > 0;
            const float plane = positive ? hi[axis] : lo[axis];
            // All three corners must touch the plane, so a recessed face stays in the rest group
            // even if it points outward. A triangle at lo.y with normal (0, -1, 0) gets side 3.
            if (std::fabs(mesh.positions[a][axis] - plane) < eps && std::fabs(mesh.positions[b][axis] - plane) < eps &&
                std::fabs(mesh.positions[c][axis] - plane) < eps)
                side = axis * 2 + (positive ? 0 : 1);
        }
        AppendTriangle(mesh, t, *out->groups[static_cast<size_t>(side)], moved[static_cast<size_t>(side)]);
    }
    return out;
}

std::shared_ptr<platform::Mesh> TileFaces::Variants::ForMask(uint8_t open) {
    open &= kAllSides;
    std::shared_ptr<platform::Mesh>& m = byMask[open];
    if (m) return m;
    m = std::make_shared<platform::Mesh>();
    for (int g = 0; g <= kSides; ++g) {
        // The last group has no mask bit and is added every time, so mask 0 still yields the faces
        // inside the box.
        if (g < kSides && !(open & (1u << g))) continue;
        const platform::Mesh& part = *groups[static_cast<size_t>(g)];
        // Taken before the vertices are appended: group indices start at 0, so after 8 joined
        // vertices index 2 becomes 10.
        const auto base = static_cast<uint32_t>(m->positions.size());
        m->positions.insert(m->positions.end(), part.positions.begin(), part.positions.end());
        m->normals.insert(m->normals.end(), part.normals.begin(), part.normals.end());
        m->colors.insert(m->colors.end(), part.colors.begin(), part.colors.end());
        m->uvs.insert(m->uvs.end(), part.uvs.begin(), part.uvs.end());
        for (uint32_t i : part.indices) m->indices.push_back(base + i);
    }
    return m;
}

void TileFaces::ShowSides(uint8_t open) {
    if (!variants) return;
    if (auto* filter = gameObject()->GetComponent<platform::MeshFilter>()) filter->mesh = variants->ForMask(open);
}
