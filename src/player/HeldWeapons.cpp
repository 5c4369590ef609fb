/*
 * Reads the JSON model list and turns each entry into meshes and marker points for one weapon.
 * Load checks the list and the ids, and ReadModel handles one entry: it reads the fields through
 * an EntryReader, loads the voxel file, assigns each voxel to a piece and builds one mesh per
 * piece. The reader carries the first error through the whole entry, so fields can be read in a
 * row and checked once. Results gather in a local object that replaces the caller's only when the
 * list is complete.
 */
#include "player/HeldWeapons.h"

#include "platform/core/JsonText.h"
#include "platform/render/Mesh.h"
#include "platform/render/VoxelMesh.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "player/WeaponTable.h"
#include "voxel/VoxFile.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <set>
#include <unordered_map>

using platform::vec3;

namespace {

using nlohmann::json;

/// A loaded grenade: the open cells within this many cells of its marker.
constexpr float kGrenadeRadius = 1.3f;

// Hash for cells as map keys. Negative coordinates wrap to large unsigned values, which does no
// harm: equal cells still hash equally, and the map compares the cells themselves.
struct CellKey {
    size_t operator()(const glm::ivec3& c) const {
        return (static_cast<size_t>(c.x) * 73856093u) ^ (static_cast<size_t>(c.y) * 19349663u) ^
               (static_cast<size_t>(c.z) * 83492791u);
    }
};

// One coloured cell. `rgba` goes into the mesh, while `colorIndex` is what the search for a
// connected patch compares, so two palette entries of the same colour count as different.
struct Voxel {
    glm::ivec3 cell;
    uint32_t rgba;
    uint8_t colorIndex;
};

// What a voxel belongs to. The list of pieces runs parallel to the list of voxels, so whatever
// appends to one must append to the other; a voxel has one piece, and a later assignment replaces
// an earlier one.
enum class Piece { Body, Loaded, Barrels };

/// Reads one list entry; the first problem ends the reading.
class EntryReader {
  public:
    // Keeps a reference to the entry, which must outlive the reader.
    EntryReader(const json& entry, std::string prefix) : entry_(entry), prefix_(std::move(prefix)) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Returns false in each case, so that callers can report and leave in one statement. A later
    // problem never replaces the first one.
    bool Fail(std::string_view key, std::string_view problem) {
        if (error_.empty()) error_ = fmt::format("{}\"{}\": {}", prefix_, key, problem);
        return false;
    }
    /// A point in model cells, present or (when optional) absent.
    bool Point(std::string_view key, vec3& out, bool required) {
        if (!ok()) return false;
        auto it = entry_.find(key);
        // False without an error means an optional point is absent; a malformed one is also false
        // but leaves an error, so callers of optional points must look at ok() as well.
        if (it == entry_.end()) return required ? Fail(key, "missing") : false;
        const json& v = *it;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return Fail(key, "must be three numbers [x, y, z] in model cells");
        out = vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        // Checked after the conversion to float, since a huge number in the text can become
        // infinite there.
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(out[a]) || std::abs(out[a]) > VoxFile::kMaxModelSize)
                return Fail(key, fmt::format("{} lies outside any model", platform::JsonText::Excerpt(v)));
        return true;
    }
    std::string Text(std::string_view key) {
        if (!ok()) return {};
        auto it = entry_.find(key);
        if (it == entry_.end() || !it->is_string() || it->get<std::string>().empty()) {
            Fail(key, "must be a non-empty text");
            return {};
        }
        return it->get<std::string>();
    }
    float Number(std::string_view key, float min, float max) {
        if (!ok()) return 0;
        auto it = entry_.find(key);
        if (it == entry_.end() || !it->is_number()) {
            Fail(key, "must be a number");
            return 0;
        }
        const float v = it->get<float>();
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The value is returned even when it is out of range; only ok() tells the caller.
        if (!(v >= min && v <= max)) Fail(key, fmt::format("{} is outside {}..{}", platform::JsonText::Excerpt(*it), min, max));
        return v;
    }

  private:
    const json& entry_;
    std::string prefix_;
    std::string error_;
};

