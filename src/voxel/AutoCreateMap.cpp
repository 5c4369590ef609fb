/*
 * Builds a round, stepped arena from tile prefabs when the component starts, then bakes it into a
 * few meshes. CreateMap places four levels in order. Levels 3 and 4 only pick from cells filled on
 * the level just below, so the steps rest on something. Every tile goes into tiles_, which
 * HideCoveredSides reads once all levels stand, and only then are the levels merged and, if
 * wanted, cut into columns. LoadSceneData replaces the sizes, chances and skies that CreateMap
 * reads, so it has to run before CreateMap to affect that build.
 */
#include "voxel/AutoCreateMap.h"

#include "core/TuningFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/VoxelMesh.h"
#include "platform/storage/AssetFolder.h"
#include "voxel/TileFaces.h"

#include <fmt/format.h>

#include <array>
#include <set>
#include <tuple>
#include <utility>

using platform::Transform;
using platform::vec3;

// The order matters: PlaceDecoration draws a number from 1 to its limit and takes the entry one
// below it. A limit of 6 therefore ends at Rock_B, and only a limit of 8 reaches the two trees. An
// entry inserted in the middle shifts that split.
const char* const AutoCreateMap::kDecorations[8] = {"Map/Flower_A", "Map/Flower_B", "Map/Flower_C", "Map/Mushroom_A",
                                                    "Map/Rock_A",   "Map/Rock_B",   "Map/Tree_A",   "Map/Tree_B"};

void AutoCreateMap::OnDestroy() {
    // Cleared only while it still points here, so an arena that woke later and took over ins is
    // not lost when this one goes.
    if (ins == this) ins = nullptr;
}

void AutoCreateMap::RemapReferences(const platform::CloneMap& map) {
    // A copied component starts with pointers into the original's hierarchy. Without this step,
    // rebuilding the copy would destroy the original's floors.
    for (Transform** t : {&floor1, &floor2, &floor3, &floor4, &decors, &ground, &chunks}) *t = map.Remap(*t);
}

// A percent of 0 cannot succeed and 100 cannot fail. Callers may pass more than 100, as 2 *
// decorRatio can, with the same effect as 100.
bool AutoCreateMap::Chance(int percent) { return platform::Random::RangeInclusive(1, 100) <= percent; }

float AutoCreateMap::Distance(Transform* level, int x, int z) const {
    // The cell is taken at height 0 but the level at its own height, so the result is slightly
    // more than the flat distance. With the arena at the origin, cell (44, 0) is sqrt(44² + 5²),
    // about 44.28, from level 4 and so passes a test for more than 44.
    return glm::distance(vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)), level->position());
}

Transform* AutoCreateMap::MakeHolder(const char* name, vec3 localPosition) {
    platform::GameObject* g = scene()->CreateObject(name, transform());
    g->transform.SetLocalPosition(localPosition);
    return &g->transform;
}

Transform* AutoCreateMap::Floor(int index) const {
    // Gathered afresh on each call because CreateMap replaces the four holders. An index outside 0
    // to 3 gives null.
    const std::array<Transform*, 4> floors{floor1, floor2, floor3, floor4};
    return index >= 0 && index < 4 ? floors[static_cast<size_t>(index)] : nullptr;
}

void AutoCreateMap::PlaceTile(const std::string& path, int floor, int x, int z) {
    platform::GameObject* tile = platform::Resources::Spawn(path, Floor(floor));
    if (!tile) return;
    // The grid cell is stored as integers, so HideCoveredSides can find neighbours by exact
    // comparison instead of by float positions.
    tiles_.push_back({tile, floor, x, z});
    tile->transform.SetLocalPosition(vec3(static_cast<float>(x), 0.0f, static_cast<float>(z)));
    float across = static_cast<float>(sizeGround / 2);
    tile->transform.SetLocalScale(vec3(across, sizeGroundY * 0.5f, across));
    tile->SetActive(true);
}

