/*
 * Checks the ray, sweep and overlap queries of Physics against small scenes whose distances can be
 * worked out by hand. Colliders come from the fixture's builders or are assembled in place, and
 * the static query functions then report what they find. Most tests are tables of cases run in a
 * loop, with SCOPED_TRACE naming the case that fails. Colliders are visible to queries right after
 * creation, while the tests that move a transform call Step() before they look again. Destroyed or
 * moved objects carry over from case to case, so several loops depend on their order or on tidying
 * up at the end of a round.
 */
#include "PhysicsFixture.h"

#include "platform/core/Log.h"

#include <cmath>
#include <functional>

namespace physics_test {
namespace {

using Q = QueryTriggerInteraction;

// Adds nothing to the fixture but a suite name for this file. Google Test makes a new fixture
// object for each test, so each test starts with its own empty scene.
class QueryTest : public PhysicsFixture {};

TEST_F(QueryTest, RaycastHitsNearestFaceOfEachShape) {
    struct Case {
        const char* name;
        // Builds the shape when its case runs, not when the table is filled. All shapes stand at z
        // = 10, so they must not exist side by side.
        std::function<GameObject*(QueryTest&)> make;
        float distance;
        vec3 normal;
    };
    // All shapes straddle the +z axis; the ray starts at the origin looking along +z.
    std::vector<Case> cases = {
        {"box", [](QueryTest& t) { return t.Box({0, 0, 10}, {2, 2, 2}); }, 9.0f, {0, 0, -1}},
        {"sphere", [](QueryTest& t) { return t.Sphere({0, 0, 10}, 1.5f); }, 8.5f, {0, 0, -1}},
        {"capsule", [](QueryTest& t) {
             // The ray meets the capsule on its round side, so the radius alone decides the
             // distance: 10 - 0.5 = 9.5. The height can stay at its default.
             GameObject* g = t.scene.CreateObject("capsule");
             g->transform.SetLocalPosition({0, 0, 10});
             g->AddComponent<CapsuleCollider>()->SetRadius(0.5f);
             return g;
         }, 9.5f, {0, 0, -1}},
        {"hull", [](QueryTest& t) {
             GameObject* g = t.scene.CreateObject("hull");
             g->transform.SetLocalPosition({0, 0, 10});
             std::vector<vec3> v;
             // The three low bits of k pick the signs of x, y and z. For example k = 5 (binary
             // 101) gives (1, -1, 1), and the eight values give the corners of a cube with its
             // near face at 10 - 1 = 9.
             for (int k = 0; k < 8; ++k) v.push_back({k & 1 ? 1.f : -1.f, k & 2 ? 1.f : -1.f, k & 4 ? 1.f : -1.f});
             g->AddComponent<MeshCollider>()->SetVertices(v);
             return g;
         }, 9.0f, {0, 0, -1}},
        {"scaled and turned box", [](QueryTest& t) {
             GameObject* g = t.Box({0, 0, 10}, {1, 1, 1});
             // Scaling makes the box 4 long in its local z. Unturned, its near face would be at 10
             // - 2 = 8; after the turn its depth along the ray is 1 again and the face is at 9.5,
             // so scale and rotation must both reach the collider.
             g->transform.SetLocalScale({1, 1, 4});
             g->transform.SetLocalRotation(math::Euler(0, 90, 0)); // its long local z now lies along x
             return g;
         }, 9.5f, {0, 0, -1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = c.make(*this);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider->gameObject(), g);
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        EXPECT_NEAR(glm::distance(hit.point, vec3(0, 0, c.distance)), 0.0f, 0.02f);
        // For unit vectors a dot product near 1 means the same direction, so one number checks all
        // three components.
        EXPECT_NEAR(glm::dot(hit.normal, c.normal), 1.0f, 1e-3f);
        // The shape has to be gone before the next round builds its own. A leftover box with its
        // face at 9 would be hit before the capsule at 9.5.
        scene.Destroy(g);
        scene.EndFrame();
    }
}

TEST_F(QueryTest, MasksTriggersAndDistanceLimit) {
    // Near faces along the ray are at 19.5 for the wall, 9.5 for the trigger, 4 for the player and
    // 2.5 for the ignored box. Each hides those behind it, so the first hit shows exactly which
    // ones a filter let through.
    GameObject* wall = Box({0, 0, 20}, {4, 4, 1}, 0);
    GameObject* trigger = Box({0, 0, 10}, {4, 4, 1}, 0, true);
    GameObject* player = Sphere({0, 0, 5}, 1, Layers::Player);
    GameObject* ignored = Box({0, 0, 3}, {4, 4, 1}, Layers::IgnoreRaycast);
    struct Case {
        const char* name;
        LayerMask mask;
        Q triggers;
        float maxDistance;
        GameObject* first; // nullptr: nothing
    };
    // The filters peel the row from the front. With layer 0 and triggers ignored only the wall is
    // left, and a limit of 19 falls short of it for the ray (19.5) and for the sweep, which
    // touches at 19.25.
    std::vector<Case> cases = {
        {"default layers skip layer 2", Layers::DefaultRaycastLayers, Q::Collide, Physics::Infinity, player},
        {"all layers include layer 2", Layers::All, Q::Collide, Physics::Infinity, ignored},
        {"player only", Layers::Mask(Layers::Player), Q::Collide, Physics::Infinity, player},
        {"layer 0 with triggers", Layers::Mask(0), Q::Collide, Physics::Infinity, trigger},
        {"layer 0 without triggers", Layers::Mask(0), Q::Ignore, Physics::Infinity, wall},
        {"too short", Layers::Mask(0), Q::Ignore, 19.0f, nullptr},
        {"empty mask", 0, Q::Collide, Physics::Infinity, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit ray, sweep;
        bool rayHit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, ray, c.maxDistance, c.mask, c.triggers);
        bool sweepHit = Physics::SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, sweep, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(rayHit, c.first != nullptr);
        ASSERT_EQ(sweepHit, c.first != nullptr);
        // After a miss there is no collider to compare, so the checks below apply to hits alone.
        if (!c.first) continue;
        EXPECT_EQ(ray.collider->gameObject(), c.first);
        EXPECT_EQ(sweep.collider->gameObject(), c.first);
        EXPECT_LT(sweep.distance, ray.distance); // the sphere touches earlier than its centre line
    }
}

TEST_F(QueryTest, SphereCastAllReportsEveryHitNearestFirstAndStartingOverlapAtZero) {
    // The far box is created before the near sphere, so a result in creation order would fail the
    // nearest-first checks below.
    GameObject* around = Box({0, 0, 0}, {2, 2, 2});   // the sweep starts inside this one
    GameObject* far = Box({0, 0, 30}, {2, 2, 2});
    GameObject* near = Sphere({0.5f, 0, 10}, 1);
    // Its nearest side is at x = 2.5, while the sweep reaches no further than x = 1.
    GameObject* beside = Box({3, 0, 15}, {1, 1, 1});    // out of reach of a 1-radius sweep
    auto hits = Physics::SphereCastAll({0, 0, 0}, 1.0f, {0, 0, 1});
    // The count is asserted first because the indexing below needs three entries.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject(), around);
    // A collider the sweep starts in has no real contact, so fixed values are expected and
    // compared exactly: distance 0, a zero point and a normal against the sweep direction.
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, vec3(0, 0, 0));
    EXPECT_EQ(hits[0].normal, vec3(0, 0, -1));
    EXPECT_EQ(hits[1].collider->gameObject(), near);
    // The centres touch at a distance of 1 + 1 = 2. With 0.5 of that sideways, the part along z is
    // sqrt(4 - 0.25), about 1.94, which puts the contact at about 8.06.
    EXPECT_NEAR(hits[1].distance, 10 - std::sqrt(4 - 0.25f), 0.02f);
    EXPECT_EQ(hits[2].collider->gameObject(), far);
    // The near face is at 29 and the sphere's front runs 1 ahead of its centre, so the centre has
    // travelled 28 when the front touches at z = 29.
    EXPECT_NEAR(hits[2].distance, 28.0f, 0.02f);
    EXPECT_NEAR(hits[2].point.z, 29.0f, 0.02f);
    (void)beside;

    // The first-hit sweep and the ray pass what they start in and find the next collider.
    RaycastHit first;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 1.0f, {0, 0, 1}, first));
    EXPECT_EQ(first.collider->gameObject(), near);
    EXPECT_NEAR(first.distance, hits[1].distance, 1e-5f);
    RaycastHit ray;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, ray));
    EXPECT_EQ(ray.collider->gameObject(), near);
}

