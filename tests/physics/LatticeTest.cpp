/*
 * Tests the voxel index that answers physics queries in place of Bullet for the voxel children of
 * a part. A part is built child by child, and registering the lattice afterwards takes the voxels
 * out of Bullet's object count. Queries then go through the ordinary Physics calls, and the
 * results are compared with twin Bullet boxes, with positions worked out by hand, or with the
 * lattice's own counters. Bullet objects need a step to follow a moved transform, while the
 * lattice reads the part's placement at query time, so many tests move things and query without
 * stepping.
 */
#include "PhysicsFixture.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <fmt/format.h>

#include <functional>
#include <map>

namespace physics_test {
namespace {

using Q = QueryTriggerInteraction;
constexpr int kBulletTwinLayer = 12; // same voxels, left to Bullet, for comparison

class LatticeTest : public PhysicsFixture {
  protected:
    /// A part whose children are trigger voxels of edge `edge` filling a box of cells.
    GameObject* Part(glm::ivec3 dims, float edge, int layer = Layers::Voxel, bool index = true) {
        GameObject* part = scene.CreateObject("part");
        // x runs fastest, then y, then z, so the child index is x + dims.x * (y + dims.y * z).
        // Tests rely on this order: in a 3x3x3 part, child 13 is 1 + 3 * (1 + 3 * 1), the voxel at
        // (1, 1, 1).
        for (int z = 0; z < dims.z; ++z)
            for (int y = 0; y < dims.y; ++y)
                for (int x = 0; x < dims.x; ++x) {
                    GameObject* v = scene.CreateObject(fmt::format("v{}_{}_{}", x, y, z), &part->transform);
                    v->layer = layer;
                    // The offset keeps the grid away from the part's origin, so the lattice has to
                    // work out where its cells start. Cell (0, 0, 0) is centred at (0.25, -1, 0.5)
                    // in the part's space, a point many tests use directly.
                    v->transform.SetLocalPosition(vec3(x, y, z) * edge + vec3(0.25f, -1.0f, 0.5f));
                    auto* box = v->AddComponent<BoxCollider>();
                    box->SetTrigger(true);
                    box->SetSize(vec3(edge));
                }
        // Registering comes last because the voxels have to exist by then. With index false they
        // stay ordinary Bullet colliders.
        if (index) part->AddComponent<VoxelLattice>()->Register(edge);
        return part;
    }
};

void Place(GameObject* part, vec3 pos, vec3 euler, vec3 scale) {
    part->transform.SetLocalPosition(pos);
    part->transform.SetLocalRotation(math::Euler(euler));
    part->transform.SetLocalScale(scale);
}

vec3 RandomDirection() {
    vec3 d(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f));
    // A draw shorter than 0.1 is replaced by +z, which avoids dividing by a length near zero.
    return glm::length(d) < 0.1f ? vec3(0, 0, 1) : glm::normalize(d);
}

// Keyed by voxel name, so hits from two parts can be matched although their colliders differ. Two
// hits with the same name would collapse into one entry, the later distance winning.
std::map<std::string, float> ByName(const std::vector<RaycastHit>& hits) {
    std::map<std::string, float> m;
    for (auto& h : hits) m[h.collider->gameObject()->name] = h.distance;
    return m;
}

// Sorted so that the comparison ignores the order in which hits are reported. Duplicates are kept,
// so a collider reported twice makes the lists differ.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (auto* c : cs) n.push_back(c->gameObject()->name);
    std::sort(n.begin(), n.end());
    return n;
}

