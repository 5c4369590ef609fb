// The 27 held weapons: machine guns 0-8, heavy rifles 9-11, shotguns 12-20, rocket launchers
// 21-23 and grenade launchers 24-26, each with its muzzle, aim and launch markers.
#include "BossBuilder.h"
#include "Generator.h"
#include "Json.h"

#include "platform/core/Random.h"

#include <cmath>

namespace voxgen {

namespace {

using V = glm::vec3;

// Each field is a ramp index returned by AddRamp, so a Finish is valid only with the palette it
// was made from.
struct Finish {
    int body, metal, grip, accent, glass;
};

// Positions are in canvas coordinates; GenerateWeapons shifts them into model cells. `launch` and
// `rocket` count only when hasLaunch is set, `spinCentre` only when spins is set.
struct Markers {
    V muzzle{0.0f};
    V aim{0.0f};
    V launch{0.0f};
    V rocket{0.0f};
    bool hasLaunch = false;
    bool spins = false;
    V spinCentre{0.0f};
};

// Barrel along +z; the grip's top at the origin.
void Grip(Canvas& cv, const Finish& f, float back) {
    cv.Fill(0, Capsule(V(0, 0, back), V(0, -9, back - 3), 1.6f, 1.5f), P(f.grip));
    cv.Fill(0, Box(V(-0.5f, -4, back + 1), V(0.5f, -3, back + 4)), P(f.metal, 2)); // trigger guard
}

void Stock(Canvas& cv, const Finish& f, int style, float from) {
    // Style 0 is no stock, 1 a full stock, and any other value the skeleton. `from` is the z where
    // the stock meets the weapon; it grows from there towards negative z, 16 long for the full
    // one.
    if (style == 0) return;
    if (style == 1) { // full stock
        cv.Fill(0, Box(V(-1.5f, -4, from - 14), V(1.5f, 1.5f, from)), P(f.grip));
        cv.Fill(0, Box(V(-1.5f, -6, from - 16), V(1.5f, 2, from - 14)), P(f.metal, 2));
    } else { // skeleton stock
        cv.Fill(0, Capsule(V(0, 1, from), V(0, 0, from - 13), 0.8f, 0.8f), P(f.metal));
        cv.Fill(0, Capsule(V(0, -3, from), V(0, -3, from - 13), 0.8f, 0.8f), P(f.metal));
        cv.Fill(0, Box(V(-1.2f, -5, from - 14), V(1.2f, 2, from - 13)), P(f.grip));
    }
}

Markers MachineGun(Canvas& cv, const Finish& f, int v) {
    Markers m;
    // The cycles of 3 and 4 give each v its own pair of lengths: v = 5 has len 22 and barrel 13,
    // which puts the muzzle below at 22 - 3 + 13 = 32, just past the barrel's tip.
    const float len = 16.0f + float(v % 3) * 3.0f, barrel = 10.0f + float(v % 4) * 3.0f;
    if (v == 7) { // rotary: six barrels round a hub
        cv.Fill(0, Box(V(-3.5f, -2, -6), V(3.5f, 4, 10)), P(f.body));
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.047f;
            // Neighbours on a ring of radius 2.2 at sixth-of-a-turn steps are also 2.2 apart; with
            // barrels 1.6 thick, that leaves a gap of 0.6.
            const V o(std::cos(a) * 2.2f, 1 + std::sin(a) * 2.2f, 0);
            cv.Fill(0, Capsule(o + V(0, 0, 10), o + V(0, 0, 34), 0.8f, 0.8f), P(f.metal));
        }
        cv.Fill(0, Capsule(V(0, 1, 10), V(0, 1, 34), 1.0f, 1.0f), P(f.metal, 2));
        cv.Fill(0, Capsule(V(0, 6, -2), V(0, 6, 6), 1.0f, 1.0f), P(f.grip)); // carry handle
        cv.Fill(0, Box(V(-4, -8, -2), V(-3.5f, -2, 4)), P(f.metal, 2));
        cv.Fill(0, Box(V(3.5f, -9, -3), V(7, -2, 5)), P(f.accent)); // ammo box
        Grip(cv, f, -4);
        m.muzzle = V(0, 1, 35);
        m.spins = true;
        // Lies on the hub's axis at y = 1, halfway along the barrels from 10 to 34. Move it with
        // the hub, or the barrels would no longer turn about their own axis.
        m.spinCentre = V(0, 1, 22);
        m.aim = V(0, 6, 0);
        return m;
    }
    cv.Fill(0, Box(V(-1.8f, -2, -4), V(1.8f, 2.5f, len - 4)), P(f.body));
    cv.Fill(0, Capsule(V(0, 0.8f, len - 4), V(0, 0.8f, len - 4 + barrel), 0.9f, 0.9f), P(f.metal));
    cv.Fill(0, Box(V(-1.5f, -1.5f, len - 10), V(1.5f, 1.8f, len - 2)), P(f.accent)); // handguard
    if (v % 3 == 0) // curved magazine
        cv.Fill(0, Capsule(V(0, -2, 4), V(0, -9, 7), 1.3f, 1.3f), P(f.metal, 2));
    else if (v % 3 == 1) // straight magazine
        cv.Fill(0, Box(V(-1, -9, 3), V(1, -2, 6)), P(f.metal, 2));
    else // drum
        cv.Fill(0, Ellipsoid(V(0, -6, 5), V(2, 4, 4)), P(f.metal, 2));
    if (v >= 3) // optic
        cv.Fill(0, Capsule(V(0, 4.5f, 0), V(0, 4.5f, 6), 1.4f, 1.4f), P(f.metal, 1));
    if (v >= 3) cv.Recolor(0, Sphere(V(0, 4.5f, 6.5f), 1.0f), P(f.glass, 6, 0));
    Grip(cv, f, 0);
    // v = 0 has no stock, 2, 5 and 8 get the skeleton and the rest the full stock. The rotary gun
    // at 7 has already returned.
    Stock(cv, f, v % 3 == 2 ? 2 : (v == 0 ? 0 : 1), -4);
    m.muzzle = V(0, 0.8f, len - 3 + barrel);
    // Follows the same v >= 3 test as the optic: with it the aim point is at y = 6, just over the
    // optic's top of 5.9; without it at 3.5, one above the receiver. Change both together.
    m.aim = V(0, v >= 3 ? 6.0f : 3.5f, v >= 3 ? 0.0f : len - 6);
    return m;
}

Markers HeavyRifle(Canvas& cv, const Finish& f, int v) {
    Markers m;
    const float barrel = 26.0f + float(v) * 4.0f;
    cv.Fill(0, Box(V(-2, -2.5f, -6), V(2, 3, 14)), P(f.body));
    cv.Fill(0, Capsule(V(0, 1, 14), V(0, 1, 14 + barrel), 1.3f, 1.1f), P(f.metal));
    cv.Fill(0, Box(V(-2, -0.5f, 14 + barrel - 2), V(2, 2.5f, 14 + barrel + 2)), P(f.metal, 2)); // muzzle brake
    cv.Fill(0, Capsule(V(0, 6, -3), V(0, 6, 11), 2.0f, 2.4f), P(f.metal, 1)); // big scope
    cv.Recolor(0, Sphere(V(0, 6, 11.5f), 1.8f), P(f.glass, 6, 0));
    cv.Fill(0, Box(V(-1, -7, 2), V(1, -2.5f, 6)), P(f.metal, 2));
    for (int side = -1; side <= 1; side += 2)
        cv.Fill(0, Capsule(V(0, -1, 14 + barrel * 0.5f), V(float(side) * 3, -9, 14 + barrel * 0.55f), 0.6f, 0.6f), P(f.metal, 2));
    // The box's top at 3.5 stays under the scope, whose lowest point is 6 - 2.4 = 3.6, so the band
    // colours the body but not the scope.
    cv.Recolor(0, Box(V(-3, -3, 8), V(3, 3.5f, 12)), P(f.accent));
    Grip(cv, f, 0);
    Stock(cv, f, 1, -6);
    m.muzzle = V(0, 1, 16 + barrel);
    m.aim = V(0, 6, -4);
    return m;
}

Markers Shotgun(Canvas& cv, const Finish& f, int v) {
    Markers m;
    const bool doubleBarrel = v % 3 == 1, drum = v % 3 == 2;
    // Barrels run through 18, 22, 26 and 30. v = 8 would start again at 18 and is cut to 10; the
    // same v also gets no stock below.
    const float barrel = 18.0f + float(v % 4) * 4.0f - (v == 8 ? 8.0f : 0.0f);
    cv.Fill(0, Box(V(-2, -2, -3), V(2, 2.5f, 8)), P(f.body));
    if (doubleBarrel) {
        for (int side = -1; side <= 1; side += 2)
            cv.Fill(0, Capsule(V(float(side) * 1.3f, 1, 8), V(float(side) * 1.3f, 1, 8 + barrel), 1.3f, 1.3f), P(f.metal));
    } else {
        cv.Fill(0, Capsule(V(0, 1.4f, 8), V(0, 1.4f, 8 + barrel), 1.5f, 1.5f), P(f.metal));
        cv.Fill(0, Capsule(V(0, -1.3f, 8), V(0, -1.3f, 6 + barrel), 1.1f, 1.1f), P(f.metal, 2)); // tube magazine
        cv.Fill(0, Box(V(-2, -2.8f, 10 + barrel * 0.3f), V(2, 0.2f, 16 + barrel * 0.3f)), P(f.grip)); // pump
    }
    if (drum) cv.Fill(0, Cylinder(V(0, -9, 3), 3.5f, 6.0f), P(f.accent));
    cv.Recolor(0, Box(V(-3, 2, -3), V(3, 3, 8)), P(f.accent));
    Grip(cv, f, 0);
    Stock(cv, f, v == 8 ? 0 : 1, -3);
    // One height serves both layouts: it lies between the double barrels at y = 1 and the single
    // barrel at 1.4.
    m.muzzle = V(0, 1.2f, 9 + barrel);
    m.aim = V(0, 3.5f, 6 + barrel);
    return m;
}

Markers RocketLauncher(Canvas& cv, const Finish& f, int v) {
    Markers m;
    const float len = 36.0f + float(v) * 4.0f;
    const int tubes = v == 2 ? 2 : 1;
    for (int t = 0; t < tubes; ++t) {
        // 3.2 is also the tube radius, so the twin tubes touch at x = 0.
        const float x = tubes == 1 ? 0.0f : (t == 0 ? -3.2f : 3.2f);
        const Shape tube = Capsule(V(x, 3, -len * 0.45f), V(x, 3, len * 0.55f), 3.2f, 3.2f);
        cv.Fill(0, Shape{tube.lo, tube.hi, [tube, x](V p) {
                        const float dx = p.x - x, dy = p.y - 3;
                        // Leaves out everything within about 1.73 of the axis (the square root of
                        // 3). The tube is hollow from the start, so the warhead can be filled into
                        // its end without a later carve removing it.
                        return tube.inside(p) && dx * dx + dy * dy >= 3.0f; // hollow bore
                    }},
                P(f.body));
        cv.Fill(0, Capsule(V(x, 3, len * 0.55f - 2), V(x, 3, len * 0.55f + 4), 1.8f, 0.5f), P(f.accent, 5)); // warhead
    }
    cv.Recolor(0, Box(V(-8, -1, len * 0.4f), V(8, 8, len * 0.45f)), P(f.metal));
    cv.Fill(0, Box(V(-1, 7, -2), V(1, 10, 2)), P(f.metal, 2)); // sight
    cv.Recolor(0, Sphere(V(0, 9.5f, 2), 0.8f), P(f.glass, 6, 0));
    Grip(cv, f, 0);
    cv.Fill(0, Capsule(V(0, 0, 10), V(0, -6, 9), 1.4f, 1.3f), P(f.grip)); // front grip
    m.muzzle = V(tubes == 1 ? 0.0f : -3.2f, 3, len * 0.55f + 4);
    m.launch = m.muzzle;
    m.rocket = V(m.muzzle.x, 3, len * 0.55f + 1);
    m.hasLaunch = true;
    m.aim = V(0, 10, 0);
    return m;
}

Markers GrenadeLauncher(Canvas& cv, const Finish& f, int v) {
    Markers m;
    const float barrel = 12.0f + float(v) * 3.0f;
    // A revolving drum of six chambers behind a short fat barrel.
    cv.Fill(0, Capsule(V(0, 1.5f, -2), V(0, 1.5f, 6), 5.0f, 5.0f), P(f.body));
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * 1.047f;
        // Each stripe runs from z = -8 to 12, past both ends of the drum, so the chambers show on
        // its front and back. This must precede the barrel, which overlaps the stripes and would
        // be coloured too.
        cv.Recolor(0, Capsule(V(std::cos(a) * 3, 1.5f + std::sin(a) * 3, -8), V(std::cos(a) * 3, 1.5f + std::sin(a) * 3, 12), 1.2f, 1.2f),
                   P(f.accent, 3, 0));
    }
    const Shape tube = Capsule(V(0, 1.5f, 6), V(0, 1.5f, 6 + barrel), 2.6f, 2.6f);
    cv.Fill(0, Shape{tube.lo, tube.hi, [tube](V p) {
                    const float dy = p.y - 1.5f;
                    return tube.inside(p) && p.x * p.x + dy * dy >= 2.0f;
                }},
            P(f.metal));
    cv.Fill(0, Box(V(-1, 6, -1), V(1, 8, 3)), P(f.metal, 2));
    Grip(cv, f, -3);
    Stock(cv, f, v == 0 ? 2 : 1, -5);
    m.muzzle = V(0, 1.5f, 7 + barrel);
    m.launch = m.muzzle;
    m.rocket = V(0, 1.5f, 4 + barrel);
    m.hasLaunch = true;
    m.aim = V(0, 8, 1);
    return m;
}

} // namespace

