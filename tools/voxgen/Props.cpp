// The small models: the two mini-bosses, the arena's tiles and decorations with its skies, and
// the test shapes that tests and benchmarks load.
#include "BossBuilder.h"
#include "Generator.h"
#include "Json.h"

#include "platform/core/Random.h"

#include <cmath>

namespace voxgen {

namespace {

using V = glm::vec3;

// Builds one single-model asset from its seed and adds its file; returns the model's offset
// (its smallest cell) and voxel count for the listing.
struct Built {
    // Cell of the recipe's own space that became (0, 0, 0) in the model, so negating it gives
    // where the recipe's (0, 0, 0) lies in the model.
    glm::ivec3 offset{0};
    int voxels = 0;
};

// Runs one recipe on an empty canvas and palette, so models share no cells or ramps. The recipe is
// a plain function pointer: a lambda passed here must have no captures, and its settings have to
// be written into its body.
Built BuildModel(uint64_t seed, void (*build)(Canvas&, Palette&), const std::string& path,
                 std::vector<GeneratedFile>& out) {
    // Must come before the recipe runs: Tile and TreeA draw positions from this shared generator,
    // and reseeding keeps a model independent of whatever was built before it. Adding or removing
    // a draw inside a recipe shifts the draws after it.
    platform::Random::Seed(seed);
    Canvas canvas;
    Palette palette;
    build(canvas, palette);
    VoxFile f;
    Built b;
    // Only part 0 is exported, so a recipe has to fill with part 0; cells given to another part
    // would be missing from both the file and the count.
    const auto cells = canvas.PartCells(0);
    b.voxels = int(cells.size());
    f.models.push_back(ModelFromCells(cells, b.offset));
    f.palette = palette.Colors();
    f.hasPalette = true;
    out.push_back({path, f.Serialize()});
    return b;
}

// --- Mini-bosses ---

void Bomb(Canvas& cv, Palette& pal) {
    const int shell = pal.AddRamp({0.2f, 0.22f, 0.35f}), metal = pal.AddRamp({0.6f, 0.6f, 0.62f});
    const int fuse = pal.AddRamp({0.55f, 0.38f, 0.2f}), spark = pal.AddRamp({1.0f, 0.7f, 0.15f});
    const int white = pal.AddRamp({0.95f, 0.95f, 0.95f}), red = pal.AddRamp({0.9f, 0.15f, 0.1f});
    const V c(0, 0, 0);
    cv.Fill(0, Sphere(c, 8), P(shell, 4, 1));
    cv.Recolor(0, Sphere(c + V(-3, 4, 5), 2.5f), P(shell, 7, 0)); // highlight
    // The collar starts inside the ball at y = 7, which leaves no gap. Cells the ball already owns
    // stay shell coloured, so metal shows only where the collar rises out of the curve, up to y =
    // 10.
    cv.Fill(0, Cylinder(c + V(0, 7, 0), 3, 3), P(metal));
    cv.Fill(0, Capsule(c + V(0, 10, 0), c + V(2, 13, -1), 1.0f, 1.0f), P(fuse));
    // Starts at the exact point where the first piece of fuse ended, (2, 13, -1), so the bend
    // stays connected.
    cv.Fill(0, Capsule(c + V(2, 13, -1), c + V(4, 14, -1), 1.0f, 1.0f), P(fuse));
    cv.Fill(0, Sphere(c + V(4.5f, 15, -1), 1.8f), P(spark, 6, 1));
    // Runs for -1 and +1 only, giving a mirrored pair. The eye centre is sqrt(9 + 1 + 49) = 7.7
    // from the middle of the ball, just under its radius of 8, so the recolouring reaches the
    // surface. White goes on before the red pupil, which it would otherwise cover.
    for (int side = -1; side <= 1; side += 2) {
        const V e = c + V(float(side) * 3, 1, 7);
        cv.Recolor(0, Sphere(e, 2.0f), P(white, 6, 0));
        cv.Recolor(0, Sphere(e + V(0, -0.5f, 1), 1.0f), P(red, 3, 0));
        // The brow's outer end is one cell higher than its inner end, which makes a frown. It is
        // filled rather than recoloured because it stands out from the ball.
        cv.Fill(0, Capsule(e + V(float(side) * 2, 3, 0), e + V(float(side) * -1.5f, 2, 0.5f), 0.7f, 0.7f), P(shell, 0, 0));
    }
    // The mouth is one cell tall, the row centred on y = -3.5, and six wide. The box reaches out
    // to z = 9, but Recolor adds no cells, so the surplus depth has no effect.
    cv.Recolor(0, Box(c + V(-3, -4, 6), c + V(3, -3, 9)), P(red, 2, 0));
}

void Ghost(Canvas& cv, Palette& pal) {
    const int sheet = pal.AddRamp({0.85f, 0.88f, 1.0f}), shade = pal.AddRamp({0.55f, 0.6f, 0.9f});
    const int hole = pal.AddRamp({0.12f, 0.1f, 0.2f}), glow = pal.AddRamp({0.4f, 1.0f, 0.8f});
    const V c(0, 0, 0);
    cv.Fill(0, Sphere(c + V(0, 4, 0), 7), P(sheet, 5, 1));
    // The sheet widens downwards and ends in a wavy hem.
    cv.Fill(0, Shape{V(-9, -9, -9), V(9, 4, 9), [](V p) {
                const float t = (4.0f - p.y) / 13.0f;
                const float r = 7.0f + t * 1.5f;
                const float hem = -8.0f + 1.8f * std::sin(std::atan2(p.z, p.x) * 5.0f);
                return p.y <= 4.0f && p.y >= hem && p.x * p.x + p.z * p.z <= r * r;
            }},
            P(sheet, 5, 1));
    cv.Recolor(0, Box(c + V(-10, -10, -10), c + V(10, -5, 10)), P(shade));
    for (int side = -1; side <= 1; side += 2) {
        // The arms begin inside the body at x = 6 so that they join it; only the part outside adds
        // cells. They come after the hem's shading and keep the plain sheet colour.
        cv.Fill(0, Capsule(c + V(float(side) * 6, 0, 1), c + V(float(side) * 11, 2, 3), 2.2f, 1.6f), P(sheet, 5, 1));
        cv.Recolor(0, Ellipsoid(c + V(float(side) * 2.6f, 5.5f, 6.5f), V(1.6f, 2.2f, 1.5f)), P(hole, 1, 0));
        cv.Recolor(0, Sphere(c + V(float(side) * 2.6f, 5.5f, 7.2f), 0.7f), P(glow, 6, 0));
    }
    cv.Recolor(0, Ellipsoid(c + V(0, 1, 7), V(2, 1.6f, 1.5f)), P(hole, 1, 0));
}

// --- Arena ---

void Tile(Canvas& cv, Palette& pal, V grassRgb, bool stones) {
    const int grass = pal.AddRamp(grassRgb), dirt = pal.AddRamp({0.5f, 0.34f, 0.2f});
    const int stone = pal.AddRamp({0.55f, 0.55f, 0.55f}), bloom = pal.AddRamp({0.95f, 0.85f, 0.3f});
    cv.Fill(0, Box(V(0, 0, 0), V(8, 8, 8)), P(dirt, 4, 1));
    cv.Recolor(0, Box(V(0, 6, 0), V(8, 8, 8)), P(grass, 4, 1));
    if (stones)
        for (int i = 0; i < 5; ++i)
            cv.Recolor(0, Sphere(V(platform::Random::Range(0.0f, 8.0f), platform::Random::Range(0.0f, 5.0f), platform::Random::Range(0.0f, 8.0f)), 0.8f),
                       P(stone));
    // Picks a whole cell in the top layer, y = 7. The box from +0.1 to +0.9 holds just that cell's
    // centre at +0.5, so a bloom is exactly one cell. Both draws may hit the same cell, leaving a
    // single bloom.
    for (int i = 0; i < 2; ++i) {
        const V at(float(platform::Random::RangeInclusive(0, 7)), 7, float(platform::Random::RangeInclusive(0, 7)));
        cv.Recolor(0, Box(at + V(0.1f), at + V(0.9f)), P(bloom, 5, 0));
    }
}

void FlowerA(Canvas& cv, Palette& pal) {
    const int stem = pal.AddRamp({0.25f, 0.6f, 0.2f}), petal = pal.AddRamp({0.95f, 0.2f, 0.25f}), heart = pal.AddRamp({1, 0.85f, 0.2f});
    cv.Fill(0, Capsule(V(0, 0, 0), V(0, 11, 0), 0.8f, 0.7f), P(stem));
    cv.Fill(0, Triangle(V(0, 3, 0), V(4, 6, 1), V(3, 3, -1), 1.2f), P(stem, 5));
    // The heart is filled before the petals. They sit 3 out with a radius of 1.8 and so reach in
    // to 1.2, where they would otherwise take the rim of this 1.6 sphere.
    cv.Fill(0, Sphere(V(0, 12, 0.5f), 1.6f), P(heart, 5, 0));
    for (int i = 0; i < 6; ++i) {
        // 1.047 is about a sixth of a full turn in radians, so six petals close the ring. The ring
        // lies in the x-y plane and the flower faces along z.
        const float a = float(i) * 1.047f;
        cv.Fill(0, Ellipsoid(V(std::cos(a) * 3, 12 + std::sin(a) * 3, 0), V(1.8f, 1.8f, 0.9f)), P(petal));
    }
}

void FlowerB(Canvas& cv, Palette& pal) {
    const int stem = pal.AddRamp({0.2f, 0.55f, 0.25f}), cup = pal.AddRamp({0.6f, 0.25f, 0.85f});
    cv.Fill(0, Capsule(V(0, 0, 0), V(0, 14, 0), 0.8f, 0.7f), P(stem));
    cv.Fill(0, Triangle(V(0, 1, 0), V(-3, 9, 0.5f), V(1, 4, 0), 1.2f), P(stem, 5));
    // The cup is widest at y = 16 with radius 3.2 and narrows to about 2.9 at the top. Adding 7
    // keeps the angle positive for fmod, and a period of 2.1, about a third of a turn, cuts three
    // notches. Cell centres lie at .5 and the test is strictly above 18.5, so only the top layer,
    // at 19.5, is notched.
    cv.Fill(0, Shape{V(-4, 13, -4), V(4, 20, 4), [](V p) {
                const float r = 3.2f - 0.02f * (p.y - 16) * (p.y - 16);
                return p.y >= 14 && p.y <= 20 && p.x * p.x + p.z * p.z <= r * r && !(p.y > 18.5f && std::fmod(std::atan2(p.z, p.x) + 7.0f, 2.1f) < 0.9f);
            }},
            P(cup));
}

void FlowerC(Canvas& cv, Palette& pal) {
    const int stem = pal.AddRamp({0.3f, 0.62f, 0.22f}), petal = pal.AddRamp({0.97f, 0.97f, 0.95f}), heart = pal.AddRamp({1, 0.8f, 0.1f});
    const V tops[3] = {V(0, 9, 0), V(-4, 6, 2), V(3, 7, -3)};
    for (const V& t : tops) {
        // The stem's foot stands at 0.3 of the bloom's x and z, so the three stems start close
        // together and lean outwards.
        cv.Fill(0, Capsule(V(t.x * 0.3f, 0, t.z * 0.3f), t, 0.6f, 0.6f), P(stem));
        cv.Fill(0, Sphere(t + V(0, 0.8f, 0), 0.9f), P(heart, 5, 0));
        cv.Fill(0, Ellipsoid(t + V(0, 0.5f, 0), V(2.6f, 0.7f, 2.6f)), P(petal, 6));
    }
}

void MushroomA(Canvas& cv, Palette& pal) {
    const int stalk = pal.AddRamp({0.95f, 0.9f, 0.8f}), cap = pal.AddRamp({0.85f, 0.15f, 0.12f}), dot = pal.AddRamp({1, 1, 1});
    cv.Fill(0, Capsule(V(0, 0, 0), V(0, 6, 0), 1.8f, 1.5f), P(stalk));
    // The cap reuses the ellipsoid's bounds and test and adds p.y >= 6, which keeps the upper half
    // only. The stalk was filled first and keeps its cells inside the cap.
    const Shape dome = Ellipsoid(V(0, 6, 0), V(5, 4, 5));
    cv.Fill(0, Shape{dome.lo, dome.hi, [dome](V p) { return p.y >= 6 && dome.inside(p); }}, P(cap));
    // Steps of 1.3 radians spread five dots around the cap without overlap. At 3 from the axis the
    // cap's surface is at 6 + 4 * sqrt(1 - 9/25) = 9.2, so dots centred on y = 9 show on the
    // outside.
    for (int i = 0; i < 5; ++i) cv.Recolor(0, Sphere(V(std::cos(i * 1.3f) * 3, 9, std::sin(i * 1.3f) * 3), 0.9f), P(dot, 6, 0));
}

void RockA(Canvas& cv, Palette& pal) {
    const int rock = pal.AddRamp({0.5f, 0.5f, 0.53f});
    cv.Fill(0, Ellipsoid(V(0, 3, 0), V(6, 4.5f, 5)), P(rock, 4, 2));
    cv.Fill(0, Ellipsoid(V(3, 2, 2), V(4, 3, 3.5f)), P(rock, 3, 2));
    // Both ellipsoids dip below y = 0, the larger one to -1.5. Carving after the last fill gives
    // the rock a flat base to stand on.
    cv.Carve(Box(V(-10, -10, -10), V(10, 0, 10)));
}

void RockB(Canvas& cv, Palette& pal) {
    const int rock = pal.AddRamp({0.6f, 0.55f, 0.48f}), moss = pal.AddRamp({0.3f, 0.55f, 0.2f});
    cv.Fill(0, Ellipsoid(V(0, 1.5f, 0), V(7, 2.5f, 6)), P(rock, 4, 2));
    cv.Fill(0, Ellipsoid(V(-1, 4, 0.5f), V(5, 2, 4)), P(rock, 5, 2));
    cv.Fill(0, Ellipsoid(V(0, 6, 0), V(3, 1.6f, 2.5f)), P(rock, 3, 2));
    // The middle slab ends at y = 6, so moss from 6.5 up colours only the top slab.
    cv.Recolor(0, Box(V(-10, 6.5f, -10), V(10, 10, 10)), P(moss));
    cv.Carve(Box(V(-10, -10, -10), V(10, 0, 10)));
}

void TreeA(Canvas& cv, Palette& pal) {
    const int bark = pal.AddRamp({0.45f, 0.3f, 0.18f}), leaf = pal.AddRamp({0.3f, 0.65f, 0.25f}), fruit = pal.AddRamp({0.9f, 0.2f, 0.2f});
    cv.Fill(0, Capsule(V(0, 0, 0), V(0, 18, 0), 2.2f, 1.6f), P(bark));
    cv.Fill(0, Capsule(V(0, 12, 0), V(5, 18, 1), 1.0f, 0.8f), P(bark));
    // The trunk and branch are already in place and keep their bark where the leaf spheres overlap
    // them. Each sphere takes four draws, so changing the number of spheres also moves every
    // fruit.
    for (int i = 0; i < 6; ++i)
        cv.Fill(0, Sphere(V(platform::Random::Range(-4.0f, 4.0f), platform::Random::Range(20.0f, 26.0f), platform::Random::Range(-4.0f, 4.0f)),
                          platform::Random::Range(5.0f, 7.0f)),
                P(leaf, 4, 2));
    // Recolor needs existing cells: a fruit placed outside the crown leaves no trace and one deep
    // inside stays hidden, so fewer than six may be visible.
    for (int i = 0; i < 6; ++i)
        cv.Recolor(0, Sphere(V(platform::Random::Range(-7.0f, 7.0f), platform::Random::Range(18.0f, 28.0f), platform::Random::Range(-7.0f, 7.0f)), 1.0f),
                   P(fruit, 5, 0));
}

void TreeB(Canvas& cv, Palette& pal) {
    const int bark = pal.AddRamp({0.4f, 0.27f, 0.16f}), needles = pal.AddRamp({0.12f, 0.42f, 0.25f}), snow = pal.AddRamp({0.95f, 0.97f, 1.0f});
    cv.Fill(0, Capsule(V(0, 0, 0), V(0, 8, 0), 1.8f, 1.6f), P(bark));
    for (int tier = 0; tier < 4; ++tier) {
        // Cones 9 tall start every 6 cells, at y = 6, 12, 18 and 24, so neighbours overlap by 3,
        // while the radius drops from 8 to 3.2.
        const float base = 6.0f + float(tier) * 6.0f, r = 8.0f - float(tier) * 1.6f, h = 9.0f;
        // The test has no upper limit on y. Above the tip rr turns negative and its square grows
        // again, so the bounding box's top at base + h is what ends the cone.
        cv.Fill(0, Shape{V(-r, base, -r), V(r, base + h, r), [base, r, h](V p) {
                        const float rr = r * (1.0f - (p.y - base) / h);
                        return p.y >= base && p.x * p.x + p.z * p.z <= rr * rr;
                    }},
                P(needles, 4, 1));
    }
    // This reaches just the tip of the top cone. At y = 30.5 its radius is 3.2 * (1 - 6.5 / 9) =
    // 0.89, enough for four cells; in the next layer it is 0.53, too small to hold a cell centre.
    cv.Recolor(0, Box(V(-10, 30, -10), V(10, 40, 10)), P(snow, 6, 0));
}

} // namespace

void GenerateMiniBosses(std::vector<GeneratedFile>& out) {
    struct Kind {
        const char* name;
        int id;
        float speed, speedRotate, radius;
        void (*build)(Canvas&, Palette&);
    };
    const Kind kinds[] = {{"Bomb", 0, 4.0f, 120.0f, 0.6f, Bomb}, {"Ghost", 1, 3.0f, 90.0f, 0.7f, Ghost}};
    Json list = Json::array();
    for (const Kind& k : kinds) {
        // The id also sets the seed, 2000 for the bomb and 2001 for the ghost, so renumbering
        // reseeds the model. The bomb's smallest cell is (-8, -8, -8), which makes its origin (8,
        // 8, 8), the middle of the ball.
        const Built built = BuildModel(2000 + uint64_t(k.id), k.build, std::string("minibosses/") + k.name + ".vox", out);
        Json j;
        j["name"] = k.name;
        j["resource"] = std::string("Mini Boss/") + k.name;
        j["model"] = std::string(k.name) + ".vox";
        j["id"] = k.id;
        j["voxelsSize"] = 0.07;
        j["direction"] = 3;
        // The body's centre in model cells (game axes): the mini-boss object sits there.
        j["origin"] = IVec(-built.offset);
        j["voxels"] = built.voxels;
        j["speed"] = k.speed;
        j["speedRotate"] = k.speedRotate;
        j["radius"] = k.radius;
        // The approach round the side of the line from the camera to the boss.
        j["flankDistance"] = 4.0;
        j["flankShare"] = 0.5;
        j["closeIn"] = 6.0;
        j["flankFrom"] = 18.0;
        list.push_back(j);
    }
    Json root;
    root["miniBosses"] = list;
    out.push_back({"minibosses/minibosses.json", TextBytes(Pretty(root))});
}

void GenerateMap(std::vector<GeneratedFile>& out) {
    Json tiles = Json::array(), decorations = Json::array();
    // These lambdas fix each tile's grass colour and whether it has stones, and convert to the
    // function pointer that BuildModel takes.
    const struct {
        const char* resource;
        const char* file;
        void (*build)(Canvas&, Palette&);
    } tileKinds[] = {{"Map/Ground 1", "Ground_1", [](Canvas& cv, Palette& pal) { Tile(cv, pal, {0.45f, 0.75f, 0.3f}, false); }},
                     {"Map/Ground 2", "Ground_2", [](Canvas& cv, Palette& pal) { Tile(cv, pal, {0.35f, 0.62f, 0.25f}, true); }},
                     {"Map/Ground 3", "Ground_3", [](Canvas& cv, Palette& pal) { Tile(cv, pal, {0.5f, 0.68f, 0.32f}, true); }}};
    // One counter serves both loops: tiles use 3000 to 3002 and decorations 3003 to 3010.
    // Inserting an entry reseeds all that follow, and a new tile reseeds every decoration, which
    // changes the models that draw random numbers.
    uint64_t seed = 3000;
    for (const auto& t : tileKinds) {
        const Built built = BuildModel(seed++, t.build, std::string("map/") + t.file + ".vox", out);
        Json j;
        j["resource"] = t.resource;
        j["model"] = std::string(t.file) + ".vox";
        // Two units across and tall at scale 1, centred on its origin.
        j["voxelSize"] = 0.25;
        // Half of the tile's 8 cells on each axis. The tile starts at cell 0, so no offset is
        // needed. A different tile size needs this and voxelSize changed together, as 8 * 0.25
        // gives the two units.
        j["origin"] = Vec(V(4, 4, 4));
        j["voxels"] = built.voxels;
        tiles.push_back(j);
    }
    const struct {
        int number;
        const char* name;
        float voxelSize;
        void (*build)(Canvas&, Palette&);
    } decor[] = {{1, "Flower_A", 0.0625f, FlowerA}, {2, "Flower_B", 0.0625f, FlowerB}, {3, "Flower_C", 0.0625f, FlowerC},
                 {4, "Mushroom_A", 0.0625f, MushroomA}, {5, "Rock_A", 0.0625f, RockA}, {6, "Rock_B", 0.0625f, RockB},
                 {7, "Tree_A", 0.08f, TreeA}, {8, "Tree_B", 0.08f, TreeB}};
    for (const auto& d : decor) {
        // For the origin, x and z undo the shift, bringing back the recipe's own axis, but y stays
        // 0, the model's lowest layer. TreeA's rounded trunk end reaches two cells below the
        // recipe's y = 0, and this stands it on that end.
        const Built built = BuildModel(seed++, d.build, std::string("map/") + d.name + ".vox", out);
        Json j;
        j["resource"] = std::string("Map/") + d.name;
        j["number"] = d.number;
        j["model"] = std::string(d.name) + ".vox";
        j["voxelSize"] = d.voxelSize;
        // Stands on its origin: the bottom centre.
        j["origin"] = Vec(V(-float(built.offset.x), 0.0f, -float(built.offset.z)));
        j["voxels"] = built.voxels;
        decorations.push_back(j);
    }
    // Sky gradients: top, horizon and below-horizon colours.
    Json skies = Json::array();
    const struct {
        const char* name;
        V top, horizon, ground;
    } skyKinds[] = {{"Day", {0.25f, 0.5f, 0.9f}, {0.7f, 0.85f, 1.0f}, {0.45f, 0.5f, 0.45f}},
                    {"Dusk", {0.2f, 0.15f, 0.45f}, {1.0f, 0.55f, 0.3f}, {0.3f, 0.2f, 0.25f}},
                    {"Night", {0.02f, 0.03f, 0.12f}, {0.15f, 0.2f, 0.4f}, {0.05f, 0.05f, 0.08f}},
                    {"Storm", {0.25f, 0.27f, 0.32f}, {0.55f, 0.58f, 0.62f}, {0.3f, 0.3f, 0.32f}}};
    // Skies are colours only: they go into the listing and have no model file.
    for (const auto& s : skyKinds) {
        Json j;
        j["name"] = s.name;
        j["top"] = Vec(s.top);
        j["horizon"] = Vec(s.horizon);
        j["ground"] = Vec(s.ground);
        skies.push_back(j);
    }
    Json root;
    root["tiles"] = tiles;
    root["decorations"] = decorations;
    root["skies"] = skies;
    out.push_back({"map/map.json", TextBytes(Pretty(root))});
}

// Builds exact shapes whose sizes and counts are known beforehand. All the files share one
// palette, so its ramps must be added before the first call to add, which copies the colours out.
void GenerateTestShapes(std::vector<GeneratedFile>& out) {
    Palette pal;
    const int a = pal.AddRamp({0.8f, 0.3f, 0.3f}), b = pal.AddRamp({0.3f, 0.6f, 0.9f}), c = pal.AddRamp({0.9f, 0.8f, 0.3f});
    Json list = Json::array();
    auto box = [](int sx, int sy, int sz, uint8_t color) {
        VoxModel m{sx, sz, sy, {}}; // game (x, y, z) sizes; the file holds (x, z, y)
        // Each coordinate is stored in one byte, so a side may be at most 256 cells before
        // positions wrap. Box (25, 20, 10) is stored with sizes 25, 10, 20.
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                for (int x = 0; x < sx; ++x) m.voxels.push_back({uint8_t(x), uint8_t(z), uint8_t(y), color});
        return m;
    };
    // Writes one file and its listing entry. The counts come from the models themselves, summed
    // over all of them, so limb lists 504 + 300 + 144 = 948 voxels. The note is free text and has
    // to be kept in step with the sizes by hand.
    auto add = [&](const std::string& name, std::vector<VoxModel> models, const std::string& note) {
        VoxFile f;
        f.models = std::move(models);
        f.palette = pal.Colors();
        f.hasPalette = true;
        size_t voxels = 0;
        for (const VoxModel& m : f.models) voxels += m.voxels.size();
        out.push_back({"test_shapes/" + name + ".vox", f.Serialize()});
        Json j;
        j["name"] = name;
        j["model"] = name + ".vox";
        j["models"] = f.models.size();
        j["voxels"] = voxels;
        j["note"] = note;
        list.push_back(j);
    };
    add("block_10", {box(10, 10, 10, Palette::Index(a, 4))}, "a 10 x 10 x 10 cube, 1,000 voxels");
    add("block_5000", {box(25, 20, 10, Palette::Index(b, 4))}, "25 wide, 20 tall, 10 deep: 5,000 voxels");
    add("rod_11", {box(11, 1, 1, Palette::Index(c, 4))}, "11 voxels along x: 10 edges between the ends, 11 slices");
    add("plate_100", {box(10, 1, 10, Palette::Index(a, 5))}, "100 voxels sharing one y: one slice along y");
    add("column_50", {box(10, 8, 5, Palette::Index(b, 3))}, "8 layers of 50 voxels along y");
    add("column_51", {box(17, 8, 3, Palette::Index(c, 3))}, "8 layers of 51 voxels along y");
    add("limb", {box(6, 14, 6, Palette::Index(a, 4)), box(5, 12, 5, Palette::Index(b, 4)), box(6, 6, 4, Palette::Index(c, 4))},
        "three models: upper limb, lower limb and hand, each hanging from the one before");
    Canvas sphere;
    // The centre at 8 with radius 8 puts the ball in cells 0 to 15, so the model needs no shift
    // and the offset is not used afterwards. The canvas stores palette indices, so b must be a
    // ramp of the palette that add writes.
    sphere.Fill(0, Sphere(V(8, 8, 8), 8), P(b, 4, 0));
    glm::ivec3 offset;
    add("sphere_r8", {ModelFromCells(sphere.PartCells(0), offset)}, "a solid ball of radius 8");
    Json root;
    root["shapes"] = list;
    out.push_back({"test_shapes/shapes.json", TextBytes(Pretty(root))});
}

} // namespace voxgen
