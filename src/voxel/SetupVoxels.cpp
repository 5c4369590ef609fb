/*
 * Prepares a body part made of small cubes, draws it as one combined mesh and decides when
 * shooting has cut it through. SetupAllVoxels sorts the child voxels into slices along one axis;
 * SetupToPlay then switches them on and schedules the first combined mesh. A voxel counts as lost
 * once its object is inactive, and CheckCutOut looks for a slice emptied that way, which lets
 * CutPart throw off everything from there on. Cutout and Explosion remove the part as a whole.
 * Health, mission counts and debris go through the boss bar, MissionLevels and the VoxelsPushOut
 * pool, and most steps tolerate their absence.
 */
#include "voxel/SetupVoxels.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBoss.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VoxelLattice.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "player/WeaponControl.h"
#include "voxel/VoxelsPushOut.h"

#include <algorithm>
#include <cmath>

using platform::GameObject;
using platform::Transform;
using platform::vec3;

namespace {

// Looks at the voxel's own switch, not its parents', so hiding the whole boss does not make its
// voxels count as shot away.
bool Present(const Transform* voxel) {
    return voxel && voxel->gameObject()->activeSelf();
}

template <typename T> void RemoveAll(GameObject& object) {
    for (T* c : object.GetComponents<T>())
        object.RemoveComponent(c);
}

} // namespace

// --- Preparation ---

int SetupVoxels::SliceIndex(float coordinate, float origin, float edge) {
    // The absolute difference lets slices count away from the origin in either direction, and
    // rounding absorbs small position errors. With origin 3, edge 0.5 and coordinate 1.49, the
    // quotient 3.02 gives slice 3.
    return platform::math::RoundToInt(std::fabs(coordinate - origin) / edge);
}

void SetupVoxels::SetupAllVoxels() {
    GameObject& part = *gameObject();
    const size_t count = transform()->childCount();
    if (count == 0) {
        platform::Log::Errorf("SetupVoxels: part \"{}\" has no voxels to prepare", part.name);
        return;
    }
    // SliceIndex divides by this size. The negated comparison also rejects NaN.
    if (!(sizeVoxels > 0.0f) || !std::isfinite(sizeVoxels)) {
        platform::Log::Errorf("SetupVoxels: part \"{}\": sizeVoxels {} must be above 0", part.name,
                              sizeVoxels);
        return;
    }
    if (direction < 0 || direction > 5) {
        platform::Log::Errorf("SetupVoxels: part \"{}\": direction {} must be 0 to 5", part.name, direction);
        return;
    }

    // Drawing components from an earlier preparation are dropped, and meshCombiner is cleared with
    // them so that it does not dangle.
    RemoveAll<platform::MeshCombiner>(part);
    RemoveAll<platform::MeshRenderer>(part);
    RemoveAll<platform::MeshFilter>(part);
    meshCombiner = nullptr;

    voxels.assign(count, nullptr);
    for (size_t i = 0; i < count; ++i) {
        Transform* t = transform()->GetChild(i);
        GameObject& voxel = *t->gameObject();
        voxels[i] = t;
        // Old boxes are removed first, so preparing a part twice leaves one box per voxel.
        RemoveAll<platform::BoxCollider>(voxel);
        auto* box = voxel.AddComponent<platform::BoxCollider>();
        box->SetTrigger(true);
        box->SetSize(vec3(sizeVoxels));
        voxel.layer = platform::Layers::Voxel;
    }

    const int axis = SlicingAxis(direction);
    const bool fromLargest = SlicesFromLargest(direction);
    // Here min is the end where slicing starts and max the far end, whatever their numeric order.
    // For voxels at 0 to 3 sliced from the largest, min becomes 3 and max 0.
    min = max = voxels[0]->localPosition()[axis];
    for (size_t i = 1; i < count; ++i) {
        const float c = voxels[i]->localPosition()[axis];
        min = fromLargest ? std::max(min, c) : std::min(min, c);
        max = fromLargest ? std::min(max, c) : std::max(max, c);
    }

    // The far end gives the last index, hence the + 1. Ends at 3 and 0 with edge 1 give index 3
    // and four slices; a single voxel gives one.
    const int sliceCount = SliceIndex(max, min, sizeVoxels) + 1;
    cutting.assign(static_cast<size_t>(sliceCount), Cutting{});
    for (Transform* t : voxels) {
        // Rounding is monotonic, so no voxel lies beyond the last slice.
        const int b = SliceIndex(t->localPosition()[axis], min, sizeVoxels);
        cutting[static_cast<size_t>(std::min(b, sliceCount - 1))].vox.push_back(t);
    }

    // The part is drawn as one mesh, so single voxels need no renderer. Their mesh filters stay,
    // because RecordDrawnVoxels and Throw read the cube meshes from them.
    for (auto* r : part.GetComponentsInChildren<platform::MeshRenderer>())
        r->gameObject()->RemoveComponent(r);

    auto* lattice = part.GetComponent<platform::VoxelLattice>();
    if (!lattice) lattice = part.AddComponent<platform::VoxelLattice>();
    lattice->Register(sizeVoxels);
}