TEST_F(QueryTest, UnlimitedLengthReachesFarColliders) {
    GameObject* far = Box({0, 0, 5000}, {10, 10, 10});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), far);
    // The box is 10 deep, so its near face is at 5000 - 5 = 4995. The sweep below touches 0.5
    // earlier.
    EXPECT_NEAR(hit.distance, 4995.0f, 0.5f);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4994.5f, 0.5f);
    // Without a length limit a ray into empty space must still end in a miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, hit));
}

TEST_F(QueryTest, OverlapAndCheckSphere) {
    // Along x this box ends at 0.5 and the trigger sphere begins at 0.9, so a query from 0.4 to
    // 1.0 touches both. Along y the gap runs from 0.5 to 2.5, and the last case's query covers
    // 1.55 to 1.95.
    GameObject* a = Box({0, 0, 0}, {1, 1, 1});
    GameObject* b = Sphere({1.4f, 0, 0}, 0.5f, 0, true);
    GameObject* c = Box({0, 3, 0}, {1, 1, 1}, Layers::Player);
    struct Case {
        const char* name;
        vec3 centre;
        float radius;
        LayerMask mask;
        Q triggers;
        std::vector<GameObject*> expected; // in creation order
    };
    std::vector<Case> cases = {
        {"touches two", {0.7f, 0, 0}, 0.3f, Layers::All, Q::Collide, {a, b}},
        {"ignoring triggers", {0.7f, 0, 0}, 0.3f, Layers::All, Q::Ignore, {a}},
        {"big, every layer", {0, 1, 0}, 2.0f, Layers::All, Q::Collide, {a, b, c}},
        {"big, player layer only", {0, 1, 0}, 2.0f, Layers::Mask(Layers::Player), Q::Collide, {c}},
        {"gap between", {0, 1.75f, 0}, 0.2f, Layers::All, Q::Collide, {}},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto found = Physics::OverlapSphere(k.centre, k.radius, k.mask, k.triggers);
        std::vector<GameObject*> objects;
        for (Collider* col : found) objects.push_back(col->gameObject());
        // Comparing whole vectors checks the order as well as the members.
        EXPECT_EQ(objects, k.expected);
        // The yes-or-no query must agree with the list for the same arguments: true exactly when
        // the list has entries.
        EXPECT_EQ(Physics::CheckSphere(k.centre, k.radius, k.mask, k.triggers), !k.expected.empty());
    }
}

