/*
 * Goes through the definition's parts once, creating each part's object, turning its voxels into a
 * mesh and growing the rest-pose box on the way. All part meshes share one material, and each cell
 * carries its own colour.
 */
#include "boss/preview/MonsterModel.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VoxelMesh.h"

MonsterModel MonsterModel::Build(platform::Scene& scene, const BossDefinition& definition,
                                 platform::Transform* parent) {
    MonsterModel model;
    model.root = scene.CreateObject(definition.name, parent);
    model.root->transform.SetLocalScale(platform::vec3(definition.modelScale));
    auto material = platform::Material::Create(definition.name + " Voxels");

    const float edge = definition.voxelsSize;
    platform::vec3 lo(0.0f), hi(0.0f);
    bool any = false;
    std::vector<platform::VoxelCell> cells;
    model.parts.reserve(definition.parts.size());
    for (size_t i = 0; i < definition.parts.size(); ++i) {
        const BossPart& part = definition.parts[i];
        // Parents come before their children only by convention, so look them up by index.
        platform::Transform* under = &model.root->transform;
        // Only a part already built can be the parent. An index of -1, the part's own or a later
        // one leaves the part under the root.
        if (part.parentIndex >= 0 && part.parentIndex < static_cast<int>(i))
            under = &model.parts[part.parentIndex]->transform;
        platform::GameObject* g = scene.CreateObject(part.name, under);
        g->transform.SetLocalPosition(definition.PartLocalPosition(static_cast<int>(i)));
        model.parts.push_back(g);

        cells.clear();
        cells.reserve(part.voxels.size());
        for (const BossVoxel& v : part.voxels) {
            const platform::vec4 color = platform::vec4(v.color.r, v.color.g, v.color.b, 255) / 255.0f;
            cells.push_back({v.cell, definition.VoxelLocalPosition(part, v), platform::PackRgba8(color)});
            // The box uses whole-model cells, not part-local positions. With edge 0.5, cell x = 2
            // spans 1 to 1.5. The first voxel replaces the zero start values, so the box does not
            // stretch to the origin; without voxels it stays zero.
            const platform::vec3 cellLo = platform::vec3(v.cell) * edge;
            lo = any ? glm::min(lo, cellLo) : cellLo;
            hi = any ? glm::max(hi, cellLo + edge) : cellLo + edge;
            any = true;
        }
        // A part without voxels still keeps its object and its slot in parts, so later parts can
        // hang from it and indices still match the definition.
        if (cells.empty()) continue;
        auto mesh = std::make_shared<platform::Mesh>();
        platform::BuildVoxelMesh(cells, edge, *mesh);
        g->AddComponent<platform::MeshFilter>()->mesh = std::move(mesh);
        g->AddComponent<platform::MeshRenderer>()->SetMaterial(material);
    }
    model.boundsMin = lo;
    model.boundsMax = hi;
    if (definition.animator)
        model.root->AddComponent<platform::Animator>()->SetController(definition.animator);
    return model;
}