// The lattice must answer what the same voxels answer as ordinary Bullet trigger boxes, for
// any rotation and scale of the part and with some voxels removed.
TEST_F(LatticeTest, AnswersLikeTheSameVoxelsAsBulletBoxes) {
    struct Placement {
        const char* name;
        vec3 pos, euler, scale;
    };
    std::vector<Placement> placements = {
        {"plain", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"turned and shrunk", {3, 1, -2}, {30, 45, 10}, {0.5f, 0.5f, 0.5f}},
        {"turned and stretched", {-1, 2, 4}, {0, 70, 20}, {1.0f, 2.0f, 0.5f}},
    };
    const glm::ivec3 dims(6, 5, 4);
    const float edge = 0.4f;
    // The two parts occupy the same space, so the layer mask alone decides which of them a query
    // sees.
    const LayerMask lattice = Layers::Mask(Layers::Voxel), twin = Layers::Mask(kBulletTwinLayer);
    for (auto& p : placements) {
        SCOPED_TRACE(p.name);
        GameObject* a = Part(dims, edge);
        GameObject* b = Part(dims, edge, kBulletTwinLayer, false);
        Place(a, p.pos, p.euler, p.scale);
        Place(b, p.pos, p.euler, p.scale);
        Step(); // Bullet objects follow their transforms at the step
        // Rows are 6 long, so every third child is a voxel with x = 0 or x = 3. That removes 40 of
        // 120 and leaves gaps both at the surface and inside the body.
        for (size_t i = 0; i < a->children().size(); i += 3) {
            a->children()[i]->SetActive(false);
            b->children()[i]->SetActive(false);
        }
        // Seeding again for each placement repeats the same draws, so a failure can be reproduced
        // from its placement and query number.
        Random::Seed(7);
        // Roughly the middle of the body in part space. Query origins lie up to 3 units from it,
        // so some start among the voxels and others outside.
        vec3 centre = a->transform.TransformPoint(vec3(1.2f, 0, 1.2f));
        size_t overlaps = 0, swept = 0, rays = 0;
        for (int q = 0; q < 60; ++q) {
            SCOPED_TRACE(q);
            vec3 o = centre + RandomDirection() * Random::Range(0.0f, 3.0f);
            vec3 d = RandomDirection();
            float r = Random::Range(0.05f, 0.6f);

            auto oa = Names(Physics::OverlapSphere(o, r, lattice));
            EXPECT_EQ(oa, Names(Physics::OverlapSphere(o, r, twin)));
            overlaps += oa.size();

            auto sa = Physics::SphereCastAll(o, r, d, Physics::Infinity, lattice);
            auto sb = Physics::SphereCastAll(o, r, d, Physics::Infinity, twin);
            auto ma = ByName(sa), mb = ByName(sb);
            // Equal sizes together with each lattice name being present in the twin's map prove
            // that both sets are the same.
            ASSERT_EQ(ma.size(), mb.size());
            for (auto& [name, dist] : ma) {
                // Has to stop the test on a missing name, because mb[name] on the next line would
                // otherwise insert a distance of 0.
                ASSERT_EQ(mb.count(name), 1u) << name;
                EXPECT_NEAR(dist, mb[name], 2e-3f) << name;
            }
            for (size_t i = 1; i < sa.size(); ++i) EXPECT_LE(sa[i - 1].distance, sa[i].distance);
            swept += sa.size();

            RaycastHit first, firstTwin;
            bool fa = Physics::SphereCast(o, r, d, first, Physics::Infinity, lattice);
            ASSERT_EQ(fa, Physics::SphereCast(o, r, d, firstTwin, Physics::Infinity, twin));
            if (fa) {
                EXPECT_NEAR(first.distance, firstTwin.distance, 2e-3f);
                EXPECT_NEAR(glm::distance(first.point, firstTwin.point), 0.0f, 5e-3f);
                // A sphere that already touches at its start has no travelled contact to take a
                // normal from, so only hits at a distance above 0 compare normals.
                if (first.distance > 0) {
                    EXPECT_NEAR(glm::dot(first.normal, firstTwin.normal), 1.0f, 1e-2f);
                }
            }

            RaycastHit ra, rb;
            bool ha = Physics::Raycast(o, d, ra, Physics::Infinity, lattice);
            ASSERT_EQ(ha, Physics::Raycast(o, d, rb, Physics::Infinity, twin));
            if (ha) {
                EXPECT_EQ(ra.collider->gameObject()->name, rb.collider->gameObject()->name);
                EXPECT_NEAR(ra.distance, rb.distance, 2e-3f);
                EXPECT_NEAR(glm::dot(ra.normal, rb.normal), 1.0f, 1e-3f);
                ++rays;
            }
        }
        // The table must really exercise hits, not agree on emptiness.
        EXPECT_GT(overlaps, 20u);
        EXPECT_GT(swept, 60u);
        EXPECT_GT(rays, 5u);
        // Both parts go before the next placement builds its own. Leftovers would sit on the same
        // layers under the same voxel names and mix into its results.
        scene.Destroy(a);
        scene.Destroy(b);
        scene.EndFrame();
    }
}