TEST_F(QueryTest, ResultOrderIsStableAcrossRunsAndCreationOrderBreaksTies) {
    // Equal distances: two boxes side by side, both 5 units ahead of the sweep.
    auto build = [](Scene& s) {
        std::vector<GameObject*> made;
        for (int i = 0; i < 6; ++i) {
            GameObject* g = s.CreateObject("b" + std::to_string(i));
            // The integer division i / 2 makes three rows at z = 5.5, 8.5 and 11.5, and i % 2
            // picks the side. For example i = 3 gives x = 0.6 and z = 8.5. Both boxes of a row are
            // equally far away, so distance alone cannot order them.
            g->transform.SetLocalPosition({(i % 2) ? 0.6f : -0.6f, 0, 5.5f + (i / 2) * 3.0f});
            g->AddComponent<BoxCollider>();
            made.push_back(g);
        }
        return made;
    };
    // Builds the same boxes in a new scene on each call. It returns names, not pointers, since the
    // objects go with the local scene and a later run has other ones.
    auto run = [&]() {
        Scene s;
        auto made = build(s);
        std::vector<std::string> names;
        for (auto& h : Physics::SphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1})) names.push_back(h.collider->gameObject()->name);
        names.push_back("|");
        // The middle row contains the query's centre, so sorting by distance would put b2 and b3
        // first. The expected list starts with b0, which holds overlaps to creation order.
        for (Collider* c : Physics::OverlapSphere({0, 0, 8}, 4)) names.push_back(c->gameObject()->name);
        return names;
    };
    auto first = run();
    std::vector<std::string> expected = {"b0", "b1", "b2", "b3", "b4", "b5", "|", "b0", "b1", "b2", "b3", "b4", "b5"};
    EXPECT_EQ(first, expected);
    // Repeated runs may place objects at other addresses, and the order must not follow those.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run(), first);
}

