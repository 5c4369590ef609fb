/*
 * Indexes the voxel children of one part in a dense grid, so overlap, ray and sphere queries look
 * only at cells near their path. Register builds the grid: cells_ maps a cell to a position in
 * voxels_, or to -1, and each collider taken in is pointed back at the lattice and marked dirty in
 * the physics world. Release undoes this. Queries move their input into the part's frame from
 * CurrentFrame, pick cells by arithmetic, drop voxels that Present refuses and let an exact box
 * test decide. OnEnable and OnDisable change only the lattice's place in the world; the grid
 * survives them.
 */
#include "platform/physics/VoxelLattice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// A dense index bigger than this is a modelling mistake, not a body part.
constexpr int64_t kMaxCells = 16 * 1024 * 1024;

// Cells are centred on whole multiples of the edge, hence the half added before the floor. With
// origin 0 and edge 0.5, local 0.8 gives floor(1.6 + 0.5) = 2, the cell from 0.75 to 1.25.
int CellCoord(float local, float origin, float edge) {
    // Clamped before the cast: far-away queries must land outside the grid, not overflow.
    float c = std::floor((local - origin) / edge + 0.5f);
    return static_cast<int>(std::clamp(c, -1.0e9f, 1.0e9f));
}

bool Finite(vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

// The copied voxels_ still point at the source's objects until RemapReferences runs. The link to a
// world is not copied, so the copy has to be added to one itself.
VoxelLattice::VoxelLattice(const VoxelLattice& other)
    : Behaviour(other), edge_(other.edge_), origin_(other.origin_), min_(other.min_), dims_(other.dims_),
      cells_(other.cells_), voxels_(other.voxels_) {}

VoxelLattice::~VoxelLattice() {
    if (world_) world_->RemoveLattice(this);
}

int VoxelLattice::Register(float edge) {
    GameObject* part = gameObject();
    // Releasing first means that each early return below leaves an empty lattice, not the previous
    // grid.
    Release();
    if (!part) return 0;
    // Written as a negated comparison so that NaN is refused too.
    if (!(edge > 0) || !std::isfinite(edge)) {
        Log::Errorf("VoxelLattice '{}': voxel edge {} must be a number above zero", part->name, edge);
        return 0;
    }
    std::vector<std::pair<GameObject*, BoxCollider*>> found;
    for (auto& ch : part->children())
        if (ch->layer == Layers::Voxel)
            if (auto* box = ch->GetComponent<BoxCollider>()) found.emplace_back(ch.get(), box);
    if (found.empty()) return 0;

    // The first voxel found defines cell (0, 0, 0), so cells on its lower side have negative
    // coordinates and min_ may be negative.
    vec3 origin = found.front().first->transform.localPosition();
    glm::ivec3 lo(INT32_MAX), hi(INT32_MIN);
    std::vector<glm::ivec3> cellOf;
    cellOf.reserve(found.size());
    for (auto& [obj, box] : found) {
        vec3 p = obj->transform.localPosition();
        glm::ivec3 c(CellCoord(p.x, origin.x, edge), CellCoord(p.y, origin.y, edge), CellCoord(p.z, origin.z, edge));
        cellOf.push_back(c);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Both ends are inclusive: cells -1 to 2 along an axis make 4.
    glm::ivec3 dims = hi - lo + 1;
    int64_t total = int64_t(dims.x) * dims.y * dims.z;
    if (total > kMaxCells) {
        Log::Errorf("VoxelLattice '{}': {} x {} x {} cells is too large to index (at most {})", part->name,
                    dims.x, dims.y, dims.z, kMaxCells);
        return 0;
    }
    edge_ = edge;
    origin_ = origin;
    min_ = lo;
    dims_ = dims;
    cells_.assign(static_cast<size_t>(total), -1);
    voxels_.reserve(found.size());
    int shared = 0;
    PhysicsWorld& w = PhysicsWorld::Of(*scene());
    for (size_t i = 0; i < found.size(); ++i) {
        int idx = CellIndex(cellOf[i]);
        // The first child in a cell keeps it. A later one never gets its lattice_ set, and it is
        // left out of the returned count.
        if (cells_[idx] >= 0) {
            ++shared;
            continue;
        }
        cells_[idx] = static_cast<int32_t>(voxels_.size());
        voxels_.push_back({found[i].first, found[i].second, cellOf[i]});
        found[i].second->lattice_ = this;
        w.MarkDirty(found[i].second); // leaves Bullet if it was there
    }
    if (shared > 0)
        Log::Errorf("VoxelLattice '{}': {} voxels share a cell with an earlier one and stay ordinary colliders",
                    part->name, shared);
    // A disabled lattice is only indexed here; OnEnable adds it to the world later.
    if (isActiveAndEnabled() && !world_) w.AddLattice(this);
    return static_cast<int>(voxels_.size());
}

void VoxelLattice::Release() {
    // Without a scene the colliders are still unlinked, but there is no world to tell.
    PhysicsWorld* w = scene() ? &PhysicsWorld::Of(*scene()) : nullptr;
    for (auto& v : voxels_) {
        // A collider may be gone or belong to another lattice by now; only links that still point
        // here are cut.
        if (!v.collider || v.collider->lattice_ != this) continue;
        v.collider->lattice_ = nullptr;
        if (w && v.collider->isActiveAndEnabled()) w->MarkDirty(v.collider);
    }
    voxels_.clear();
    cells_.clear();
    // Zero dims_ make CellIndex answer -1 for any cell, so the old min_, origin_ and edge_ can
    // stay as they are.
    dims_ = glm::ivec3(0);
}

GameObject* VoxelLattice::VoxelAt(glm::ivec3 cell) const {
    int idx = CellIndex(cell);
    if (idx < 0 || cells_[idx] < 0) return nullptr;
    const Voxel& v = voxels_[cells_[idx]];
    return v.collider ? v.object : nullptr; // a destroyed voxel leaves its cell empty
}

// Searches all voxels, so the cost grows with their number. On false, cell is left untouched.
bool VoxelLattice::CellOf(const GameObject* voxel, glm::ivec3& cell) const {
    for (auto& v : voxels_)
        if (v.object == voxel) {
            cell = v.cell;
            return true;
        }
    return false;
}

void VoxelLattice::OnEnable() {
    if (!world_) PhysicsWorld::Of(*scene()).AddLattice(this);
}

void VoxelLattice::OnDisable() {
    if (world_) world_->RemoveLattice(this);
}

void VoxelLattice::OnDestroy() {
    if (world_) world_->RemoveLattice(this);
    // Removed from a living part: its voxels become ordinary colliders again.
    if (gameObject() && !gameObject()->destroyed()) Release();
}

void VoxelLattice::RemapReferences(const CloneMap& map) {
    // Only the pointers change. cells_ holds positions in voxels_, which are the same in the
    // clone.
    for (auto& v : voxels_) {
        v.object = map.Remap(v.object);
        v.collider = map.Remap(v.collider);
    }
}

// --- Cells ---

int VoxelLattice::CellIndex(glm::ivec3 c) const {
    // x runs fastest, then y, then z. With min_ (-1, 0, 0) and dims_ (4, 3, 2), cell (1, 2, 1)
    // becomes (2, 2, 1) and index (1 * 3 + 2) * 4 + 2 = 22 of 24.
    glm::ivec3 l = c - min_;
    if (l.x < 0 || l.y < 0 || l.z < 0 || l.x >= dims_.x || l.y >= dims_.y || l.z >= dims_.z) return -1;
    return (l.z * dims_.y + l.y) * dims_.x + l.x;
}

// Takes a position in voxels_, not a cell index. Activity is read at query time, so switching a
// voxel off needs no change to the grid.
bool VoxelLattice::Present(int i, QueryTriggerInteraction triggers) const {
    const Voxel& v = voxels_[i];
    if (!v.collider || !v.object->activeInHierarchy() || !v.collider->enabled()) return false;
    return !(triggers == QueryTriggerInteraction::Ignore && v.collider->isTrigger());
}

bool VoxelLattice::Usable(const Frame& f) {
    // A part whose placement has gone bad (an animation gone wrong) answers nothing.
    return Finite(f.position) && Finite(f.scale) && std::isfinite(f.rotation.w) && Finite(vec3(f.rotation.x, f.rotation.y, f.rotation.z));
}

// Every query asks every lattice; the stamp check costs a comparison per level where the
// matrices cost a product per level.
const VoxelLattice::Frame& VoxelLattice::CurrentFrame() const {
    const Transform& t = gameObject()->transform;
    const uint64_t stamp = t.placementStamp();
    // frameKnown_ covers the first call, when the stamp could happen to equal the initial
    // frameStamp_.
    if (stamp != frameStamp_ || !frameKnown_) {
        frameStamp_ = stamp;
        frameKnown_ = true;
        ++framesWorkedOut_;
        // The lower limit on scale keeps the queries from dividing by zero when a part is
        // flattened.
        frame_ = {t.position(), t.rotation(), glm::max(glm::abs(t.lossyScale()), vec3(1e-6f))};
    }
    return frame_;
}

// With edge 1, origin 0 and scale (2, 1, 1), cell (1, 0, 0) spans 1 to 3 in x and -0.5 to 0.5 in y
// and z. Scale is positive here, so lo stays below hi.
void VoxelLattice::CellBox(const Frame& f, glm::ivec3 cell, vec3& lo, vec3& hi) const {
    vec3 c = origin_ + vec3(cell) * edge_;
    lo = (c - 0.5f * edge_) * f.scale;
    hi = (c + 0.5f * edge_) * f.scale;
}

// --- Queries ---
// All three work in the part's rotated frame with metric units: a point p of the world is
// q = R^-1 (p - position), and cell boxes are scaled into that frame, so distances stay world
// distances and the tests are exact for any rotation and per-axis scale.

void VoxelLattice::Overlap(vec3 centre, float radius, QueryTriggerInteraction triggers,
                           std::vector<Collider*>& out) {
    if (voxels_.empty()) return;
    const Frame& f = CurrentFrame();
    if (!Usable(f)) return;
    vec3 q = glm::conjugate(f.rotation) * (centre - f.position);
    glm::ivec3 lo, hi;
    for (int a = 0; a < 3; ++a) {
        // The range covers the sphere's bounding box, cut to the grid. With edge 1, origin 0 and
        // scale 1, a centre at 2.2 with radius 0.5 reaches cells 2 and 3. The distance test below
        // drops the corners.
        lo[a] = std::max(min_[a], CellCoord((q[a] - radius) / f.scale[a], origin_[a], edge_));
        hi[a] = std::min(min_[a] + dims_[a] - 1, CellCoord((q[a] + radius) / f.scale[a], origin_[a], edge_));
        if (lo[a] > hi[a]) return;
    }
    const float r2 = radius * radius;
    for (int z = lo.z; z <= hi.z; ++z)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int x = lo.x; x <= hi.x; ++x) {
                ++cellsVisited_;
                int vi = cells_[CellIndex({x, y, z})];
                if (vi < 0 || !Present(vi, triggers)) continue;
                vec3 bl, bh;
                CellBox(f, {x, y, z}, bl, bh);
                if (geometry::SqDistanceToBox(q, bl, bh) <= r2) out.push_back(voxels_[vi].collider);
            }
}

bool VoxelLattice::Raycast(vec3 origin, vec3 dir, float maxDistance, QueryTriggerInteraction triggers,
                           RaycastHit& hit) {
    if (voxels_.empty()) return false;
    const Frame& f = CurrentFrame();
    if (!Usable(f)) return false;
    quat inv = glm::conjugate(f.rotation);
    vec3 q0 = inv * (origin - f.position);
    vec3 dm = inv * dir;
    // Cell space: cell (i, j, k) is the unit cube [i, i+1) x ... after this mapping.
    vec3 u0 = (q0 / f.scale - origin_) / edge_ + 0.5f;
    // du is not normalised, so t means the same distance along dir in cell space as in the world.
    vec3 du = dm / f.scale / edge_;
    vec3 gl = vec3(min_), gh = vec3(min_ + dims_);
    float t0 = 0, t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this axis never crosses its planes, so it must start between them. The
        // upper bound is excluded, as in the half-open cells.
        if (std::fabs(du[a]) < 1e-12f) {
            if (u0[a] < gl[a] || u0[a] >= gh[a]) return false;
            continue;
        }
        // Entry and exit times for this axis: bounds 0 to 4, start -2 and speed 0.5 give 4 and 12.
        // The ray is inside the grid only where all three intervals overlap.
        float ta = (gl[a] - u0[a]) / du[a], tb = (gh[a] - u0[a]) / du[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return false;
    glm::ivec3 cell, step;
    vec3 tMax, tDelta;
    vec3 us = u0 + du * t0;
    for (int a = 0; a < 3; ++a) {
        // Entering through the upper face lands exactly on the bound, where the floor gives one
        // cell too many: 4 in a grid of cells 0 to 3. The clamp brings it back to 3.
        cell[a] = glm::clamp(static_cast<int>(std::floor(us[a])), min_[a], min_[a] + dims_[a] - 1);
        if (du[a] > 0) {
            step[a] = 1;
            // tMax is the time of the next cell border, measured from the ray's start and not from
            // the grid entry. From 0.25 at speed 0.5, border 1 comes at 1.5 and the following one
            // tDelta = 2 later, at 3.5.
            tMax[a] = (float(cell[a] + 1) - u0[a]) / du[a];
            tDelta[a] = 1.0f / du[a];
        } else if (du[a] < 0) {
            step[a] = -1;
            tMax[a] = (float(cell[a]) - u0[a]) / du[a];
            tDelta[a] = -1.0f / du[a];
        } else {
            step[a] = 0;
            tMax[a] = INFINITY;
            tDelta[a] = INFINITY;
        }
    }
    float t = t0;
    while (t <= t1) {
        int idx = CellIndex(cell);
        if (idx < 0) break;
        ++cellsVisited_;
        int vi = cells_[idx];
        if (vi >= 0 && Present(vi, triggers)) {
            vec3 bl, bh;
            CellBox(f, cell, bl, bh);
            float te;
            vec3 point, n;
            // Cells come in order along the ray, so the first accepted box is the nearest.
            if (geometry::CastBox(q0, dm, maxDistance, bl, bh, 0, te, point, n)) {
                hit.distance = te;
                hit.point = origin + dir * te;
                hit.normal = f.rotation * n;
                hit.collider = voxels_[vi].collider;
                return true;
            }
        }
        // Step over whichever border comes first. On a tie the later axis goes first and the other
        // follows in the next round.
        int a = tMax.x < tMax.y ? (tMax.x < tMax.z ? 0 : 2) : (tMax.y < tMax.z ? 1 : 2);
        t = tMax[a];
        cell[a] += step[a];
        tMax[a] += tDelta[a];
    }
    return false;
}

void VoxelLattice::SphereCast(vec3 origin, float radius, vec3 dir, float maxDistance,
                              QueryTriggerInteraction triggers, bool firstOnly, std::vector<RaycastHit>& out) {
    if (voxels_.empty()) return;
    const Frame& f = CurrentFrame();
    if (!Usable(f)) return;
    quat inv = glm::conjugate(f.rotation);
    vec3 q0 = inv * (origin - f.position);
    vec3 dm = inv * dir;
    vec3 cellSize = edge_ * f.scale;
    // The grid's bounds grown by the radius, so the sphere can be treated as its centre. This is
    // generous at the corners, which the exact cast settles.
    vec3 gl = (origin_ + (vec3(min_) - 0.5f) * edge_) * f.scale - radius;
    vec3 gh = (origin_ + (vec3(min_ + dims_) - 0.5f) * edge_) * f.scale + radius;
    float t0 = 0, t1 = maxDistance;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(dm[a]) < 1e-12f) {
            if (q0[a] < gl[a] || q0[a] > gh[a]) return;
            continue;
        }
        float ta = (gl[a] - q0[a]) / dm[a], tb = (gh[a] - q0[a]) / dm[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 > t1) return;

    // Walk the slabs of cells across the axis the sweep crosses fastest; in each slab look at
    // the cells the sphere can reach while its centre is within a radius of that slab.
    int m = 0;
    // Speed is compared in cells, not metres: direction (0.8, 0.6, 0) with cell size (4, 1, 1)
    // gives 0.2 against 0.6, so y wins. A non-zero dir also makes dm[m] non-zero, which the slab
    // times divide by.
    for (int a = 1; a < 3; ++a)
        if (std::fabs(dm[a]) / cellSize[a] > std::fabs(dm[m]) / cellSize[m]) m = a;
    auto cellAt = [&](int a, float metric) { return CellCoord(metric / f.scale[a], origin_[a], edge_); };
    int sgn = dm[m] >= 0 ? 1 : -1;
    // Start a radius behind the centre and end a radius ahead, since the sphere touches cells on
    // both sides of it.
    int kFirst = cellAt(m, q0[m] + t0 * dm[m] - sgn * radius);
    int kLast = cellAt(m, q0[m] + t1 * dm[m] + sgn * radius);
    int kLo = min_[m], kHi = min_[m] + dims_[m] - 1;
    kFirst = glm::clamp(kFirst, kLo, kHi);
    kLast = glm::clamp(kLast, kLo, kHi);
    float best = INFINITY;
    for (int k = kFirst;; k += sgn) {
        // Times at which the centre is within a radius of this slab. With unit cells, origin 0 and
        // radius 0.5, slab 3 gives bounds 2 and 4, so a centre leaving 0 at speed 1 is near it
        // from 2 to 4.
        float slabLo = (origin_[m] + (k - 0.5f) * edge_) * f.scale[m] - radius;
        float slabHi = (origin_[m] + (k + 0.5f) * edge_) * f.scale[m] + radius;
        float ta = (slabLo - q0[m]) / dm[m], tb = (slabHi - q0[m]) / dm[m];
        if (ta > tb) std::swap(ta, tb);
        ta = std::max(ta, t0);
        tb = std::min(tb, t1);
        // Later slabs are reached no earlier than this one, so nothing in them can beat the best
        // hit.
        if (firstOnly && ta > best) break;
        if (ta <= tb) {
            glm::ivec3 lo, hi;
            lo[m] = hi[m] = k;
            bool empty = false;
            for (int a = 0; a < 3; ++a) {
                if (a == m) continue;
                // The centre moves in a straight line, so its two end positions, widened by the
                // radius, bound what it can reach across this axis.
                float xa = q0[a] + ta * dm[a], xb = q0[a] + tb * dm[a];
                lo[a] = std::max(min_[a], cellAt(a, std::min(xa, xb) - radius));
                hi[a] = std::min(min_[a] + dims_[a] - 1, cellAt(a, std::max(xa, xb) + radius));
                empty |= lo[a] > hi[a];
            }
            if (!empty)
                for (int z = lo.z; z <= hi.z; ++z)
                    for (int y = lo.y; y <= hi.y; ++y)
                        for (int x = lo.x; x <= hi.x; ++x) {
                            ++cellsVisited_;
                            glm::ivec3 c(x, y, z);
                            int vi = cells_[CellIndex(c)];
                            if (vi < 0 || !Present(vi, triggers)) continue;
                            vec3 bl, bh;
                            CellBox(f, c, bl, bh);
                            float th;
                            vec3 point, n;
                            if (!geometry::CastBox(q0, dm, t1, bl, bh, radius, th, point, n)) continue;
                            // A voxel already touched at the start is passed over when only the
                            // first hit is wanted, but reported at distance 0 otherwise.
                            if (firstOnly && (th >= best || th == 0)) continue; // see SphereCast
                            RaycastHit h;
                            h.distance = th;
                            h.collider = voxels_[vi].collider;
                            h.point = th == 0 ? origin : f.position + f.rotation * point;
                            h.normal = f.rotation * n;
                            if (firstOnly) {
                                best = th;
                                if (out.empty()) out.push_back(h);
                                else out.back() = h;
                            } else {
                                out.push_back(h);
                            }
                        }
        }
        // Tested after the work, so the last slab is searched too, even when it is also the first.
        if (k == kLast) break;
    }
}

} // namespace platform