TEST_F(LatticeTest, VoxelsLeaveBulletAndFollowThePartAtNoCost) {
    // Left unregistered at first, so the voxels are counted by Bullet before the lattice takes
    // them over: 27 objects, then 0.
    GameObject* part = Part({3, 3, 3}, 1.0f, Layers::Voxel, false);
    Step();
    EXPECT_EQ(Physics::stats().bulletObjects, 27);
    auto* lattice = part->AddComponent<VoxelLattice>();
    EXPECT_EQ(lattice->Register(1.0f), 27);
    EXPECT_EQ(Physics::stats().bulletObjects, 0);
    // Moving the part needs no step: the lattice reads the part's placement when asked.
    vec3 local = part->children()[13]->transform.localPosition(); // the middle voxel
    part->transform.SetLocalPosition({100, 0, 0});
    part->transform.SetLocalRotation(math::Euler(0, 90, 0));
    // The radius of 0.1 stays well inside a voxel of edge 1, so exactly one hit is expected. That
    // it is the same child shows the query was carried through the part's new position and
    // rotation.
    auto found = Physics::OverlapSphere(part->transform.TransformPoint(local), 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), part->children()[13].get());
    EXPECT_EQ(Physics::stats().bulletObjects, 0);
}

TEST_F(LatticeTest, PlacementIsWorkedOutOncePerMoveAndSeenAtOnce) {
    GameObject* rig = scene.CreateObject("rig");
    GameObject* part = Part({3, 3, 3}, 1.0f);
    part->transform.SetParent(&rig->transform, false);
    auto* lattice = part->GetComponent<VoxelLattice>();
    const vec3 local = part->children()[13]->transform.localPosition();
    auto middle = [&] { return part->transform.TransformPoint(local); };
    // This first query also makes the lattice work out its placement, so the counter read next is
    // a settled baseline.
    ASSERT_EQ(Physics::OverlapSphere(middle(), 0.1f).size(), 1u);
    uint64_t worked = lattice->framesWorkedOut();
    for (int i = 0; i < 50; ++i) Physics::OverlapSphere(middle(), 0.1f);
    EXPECT_EQ(lattice->framesWorkedOut(), worked) << "nothing moved";

    struct Case {
        const char* what;
        std::function<void()> move;
    } cases[] = {
        {"the part", [&] { part->transform.SetLocalPosition({20, 0, 0}); }},
        {"its parent turns", [&] { rig->transform.SetLocalRotation(math::Euler(0, 90, 0)); }},
        {"its parent grows", [&] { rig->transform.SetLocalScale(vec3(2)); }},
        {"a new parent", [&] { part->transform.SetParent(nullptr, false); }},
    };
    // The cases build on each other. The first puts the part at x = 20, and only from there does
    // doubling the parent's scale shift the middle voxel, about 2 units from the rig before, by
    // more than the 2 units required below.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vec3 before = middle();
        c.move();
        RaycastHit hit;
        const vec3 now = middle();
        ASSERT_GT(glm::distance(before, now), 2.0f);
        ASSERT_EQ(Physics::OverlapSphere(now, 0.1f).size(), 1u) << "seen without a step";
        EXPECT_TRUE(Physics::OverlapSphere(before, 0.1f).empty());
        // Two overlap queries have run since the move, yet the placement was worked out once. The
        // raycast that follows must not add to it either.
        EXPECT_EQ(lattice->framesWorkedOut(), worked + 1);
        Physics::Raycast(now - vec3(0, 0, 10), {0, 0, 1}, hit);
        EXPECT_EQ(lattice->framesWorkedOut(), worked + 1);
        worked = lattice->framesWorkedOut();
    }
}

