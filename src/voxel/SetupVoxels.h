// The voxel body of one boss part (or a mini-boss's whole body): a part object whose direct
// children are its voxels. Prepares the body once (colliders, slices along the part's
// direction), sets it up for play, and after damage decides whether the part is cut, cuts it,
// cuts out child parts as fragments, and bursts the body.
//
// A voxel is present while its object is active; removing one means deactivating it. The
// voxels are never drawn one by one: the part draws one mesh that its combiner builds from
// the active voxels, rebuilt by CheckCutOut() once per touched part per shot.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/VoxelMesh.h"

#include <memory>
#include <vector>

namespace platform {
class GameObject;
class Mesh;
class MeshCombiner;
class Transform;
struct Material;
} // namespace platform
class BossControl;
class BossHealthbar;
class MiniBoss;

class SetupVoxels : public platform::Behaviour<SetupVoxels> {
  public:
    /// One slice of the part: the voxels at one distance from the slicing origin.
    struct Cutting {
        std::vector<platform::Transform*> vox; // not owned
    };

    /// Index of this part in its boss's parts; 0 for a mini-boss body.
    int id = 0;
    /// May be empty until the part is first set up to play; until then nothing is redrawn.
    platform::MeshCombiner* meshCombiner = nullptr;
    std::shared_ptr<platform::Material> material;
    /// Every direct child, in child order, as recorded by the preparation (not owned).
    std::vector<platform::Transform*> voxels;
    /// Slice 0 lies on the side named by `direction`, where the part joins the body.
    std::vector<Cutting> cutting;
    /// Vital part: cutting it off kills the boss.
    bool killAll = false;
    /// Part-local coordinate of the outermost voxel on the joint side, and on the other side.
    float min = 0;
    float max = 0;
    /// First slice that the last cut removed.
    int cutHere = 0;
    /// Voxel edge in the part's local units.
    float sizeVoxels = 0;
    /// A BossHealthbar::DirectionCheck value, 0 to 5.
    int direction = 0;
    /// The boss this part belongs to; empty for a mini-boss body, which has `miniBoss` instead.
    BossHealthbar* bossHealthbar = nullptr;
    /// The last cut check decided to cut.
    bool cutout = false;
    /// Set for a mini-boss body, empty for boss parts.
    MiniBoss* miniBoss = nullptr;
    /// May be empty (a mini-boss body): the body's root is then its mini-boss or its boss.
    BossControl* bossControl = nullptr;

    /// A slice cleared of present voxels cuts the part only when it held more than this many.
    static constexpr size_t kCutSliceMinimum = 50;
    /// Seconds between making the voxels present and the first build of the combined mesh.
    static constexpr double kCombineDelay = 0.04;

    /// Preparation, once per model. Needs at least one child, sizeVoxels above 0 and a
    /// direction of 0 to 5; otherwise one error line and nothing changes.
    void SetupAllVoxels();
    /// Every voxel present again; the combined mesh is built kCombineDelay seconds later.
    void SetupToPlay();
    /// Same as CheckCutOut().
    void Combiner();
    /// After a shot removed voxels: the cut decision, what follows it, then the redraw. With
    /// `redraw` false and no cut, the redraw waits for FlushRedraw() (a volley's pellets share
    /// one); a cut, or a cut-out of this part, redraws at once.
    void CheckCutOut(bool redraw = true);
    /// The redraw a CheckCutOut(false) left waiting, if any.
    void FlushRedraw();
    /// Throws every present voxel from slice cutHere to the free end and cuts out the child parts.
    void CutPart();
    /// Detaches this whole part as one flying fragment; its voxels stay present, undrawn, and
    /// out of the voxel-layer queries until the next setup for play.
    void Cutout();
    /// Bursts the whole body: about one present voxel in ten flies off, the part stops being
    /// drawn, and its voxels leave the voxel-layer queries until the next setup for play.
    void Explosion();
    /// The part's voxels answer the voxel-layer queries (false once it is hidden).
    bool Hittable() const;
    /// The part was cut in this fight: its "CUT!" has been shown.
    bool cutShown() const { return cutShown_; }

    // --- Slicing ---
    /// Part-local axis (0 x, 1 y, 2 z) of a direction, and whether slice 0 is at its largest end.
    static int SlicingAxis(int direction) { return direction / 2; }
    static bool SlicesFromLargest(int direction) {
        return direction == 1 || direction == 2 || direction == 4;
    }
    /// Slice of a coordinate: |c - min| / size to the nearest whole number, halves to even.
    static int SliceIndex(float coordinate, float min, float sizeVoxels);

    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    /// A voxel with the lattice cell and colour it is drawn with.
    struct DrawnVoxel {
        const platform::GameObject* voxel; // not owned
        platform::VoxelCell cell;
    };

    platform::Routine DelayCombiner();
    /// Records every voxel's cell for the redraw, or nothing when a child is not a plain
    /// lattice cube (the combiner then redraws by walking the children).
    void RecordDrawnVoxels();
    void Redraw();
    void ShowNotification(int image) const;
    /// What is not drawn cannot be hit: the part's lattice leaves (or rejoins) the queries.
    void SetHittable(bool on);
    platform::vec3 ModelRootScale() const;
    float FlyingVoxelEdge() const;
    /// Places, dresses and launches a pooled object as a flying voxel.
    void Throw(platform::GameObject* object, platform::vec3 position, platform::quat rotation,
               platform::vec3 scale, const platform::Transform& voxel,
               const std::shared_ptr<platform::Material>& look, float edge) const;
    static void Launch(platform::GameObject& object);

    // The redraw hands the present voxels' cells straight to the face-dropping builder,
    // skipping the combiner's search of the children; these are rebuilt at setup for play.
    std::vector<DrawnVoxel> drawnVoxels_;
    std::vector<platform::VoxelCell> presentCells_;
    std::shared_ptr<platform::Mesh> redrawn_; // reused while no fragment shares it
    bool redrawPending_ = false;
    // A cut part is cut again by later hits on its stump; its banner shows once a fight.
    bool cutShown_ = false;
};
