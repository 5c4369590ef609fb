/*
 * Builds whole arenas with AutoCreateMap from plain cubes and checks the tiles, decorations,
 * merged meshes, sky and floor that come out. The fixture makes the map on an inactive object; a
 * test sets the map's fields and then calls Build, which activates it and runs one frame. Fields
 * changed after that do not shape the arena unless CreateMap is called again. The loader for scene
 * data is tested apart from the fixture, on a map that is never activated.
 */
#include "voxel/AutoCreateMap.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <utility>

using namespace platform;

namespace {

// Unit cubes stand in for the tile and decoration models.
void RegisterModels() {
    // The loader runs later, when the map asks for the model, so path and colour are captured by
    // value. The object is named after its path, which is what CountNamed matches.
    auto add = [](const std::string& path, vec4 color) {
        Resources::Register(path, [path, color](Scene& s, Transform* holder) {
            GameObject* g = s.CreateObject(path, holder);
            g->AddComponent<MeshFilter>()->mesh = Mesh::Cube(1.0f, color);
            g->AddComponent<MeshRenderer>()->SetMaterial(Material::Create(path, color));
            return g;
        });
    };
    for (const char* p : {"Map/Ground 1", "Map/Ground 2", "Map/Ground 3"}) add(p, vec4(0.4f, 0.7f, 0.3f, 1));
    // Taken from the map's own list, so a decoration added there has a cube here as well.
    for (const char* p : AutoCreateMap::kDecorations) add(p, vec4(0.8f, 0.3f, 0.5f, 1));
}

// Time and the random generator are global, so each test resets the one and seeds the other; the
// same seed gives the same arena on each run.
struct Arena : ::testing::Test {
    Arena() {
        Time::Reset();
        Random::Seed(11);
        RegisterModels();
        map = scene.CreateInactive("Map")->AddComponent<AutoCreateMap>();
    }
    // Registrations are global and would outlive this scene.
    ~Arena() override { Resources::ClearAll(); }
    void Build() {
        map->gameObject()->SetActive(true);
        engine.RunFrame(0.02); // Start builds the arena
    }
    // Whole x and z of each child, in the holder's space. The cast drops fractions, so it is exact
    // only for tiles on whole-number points. Inactive children are counted too, which level 1
    // needs once its tiles are merged.
    static std::set<std::pair<int, int>> Cells(Transform* level) {
        std::set<std::pair<int, int>> cells;
        for (size_t i = 0; i < level->childCount(); ++i) {
            vec3 p = level->GetChild(i)->localPosition();
            cells.insert({static_cast<int>(p.x), static_cast<int>(p.z)});
        }
        return cells;
    }
    // rfind with position 0 matches only at the start of the name.
    static size_t CountNamed(Transform* holder, const std::string& prefix) {
        size_t n = 0;
        for (size_t i = 0; i < holder->childCount(); ++i)
            if (holder->GetChild(i)->gameObject()->name.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Declared before the engine that refers to it, so it is built first and destroyed last.
    Scene scene;
    Engine engine{scene};
    AutoCreateMap* map;
};

} // namespace

TEST_F(Arena, GridStepsAndTileScale) {
    map->sizeMax = 20;
    map->sizeGround = 4;
    map->sizeGroundY = 2;
    map->blankSize2 = map->blankSize3 = map->blankSize4 = 20; // only level 1
    map->decorRatio = 0;
    Build();
    // The scanned grid is 11 x 11 points (-20..20 in steps of 4); level 1 takes those inside the disc.
    std::set<std::pair<int, int>> inside;
    // The expected set is worked out apart from the map, with a strict limit: (20, 0) is not
    // nearer than 20 and stays out, as do the corners at about 28.3.
    for (int x = -20; x <= 20; x += 4)
        for (int z = -20; z <= 20; z += 4)
            if (glm::distance(vec3(x, 0, z), map->floor1->position()) < 20.0f) inside.insert({x, z});
    // Comparing whole sets catches both a missing tile and an extra one.
    EXPECT_EQ(Cells(map->floor1), inside);
    ASSERT_GT(map->floor1->childCount(), 0u);
    EXPECT_EQ(map->floor1->GetChild(0)->localScale(), vec3(2, 1, 2)) << "tiles scaled 2 across";
    EXPECT_FALSE(map->floor1->GetChild(0)->gameObject()->activeSelf()) << "level 1 tiles are merged away";
    EXPECT_EQ(map->floor2->childCount(), 0u);
}

TEST_F(Arena, LevelsStackAndRingsOpenTheMiddle) {
    // The ratios are percentages, so 100 lets level 4 stand wherever its other rules allow.
    map->createRatio4 = 100;
    Build();
    auto l2 = Cells(map->floor2), l3 = Cells(map->floor3), l4 = Cells(map->floor4);
    EXPECT_FALSE(l2.empty());
    EXPECT_FALSE(l3.empty());
    for (auto c : l3) EXPECT_TRUE(l2.count(c)) << "level 3 only above level 2";
    for (auto c : l4) EXPECT_TRUE(l3.count(c)) << "level 4 only above level 3";
    for (auto [x, z] : l2) EXPECT_GT(glm::distance(vec3(x, 0, z), map->floor2->position()), float(map->blankSize2));
    // Tiles of levels 2-4 stay active (their colliders stand) with renderers off.
    GameObject* tile = map->floor2->GetChild(0)->gameObject();
    EXPECT_TRUE(tile->activeSelf());
    EXPECT_FALSE(tile->GetComponent<MeshRenderer>()->enabled());
    // The merged levels are drawn by columns under "Arena Chunks", none wider than a chunk
    // and its edge tiles.
    EXPECT_EQ(map->floor2->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    ASSERT_GT(map->chunks->childCount(), 4u);
    for (size_t i = 0; i < map->chunks->childCount(); ++i) {
        const Bounds& box = map->chunks->GetChild(i)->gameObject()->GetComponent<MeshFilter>()->mesh->bounds();
        EXPECT_LE(box.max.x - box.min.x, map->chunkSize + map->sizeGround);
        EXPECT_LE(box.max.z - box.min.z, map->chunkSize + map->sizeGround);
    }
    // Decorations end up under "Decors", at the heights of their levels.
    for (size_t i = 0; i < map->decors->childCount(); ++i) {
        // Dividing by the level height turns y into a level number, which must be whole and from 0
        // to 3, give or take rounding.
        float y = map->decors->GetChild(i)->position().y / map->sizeGroundY;
        EXPECT_NEAR(y, std::round(y), 1e-4);
        EXPECT_GE(y, -1e-4);
        EXPECT_LE(y, 3 + 1e-4);
    }
}

TEST_F(Arena, NoFourthLevelMeansNoTrees) {
    map->createRatio4 = 0;
    // High enough that other decorations do appear; without them a tree count of 0 would show
    // nothing.
    map->decorRatio = 50;
    Build();
    EXPECT_EQ(map->floor4->childCount(), 0u);
    EXPECT_GT(map->decors->childCount(), 0u);
    EXPECT_EQ(CountNamed(map->decors, "Map/Tree"), 0u);
}

TEST_F(Arena, PointAtExactlyBlankSizeGetsNoLevelTwoTile) {
    // With sizeGroundY 0 the holders sit in the grid plane, so distances are exact integers.
    map->sizeMax = 20;
    map->sizeGround = 4;
    map->sizeGroundY = 0;
    map->blankSize2 = 8;
    map->blankSize3 = 20;
    map->blankSize4 = 20;
    // At 100 chance plays no part, so distance alone decides whether a cell gets a tile.
    map->createRatio2 = 100;
    map->decorRatio = 0;
    Build();
    auto l2 = Cells(map->floor2);
    // The limit is strict: 8 is not above 8, while the next grid point at 12 is. With the holder 2
    // higher, (8, 0) would be about 8.25 away and pass.
    EXPECT_FALSE(l2.count({8, 0})) << "distance exactly 8";
    EXPECT_FALSE(l2.count({0, -8}));
    EXPECT_TRUE(l2.count({12, 0}));
}

TEST_F(Arena, RebuildingLeavesOneSetOfFloors) {
    Build();
    // Build has already made the arena once, so this is a second build on the same map. The old
    // floors must be gone when the children are counted.
    map->CreateMap();
    engine.RunFrame(0.02);
    int floors = 0;
    for (size_t i = 0; i < map->transform()->childCount(); ++i)
        if (map->transform()->GetChild(i)->gameObject()->name == "Floor 1") ++floors;
    EXPECT_EQ(floors, 1);
    EXPECT_EQ(map->transform()->childCount(), 7u)
        << "four floors, the decorations, the ground collider and the chunks";
}

TEST_F(Arena, SkyIsOneOfTheCandidates) {
    auto a = std::make_shared<SkyMaterial>(), b = std::make_shared<SkyMaterial>();
    map->skybox = {a, b};
    Build();
    EXPECT_TRUE(RenderSettings::skybox == a || RenderSettings::skybox == b);
    // The chosen sky is global and would otherwise stay set for later tests.
    RenderSettings::Reset();
}

TEST(ArenaData, ShippedFileLoadsAndBadFilesSayWhy) {
    Scene scene;
    auto* map = scene.CreateInactive("Map")->AddComponent<AutoCreateMap>();
    // Good data goes in first, so the bad files below have values they must leave alone.
    ASSERT_TRUE(map->LoadSceneData(AutoCreateMap::DefaultDataPath()));
    EXPECT_GE(map->skybox.size(), 2u);

    // `mentions` is the key or phrase the error must name. Among the bad values are a blankSize2
    // of 40 above a blankSize3 of 30, a createRatio2 of 101, just past 100, and a colour part of
    // 2.
    struct Case {
        const char* text;
        const char* mentions;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"sizeMax": 48})", "sizeGround"},
        {R"({"sizeMax":48,"sizeGround":4,"sizeGroundY":2,"blankSize2":40,"blankSize3":30,"blankSize4":44,
             "createRatio2":1,"createRatio3":1,"createRatio4":1,"decorRatio":1,"skybox":[{"name":"a","top":[0,0,0],"horizon":[0,0,0],"bottom":[0,0,0]}]})",
         "blankSize2"},
        {R"({"sizeMax":48,"sizeGround":4,"sizeGroundY":2,"blankSize2":34,"blankSize3":40,"blankSize4":44,
             "createRatio2":101,"createRatio3":1,"createRatio4":1,"decorRatio":1,"skybox":[]})",
         "createRatio2"},
        {R"({"sizeMax":48,"sizeGround":4,"sizeGroundY":2,"blankSize2":34,"blankSize3":40,"blankSize4":44,
             "createRatio2":1,"createRatio3":1,"createRatio4":1,"decorRatio":1,"skybox":[{"name":"a","top":[2,0,0]}]})",
         "top"},
    };
    std::string path = testing::TempDir() + "/arena_bad.json";
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load. Each case overwrites the file of the one before.
        std::ofstream(path) << c.text;
        int before = map->sizeMax;
        LogCapture capture;
        EXPECT_FALSE(map->LoadSceneData(path)) << c.text;
        // An assertion that stops the test, because the next line reads the first captured line.
        ASSERT_EQ(capture.CountErrors(), 1) << c.text;
        EXPECT_NE(capture.Lines()[0].text.find(c.mentions), std::string::npos) << capture.Lines()[0].text;
        EXPECT_EQ(map->sizeMax, before) << "nothing half-applied";
    }
    std::remove(path.c_str());
}

TEST_F(Arena, LevelOneHasAFloorToStandOn) {
    Physics::Install(engine);
    Build();
    engine.RunFrame(0.02);
    RaycastHit hit;
    // The level 1 tiles are inactive after merging, so their own colliders cannot stop this ray;
    // the map's separate ground collider has to, with its top at height 0.
    ASSERT_TRUE(Physics::Raycast({10, 5, 3}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3) << "the top of the level-1 tiles";
}