TEST_F(QueryTest, BadInputFindsNothingAndSaysSoOnce) {
    // Stands in the way of the queries, so that a refused one is not merely a miss. The ray with
    // the negative limit, for instance, would otherwise meet it at 4.
    GameObject* box = Box({0, 0, 5}, {2, 2, 2});
    const float inf = Physics::Infinity, nan = std::nanf("");
    struct Case {
        const char* name;
        std::function<bool()> query; // true if anything was found
        const char* message;
    };
    RaycastHit hit;
    std::vector<Case> cases = {
        {"zero radius sweep", [&] { return Physics::SphereCast({0, 0, 0}, 0, {0, 0, 1}, hit); }, "radius"},
        {"negative radius overlap", [&] { return !Physics::OverlapSphere({0, 0, 5}, -1).empty(); }, "radius"},
        {"zero direction ray", [&] { return Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit); }, "direction is zero"},
        {"infinite direction", [&] { return !Physics::SphereCastAll({0, 0, 0}, 1, {0, inf, 1}).empty(); },
         "direction is not finite"},
        {"nan position", [&] { return Physics::CheckSphere({nan, 0, 5}, 1); }, "position is not finite"},
        {"nan radius", [&] { return Physics::CheckSphere({0, 0, 5}, nan); }, "radius"},
        {"negative distance", [&] { return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1); }, "distance"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case starts the count at zero. Three cases look for "radius", and
        // each must log its own line, so one report may not silence the next.
        LogCapture log;
        EXPECT_FALSE(c.query());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Debug);
        EXPECT_NE(log.Lines()[0].text.find(c.message), std::string::npos) << log.Lines()[0].text;
    }
    // The world is unchanged: the same queries with sound input still work.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), box);
}

TEST_F(QueryTest, CollidersFollowTheirObjectAndLeaveWhenDisabled) {
    GameObject* g = Box({0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    g->transform.SetLocalPosition({0, 0, 20});
    // A moved transform is looked up again after a step. The size and on/off changes further down
    // are expected to show in the very next query without one.
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.0f, 0.01f);
    g->GetComponent<BoxCollider>()->SetSize({2, 2, 6});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The box is now 6 deep around z = 20, so its near face is at 20 - 3 = 17.
    EXPECT_NEAR(hit.distance, 17.0f, 0.01f);
    g->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Switched on again before the object is deactivated, so the next miss is caused by the
    // object's state alone.
    g->GetComponent<BoxCollider>()->SetEnabled(true);
    g->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    g->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // A copy made by Instantiate collides on its own.
    GameObject* copy = scene.Instantiate(*g);
    // The copy stands in front of the original, which is still at 20, so the nearest hit tells the
    // two apart.
    copy->transform.SetLocalPosition({0, 0, 5});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject(), copy);
}

