/*
 * Builds a part object with one child cube for each distinct cell, the cubes of one colour sharing
 * a mesh within a call. The overload for a model only converts its voxels to game cells and
 * colours, then hands them to the other Build().
 */
#include "voxel/VoxelBody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Alpha is part of the key, so colours that differ only in opacity get separate meshes.
uint32_t Key(const VoxColor& c) {
    return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
}

} // namespace

platform::GameObject* VoxelBody::Build(platform::Scene& scene, const std::string& name,
                                       platform::Transform* parent, std::span<const Voxel> voxels, float edge,
                                       glm::vec3 offset) {
    // The negated comparison also rejects NaN. Checking before anything is created means a bad
    // edge leaves no object behind.
    if (!(edge > 0.0f) || !std::isfinite(edge)) {
        platform::Log::Errorf("VoxelBody: part \"{}\": voxel edge {} must be above 0", name, edge);
        return nullptr;
    }
    platform::GameObject* part = scene.CreateObject(name, parent);
    std::map<uint32_t, std::shared_ptr<platform::Mesh>> cubes;
    std::set<std::tuple<int, int, int>> taken;
    for (const Voxel& v : voxels) {
        // The first voxel in a cell wins; later ones are dropped whatever their colour.
        if (!taken.emplace(v.cell.x, v.cell.y, v.cell.z).second) continue;
        std::shared_ptr<platform::Mesh>& cube = cubes[Key(v.color)];
        if (!cube)
            cube = platform::Mesh::Cube(edge,
                                        platform::vec4(v.color.r, v.color.g, v.color.b, v.color.a) / 255.0f);
        platform::GameObject* voxel = scene.CreateObject("voxel", &part->transform);
        // The offset counts in cells, as it is added before scaling: cell 3, offset 0.5 and edge
        // 0.2 give 0.7.
        voxel->transform.SetLocalPosition((platform::vec3(v.cell) + offset) * edge);
        voxel->AddComponent<platform::MeshFilter>()->mesh = cube;
    }
    return part;
}

platform::GameObject* VoxelBody::Build(platform::Scene& scene, const std::string& name,
                                       platform::Transform* parent, const VoxModel& model,
                                       const std::array<VoxColor, 256>& palette, float edge,
                                       glm::vec3 offset) {
    std::vector<Voxel> voxels;
    voxels.reserve(model.voxels.size());
    for (const VoxVoxel& v : model.voxels)
        voxels.push_back({VoxFile::ToGameCell(v), palette[v.colorIndex]});
    return Build(scene, name, parent, voxels, edge, offset);
}