void GenerateWeapons(std::vector<GeneratedFile>& out) {
    const struct {
        int from, to;
        const char* kind;
    } kinds[] = {{0, 8, "machine_gun"}, {9, 11, "heavy_rifle"}, {12, 20, "shotgun"}, {21, 23, "rocket_launcher"},
                 {24, 26, "grenade_launcher"}};
    const V finishes[][3] = {{{0.18f, 0.18f, 0.2f}, {0.45f, 0.3f, 0.18f}, {0.3f, 0.3f, 0.32f}},
                             {{0.65f, 0.55f, 0.38f}, {0.25f, 0.22f, 0.2f}, {0.4f, 0.38f, 0.3f}},
                             {{0.32f, 0.38f, 0.22f}, {0.2f, 0.2f, 0.18f}, {0.45f, 0.5f, 0.3f}},
                             {{0.7f, 0.72f, 0.75f}, {0.15f, 0.15f, 0.15f}, {0.2f, 0.4f, 0.8f}},
                             {{0.85f, 0.68f, 0.2f}, {0.35f, 0.15f, 0.1f}, {0.75f, 0.2f, 0.2f}},
                             {{0.6f, 0.12f, 0.12f}, {0.12f, 0.12f, 0.12f}, {0.9f, 0.9f, 0.9f}}};
    Json list = Json::array();
    for (const auto& k : kinds)
        for (int id = k.from; id <= k.to; ++id) {
            // Index within the kind, from 0: weapon 14 is shotgun 2. The builders' tests on v rely
            // on these ranges, so moving a `from` changes which design each id gets.
            const int v = id - k.from;
            platform::Random::Seed(4000 + uint64_t(id));
            Palette pal;
            // Finishes repeat every six ids across all kinds, so weapon 13 takes row 1. A row
            // holds body, grip and accent; metal and glass are the same for all weapons.
            const V* fin = finishes[size_t(id) % std::size(finishes)];
            Finish f{pal.AddRamp(fin[0]), pal.AddRamp({0.35f, 0.36f, 0.38f}), pal.AddRamp(fin[1]), pal.AddRamp(fin[2]),
                     pal.AddRamp({0.4f, 0.9f, 1.0f})};
            Canvas cv;
            Markers m;
            const std::string kind = k.kind;
            if (kind == "machine_gun") m = MachineGun(cv, f, v);
            else if (kind == "heavy_rifle") m = HeavyRifle(cv, f, v);
            else if (kind == "shotgun") m = Shotgun(cv, f, v);
            else if (kind == "rocket_launcher") m = RocketLauncher(cv, f, v);
            else m = GrenadeLauncher(cv, f, v);

            VoxFile file;
            glm::ivec3 offset;
            const auto cells = cv.PartCells(0);
            file.models.push_back(ModelFromCells(cells, offset));
            file.palette = pal.Colors();
            file.hasPalette = true;
            const std::string model = "weapon_" + std::string(id < 10 ? "0" : "") + std::to_string(id) + ".vox";
            out.push_back({"weapons/" + model, file.Serialize()});

            // Markers are in model cells (game axes) like the model's own voxels.
            const V o(offset);
            Json j;
            j["id"] = id;
            j["kind"] = kind;
            j["model"] = model;
            j["voxelSize"] = 0.015;
            j["voxels"] = cells.size();
            // -o is where the canvas's zero point landed. For weapon 1 the stock ends at z = -20,
            // so the muzzle at 29 is listed at 49.
            j["origin"] = Vec(-o);
            j["muzzle"] = Vec(m.muzzle - o);
            j["aim"] = Vec(m.aim - o);
            // These keys are left out for weapons without a launch point, so a reader must treat
            // them as optional; the same holds for spinCentre.
            if (m.hasLaunch) {
                j["launch"] = Vec(m.launch - o);
                j["loadedRocket"] = Vec(m.rocket - o);
            }
            if (m.spins) j["spinCentre"] = Vec(m.spinCentre - o);
            list.push_back(j);
        }
    Json root;
    root["weapons"] = list;
    out.push_back({"weapons/weapons.json", TextBytes(Pretty(root))});
}

} // namespace voxgen