TEST_F(LatticeTest, DeactivatedVoxelsLeaveAtOnceAndReturn) {
    GameObject* part = Part({4, 1, 1}, 1.0f);
    GameObject* v1 = part->children()[1].get();
    vec3 at = v1->transform.position();
    auto names = [&] { return Names(Physics::OverlapSphere(at, 0.2f)); };
    EXPECT_EQ(names(), std::vector<std::string>{"v1_0_0"});
    v1->SetActive(false);
    EXPECT_TRUE(names().empty());
    RaycastHit hit;
    // Starts 5 units before the removed voxel, so the ray meets its still active neighbour first.
    ASSERT_TRUE(Physics::Raycast(at - vec3(5, 0, 0), {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "v0_0_0");
    ASSERT_TRUE(Physics::Raycast(at, {1, 0, 0}, hit)); // passes the hole, finds the next
    EXPECT_EQ(hit.collider->gameObject()->name, "v2_0_0");
    v1->SetActive(true);
    EXPECT_EQ(names(), std::vector<std::string>{"v1_0_0"});
    // A disabled collider counts as absent as well; a whole part switched off has no voxels.
    v1->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_TRUE(names().empty());
    v1->GetComponent<BoxCollider>()->SetEnabled(true);
    part->SetActive(false);
    EXPECT_TRUE(names().empty());
    part->SetActive(true);
    EXPECT_EQ(names(), std::vector<std::string>{"v1_0_0"});
    // A voxel destroyed outright leaves an empty cell, never a dangling one.
    auto* lattice = part->GetComponent<VoxelLattice>();
    glm::ivec3 cell;
    // The cell is noted while the voxel exists. After the destruction v1 must not be used, and the
    // cell is what is left to ask the lattice with.
    ASSERT_TRUE(lattice->CellOf(v1, cell));
    EXPECT_EQ(lattice->VoxelAt(cell), v1);
    scene.Destroy(v1);
    scene.EndFrame();
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(lattice->VoxelAt(cell), nullptr);
    // The voxel was centred at x = 1.25, so a radius of 1.2 reaches from 0.05 to 2.45. That
    // touches v0 (up to 0.75) and v2 (from 1.75) but not v3, which starts at 2.75.
    EXPECT_EQ(Physics::OverlapSphere(at, 1.2f).size(), 2u);
}

TEST_F(LatticeTest, MasksAndTriggerChoice) {
    GameObject* part = Part({2, 2, 2}, 1.0f);
    vec3 at = part->children()[0]->transform.position();
    struct Case {
        LayerMask mask;
        Q triggers;
        size_t expected;
    };
    for (auto c : std::vector<Case>{{Layers::All, Q::Collide, 8},
                                    {Layers::DefaultRaycastLayers, Q::Collide, 8},
                                    {Layers::Mask(Layers::Voxel), Q::Ignore, 0}, // voxels are triggers
                                    {Layers::All & ~Layers::Mask(Layers::Voxel), Q::Collide, 0}}) {
        // Half an edge along each axis from the first voxel's centre is the corner where all eight
        // voxels meet, so the sphere touches all of them or, when filtered out, none.
        EXPECT_EQ(Physics::OverlapSphere(at + vec3(0.5f), 1.0f, c.mask, c.triggers).size(), c.expected);
        // A sphere of radius 0.4 fits inside the column of edge 1 it travels along, so it meets 2
        // of the 8 voxels, hence expected / 4.
        EXPECT_EQ(Physics::SphereCastAll(at - vec3(0, 0, 5), 0.4f, {0, 0, 1}, Physics::Infinity, c.mask, c.triggers)
                      .size(),
                  c.expected / 4);
    }
    // A voxel made solid counts when triggers are ignored.
    part->children()[0]->GetComponent<BoxCollider>()->SetTrigger(false);
    EXPECT_EQ(Physics::OverlapSphere(at + vec3(0.5f), 1.0f, Layers::All, Q::Ignore).size(), 1u);
}

TEST_F(LatticeTest, LargeBodyAnswersByVisitingFewCells) {
    GameObject* part = Part({22, 22, 21}, 0.1f); // 10,164 voxels
    auto* lattice = part->GetComponent<VoxelLattice>();
    ASSERT_EQ(lattice->voxelCount(), 10164u);
    part->transform.SetLocalRotation(math::Euler(10, 20, 30));
    // The centre of voxel (10, 10, 10), since 10 edges of 0.1 make the added 1.0.
    vec3 middle = part->transform.TransformPoint(vec3(0.25f, -1.0f, 0.5f) + vec3(1.0f));
    // Reset before each measured query, so the limit that follows judges that query alone.
    lattice->ResetCellsVisited();
    auto found = Physics::OverlapSphere(middle, 0.2f); // a radius of two voxel edges
    EXPECT_GE(found.size(), 20u);
    // From a voxel's centre, two edges either way span 5 cells per axis. The limit allows 8, which
    // is 512 of 10,164 cells.
    EXPECT_LE(lattice->cellsVisited(), 8u * 8u * 8u);
    lattice->ResetCellsVisited();
    auto swept = Physics::SphereCastAll(middle - vec3(0, 0, 10), 0.2f, {0, 0, 1});
    EXPECT_GE(swept.size(), 20u * 4u);
    EXPECT_LE(lattice->cellsVisited(), 3000u); // a tube through the body, not the whole body
    lattice->ResetCellsVisited();
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(middle - vec3(0, 0, 10), {0, 0, 1}, hit));
    // The body is solid, so a first-hit ray can stop soon after entering instead of walking the 20
    // or so voxels across.
    EXPECT_LE(lattice->cellsVisited(), 10u);
}

TEST_F(LatticeTest, HitsMergeWithBulletHitsNearestFirst) {
    GameObject* part = Part({1, 1, 3}, 1.0f); // voxels at z = 0.5, 1.5, 2.5 (x 0.25, y -1)
    GameObject* before = Box({0.25f, -1, -3}, {1, 1, 1});
    // Spans z = 4 to 5, past the last voxel, which ends at 3. It is therefore the last hit of the
    // forward sweep and the first of the ray coming back from z = 10.
    GameObject* between = Box({0.25f, -1, 4.5f}, {1, 1, 1});
    (void)part;
    auto hits = Physics::SphereCastAll({0.25f, -1, -10}, 0.3f, {0, 0, 1});
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.collider->gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"box", "v0_0_0", "v0_0_1", "v0_0_2", "box"}));
    // Both boxes carry the same name, so the objects themselves are compared to prove which one
    // came first.
    EXPECT_EQ(hits.front().collider->gameObject(), before);
    EXPECT_EQ(hits.back().collider->gameObject(), between);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.25f, -1, 10}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), between);
    // Starting inside the first voxel: every-hit sweeps list it at 0, first-hit sweeps pass it.
    auto fromInside = Physics::SphereCastAll({0.25f, -1, 0.5f}, 0.3f, {0, 0, 1});
    ASSERT_GE(fromInside.size(), 2u);
    EXPECT_EQ(fromInside[0].collider->gameObject()->name, "v0_0_0");
    EXPECT_EQ(fromInside[0].distance, 0.0f);
    ASSERT_TRUE(Physics::SphereCast({0.25f, -1, 0.5f}, 0.3f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "v0_0_1");
    // The sphere's front starts at 0.5 + 0.3 = 0.8 and the second voxel begins at z = 1.0, which
    // leaves 0.2 to travel.
    EXPECT_NEAR(hit.distance, 0.2f, 1e-5f);
}

