/*
 * Merges the meshes found below an object into one mesh shown by that object itself. CombineMeshes
 * runs the steps in a fixed order: Collect fills sources_, TargetMesh picks the mesh to write, and
 * CollectVoxels decides between the voxel builder and CombineGeneric. The result is then put on
 * the holder's filter and renderer, and the sources are switched off if asked. The member lists
 * are working storage refilled from call to call, and sources_ holds plain pointers into the
 * children, so it is meant for use within one call.
 */
#include "platform/render/MeshCombiner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Copies the settings only. The built mesh and the working lists are left out, so a copy makes its
// own mesh and does not write into the one the original shows.
MeshCombiner::MeshCombiner(const MeshCombiner& o)
    : Behaviour<MeshCombiner>(o), material(o.material), createMultiMaterialMesh(o.createMultiMaterialMesh),
      deactivateCombinedChildren(o.deactivateCombinedChildren),
      deactivateCombinedChildrenMeshRenderers(o.deactivateCombinedChildrenMeshRenderers),
      dropHiddenVoxelFaces(o.dropHiddenVoxelFaces) {}

void MeshCombiner::Collect(GameObject* parent, const mat4& parentToHolder, int depth) {
    for (const auto& child : parent->children()) {
        GameObject* c = child.get();
        // Skipping a child skips everything below it as well. A nested combiner therefore keeps
        // its own subtree, and its meshes are not merged twice.
        if (!c->activeSelf() || c->destroyed() || c->GetComponent<MeshCombiner>()) continue;
        const MeshFilter* f = c->GetComponent<MeshFilter>();
        // The child's own matrix is made only where needed (the voxel path needs none).
        if (f && f->mesh && !f->mesh->positions.empty()) sources_.push_back({c, f->mesh.get(), parentToHolder, depth});
        if (!c->children().empty()) Collect(c, parentToHolder * c->transform.LocalMatrix(), depth + 1);
    }
}

// Voxels: direct children holding cube meshes, unrotated, one uniform size, on one lattice.
bool MeshCombiner::CollectVoxels() {
    if (!dropHiddenVoxelFaces || createMultiMaterialMesh || sources_.empty()) return false;
    const Transform& t0 = sources_[0].object->transform;
    const float step = sources_[0].mesh->cubeEdge * t0.localScale().x;
    // Written as a negation so that NaN is turned away along with zero and negative steps; the
    // divisions by `step` below rely on it.
    if (!(step > 0)) return false;
    const vec3 origin = t0.localPosition();
    const float tolerance = step * 0.01f;
    cells_.clear();
    cells_.reserve(sources_.size());
    for (const Source& s : sources_) {
        const Transform& t = s.object->transform;
        if (s.depth != 0 || !s.mesh->isVoxelCube || s.mesh->colors.empty()) return false;
        const vec3 sc = t.localScale();
        if (std::abs(sc.x * s.mesh->cubeEdge - step) > tolerance || std::abs(sc.y - sc.x) > 1e-4f * sc.x ||
            std::abs(sc.z - sc.x) > 1e-4f * sc.x)
            return false;
        // A quaternion and its negative are the same rotation, hence abs. The limit lets through
        // turns of up to about 0.002 radians.
        if (std::abs(t.localRotation().w) < 0.9999995f) return false;
        const vec3 rel = (t.localPosition() - origin) / step;
        const glm::ivec3 cell(std::lround(rel.x), std::lround(rel.y), std::lround(rel.z));
        // The distance from the nearest lattice point is measured in the holder's units. With step
        // 0.5 the tolerance is 0.005: a child 1.502 from the origin has rel 3.004, lands in cell 3
        // and is 0.002 off, so it passes, while one at 1.51 is 0.01 off and sends everything to
        // the generic path.
        if (glm::any(glm::greaterThan(glm::abs(rel - vec3(cell)) * step, vec3(tolerance)))) return false;
        cells_.push_back({cell, t.localPosition(), s.mesh->colors[0]});
    }
    return true;
}