void AutoCreateMap::PlaceDecoration(int maxNumber, float height, int x, int z) {
    int number = platform::Random::RangeInclusive(1, maxNumber);
    platform::GameObject* decor = platform::Resources::Spawn(kDecorations[number - 1], floor3);
    if (!decor) return;
    // The height counts from Floor 3, the parent at this moment, which sits 1.5 levels up. With
    // levels 2 high, a level-1 decoration gets -3 and lands at 0, the top of level 1; a level-4
    // one gets +3 and lands at 6. The later move to decors, which sits at height 0, must not come
    // before this line.
    decor->transform.SetLocalPosition(vec3(static_cast<float>(x), height, static_cast<float>(z)));
    decor->transform.SetLocalScale(vec3(static_cast<float>(sizeGround)));
    decor->transform.SetLocalEulerAngles(vec3(0.0f, 90.0f * platform::Random::RangeInclusive(0, 3), 0.0f));
    decor->transform.SetParent(decors, true);
    decor->SetActive(true);
}

void AutoCreateMap::HideCoveredSides() const {
    // Lookup of occupied cells by level and grid position. The step below must equal the one
    // CreateMap scans with, or no neighbour would be found.
    std::set<std::tuple<int, int, int>> taken;
    for (const PlacedTile& t : tiles_) taken.insert({t.floor, t.x, t.z});
    auto has = [&](int floor, int x, int z) { return taken.count({floor, x, z}) > 0; };
    const int step = std::max(1, sizeGround);
    for (const PlacedTile& t : tiles_) {
        auto* faces = t.object->GetComponent<TileFaces>();
        if (!faces) continue;
        // Level 1 rests on the ground, so its bottoms are never seen.
        const std::array<bool, TileFaces::kSides> covered{
            has(t.floor, t.x + step, t.z), has(t.floor, t.x - step, t.z), has(t.floor + 1, t.x, t.z),
            t.floor == 0 || has(t.floor - 1, t.x, t.z), has(t.floor, t.x, t.z + step), has(t.floor, t.x, t.z - step)};
        uint8_t open = 0;
        // The array order above fixes the bit numbers: +x, -x, top, bottom, +z, -z. A level-1 tile
        // with four neighbours and nothing above leaves only side 2 uncovered, so open becomes 4.
        for (int side = 0; side < TileFaces::kSides; ++side)
            if (!covered[static_cast<size_t>(side)]) open |= static_cast<uint8_t>(1u << side);
        faces->ShowSides(open);
    }
}

void AutoCreateMap::Merge(Transform* level, bool deactivateChildren) {
    auto* combiner = level->gameObject()->AddComponent<platform::MeshCombiner>();
    // With true the tile objects are switched off entirely. With false only their renderers are,
    // and the objects stay active under the merged mesh.
    combiner->deactivateCombinedChildren = deactivateChildren;
    combiner->deactivateCombinedChildrenMeshRenderers = !deactivateChildren;
    // The whole level is drawn with the one material found on this prefab, whichever of the ground
    // prefabs its tiles came from. If the prefab or its renderer is missing, the combiner keeps
    // the material it already has.
    if (platform::GameObject* ground = platform::Resources::Load("Map/Ground 1"))
        if (auto* r = ground->GetComponentInChildren<platform::MeshRenderer>(true)) combiner->material = r->material();
    combiner->CombineMeshes();
}