TEST_F(LatticeTest, BadRegistrationIsRefusedWithOneErrorLine) {
    {
        GameObject* part = Part({2, 1, 1}, 1.0f, Layers::Voxel, false);
        LogCapture log;
        EXPECT_EQ(part->AddComponent<VoxelLattice>()->Register(0.0f), 0);
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count("voxel edge"), 1);
        Step();
        EXPECT_EQ(Physics::stats().bulletObjects, 2); // still found, as ordinary colliders
        EXPECT_EQ(Physics::OverlapSphere(part->children()[0]->transform.position(), 0.1f).size(), 1u);
        // Removed so that the Bullet count in the next block covers its own part alone.
        scene.Destroy(part);
        scene.EndFrame();
    }
    {
        GameObject* part = Part({3, 1, 1}, 1.0f, Layers::Voxel, false);
        // Moved to 0.1 from the second voxel on each axis, far less than half an edge, so both
        // fall into the same cell. One of them can be indexed and the other is refused.
        part->children()[2]->transform.SetLocalPosition(part->children()[1]->transform.localPosition() + vec3(0.1f));
        LogCapture log;
        EXPECT_EQ(part->AddComponent<VoxelLattice>()->Register(1.0f), 2);
        EXPECT_EQ(log.Count("share a cell"), 1);
        EXPECT_EQ(Physics::stats().bulletObjects, 1); // the refused one stays an ordinary collider
        // One query returns both voxels, one answered by the lattice and the other by Bullet. The
        // first voxel ends 0.5 away, out of reach of the 0.3 radius.
        EXPECT_EQ(Physics::OverlapSphere(part->children()[1]->transform.position(), 0.3f).size(), 2u);
    }
}