// --- Setup for play and redraw ---

void SetupVoxels::SetupToPlay() {
    // Undoes the previous round: CutPart switches voxels off, while Cutout and Explosion hide the
    // renderer and disable the lattice.
    for (Transform* v : voxels)
        if (v) v->gameObject()->SetActive(true);
    SetHittable(true);
    cutShown_ = false;
    GameObject& part = *gameObject();
    if (auto* existing = part.GetComponent<platform::MeshCombiner>()) {
        meshCombiner = existing;
        // The old mesh may show the part as it was last cut, so it is dropped and the part stays
        // undrawn until the delayed combine.
        if (auto* holder = part.GetComponent<platform::MeshFilter>()) holder->mesh.reset();
        if (auto* renderer = part.GetComponent<platform::MeshRenderer>()) renderer->SetEnabled(true);
    } else {
        meshCombiner = part.AddComponent<platform::MeshCombiner>();
    }
    meshCombiner->material = material;
    redrawPending_ = false;
    // Must follow the reactivation of the voxels and precede any Redraw, which picks its method by
    // whether these records exist.
    RecordDrawnVoxels();
    StartRoutine(DelayCombiner());
}

void SetupVoxels::RecordDrawnVoxels() {
    drawnVoxels_.clear();
    auto* lattice = gameObject()->GetComponent<platform::VoxelLattice>();
    if (!lattice || !(sizeVoxels > 0.0f)) return;
    drawnVoxels_.reserve(voxels.size());
    // All or nothing: one voxel that is not a plain cube clears the list, and Redraw falls back to
    // the general combiner. A plain cube is coloured, childless, unrotated and within a thousandth
    // of sizeVoxels, so for size 0.5 its edge may be off by less than 0.0005.
    for (const Transform* v : voxels) {
        const auto* holder = v ? v->gameObject()->GetComponent<platform::MeshFilter>() : nullptr;
        const platform::Mesh* mesh = holder ? holder->mesh.get() : nullptr;
        glm::ivec3 cell;
        const bool plainCube =
            mesh && mesh->isVoxelCube && !mesh->colors.empty() && v->childCount() == 0 &&
            platform::math::SameRotation(v->localRotation(), platform::quat(1, 0, 0, 0)) &&
            glm::all(glm::lessThan(glm::abs(v->localScale() * mesh->cubeEdge - vec3(sizeVoxels)),
                                   vec3(sizeVoxels * 1e-3f))) &&
            lattice->CellOf(v->gameObject(), cell);
        if (!plainCube) {
            drawnVoxels_.clear();
            return;
        }
        drawnVoxels_.push_back({v->gameObject(), {cell, v->localPosition(), mesh->colors[0]}});
    }
    // Redraw can never need more cells than this, so its refills do not allocate.
    presentCells_.reserve(drawnVoxels_.size());
}

platform::Routine SetupVoxels::DelayCombiner() {
    // Setup returns at once and the combined mesh appears only after this wait.
    co_await platform::Wait(kCombineDelay);
    if (meshCombiner) meshCombiner->CombineMeshes(false);
}

