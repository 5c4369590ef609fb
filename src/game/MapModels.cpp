/*
 * Turns a JSON list of voxel models into scene templates. Each entry is read into a MapModel
 * holding the finished mesh, its material and the bounds of its box. Registration is a second pass
 * that starts only after both lists have been read without a problem, so a bad entry leaves the
 * registry as it was. Objects built from one template share its mesh and material, while each gets
 * a collider of its own.
 */
#include "game/MapModels.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VoxelMesh.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "voxel/TileFaces.h"
#include "voxel/VoxFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <vector>

namespace game {
namespace {

struct MapModel {
    std::string resource;
    std::shared_ptr<platform::Mesh> mesh;
    std::shared_ptr<platform::Material> material;
    platform::vec3 boundsCenter{0.0f};
    platform::vec3 boundsSize{1.0f};
    /// Tiles that fill their whole box: their faces by side, so neighbours can hide them.
    std::shared_ptr<TileFaces::Variants> sides;
};

// On failure `why` holds the reason and `out` may be half filled, so the caller has to drop it.
// The `tile` flag changes nothing about the mesh; it only allows the split into sides at the end.
bool ReadEntry(const nlohmann::json& e, const std::filesystem::path& folder, bool tile, MapModel& out,
               std::string& why) {
    if (!e.is_object() || !e.contains("resource") || !e["resource"].is_string() || !e.contains("model") ||
        !e["model"].is_string()) {
        why = "each entry needs \"resource\" and \"model\" texts";
        return false;
    }
    out.resource = e["resource"].get<std::string>();
    const std::string model = e["model"].get<std::string>();
    // With no slash and no ".." the name can only stand for an entry directly inside the map
    // folder when it is joined to it below.
    if (model.find('/') != std::string::npos || model.find("..") != std::string::npos) {
        why = fmt::format("{}: \"model\" must be a file name in the map folder", out.resource);
        return false;
    }
    float edge = e.value("voxelSize", 0.0f);
    // A missing key reads as 0 and is refused here too. The edge must not be 0 because the bounds
    // are divided by it further down.
    if (!(edge > 0 && edge <= 10)) {
        why = fmt::format("{}: \"voxelSize\" must be above 0 and at most 10", out.resource);
        return false;
    }
    platform::vec3 origin(0.0f);
    if (auto it = e.find("origin"); it != e.end()) {
        if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
            !(*it)[2].is_number()) {
            why = fmt::format("{}: \"origin\" needs three numbers", out.resource);
            return false;
        }
        origin = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    }
    VoxFile vox;
    if (!VoxFile::Load((folder / model).string(), vox, why)) return false;
    if (vox.models.empty() || vox.models[0].voxels.empty()) {
        why = fmt::format("{}: {} holds no voxels", out.resource, model);
        return false;
    }
    std::vector<platform::VoxelCell> cells;
    cells.reserve(vox.models[0].voxels.size());
    // The corners start inside out, so the first voxel sets both. The empty model was refused
    // above, so they are real bounds after the loop.
    platform::vec3 lo(1e9f), hi(-1e9f);
    for (const VoxVoxel& v : vox.models[0].voxels) {
        glm::ivec3 c = VoxFile::ToGameCell(v);
        // The origin is counted in cells, as it is taken off before scaling. With origin 0 and
        // edge 0.5, cell 3 has its centre at (3 + 0.5) * 0.5 = 1.75 and spans 1.5 to 2.
        platform::vec3 center = (platform::vec3(c) + 0.5f - origin) * edge;
        const VoxColor& col = vox.palette[v.colorIndex];
        cells.push_back({c, center, platform::PackRgba8(platform::vec4(col.r, col.g, col.b, 255) / 255.0f)});
        lo = glm::min(lo, center - edge * 0.5f);
        hi = glm::max(hi, center + edge * 0.5f);
    }
    out.mesh = std::make_shared<platform::Mesh>();
    platform::BuildVoxelMesh(cells, edge, *out.mesh);
    out.material = platform::Material::Create(out.resource);
    out.boundsCenter = (lo + hi) * 0.5f;
    out.boundsSize = hi - lo;
    const platform::vec3 cellsAcross = glm::round(out.boundsSize / edge);
    // A box without gaps has as many cells as its volume: 4 x 1 x 4 needs 16, and with 15 the tile
    // keeps only its whole mesh. Rounding above removes the float error of dividing by the edge,
    // without which the equality could miss.
    if (tile && static_cast<double>(cellsAcross.x) * cellsAcross.y * cellsAcross.z == static_cast<double>(cells.size()))
        out.sides = TileFaces::Split(*out.mesh, lo, hi);
    return true;
}

} // namespace

std::string DefaultMapModelList() { return platform::AssetFolder::File("map/map.json"); }

bool RegisterMapModels(const std::string& listPath) {
    auto fail = [&](const std::string& why) {
        platform::Log::Error(fmt::format("{}: {}", listPath, why));
        return false;
    };
    std::string why;
    auto text = platform::Files::Read(listPath, &why);
    if (!text) return fail(why);
    nlohmann::json root = platform::JsonText::Parse(*text);
    if (!root.is_object()) return fail("not a JSON object");
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    std::vector<MapModel> models;
    // Both keys must be there, though either list may be empty.
    for (const char* list : {"tiles", "decorations"}) {
        if (!root.contains(list) || !root[list].is_array()) return fail(fmt::format("\"{}\": needs a list", list));
        for (const auto& e : root[list]) {
            MapModel m;
            if (!ReadEntry(e, folder, std::string_view(list) == "tiles", m, why)) return fail(why);
            models.push_back(std::move(m));
        }
    }
    for (const MapModel& m : models) {
        // The model is captured by value because `models` ends with this function while the
        // template is called later. The copy holds the shared pointers, which keeps mesh, material
        // and sides alive.
        platform::Resources::Register(m.resource, [m](platform::Scene& scene, platform::Transform* holder) {
            platform::GameObject* g = scene.CreateObject(m.resource, holder);
            g->AddComponent<platform::MeshFilter>()->mesh = m.mesh;
            g->AddComponent<platform::MeshRenderer>()->SetMaterial(m.material);
            auto* box = g->AddComponent<platform::BoxCollider>();
            box->SetCenter(m.boundsCenter);
            box->SetSize(m.boundsSize);
            if (m.sides) g->AddComponent<TileFaces>()->variants = m.sides;
            return g;
        });
    }
    return true;
}

} // namespace game
