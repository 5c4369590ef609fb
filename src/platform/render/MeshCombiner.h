// Builds one mesh from the meshes of its object's active descendants and draws it on its
// object (MeshFilter + MeshRenderer there). Children that are voxels — cube meshes on one
// lattice, unrotated, one size — take the voxel path, which leaves out every face two
// present neighbours share.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/VoxelMesh.h"

#include <memory>
#include <vector>

namespace platform {

class GameObject;

class MeshCombiner : public Behaviour<MeshCombiner> {
  public:
    MeshCombiner() = default;
    MeshCombiner(const MeshCombiner& other);

    /// Material of the combined mesh (every sub-mesh, unless createMultiMaterialMesh).
    std::shared_ptr<Material> material;
    /// One sub-mesh per distinct material of the children's renderers, drawn with those.
    bool createMultiMaterialMesh = false;
    /// After combining, deactivate every object whose mesh went in.
    bool deactivateCombinedChildren = false;
    /// After combining, disable the renderers of every object whose mesh went in.
    bool deactivateCombinedChildrenMeshRenderers = false;
    /// Voxel children drop the faces between neighbours; off: every cube's 24 vertices.
    bool dropHiddenVoxelFaces = true;

    struct Report {
        size_t combinedObjects = 0;
        size_t vertices = 0;
        size_t triangles = 0;
        bool voxelPath = false;
    };

    /// Builds the mesh (a debug line about it when asked) and returns it. Descendants that
    /// carry their own combiner are drawn by it and left out here, with their subtree.
    std::shared_ptr<Mesh> CombineMeshes(bool showCreatedMeshInfo = false);
    const Report& lastReport() const { return report_; }

  private:
    struct Source {
        GameObject* object;
        const Mesh* mesh;
        mat4 parentToHolder;
        int depth; // 0: a direct child

    };
    void Collect(GameObject* parent, const mat4& parentToHolder, int depth);
    bool CollectVoxels();
    void CombineGeneric(Mesh& out);
    std::shared_ptr<Mesh> TargetMesh();

    Report report_;
    std::shared_ptr<Mesh> built_; // reused while nobody else shares it
    std::vector<Source> sources_;
    std::vector<VoxelCell> cells_;
    std::vector<std::shared_ptr<Material>> groupMaterials_;
    std::vector<std::vector<uint32_t>> groupIndices_;
};

} // namespace platform