void SetupVoxels::Redraw() {
    redrawPending_ = false;
    GameObject& part = *gameObject();
    auto* holder = part.GetComponent<platform::MeshFilter>();
    // Dropped before the use count is read below; otherwise the part's own reference would make
    // redrawn_ look shared every time.
    if (holder) holder->mesh.reset();
    if (!meshCombiner) return;
    // Two cases need the general combiner: a part with voxels that are not plain cubes, and a part
    // that has no mesh filter yet to receive a mesh.
    if (drawnVoxels_.empty() || !holder) {
        meshCombiner->CombineMeshes(false);
        return;
    }
    presentCells_.clear();
    for (const DrawnVoxel& d : drawnVoxels_)
        if (d.voxel->activeSelf()) presentCells_.push_back(d.cell);
    // The mesh is rebuilt in place to save allocations, but only when nobody else holds it. After
    // Cutout a flying fragment shares it, and rebuilding it would change the fragment in
    // mid-flight.
    if (!redrawn_ || redrawn_.use_count() > 1) {
        redrawn_ = std::make_shared<platform::Mesh>();
        redrawn_->name = part.name + " (combined)";
    }
    platform::BuildVoxelMesh(presentCells_, sizeVoxels, *redrawn_);
    holder->mesh = redrawn_;
    if (auto* renderer = part.GetComponent<platform::MeshRenderer>())
        renderer->SetMaterial(meshCombiner->material);
}

void SetupVoxels::Combiner() {
    CheckCutOut();
}

// --- Cut check ---

void SetupVoxels::CheckCutOut(bool redraw) {
    cutout = false;
    size_t remaining = 0;
    // Slices are checked from the starting end, and the first emptied one ends the search. After
    // the break, remaining therefore counts only the voxels before the cut, the ones that would
    // stay.
    for (size_t b = 0; b < cutting.size(); ++b) {
        size_t entries = 0;
        size_t present = 0;
        for (const Transform* v : cutting[b].vox) {
            if (!v) continue;
            ++entries;
            if (Present(v)) ++present;
        }
        remaining += present;
        // Small slices are ignored, since a thin tip or a gap between voxels would otherwise count
        // as a cut.
        if (entries > kCutSliceMinimum && present == 0) {
            cutHere = static_cast<int>(b);
            cutout = true;
            break;
        }
    }
    // If what stays is under a fifth, the cut moves to slice 0 and the entire part goes. Of 100
    // voxels, 20 left is still enough and 19 is not.
    if (remaining < voxels.size() / 5) {
        cutHere = 0;
        cutout = true;
    }
    // A mini-boss bursts once more than a tenth is gone: of 100 voxels, 90 left is not yet enough
    // and 89 is. It skips the cutting below.
    if (miniBoss && static_cast<double>(voxels.size()) * 0.9 > static_cast<double>(remaining)) {
        miniBoss->Explosion();
        if (MissionLevels::ins) MissionLevels::ins->IndexPlus(0, 0, 0, 0, 1);
    }
    if (cutout && !miniBoss) {
        if (killAll) {
            ShowNotification(0);
            if (MissionLevels::ins) MissionLevels::ins->weakPointDown = true;
            if (bossHealthbar) bossHealthbar->Die();
        } else if (!cutShown_) {
            ShowNotification(2);
        }
        cutShown_ = true;
        // What flies off can no longer be shot: a bar that what is left cannot empty ends here.
        const bool couldFinish = bossHealthbar && !(Data::ins && Data::ins->victory) && bossHealthbar->Finishable();
        CutPart();
        if (couldFinish && !bossHealthbar->Finishable()) bossHealthbar->Die();
    }
    // A cut is drawn at once. Otherwise a caller passing false can check after several hits and
    // pay for a single rebuild in FlushRedraw.
    if (redraw || cutout) Redraw();
    else redrawPending_ = true;
}

void SetupVoxels::FlushRedraw() {
    if (redrawPending_) Redraw();
}

// --- Cut, cut-out, burst ---

void SetupVoxels::CutPart() {
    // Reports are held while child parts and this part's own voxels are taken off, and released
    // after the last change, so the cut is reported as one.
    if (bossHealthbar) bossHealthbar->HoldHealthReports();
    if (bossHealthbar) bossHealthbar->CutoutChildParts(id);
    int amount = 0;
    VoxelsPushOut* pool = VoxelsPushOut::ins;
    const vec3 rootScale = ModelRootScale();
    const float edge = FlyingVoxelEdge();
    // Slices before cutHere stay on the body. The slice at cutHere is the emptied one, or slice 0
    // when the whole part goes.
    for (size_t b = static_cast<size_t>(std::max(cutHere, 0)); b < cutting.size(); ++b) {
        for (Transform* v : cutting[b].vox) {
            if (!Present(v)) continue;
            // With the pool exhausted the voxel still goes and still counts; only its debris is missing.
            GameObject* thrown = pool ? pool->EmptyObject() : nullptr;
            const vec3 position = v->position();
            const platform::quat rotation = v->rotation();
            v->gameObject()->SetActive(false);
            if (thrown) {
                const float k = static_cast<float>(platform::Random::RangeInclusive(1, 2));
                Throw(thrown, position, rotation, rootScale * k, *v, material, edge);
            }
            ++amount;
        }
    }
    if (bossHealthbar) {
        bossHealthbar->ChangeHealth(amount);
        bossHealthbar->ReleaseHealthReports();
    }
    if (MissionLevels::ins) MissionLevels::ins->IndexPlus(amount, 0, 0, 0, 0);
}