/// The voxels connected to `start` through faces that share its colour.
std::vector<size_t> SameColourRegion(const std::vector<Voxel>& voxels,
                                     const std::unordered_map<glm::ivec3, size_t, CellKey>& at, size_t start) {
    // `region` collects the result while `open` holds the cells whose neighbours are still to be
    // visited.
    std::vector<size_t> region{start}, open{start};
    std::set<size_t> seen{start};
    const glm::ivec3 steps[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    while (!open.empty()) {
        const size_t i = open.back();
        open.pop_back();
        for (const glm::ivec3& s : steps) {
            auto it = at.find(voxels[i].cell + s);
            if (it == at.end() || voxels[it->second].colorIndex != voxels[start].colorIndex) continue;
            // Neighbours reach each other from several sides; only the first visit may add a cell,
            // or the loop would never end.
            if (seen.insert(it->second).second) {
                region.push_back(it->second);
                open.push_back(it->second);
            }
        }
    }
    return region;
}

/// A mesh of the given voxels, drawn around `centre` (model cells).
std::shared_ptr<platform::Mesh> MeshOf(const std::vector<Voxel>& voxels, const std::vector<Piece>& pieces,
                                       Piece piece, vec3 centre, float edge) {
    std::vector<platform::VoxelCell> cells;
    // Positions are cell centres relative to `centre`: cell 4 with centre 2 and edge 0.1 lands at
    // (4.5 - 2) * 0.1 = 0.25. A piece without voxels gives null, which the caller uses to tell
    // that it does not exist.
    for (size_t i = 0; i < voxels.size(); ++i)
        if (pieces[i] == piece)
            cells.push_back({voxels[i].cell, (vec3(voxels[i].cell) + 0.5f - centre) * edge, voxels[i].rgba});
    if (cells.empty()) return nullptr;
    auto mesh = std::make_shared<platform::Mesh>();
    platform::BuildVoxelMesh(cells, edge, *mesh);
    return mesh;
}

// Fills `out` from one list entry. Each false return leaves an error in `r`; `out` may be partly
// filled by then, so it must not be used after a failure.
bool ReadModel(const json& entry, const std::filesystem::path& folder, const WeaponStats& weapon, vec3 grenadeColor,
               HeldWeaponModel& out, EntryReader& r) {
    // A failed Text returns an empty string that differs from the kind name as well; the ok() test
    // keeps this message for a kind that was read, which also makes the entry["kind"] access
    // valid.
    if (r.Text("kind") != WeaponTable::KindName(weapon.kind) && r.ok())
        return r.Fail("kind", fmt::format("is \"{}\" but the weapon table makes it {}", entry["kind"].get<std::string>(),
                                          WeaponTable::KindName(weapon.kind)));
    const std::string model = r.Text("model");
    // The name is joined to the list's folder below, so separators and parent steps are refused
    // first.
    if (r.ok() && (model.find('/') != std::string::npos || model.find('\\') != std::string::npos ||
                   model.find("..") != std::string::npos))
        return r.Fail("model", "must be a file name in the weapons folder");
    const float edge = r.Number("voxelSize", 0.001f, 1);
    vec3 origin{0.0f}, muzzle{0.0f}, sight{0.0f}, launch{0.0f}, loadedRound{0.0f}, spin{0.0f};
    r.Point("origin", origin, true);
    r.Point("muzzle", muzzle, true);
    r.Point("aim", sight, true);
    const bool launcher = weapon.launcher();
    if (launcher) {
        r.Point("launch", launch, true);
        r.Point("loadedRocket", loadedRound, true);
    } else if (r.ok() && (entry.contains("launch") || entry.contains("loadedRocket"))) {
        return r.Fail(entry.contains("launch") ? "launch" : "loadedRocket", "only launchers have a launch point");
    }
    // False for a malformed point too, so the check below has to come before `spins` is relied on.
    const bool spins = r.Point("spinCentre", spin, false);
    if (!r.ok()) return false;

    VoxFile vox;
    std::string why;
    if (!VoxFile::Load((folder / model).string(), vox, why)) return r.Fail("model", why);
    if (vox.models.empty() || vox.models[0].voxels.empty()) return r.Fail("model", model + " holds no voxels");

    std::vector<Voxel> voxels;
    std::unordered_map<glm::ivec3, size_t, CellKey> at;
    for (const VoxVoxel& v : vox.models[0].voxels) {
        const VoxColor& c = vox.palette[v.colorIndex];
        const glm::ivec3 cell = VoxFile::ToGameCell(v);
        // If a file lists a cell twice, the map keeps the first voxel's index.
        at.emplace(cell, voxels.size());
        voxels.push_back({cell, platform::PackRgba8(platform::vec4(c.r, c.g, c.b, 255) / 255.0f), v.colorIndex});
    }
    std::vector<Piece> pieces(voxels.size(), Piece::Body);
    if (spins) {
        // The barrels reach as far behind the spin centre as the muzzle is ahead of it, less a cell.
        const float from = 2 * spin.z - muzzle.z + 1;
        // With the spin centre at z 10 and the muzzle at 16, `from` is 20 - 16 + 1 = 5: cell 5
        // (centre 5.5) spins and cell 4 (centre 4.5) stays with the body. Only z counts, so a cell
        // beside the barrels spins as well.
        for (size_t i = 0; i < voxels.size(); ++i)
            if (static_cast<float>(voxels[i].cell.z) + 0.5f >= from) pieces[i] = Piece::Barrels;
    }
    if (launcher) {
        // Floor rather than a cast: a marker at -0.2 lies in cell -1, while a cast would give 0.
        const glm::ivec3 markerCell(glm::floor(loadedRound));
        if (auto it = at.find(markerCell); it != at.end()) {
            // A rocket: the warhead is the patch of its own colour around the marker.
            for (size_t i : SameColourRegion(voxels, at, it->second)) pieces[i] = Piece::Loaded;
        } else {
            // An open bore: a grenade fills the empty cells around the marker.
            const uint32_t rgba = platform::PackRgba8(platform::vec4(grenadeColor, 1));
            // Two cells each way are enough for the radius. A marker in the middle of its cell
            // takes that cell and its six face neighbours at distance 1; the edge neighbours at
            // about 1.41 are beyond 1.3.
            for (int x = -2; x <= 2; ++x)
                for (int y = -2; y <= 2; ++y)
                    for (int z = -2; z <= 2; ++z) {
                        const glm::ivec3 cell = markerCell + glm::ivec3(x, y, z);
                        // Cells of the model keep their own voxel, so the grenade never overlaps
                        // the bore.
                        if (at.count(cell) || glm::distance(vec3(cell) + 0.5f, loadedRound) > kGrenadeRadius) continue;
                        voxels.push_back({cell, rgba, 0});
                        pieces.push_back(Piece::Loaded);
                    }
        }
    }
    out.id = weapon.id;
    // Taken from the file's list, because `voxels` may have grown by the grenade's cells.
    out.voxels = vox.models[0].voxels.size();
    out.body = MeshOf(voxels, pieces, Piece::Body, origin, edge);
    out.loaded = MeshOf(voxels, pieces, Piece::Loaded, loadedRound, edge);
    out.barrels = MeshOf(voxels, pieces, Piece::Barrels, spin, edge);
    // From model cells to units with the grip at zero. A marker the entry does not have is still
    // (0, 0, 0) and comes out as the negated, scaled origin, so the meshes, not the points, tell
    // whether a loaded round or barrels exist.
    auto local = [&](vec3 p) { return (p - origin) * edge; };
    out.muzzle = local(muzzle);
    out.sight = local(sight);
    out.launch = local(launch);
    out.loadedRound = local(loadedRound);
    out.spinCentre = local(spin);
    if (!out.body) return r.Fail("model", "every voxel would fire away or spin; nothing is left to hold");
    if (launcher && !out.loaded) return r.Fail("loadedRocket", "leaves no loaded round to show");
    return true;
}

} // namespace