void AutoCreateMap::CreateMap() {
    platform::Scene* s = scene();
    // A set floor1 marks an earlier build. Its holders go together with the tiles, decorations and
    // columns under them, so a second run does not stack a second arena on the first.
    if (floor1) {
        for (Transform* t : {floor1, floor2, floor3, floor4, decors, ground, chunks})
            if (t) s->Destroy(t->gameObject());
    }
    // What the player and the debris stand on at level 1.
    ground = MakeHolder("Ground Collider", {0, -0.5f * sizeGroundY, 0});
    // A single box stands in for the level-1 tiles, which Merge switches off. With sizeGroundY 2
    // it is centred at -1 and reaches from -2 to 0, level with the tile tops.
    auto* floor = ground->gameObject()->AddComponent<platform::BoxCollider>();
    floor->SetSize(vec3(2.0f * sizeMax, sizeGroundY, 2.0f * sizeMax));
    floor1 = MakeHolder("Floor 1", {0, -0.5f * sizeGroundY, 0});
    floor2 = MakeHolder("Floor 2", {0, 0.5f * sizeGroundY, 0});
    floor3 = MakeHolder("Floor 3", {0, 1.5f * sizeGroundY, 0});
    floor4 = MakeHolder("Floor 4", {0, 2.5f * sizeGroundY, 0});
    decors = MakeHolder("Decors", {0, 0, 0});
    chunks = MakeHolder("Arena Chunks", {0, 0, 0});
    // Entries of an earlier build point to tiles destroyed above and must not reach
    // HideCoveredSides.
    tiles_.clear();

    if (!skybox.empty())
        platform::RenderSettings::skybox = skybox[platform::Random::Range(0, static_cast<int>(skybox.size()))];

    const int step = std::max(1, sizeGround);
    auto checkerboard = [&](int x, int z) {
        // The remainder of a negative odd number is -1, so both sides are compared with 0 rather
        // than with each other. With step 4, cell (-4, 4) gives -1 and 1, both odd, and so counts
        // as the same.
        bool same = ((x / step) % 2 == 0) == ((z / step) % 2 == 0);
        return same ? "Map/Ground 1" : "Map/Ground 2";
    };

    // Level 1: the full disc.
    for (int x = -sizeMax; x <= sizeMax; x += step)
        for (int z = -sizeMax; z <= sizeMax; z += step) {
            if (!(Distance(floor1, x, z) < sizeMax)) continue;
            PlaceTile("Map/Ground 3", 0, x, z);
            // Decorations go only where level 2 leaves its middle open, so its tiles do not bury
            // them. The default decorRatio of 6 gives 3 percent here.
            if (Distance(floor2, x, z) < blankSize2 && Chance(decorRatio / 2))
                PlaceDecoration(6, -1.5f * sizeGroundY, x, z);
        }

    // Level 2: a ring, ragged between blankSize2 and blankSize3.
    std::vector<std::pair<int, int>> onLevel2, onLevel3;
    for (int x = -sizeMax; x <= sizeMax; x += step)
        for (int z = -sizeMax; z <= sizeMax; z += step) {
            float d2 = Distance(floor2, x, z);
            if (!(d2 < sizeMax && d2 > blankSize2)) continue;
            // Beyond blankSize3 the ring is solid, and between the two radii each cell is a draw.
            // By default that means half the cells from 34 to 40 and every cell from there to 48.
            if (!(d2 > blankSize3 || Chance(createRatio2))) continue;
            PlaceTile(checkerboard(x, z), 1, x, z);
            onLevel2.emplace_back(x, z);
            // Limited to the ragged band, because level 3 builds on the outer part of this ring.
            if (d2 < blankSize3 && Chance(decorRatio)) PlaceDecoration(6, -0.5f * sizeGroundY, x, z);
        }

    // Level 3: only above level-2 tiles.
    for (auto [x, z] : onLevel2) {
        float d3 = Distance(floor3, x, z);
        if (!(d3 < sizeMax && d3 > blankSize3)) continue;
        if (!(d3 > blankSize4 || Chance(createRatio3))) continue;
        PlaceTile(checkerboard(x, z), 2, x, z);
        onLevel3.emplace_back(x, z);
        if (Chance(2 * decorRatio)) PlaceDecoration(6, 0.5f * sizeGroundY, x, z);
    }

    // Level 4: scattered tiles above level 3, the only ones with trees.
    for (auto [x, z] : onLevel3) {
        float d4 = Distance(floor4, x, z);
        if (!(d4 < sizeMax && d4 > blankSize4)) continue;
        // Unlike levels 2 and 3, this level has no solid outer part: every cell is a draw.
        if (!Chance(createRatio4)) continue;
        PlaceTile(checkerboard(x, z), 3, x, z);
        if (Chance(2 * decorRatio)) PlaceDecoration(8, 1.5f * sizeGroundY, x, z);
    }

    // Merged once every level is placed: whether a side is covered depends on the levels
    // above and below.
    HideCoveredSides();
    Merge(floor1, true);
    Merge(floor2, false);
    Merge(floor3, false);
    Merge(floor4, false);

    // Decorations come from different prefabs, so this mesh keeps several materials, where Merge
    // gives a level just one.
    auto* decorCombiner = decors->gameObject()->AddComponent<platform::MeshCombiner>();
    decorCombiner->createMultiMaterialMesh = true;
    decorCombiner->deactivateCombinedChildrenMeshRenderers = true;
    decorCombiner->CombineMeshes();
    if (cutIntoChunks)
        for (Transform* t : {floor1, floor2, floor3, floor4, decors}) CutIntoChunks(t);
}