void SetupVoxels::Cutout() {
    FlushRedraw(); // the fragment flies as the part looks now
    GameObject& part = *gameObject();
    GameObject* fragment = VoxelsPushOut::ins ? VoxelsPushOut::ins->EmptyObject() : nullptr;
    if (fragment) {
        fragment->name = "Fragment";
        fragment->layer = platform::Layers::Fragment;
        fragment->transform.SetPosition(transform()->position());
        fragment->transform.SetRotation(transform()->rotation());
        fragment->transform.SetLocalScale(ModelRootScale());
    }

    // Health and mission counts are settled before the fragment is checked, so an exhausted pool
    // costs only the flying piece. The voxels stay active here; the part disappears through its
    // renderer and lattice.
    int amount = 0;
    for (const Transform* v : voxels)
        if (Present(v)) ++amount;
    if (bossHealthbar) bossHealthbar->ChangeHealth(amount);
    if (MissionLevels::ins) MissionLevels::ins->IndexPlus(amount, 0, 0, 0, 0);

    if (auto* renderer = part.GetComponent<platform::MeshRenderer>()) renderer->SetEnabled(false);
    SetHittable(false);
    if (!fragment) return;

    auto* holder = part.GetComponent<platform::MeshFilter>();
    std::shared_ptr<platform::Mesh> mesh = holder ? holder->mesh : nullptr;
    // The fragment shares the part's mesh instead of copying it, which is why Redraw checks the
    // use count before reusing that mesh.
    if (auto* fragmentHolder = fragment->GetComponent<platform::MeshFilter>()) fragmentHolder->mesh = mesh;
    if (auto* renderer = fragment->GetComponent<platform::MeshRenderer>()) renderer->SetMaterial(material);
    // The pooled object's box fits a single cube, so a hull built from the part's vertices
    // replaces it for the fragment.
    if (auto* box = fragment->GetComponent<platform::BoxCollider>()) box->SetEnabled(false);
    auto* hull = fragment->GetComponent<platform::MeshCollider>();
    if (!hull) hull = fragment->AddComponent<platform::MeshCollider>();
    hull->SetEnabled(true);
    hull->SetVertices(mesh ? mesh->positions : std::vector<vec3>{});
    fragment->SetActive(true);
    Launch(*fragment);
}

// Purely visual: unlike CutPart and Cutout, it changes neither boss health nor mission counts.
void SetupVoxels::Explosion() {
    GameObject& part = *gameObject();
    if (auto* renderer = part.GetComponent<platform::MeshRenderer>()) renderer->SetEnabled(false);
    SetHittable(false);
    VoxelsPushOut* pool = VoxelsPushOut::ins;
    const vec3 origin = transform()->position();
    const vec3 rootScale = ModelRootScale();
    const float edge = FlyingVoxelEdge();
    const std::shared_ptr<platform::Material>& look =
        meshCombiner && meshCombiner->material ? meshCombiner->material : material;
    for (Transform* v : voxels) {
        if (!Present(v)) continue;
        // About one present voxel in ten becomes debris, so a part of 200 throws roughly 20
        // pieces. They start from the part's position, not from their own places.
        if (platform::Random::RangeInclusive(1, 100) > 10) continue;
        const float k = static_cast<float>(platform::Random::RangeInclusive(1, 3));
        GameObject* thrown = pool ? pool->EmptyOrOldest() : nullptr;
        if (!thrown) continue;
        Throw(thrown, origin, v->rotation(), rootScale * k, *v, look, edge);
    }
}

// --- Helpers ---

void SetupVoxels::SetHittable(bool on) {
    if (auto* lattice = gameObject()->GetComponent<platform::VoxelLattice>()) lattice->SetEnabled(on);
}

bool SetupVoxels::Hittable() const {
    const auto* lattice = gameObject()->GetComponent<platform::VoxelLattice>();
    return lattice && lattice->enabled();
}

