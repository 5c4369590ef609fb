// The index of a voxel body: integer cells of the part's local space, each holding one voxel
// (a direct child on the voxel layer with a box collider). Queries that include the voxel
// layer move into the part's local space and look only at the cells they can touch, so a
// query costs what it touches and moving or turning the part costs nothing per voxel.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Layers.h"

#include <cstdint>
#include <vector>

namespace platform {

class BoxCollider;
class Collider;
class GameObject;
class PhysicsWorld;
struct RaycastHit;

class VoxelLattice : public Behaviour<VoxelLattice> {
  public:
    VoxelLattice() = default;
    VoxelLattice(const VoxelLattice& other);
    ~VoxelLattice() override;

    /// Indexes every direct child on the voxel layer that has a box collider, as a voxel of
    /// edge `edge` (part-local units). Cells are counted from the first such child. Children
    /// that share a cell with an earlier one, and a lattice too large to index, are refused
    /// with one error line; refused children stay ordinary colliders. Registering again
    /// replaces the old index. Returns the number of voxels indexed. Call it once the voxels'
    /// box colliders are in place; a voxel whose collider is later replaced drops out until the
    /// part registers again.
    int Register(float edge);

    float edge() const { return edge_; }
    size_t voxelCount() const { return voxels_.size(); }
    /// The voxel at a cell, or nullptr (whether active or not).
    GameObject* VoxelAt(glm::ivec3 cell) const;
    /// Cell of a registered voxel; false if it is not registered here.
    bool CellOf(const GameObject* voxel, glm::ivec3& cell) const;

    /// Cells looked at by queries since the last reset (tests and statistics).
    uint64_t cellsVisited() const { return cellsVisited_; }
    void ResetCellsVisited() { cellsVisited_ = 0; }
    /// Times the part's placement was worked out from its transforms (tests and statistics).
    uint64_t framesWorkedOut() const { return framesWorkedOut_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void RemapReferences(const CloneMap& map) override;

  private:
    friend class PhysicsWorld;
    friend class Collider;

    struct Voxel {
        GameObject* object; // not owned
        BoxCollider* collider;
        glm::ivec3 cell;
    };
    /// The part's world placement as a rotation plus per-axis scale.
    struct Frame {
        vec3 position;
        quat rotation;
        vec3 scale;
    };

    /// The placement, worked out again only when the part's placement stamp changed.
    const Frame& CurrentFrame() const;
    static bool Usable(const Frame& f);
    int CellIndex(glm::ivec3 cell) const;
    bool Present(int voxelIndex, QueryTriggerInteraction triggers) const;
    /// Metric box of a cell in the rotated (unscaled) frame of the part.
    void CellBox(const Frame& f, glm::ivec3 cell, vec3& lo, vec3& hi) const;
    void Release();

    // Queries, in world space; each appends what it finds.
    void Overlap(vec3 centre, float radius, QueryTriggerInteraction triggers, std::vector<Collider*>& out);
    /// First voxel hit by a ray that starts outside it; false if none within maxDistance.
    bool Raycast(vec3 origin, vec3 dir, float maxDistance, QueryTriggerInteraction triggers, RaycastHit& hit);
    /// Every voxel a swept sphere touches (firstOnly: the nearest one not touched at the start).
    void SphereCast(vec3 origin, float radius, vec3 dir, float maxDistance, QueryTriggerInteraction triggers,
                    bool firstOnly, std::vector<RaycastHit>& out);

    float edge_ = 0;
    vec3 origin_{0.0f}; // part-local centre of cell (0, 0, 0)
    glm::ivec3 min_{0}, dims_{0};
    std::vector<int32_t> cells_; // voxel index per cell, -1 when empty
    std::vector<Voxel> voxels_;
    uint64_t cellsVisited_ = 0;
    PhysicsWorld* world_ = nullptr;
    mutable Frame frame_{};
    mutable uint64_t frameStamp_ = 0;
    mutable bool frameKnown_ = false;
    mutable uint64_t framesWorkedOut_ = 0;
};

} // namespace platform