// A static collider moved directly, through its parent or grandparent, by a new scale or a new
// parent (also one that held no static before) is found at its new place after the next step; the arena of unmoved tiles around it
// costs no placement at all.
TEST_F(QueryTest, MovedStaticsArePlacedAgainTheSameStepAndUnmovedOnesAreNot) {
    // A floor of 10 by 5 tiles, from (-15, -6) to (12, 6) in x and z. It lies at y = -10, far
    // below the rays, and is there to raise the count if unmoved statics were placed again.
    for (int i = 0; i < 50; ++i) Box({float(i % 10) * 3 - 15, -10, float(i / 10) * 3 - 6}, {2, 1, 2});
    GameObject* rig = scene.CreateObject("rig");
    GameObject* arm = scene.CreateObject("arm", &rig->transform);
    GameObject* box = Box({0, 0, 10}, {2, 2, 2}, 0, false, arm);
    GameObject* shelf = scene.CreateObject("shelf");
    shelf->transform.SetLocalPosition({0, 0, 30});
    Box({5, 0, 0}, {1, 1, 1}, 0, false, shelf); // beside the rays
    GameObject* cart = scene.CreateObject("cart");
    // Brings the placing of newly created colliders to an end before the first case reads the
    // counter.
    Step();

    // Each case changes the scene the one before left behind, so the order matters. The box sits
    // at 20 under arm, then arm at 5 gives 25 and a face at 24. Growing rig by 2 doubles that to
    // 50 with a half size of 2, so the face is at 48. Under shelf, local 15 gives 45 and a face at
    // 44.
    struct Case {
        const char* what;
        std::function<void()> change;
        vec3 direction;  // of the ray from the origin that finds the box
        float distance;  // to the box's near face
        uint64_t placed; // static colliders placed again by the step
    } cases[] = {
        {"nothing moved", [] {}, {0, 0, 1}, 9, 0},
        {"the box itself", [&] { box->transform.SetLocalPosition({0, 0, 20}); }, {0, 0, 1}, 19, 1},
        {"its parent", [&] { arm->transform.SetLocalPosition({0, 0, 5}); }, {0, 0, 1}, 24, 1},
        {"its grandparent turns", [&] { rig->transform.SetLocalEulerAngles({0, 180, 0}); }, {0, 0, -1}, 24, 1},
        {"its grandparent grows", [&] { rig->transform.SetLocalScale(vec3(2)); }, {0, 0, -1}, 48, 1},
        {"the box again, under the grown parent", [&] { box->transform.SetLocalPosition({0, 0, 15}); }, {0, 0, -1}, 38, 1},
        {"a new parent, same local values", [&] { box->transform.SetParent(&shelf->transform, false); }, {0, 0, 1}, 44, 1},
        {"the same values written again", [&] { box->transform.SetLocalPosition({0, 0, 15}); }, {0, 0, 1}, 44, 0},
        {"a parent that held no static", [&] { box->transform.SetParent(&cart->transform, false); }, {0, 0, 1}, 14, 1},
        {"that parent moving", [&] { cart->transform.SetLocalPosition({0, 0, 10}); }, {0, 0, 1}, 24, 1},
        {"moved and put back before the step", [&] {
             // Each write really changes the value, so one placement is expected although the cart
             // ends where it began. Writing the same value, as in an earlier case, costs none.
             cart->transform.SetLocalPosition({0, 0, 11});
             cart->transform.SetLocalPosition({0, 0, 10});
         }, {0, 0, 1}, 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter keeps running, so the cost of one step is the difference between two
        // readings.
        const uint64_t before = Physics::stats().staticsResynced;
        c.change();
        Step();
        EXPECT_EQ(Physics::stats().staticsResynced - before, c.placed);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, c.direction, hit));
        EXPECT_EQ(hit.collider->gameObject(), box);
        EXPECT_NEAR(hit.distance, c.distance, 0.01f);
    }
}

} // namespace
} // namespace physics_test
