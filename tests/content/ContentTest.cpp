// The committed small models: the mini-bosses, the arena's tiles and decorations, the held
// weapons and the test shapes load, carry the names the game asks for, and their markers sit on
// the models.
#include "voxel/VoxFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
const fs::path kAssetFolder = CUBESLAYER_ASSET_DIR;

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    EXPECT_TRUE(in) << p;
    return in ? json::parse(in) : json::object();
}

VoxFile LoadVox(const fs::path& p) {
    VoxFile f;
    std::string error;
    EXPECT_TRUE(VoxFile::Load(p.string(), f, error)) << error;
    return f;
}

// Extent of a model in game axes (x, y, z).
glm::ivec3 GameSize(const VoxModel& m) { return {m.sizeX, m.sizeZ, m.sizeY}; }

} // namespace

TEST(Content, MiniBossesLoad) {
    const json j = ReadJson(kAssetFolder / "minibosses/minibosses.json");
    const std::vector<std::string> expected = {"Mini Boss/Bomb", "Mini Boss/Ghost"};
    ASSERT_EQ(j["miniBosses"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const json& m = j["miniBosses"][i];
        EXPECT_EQ(m["resource"], expected[i]);
        EXPECT_EQ(m["id"], int(i)); // the Bomb bursts with its own sound (id 0)
        const VoxFile f = LoadVox(kAssetFolder / "minibosses" / m["model"].get<std::string>());
        ASSERT_EQ(f.models.size(), 1u);
        // Enough voxels that the "fewer than 90 %" burst rule needs several hits.
        EXPECT_GE(f.models[0].voxels.size(), 1000u);
        EXPECT_EQ(int(f.models[0].voxels.size()), m["voxels"].get<int>());
    }
}

TEST(Content, ArenaTilesAndDecorationsCarryTheirResourceNames) {
    const json j = ReadJson(kAssetFolder / "map/map.json");
    const std::vector<std::string> tiles = {"Map/Ground 1", "Map/Ground 2", "Map/Ground 3"};
    ASSERT_EQ(j["tiles"].size(), tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        const json& t = j["tiles"][i];
        EXPECT_EQ(t["resource"], tiles[i]);
        const VoxFile f = LoadVox(kAssetFolder / "map" / t["model"].get<std::string>());
        // A tile is a full cube two units across at scale 1, centred on its origin.
        EXPECT_EQ(GameSize(f.models[0]), glm::ivec3(8));
        EXPECT_EQ(f.models[0].voxels.size(), 512u);
        EXPECT_DOUBLE_EQ(t["voxelSize"].get<double>() * 8, 2.0);
    }
    const std::vector<std::string> decor = {"Map/Flower_A", "Map/Flower_B", "Map/Flower_C", "Map/Mushroom_A",
                                            "Map/Rock_A",   "Map/Rock_B",   "Map/Tree_A",   "Map/Tree_B"};
    ASSERT_EQ(j["decorations"].size(), decor.size());
    for (size_t i = 0; i < decor.size(); ++i) {
        const json& d = j["decorations"][i];
        EXPECT_EQ(d["resource"], decor[i]);
        EXPECT_EQ(d["number"], int(i) + 1);
        const VoxFile f = LoadVox(kAssetFolder / "map" / d["model"].get<std::string>());
        ASSERT_EQ(f.models.size(), 1u);
        // It stands on its origin: the lowest layer is at height 0.
        EXPECT_EQ(d["origin"][1], 0);
        int lowest = 255;
        for (const VoxVoxel& v : f.models[0].voxels) lowest = std::min(lowest, int(v.z));
        EXPECT_EQ(lowest, 0);
    }
    // Trees stand taller than flowers once both are placed at the same scale.
    auto height = [&](size_t i) {
        const json& d = j["decorations"][i];
        const VoxFile f = LoadVox(kAssetFolder / "map" / d["model"].get<std::string>());
        return f.models[0].sizeZ * d["voxelSize"].get<double>();
    };
    EXPECT_GT(height(6), 2 * height(0));
    EXPECT_GE(j["skies"].size(), 3u);
}

TEST(Content, EveryWeaponIdHasAModelOfItsKindWithMarkersOnIt) {
    const json j = ReadJson(kAssetFolder / "weapons/weapons.json");
    ASSERT_EQ(j["weapons"].size(), 27u);
    auto kindOf = [](int id) {
        return id <= 8 ? "machine_gun" : id <= 11 ? "heavy_rifle" : id <= 20 ? "shotgun" : id <= 23 ? "rocket_launcher" : "grenade_launcher";
    };
    for (int id = 0; id < 27; ++id) {
        SCOPED_TRACE(id);
        const json& w = j["weapons"][size_t(id)];
        EXPECT_EQ(w["id"], id);
        EXPECT_EQ(w["kind"], kindOf(id));
        const VoxFile f = LoadVox(kAssetFolder / "weapons" / w["model"].get<std::string>());
        ASSERT_EQ(f.models.size(), 1u);
        const glm::ivec3 size = GameSize(f.models[0]);
        auto inside = [&](const json& p, float slack) {
            for (int a = 0; a < 3; ++a)
                if (p[a].get<float>() < -slack || p[a].get<float>() > float(size[a]) + slack) return false;
            return true;
        };
        EXPECT_TRUE(inside(w["muzzle"], 1.5f)) << w["muzzle"];
        EXPECT_TRUE(inside(w["aim"], 1.5f)) << w["aim"];
        // The barrel points forward: the muzzle is at the front end.
        EXPECT_GE(w["muzzle"][2].get<float>(), float(size.z) - 2.0f);
        const bool launcher = id >= 21;
        EXPECT_EQ(w.contains("launch"), launcher);
        if (launcher) {
            EXPECT_TRUE(inside(w["loadedRocket"], 1.0f));
        }
    }
}

TEST(Content, TestShapesHoldWhatTheirListSays) {
    const json j = ReadJson(kAssetFolder / "test_shapes/shapes.json");
    ASSERT_GE(j["shapes"].size(), 6u);
    for (const json& s : j["shapes"]) {
        SCOPED_TRACE(s["name"].get<std::string>());
        const VoxFile f = LoadVox(kAssetFolder / "test_shapes" / s["model"].get<std::string>());
        size_t voxels = 0;
        for (const VoxModel& m : f.models) voxels += m.voxels.size();
        EXPECT_EQ(voxels, s["voxels"].get<size_t>());
        EXPECT_EQ(f.models.size(), s["models"].get<size_t>());
    }
    EXPECT_EQ(LoadVox(kAssetFolder / "test_shapes/block_5000.vox").models[0].voxels.size(), 5000u);
}