TEST_F(LatticeTest, FarQueriesAndABrokenPartPlacementFindNothingQuickly) {
    GameObject* part = Part({4, 4, 4}, 1.0f);
    auto* lattice = part->GetComponent<VoxelLattice>();
    RaycastHit hit;
    EXPECT_TRUE(Physics::OverlapSphere({1e30f, 0, 0}, 1e29f).empty());
    EXPECT_FALSE(Physics::SphereCast({-1e20f, 0, 0}, 1, {0, 1, 0}, hit));
    // No reset comes before this, so the limit covers both far queries together: no more than the
    // 64 cells of the whole body.
    EXPECT_LE(lattice->cellsVisited(), 64u);
    // A NaN scale gives a placement that cannot be inverted into cell coordinates. Queries must
    // come back empty without visiting a single cell.
    part->transform.SetLocalScale(vec3(std::nanf("")));
    lattice->ResetCellsVisited();
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 5).empty());
    EXPECT_FALSE(Physics::Raycast({-10, 0, 1}, {1, 0, 0}, hit));
    EXPECT_TRUE(Physics::SphereCastAll({-10, 0, 1}, 1, {1, 0, 0}).empty());
    EXPECT_EQ(lattice->cellsVisited(), 0u);
    part->transform.SetLocalScale(vec3(1));
    // A valid scale brings the voxels back without registering again, so the broken placement
    // leaves nothing behind.
    EXPECT_FALSE(Physics::OverlapSphere({0.25f, -1, 0.5f}, 0.1f).empty());
}

TEST_F(LatticeTest, CopiesIndexTheirOwnVoxels) {
    GameObject* part = Part({2, 1, 1}, 1.0f);
    // Register is not called for the copy, yet its voxels must be indexed as well: the Bullet
    // count at the end is still 0.
    GameObject* copy = scene.Instantiate(*part);
    copy->transform.SetLocalPosition({0, 10, 0});
    vec3 local = part->children()[0]->transform.localPosition();
    // Switched off in the copy only. The original's voxel at the same local position must still be
    // found, which would fail if both shared one index.
    copy->children()[0]->SetActive(false);
    EXPECT_EQ(Physics::OverlapSphere(part->transform.TransformPoint(local), 0.1f).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere(copy->transform.TransformPoint(local), 0.1f).empty());
    auto found = Physics::OverlapSphere(copy->transform.TransformPoint(local + vec3(1, 0, 0)), 0.1f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject(), copy->children()[1].get());
    EXPECT_EQ(Physics::stats().bulletObjects, 0);
}

} // namespace
} // namespace physics_test