void MeshCombiner::CombineGeneric(Mesh& out) {
    out.positions.clear();
    out.normals.clear();
    out.colors.clear();
    out.uvs.clear();
    out.indices.clear();
    out.subMeshes.clear();
    out.isVoxelCube = false;
    groupMaterials_.clear();
    // Only the inner lists are emptied, so their memory is reused. There may be more lists than
    // groups this time, which is why the final loop counts groupMaterials_.
    for (auto& g : groupIndices_) g.clear();

    bool allUvs = true;
    size_t total = 0;
    for (const Source& s : sources_) {
        // Coordinates must exist for every vertex or for none, so one source without them drops
        // them from the whole result.
        allUvs = allUvs && s.mesh->uvs.size() == s.mesh->positions.size();
        total += s.mesh->positions.size();
    }
    out.positions.reserve(total);
    out.normals.reserve(total);
    out.colors.reserve(total);

    for (const Source& s : sources_) {
        const Mesh& m = *s.mesh;
        const size_t n = m.positions.size();
        if (m.indices.size() % 3 != 0 || std::any_of(m.indices.begin(), m.indices.end(), [&](uint32_t i) {
                return i >= n;
            })) {
            Log::Errorf("mesh combiner: {}", m.Validate());
            continue;
        }
        const uint32_t base = static_cast<uint32_t>(out.positions.size());
        const mat4 toHolder = s.parentToHolder * s.object->transform.LocalMatrix();
        // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2
        // turns the direction (1, 1, 0) into (0.5, 1, 0), which is then normalised.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toHolder)));
        // A negative determinant means the transform mirrors, as scale (-1, 1, 1) does, and that
        // reverses the winding. Two corners of each triangle are swapped below to keep front faces
        // in front.
        const bool flip = glm::determinant(glm::mat3(toHolder)) < 0;
        for (size_t i = 0; i < n; ++i) {
            out.positions.push_back(vec3(toHolder * vec4(m.positions[i], 1.0f)));
            const vec3 nn = i < m.normals.size() ? normalMatrix * m.normals[i] : vec3(0, 1, 0);
            const float len = glm::length(nn);
            out.normals.push_back(len > 0 ? nn / len : vec3(0, 1, 0));
            out.colors.push_back(i < m.colors.size() ? m.colors[i] : 0xFFFFFFFFu);
            if (allUvs) out.uvs.push_back(m.uvs[i]);
        }
        const MeshRenderer* r = createMultiMaterialMesh ? s.object->GetComponent<MeshRenderer>() : nullptr;
        for (size_t sm = 0; sm < m.subMeshCount(); ++sm) {
            std::shared_ptr<Material> mat = material;
            // Sub-meshes beyond the end of the material list take its last entry: three sub-meshes
            // with two materials use 0, 1 and 1.
            if (r && !r->materials.empty()) mat = r->materials[std::min(sm, r->materials.size() - 1)];
            size_t g = 0;
            while (g < groupMaterials_.size() && groupMaterials_[g] != mat) ++g;
            // Materials are compared by pointer and numbered in the order they first appear; two
            // equal but separate materials make two groups.
            if (g == groupMaterials_.size()) groupMaterials_.push_back(mat);
            if (groupIndices_.size() <= g) groupIndices_.resize(g + 1);
            auto& dst = groupIndices_[g];
            const SubMesh sub = m.GetSubMesh(sm);
            const size_t end = std::min<size_t>(size_t(sub.firstIndex) + sub.indexCount, m.indices.size());
            for (size_t k = sub.firstIndex; k + 3 <= end; k += 3) {
                const uint32_t a = m.indices[k], b = m.indices[k + 1], c = m.indices[k + 2];
                if (flip) dst.insert(dst.end(), {base + a, base + c, base + b});
                else dst.insert(dst.end(), {base + a, base + b, base + c});
            }
        }
    }
    for (size_t g = 0; g < groupMaterials_.size(); ++g) {
        const uint32_t first = static_cast<uint32_t>(out.indices.size());
        out.indices.insert(out.indices.end(), groupIndices_[g].begin(), groupIndices_[g].end());
        // Sub-mesh g is drawn with groupMaterials_[g], so both must keep the same order. With a
        // single material the list stays empty, which means one sub-mesh over everything.
        if (createMultiMaterialMesh)
            out.subMeshes.push_back({first, static_cast<uint32_t>(groupIndices_[g].size())});
    }
    out.MarkChanged();
}

std::shared_ptr<Mesh> MeshCombiner::TargetMesh() {
    MeshFilter* f = gameObject()->GetComponent<MeshFilter>();
    // Counts the owners expected here: built_ itself and, when it shows that mesh, the holder's
    // filter. One more, such as a caller who kept the returned pointer, makes 3 > 2, and a new
    // mesh is made so that theirs does not change.
    const long holders = (f && f->mesh == built_) ? 2 : 1;
    if (!built_ || built_.use_count() > holders) {
        built_ = std::make_shared<Mesh>();
        built_->name = gameObject()->name + " (combined)";
    }
    return built_;
}

std::shared_ptr<Mesh> MeshCombiner::CombineMeshes(bool showCreatedMeshInfo) {
    GameObject* holder = gameObject();
    sources_.clear();
    Collect(holder, mat4(1.0f), 0);

    std::shared_ptr<Mesh> mesh = TargetMesh();
    report_ = Report{};
    report_.combinedObjects = sources_.size();
    if (CollectVoxels()) {
        // The edge handed over is the same step CollectVoxels checked all cubes against, worked
        // out again from the first source.
        BuildVoxelMesh(cells_, sources_[0].mesh->cubeEdge * sources_[0].object->transform.localScale().x, *mesh);
        report_.voxelPath = true;
    } else {
        CombineGeneric(*mesh);
    }
    report_.vertices = mesh->vertexCount();
    report_.triangles = mesh->triangleCount();

    MeshFilter* filter = holder->GetComponent<MeshFilter>();
    if (!filter) filter = holder->AddComponent<MeshFilter>();
    filter->mesh = mesh;
    MeshRenderer* renderer = holder->GetComponent<MeshRenderer>();
    if (!renderer) renderer = holder->AddComponent<MeshRenderer>();
    if (createMultiMaterialMesh && !groupMaterials_.empty() && !report_.voxelPath)
        renderer->materials = groupMaterials_;
    else
        renderer->SetMaterial(material);

    // Runs last because the sources are read until the mesh is complete. Collect passes over
    // inactive children, so one deactivated here must be activated again to be part of the next
    // combine; one with only its renderers disabled is still collected.
    for (const Source& s : sources_) {
        if (deactivateCombinedChildrenMeshRenderers)
            for (MeshRenderer* r : s.object->GetComponents<MeshRenderer>()) r->SetEnabled(false);
        if (deactivateCombinedChildren) s.object->SetActive(false);
    }
    if (showCreatedMeshInfo)
        Log::Debugf("combined {} meshes under '{}' into {} vertices, {} triangles{}", report_.combinedObjects,
                    holder->name, report_.vertices, report_.triangles, report_.voxelPath ? " (voxels)" : "");
    return mesh;
}

} // namespace platform
