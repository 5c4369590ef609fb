// Arena tiles draw only the sides that no neighbouring tile covers.
#include "voxel/TileFaces.h"

#include "game/MapModels.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VoxelMesh.h"
#include "voxel/AutoCreateMap.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

using namespace platform;

// Builds meshes for map tiles and checks which of their sides remain. The first test splits a
// hand-made block by side, asks for meshes by bit mask and merges their quads. The second loads
// the default map, runs one frame, works out from the tiles' positions how many sides of each are
// open, and compares that with the triangles in the tile's mesh. It ends by comparing the tiles'
// total with what the map's floor chunks draw.
TEST(TileFaces, ABlockSplitsIntoItsSixSidesAndAnyMaskJoinsThem) {
    std::vector<VoxelCell> cells;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                cells.push_back({{x, y, z}, vec3(x, y, z) + 0.5f, PackRgba8(vec4(1))});
    Mesh block;
    BuildVoxelMesh(cells, 1.0f, block);
    // The cells are centred at 0.5 and 1.5, so the block fills 0 to 2 on each axis and these
    // corners are its bounds. Each side is 2 by 2 voxel faces: 4 quads, 8 triangles.
    auto sides = TileFaces::Split(block, vec3(0), vec3(2));
    for (int side = 0; side < TileFaces::kSides; ++side)
        EXPECT_EQ(sides->groups[static_cast<size_t>(side)]->triangleCount(), 8u) << "side " << side;
    // The slot after the six sides stays empty because each triangle of this solid block lies on
    // an outer side.
    EXPECT_EQ(sides->groups[TileFaces::kSides]->triangleCount(), 0u);

    EXPECT_EQ(sides->ForMask(0)->triangleCount(), 0u);
    EXPECT_EQ(sides->ForMask(TileFaces::kAllSides)->triangleCount(), block.triangleCount());
    // Bit n of the mask selects side n; side 2 is the one facing up.
    auto top = sides->ForMask(1u << 2);
    ASSERT_EQ(top->triangleCount(), 8u);
    for (vec3 n : top->normals) EXPECT_EQ(n, vec3(0, 1, 0));
    EXPECT_EQ(top->Validate(), "");
    EXPECT_EQ(sides->ForMask(1u << 2), top) << "one mesh per mask, shared";

    // Each side keeps its quads' shared corners, so quads of one colour can still be joined.
    for (int side = 0; side < TileFaces::kSides; ++side) {
        // Copied because ForMask hands out one shared mesh per mask and the merge changes its
        // argument. Four quads with four corners each give 16 vertices, then merge into one quad.
        Mesh joined = *sides->ForMask(static_cast<uint8_t>(1u << side));
        EXPECT_EQ(joined.vertexCount(), 16u) << "side " << side;
        MergeCoplanarQuads(joined);
        EXPECT_EQ(joined.triangleCount(), 2u) << "side " << side;
    }
}

TEST(TileFaces, InTheArenaEveryTileKeepsExactlyItsUncoveredSides) {
    Time::Reset();
    Random::Seed(5);
    ASSERT_TRUE(game::RegisterMapModels(game::DefaultMapModelList()));
    Scene scene;
    Engine engine(scene);
    Physics::Install(engine);
    auto* map = scene.CreateObject("Map")->AddComponent<AutoCreateMap>();
    ASSERT_TRUE(map->LoadSceneData(AutoCreateMap::DefaultDataPath()));
    engine.RunFrame(0.02);

    const std::vector<Transform*> floors{map->floor1, map->floor2, map->floor3, map->floor4};
    // Floor index, x and z of each tile. It must be complete before the second pass, since a
    // neighbour may come later in the list or on the next floor.
    std::set<std::tuple<int, int, int>> taken;
    for (int f = 0; f < 4; ++f)
        for (size_t i = 0; i < floors[f]->childCount(); ++i) {
            const vec3 p = floors[f]->GetChild(i)->localPosition();
            taken.insert({f, static_cast<int>(p.x), static_cast<int>(p.z)});
        }
    const int step = map->sizeGround;
    const size_t perSide = 8 * 8 * 2; // an 8-voxel tile's side: 64 quads
    size_t tiles = 0, kept = 0;
    for (int f = 0; f < 4; ++f)
        for (size_t i = 0; i < floors[f]->childCount(); ++i) {
            GameObject* tile = floors[f]->GetChild(i)->gameObject();
            ASSERT_NE(tile->GetComponent<TileFaces>(), nullptr);
            const vec3 p = tile->transform.localPosition();
            const int x = static_cast<int>(p.x), z = static_cast<int>(p.z);
            auto has = [&](int ff, int xx, int zz) { return taken.count({ff, xx, zz}) > 0; };
            // Adds one per open side, in the order +x, -x, up, down, +z, -z. The underside of the
            // lowest floor counts as covered, while the top floor has nothing above it. A
            // lowest-floor tile with four side neighbours and none above has 1 open side, so 128
            // triangles.
            const size_t open = !has(f, x + step, z) + !has(f, x - step, z) + !has(f + 1, x, z) +
                                !(f == 0 || has(f - 1, x, z)) + !has(f, x, z + step) + !has(f, x, z - step);
            const size_t triangles = tile->GetComponent<MeshFilter>()->mesh->triangleCount();
            EXPECT_EQ(triangles, open * perSide) << "floor " << f + 1 << " tile at " << x << "," << z;
            ++tiles;
            kept += triangles;
        }
    ASSERT_GT(tiles, 100u);
    // Holds when tiles keep fewer than two of their six sides on average.
    EXPECT_LT(kept * 3, tiles * 6 * perSide) << "most sides of a tiled bowl touch a neighbour";
    // The columns drawn join each plane's voxel faces of one colour.
    size_t drawn = 0;
    for (size_t i = 0; i < map->chunks->childCount(); ++i)
        if (map->chunks->GetChild(i)->gameObject()->name.rfind("Floor", 0) == 0)
            drawn += map->chunks->GetChild(i)->gameObject()->GetComponent<MeshFilter>()->mesh->triangleCount();
    // Joining must save more than a quarter of the triangles.
    EXPECT_LT(drawn * 4, kept * 3) << drawn << " triangles drawn for " << kept << " of the tiles";
    Resources::ClearAll();
}