void AutoCreateMap::CutIntoChunks(Transform* level) {
    platform::GameObject* g = level->gameObject();
    auto* combiner = g->GetComponent<platform::MeshCombiner>();
    auto* filter = g->GetComponent<platform::MeshFilter>();
    auto* renderer = g->GetComponent<platform::MeshRenderer>();
    // Without a merged mesh there is nothing to cut, and the level stays as it is.
    if (!filter || !filter->mesh || !renderer) return;
    for (platform::MeshColumn& column : platform::SplitIntoColumns(*filter->mesh, std::max(chunkSize, 1.0f))) {
        platform::MergeCoplanarQuads(*column.mesh);
        // Entry i names the submesh of the merged mesh that the chunk's submesh i came from. The
        // loop below uses it to pick the matching material, clamped to the last one.
        const std::vector<uint32_t> from = platform::SortByFacing(*column.mesh);
        platform::GameObject* chunk = scene()->CreateObject(column.mesh->name, chunks);
        // The chunks holder and the level share a parent, and the holder sits at its origin, so
        // copying the local position keeps the column where the merged mesh was.
        chunk->transform.SetLocalPosition(level->localPosition());
        chunk->AddComponent<platform::MeshFilter>()->mesh = column.mesh;
        auto* r = chunk->AddComponent<platform::MeshRenderer>();
        for (uint32_t s : from)
            r->materials.push_back(renderer->materials.empty()
                                       ? nullptr
                                       : renderer->materials[std::min<size_t>(s, renderer->materials.size() - 1)]);
        r->castShadows = renderer->castShadows;
    }
    // The whole-level mesh is no longer drawn; nothing keeps it.
    g->RemoveComponent(renderer);
    g->RemoveComponent(filter);
    if (combiner) g->RemoveComponent(combiner);
}

// --- Scene data ---

std::string AutoCreateMap::DefaultDataPath() { return platform::AssetFolder::File("map/arena.json"); }

