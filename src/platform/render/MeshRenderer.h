// The mesh holder (MeshFilter) and the component that draws its mesh (MeshRenderer).
#pragma once
#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <vector>

namespace platform {

/// Holds a mesh; copies share it.
class MeshFilter : public Behaviour<MeshFilter> {
  public:
    std::shared_ptr<Mesh> mesh;
};

/// Draws the MeshFilter's mesh on the same object, sub-mesh i with materials[i] (the last
/// material for sub-meshes beyond the list). Objects sharing mesh and material are drawn
/// together in one instanced draw.
class MeshRenderer : public Behaviour<MeshRenderer>, public LiveSlot {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other)
        : Behaviour<MeshRenderer>(other), LiveSlot(other), materials(other.materials), castShadows(other.castShadows) {}
    ~MeshRenderer() override;

    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;

    const std::shared_ptr<Material>& material() const;
    void SetMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }

    /// The MeshFilter on the same object, looked up again only when its components change.
    const MeshFilter* filter() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    mutable const MeshFilter* filter_ = nullptr;
    mutable uint64_t filterVersion_ = 0; // the object's componentsVersion when looked up
    mutable bool filterKnown_ = false;
};

} // namespace platform