std::string HeldWeaponModels::DefaultPath() { return platform::AssetFolder::File("weapons/weapons.json"); }

bool HeldWeaponModels::Load(const std::string& listPath, const WeaponTable& table, vec3 grenadeColor,
                            HeldWeaponModels& out, std::string& error) {
    std::string why;
    auto text = platform::Files::Read(listPath, &why);
    if (!text) {
        error = fmt::format("{}: {}", listPath, why);
        return false;
    }
    const json root = platform::JsonText::Parse(*text);
    if (root.is_discarded() || !root.is_object() || !root.contains("weapons") || !root["weapons"].is_array()) {
        error = fmt::format("{}: must hold one JSON object with a \"weapons\" list", listPath);
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(listPath).parent_path();
    // Local until the end, so that a failure halfway leaves `out` untouched.
    HeldWeaponModels models;
    models.models.resize(table.weapons.size());
    for (const json& entry : root["weapons"]) {
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) {
            error = fmt::format("{}: every entry needs a whole-number \"id\"", listPath);
            return false;
        }
        // Compared in 64 bits before it is used as an index, so a large id cannot wrap into the
        // valid range.
        const long long id = entry["id"].get<long long>();
        if (id < 0 || id >= static_cast<long long>(table.weapons.size())) {
            error = fmt::format("{}: weapon {}: \"id\": the weapon table has no such weapon", listPath, id);
            return false;
        }
        HeldWeaponModel& model = models.models[static_cast<size_t>(id)];
        EntryReader reader(entry, fmt::format("{}: weapon {}: ", listPath, id));
        // ReadModel sets the id, so one that is no longer -1 has already been read from an earlier
        // entry.
        if (model.id >= 0) reader.Fail("id", "listed twice");
        else ReadModel(entry, folder, table.weapons[static_cast<size_t>(id)], grenadeColor, model, reader);
        // ReadModel's result can be ignored above because the reader holds the error for both
        // branches.
        if (!reader.ok()) {
            error = reader.error();
            return false;
        }
    }
    // The loop above went over entries, not weapons, so weapons without an entry show up only
    // here.
    for (size_t id = 0; id < models.models.size(); ++id)
        if (models.models[id].id < 0) {
            error = fmt::format("{}: weapon {}: \"id\": missing, every weapon needs a held model", listPath, id);
            return false;
        }
    out = std::move(models);
    return true;
}