namespace {

// The range test is written as a negated "inside", so a NaN fails too. On failure out may already
// hold some components; ReadSky then drops the whole material.
bool ReadColor(const nlohmann::json& sky, const char* key, vec3& out) {
    auto it = sky.find(key);
    if (it == sky.end() || !it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        const auto& v = (*it)[i];
        if (!v.is_number() || !(v.get<float>() >= 0 && v.get<float>() <= 1)) return false;
        out[i] = v.get<float>();
    }
    return true;
}

// One sky of the "skybox" list: {"name", "top", "horizon", "bottom", optional "exponent"}.
std::shared_ptr<platform::SkyMaterial> ReadSky(const nlohmann::json& sky, std::string& why) {
    auto m = std::make_shared<platform::SkyMaterial>();
    if (!sky.is_object() || !sky.contains("name") || !sky["name"].is_string()) {
        why = "each sky needs a \"name\" text";
        return nullptr;
    }
    m->name = sky["name"].get<std::string>();
    for (auto [key, out] : {std::pair{"top", &m->topColor}, {"horizon", &m->horizonColor}, {"bottom", &m->bottomColor}})
        if (!ReadColor(sky, key, *out)) {
            why = fmt::format("sky \"{}\": \"{}\" needs three numbers from 0 to 1", m->name, key);
            return nullptr;
        }
    if (sky.contains("exponent")) {
        if (!sky["exponent"].is_number() || !(sky["exponent"].get<float>() > 0)) {
            why = fmt::format("sky \"{}\": \"exponent\" needs a number above 0", m->name);
            return nullptr;
        }
        m->exponent = sky["exponent"].get<float>();
    }
    return m;
}

} // namespace

bool AutoCreateMap::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    // Values are read into locals and copied to the fields only after Finish succeeds, so a file
    // that fails halfway leaves the arena's settings untouched.
    int size = 0, ground = 0, blank2 = 0, blank3 = 0, blank4 = 0, ratio2 = 0, ratio3 = 0, ratio4 = 0, decor = 0;
    float groundY = 0;
    file.Read("sizeMax", size, 1, 1000);
    file.Read("sizeGround", ground, 1, 100);
    file.Read("sizeGroundY", groundY, 0.01f, 100.0f);
    file.Read("blankSize2", blank2, 0, 1000);
    file.Read("blankSize3", blank3, 0, 1000);
    file.Read("blankSize4", blank4, 0, 1000);
    file.Read("createRatio2", ratio2, 0, 100);
    file.Read("createRatio3", ratio3, 0, 100);
    file.Read("createRatio4", ratio4, 0, 100);
    file.Read("decorRatio", decor, 0, 100);
    // Starts from the current value because the key is optional, so a file without it changes
    // nothing.
    float chunk = chunkSize;
    file.Read("chunkSize", chunk, 1.0f, 1000.0f, TuningFile::Need::Optional);
    file.Check(blank2 <= blank3 && blank3 <= blank4 && blank4 <= size, "blankSize2",
               "the open middles must widen level by level and stay inside sizeMax");
    std::vector<std::shared_ptr<platform::SkyMaterial>> skies;
    if (const nlohmann::json* list = file.Value("skybox")) {
        file.Check(list->is_array() && !list->empty(), "skybox", "needs a list of at least one sky");
        // Stops at the first error, so a value that is not a list is not walked and the first bad
        // sky is the one reported.
        for (size_t i = 0; file.ok() && i < list->size(); ++i) {
            std::string why;
            auto sky = ReadSky((*list)[i], why);
            file.Check(sky != nullptr, "skybox", why);
            skies.push_back(std::move(sky));
        }
    }
    if (!file.Finish()) {
        platform::Log::Error(file.error());
        return false;
    }
    sizeMax = size;
    sizeGround = ground;
    sizeGroundY = groundY;
    blankSize2 = blank2;
    blankSize3 = blank3;
    blankSize4 = blank4;
    createRatio2 = ratio2;
    createRatio3 = ratio3;
    createRatio4 = ratio4;
    decorRatio = decor;
    chunkSize = chunk;
    skybox = std::move(skies);
    return true;
}

void AutoCreateMap::ListReferences(platform::ReferenceList& refs) const {
    // CreateMap fills these six, so the check makes sense only after it has run.
    refs.Need("floor1", floor1);
    refs.Need("floor2", floor2);
    refs.Need("floor3", floor3);
    refs.Need("floor4", floor4);
    refs.Need("decors", decors);
    refs.Need("ground", ground);
}