void SetupVoxels::Throw(GameObject* object, vec3 position, platform::quat rotation, vec3 scale,
                        const Transform& voxel, const std::shared_ptr<platform::Material>& look,
                        float edge) const {
    object->transform.SetPosition(position);
    object->transform.SetRotation(rotation);
    object->transform.SetLocalScale(scale);
    auto* source = voxel.gameObject()->GetComponent<platform::MeshFilter>();
    // Uses the pool without a null check, so object must come from it. CutPart and Explosion call
    // this only with a piece the pool gave them.
    const VoxelsPushOut::Piece& piece = VoxelsPushOut::ins->PieceOf(object);
    if (piece.filter) piece.filter->mesh = source ? source->mesh : nullptr;
    if (piece.renderer) piece.renderer->SetMaterial(look);
    if (piece.box) piece.box->SetSize(vec3(edge));
    VoxelsPushOut::ins->AddVoxel(object, platform::Time::time);
    object->SetActive(true);
    Launch(*object);
}

void SetupVoxels::Launch(GameObject& object) {
    vec3 d(platform::Random::Range(-1.0f, 1.0f), platform::Random::Range(-1.0f, 1.0f),
           platform::Random::Range(-1.0f, 1.0f));
    const float length = glm::length(d);
    // A draw too close to zero has no usable direction and would divide by almost nothing, so the
    // piece goes straight up instead.
    d = length > 1e-6f ? d / length : platform::math::Up;
    // Without a WeaponControl the speed is 0 and the piece starts with no velocity of its own.
    const float speed = WeaponControl::ins ? WeaponControl::ins->ThrowSpeed() : 0.0f;
    auto* body = VoxelsPushOut::ins ? VoxelsPushOut::ins->PieceOf(&object).body : object.GetComponent<platform::Rigidbody>();
    if (body) body->SetVelocity(d * speed);
}

void SetupVoxels::ShowNotification(int image) const {
    if (!BossHealthbarUI::ins) return;
    const platform::vec2 origin =
        WeaponControl::ins ? WeaponControl::ins->AimOnScreen() : platform::vec2(0.0f);
    BossHealthbarUI::ins->PlayNotifImage(origin, image);
}

vec3 SetupVoxels::ModelRootScale() const {
    const Transform* root = nullptr;
    if (miniBoss)
        root = miniBoss->transform();
    else if (bossControl)
        root = bossControl->transform();
    else if (bossHealthbar)
        root = bossHealthbar->transform();
    // The scale is taken from the first child of the owner, not the owner itself. Without an owner
    // or a child, debris keeps scale 1.
    if (!root || root->childCount() == 0) return vec3(1.0f);
    return root->GetChild(0)->localScale();
}

float SetupVoxels::FlyingVoxelEdge() const {
    // Follows the owner order of ModelRootScale, mini-boss first, and uses the part's own voxel
    // size if neither owner is set.
    if (miniBoss) return miniBoss->voxelsSize;
    if (bossHealthbar) return bossHealthbar->voxelsSize;
    return sizeVoxels;
}

void SetupVoxels::RemapReferences(const platform::CloneMap& map) {
    // The drawing records belong to the original; the copy makes its own at setup for play.
    drawnVoxels_.clear();
    presentCells_.clear();
    redrawn_.reset();
    redrawPending_ = false;
    meshCombiner = map.Remap(meshCombiner);
    // voxels and the slices point to the same transforms, so both must be remapped. Otherwise
    // CutPart on the copy would switch off the original's voxels.
    for (auto*& v : voxels)
        v = map.Remap(v);
    for (auto& slice : cutting)
        for (auto*& v : slice.vox)
            v = map.Remap(v);
    bossHealthbar = map.Remap(bossHealthbar);
    miniBoss = map.Remap(miniBoss);
    bossControl = map.Remap(bossControl);
}

void SetupVoxels::ListReferences(platform::ReferenceList& refs) const {
    // May be empty because SetupToPlay is what adds the combiner; a part that is only prepared has
    // none.
    refs.MayBeEmpty("meshCombiner", meshCombiner);
    refs.Need("voxels", voxels);
    // A body belongs to a boss or to a mini-boss.
    refs.Need("bossHealthbar or miniBoss", bossHealthbar ? static_cast<const void*>(bossHealthbar) : miniBoss);
    refs.MayBeEmpty("bossControl", bossControl);
}
