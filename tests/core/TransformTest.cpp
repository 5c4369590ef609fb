/*
 * Pins down the rotation conventions, the conversion between local and world space, and the two
 * ways a transform reports movement. A placement stamp tells one reader whether a transform may
 * have moved since the last look, while a watched chain collects the changed transforms in a list
 * that the scene hands over. The tests for these two run tables of changes on one shared
 * hierarchy, so each case starts from what the earlier ones left and their order matters.
 */
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace platform;

namespace {
// Compares each component with an absolute tolerance, since rotations through sines and cosines
// rarely give exact values.
void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, EulerConventions) {
    struct Case {
        vec3 euler;
        vec3 forward;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},                                      // positive yaw turns right
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},                         // positive pitch looks down
        {{340, 0, 0}, {0, std::sin(20 * math::Deg2Rad), std::cos(20 * math::Deg2Rad)}}, // 20 up
        {{0, 0, 90}, {0, 0, 1}},                                      // roll keeps forward
    };
    // Forward is +z. A pitch of 30 gives y = -sin 30 = -0.5 and z = cos 30 = 0.866; a pitch of 340
    // equals -20 and so looks up.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(math::Euler(c.euler) * math::Forward, c.forward);
    }
    // z first, then x, then y: roll 90 then yaw 90 takes "right" to "up".
    ExpectNear(math::Euler(0, 90, 90) * math::Right, {0, 1, 0});
}

TEST(Transform, EulerRoundTrip) {
    vec3 cases[] = {{10, 20, 30}, {340, 0, 0}, {0, 359, 0}, {45, 200, 10}, {80, 30, 300}};
    for (vec3 e : cases) {
        vec3 back = math::ToEuler(math::Euler(e));
        // A quaternion and its negative describe the same rotation, so either sign is accepted.
        EXPECT_TRUE(math::SameRotation(math::Euler(back), math::Euler(e)) ||
                    math::SameRotation(math::Euler(back), -math::Euler(e)));
        // The angles themselves must come back too, within a hundredth of a degree. This works
        // because the cases keep yaw and roll in 0 to 360 and pitch within 90 degrees of level,
        // where the angles are unique.
        ExpectNear(back, e, 1e-2f);
    }
}

TEST(Transform, WorldAndLocalThroughParents) {
    Scene scene;
    GameObject* parent = scene.CreateObject("p");
    parent->transform.SetLocalPosition({10, 0, 0});
    parent->transform.SetLocalEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale(vec3(2));
    GameObject* child = scene.CreateObject("c", &parent->transform);
    child->transform.SetLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then the offset: (0, 0, 1) doubles to (0, 0, 2), the yaw
    // of 90 turns it to (2, 0, 0), and the parent's position makes it (12, 0, 0).
    ExpectNear(child->transform.position(), {12, 0, 0});
    ExpectNear(child->transform.forward(), {1, 0, 0});

    child->transform.SetPosition({10, 5, 0});
    // The same path backwards: (10, 5, 0) less the parent's position is (0, 5, 0), the yaw leaves
    // it alone, and half of it is (0, 2.5, 0).
    ExpectNear(child->transform.localPosition(), {0, 2.5f, 0});
    ExpectNear(child->transform.InverseTransformPoint(child->transform.TransformPoint({1, 2, 3})), {1, 2, 3});

    // With true the world placement is kept, so the parent's scale of 2 and yaw of 90 must move
    // into the child's own values.
    child->transform.SetParent(nullptr, true);
    ExpectNear(child->transform.position(), {10, 5, 0});
    ExpectNear(child->transform.lossyScale(), {2, 2, 2});
    ExpectNear(child->transform.forward(), {1, 0, 0});
}

TEST(Transform, LookAtAndTurnTowards) {
    Scene scene;
    GameObject* g = scene.CreateObject("g");
    // The object stands at the origin, so the target point is also the direction to look in.
    g->transform.LookAt({0, 0, -5});
    ExpectNear(g->transform.forward(), {0, 0, -1});
    g->transform.LookAt({5, 0, 0});
    ExpectNear(g->transform.forward(), {1, 0, 0});

    quat from = math::Euler(0, 0, 0);
    quat to = math::Euler(0, 90, 0);
    quat step = math::RotateTowards(from, to, 30);
    EXPECT_NEAR(math::Angle(from, step), 30, 1e-3);
    // The limit of 120 degrees exceeds the 90 between the two, so the result is the target itself.
    // The next two lines bound the tolerance of SameRotation: 0.01 degrees counts as equal, 1
    // degree does not.
    EXPECT_TRUE(math::SameRotation(math::RotateTowards(from, to, 120), to)) << "never overshoots";
    EXPECT_TRUE(math::SameRotation(from, math::Euler(0, 0.01f, 0)));
    EXPECT_FALSE(math::SameRotation(from, math::Euler(0, 1, 0)));
}

TEST(Transform, SetParentRefusesCycles) {
    Scene scene;
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b", &a->transform);
    LogCapture capture;
    // b already hangs from a, so this would close a loop. The call must leave a as a root and log
    // one error.
    a->transform.SetParent(&b->transform);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(capture.CountErrors(), 1);
}

/// A leaf under two levels, a sibling beside it and another root.
struct Chain {
    // Members are initialised in the order they are declared, so the scene comes first and each
    // parent stands before its children.
    Scene scene;
    GameObject* top = scene.CreateObject("top");
    GameObject* mid = scene.CreateObject("mid", &top->transform);
    GameObject* leaf = scene.CreateObject("leaf", &mid->transform);
    GameObject* sibling = scene.CreateObject("sibling", &mid->transform);
    GameObject* other = scene.CreateObject("other");
};

TEST(Transform, PlacementStampGrowsWithEveryChangeAlongTheChainOnly) {
    Chain chain;
    GameObject *top = chain.top, *mid = chain.mid, *leaf = chain.leaf, *sibling = chain.sibling, *other = chain.other;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves; // the leaf's world placement may have changed
    } cases[] = {
        {"nothing", [] {}, false},
        {"its own position", [&] { leaf->transform.SetLocalPosition({1, 2, 3}); }, true},
        {"its parent's rotation", [&] { mid->transform.SetLocalEulerAngles({0, 30, 0}); }, true},
        {"its grandparent's scale", [&] { top->transform.SetLocalScale(vec3(2)); }, true},
        {"a sibling", [&] { sibling->transform.SetLocalPosition({5, 0, 0}); }, false},
        {"another root", [&] { other->transform.SetLocalPosition({0, 5, 0}); }, false},
        {"the same value written again", [&] { leaf->transform.SetLocalPosition({1, 2, 3}); }, false},
        {"a new parent keeping the world place", [&] { leaf->transform.SetParent(&other->transform); }, true},
        {"the new parent moving", [&] { other->transform.SetLocalPosition({0, 9, 0}); }, true},
        {"back under the old parent, local values kept", [&] { leaf->transform.SetParent(&mid->transform, false); },
         true},
        {"the other root moving", [&] { other->transform.SetLocalPosition({7, 0, 0}); }, false},
        // The setters hear a change at once, so a change undone still counts as a move.
        {"a change undone before the next look", [&] {
             leaf->transform.SetLocalPosition({2, 2, 3});
             leaf->transform.SetLocalPosition({1, 2, 3});
         }, true},
    };
    // Read after the chain is built, so that creating the objects does not count as a change in
    // the first case.
    uint64_t last = leaf->transform.placementStamp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const uint64_t now = leaf->transform.placementStamp();
        // Only growth is required, not a fixed step, because one case may write several times.
        if (c.moves) EXPECT_GT(now, last);
        else EXPECT_EQ(now, last);
        // Reading the stamp must not raise it, or a reader would see movement that never happened.
        EXPECT_EQ(leaf->transform.placementStamp(), now) << "a second look finds no change";
        last = now;
    }
}

TEST(Transform, WatchedChainListsEachChangedTransformOnceUntilTaken) {
    Chain chain;
    Scene& scene = chain.scene;
    GameObject *top = chain.top, *mid = chain.mid, *leaf = chain.leaf, *sibling = chain.sibling, *other = chain.other;
    GameObject* doomed = scene.CreateObject("doomed", &leaf->transform);
    // Watching the leaf extends upwards, since a change to any ancestor moves it too; siblings
    // stay out.
    leaf->transform.WatchPlacement();
    EXPECT_TRUE(top->transform.placementWatched()) << "the whole chain above is watched";
    EXPECT_FALSE(sibling->transform.placementWatched());
    // Watched as well, so that its move in the last case would be listed if it were not destroyed.
    doomed->transform.WatchPlacement();
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<GameObject*> listed;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"the leaf, twice", [&] {
             // Two writes before the list is taken must give one entry.
             leaf->transform.SetLocalPosition({1, 0, 0});
             leaf->transform.SetLocalPosition({2, 0, 0});
         }, {leaf}},
        {"the same value again", [&] { leaf->transform.SetLocalPosition({2, 0, 0}); }, {}},
        {"an ancestor's rotation and the leaf's scale", [&] {
             // Only the transforms written to are listed, in the order of the changes. mid moves
             // along with top but is absent, so a reader has to work out the descendants itself.
             top->transform.SetLocalEulerAngles({0, 30, 0});
             leaf->transform.SetLocalScale(vec3(2));
         }, {top, leaf}},
        {"a world-space write", [&] { mid->transform.SetPosition({0, 3, 0}); }, {mid}},
        {"an unwatched sibling and another root", [&] {
             sibling->transform.SetLocalPosition({5, 0, 0});
             // Still unwatched at this point. It becomes watched two cases later, when the leaf is
             // placed under it, and from then on the same kind of write is listed.
             other->transform.SetLocalPosition({0, 5, 0});
         }, {}},
        {"a new parent", [&] { leaf->transform.SetParent(&other->transform); }, {leaf}},
        {"the new parent, watched since", [&] { other->transform.SetLocalPosition({0, 9, 0}); }, {other}},
        {"an object destroyed after it moved", [&] {
             doomed->transform.SetLocalPosition({0, 1, 0});
             // The move has already put the transform on the list. Freeing the object must take it
             // off again, or the scene would hand out a dangling pointer.
             scene.Destroy(doomed);
             scene.EndFrame();
         }, {}},
    };
    std::vector<Transform*> moved;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        moved.clear();
        // Taking also empties the scene's list; otherwise the entries of one case would turn up
        // again in the next.
        scene.TakeMovedTransforms(moved);
        std::vector<Transform*> expected;
        for (GameObject* g : c.listed) expected.push_back(&g->transform);
        EXPECT_EQ(moved, expected);
    }
    EXPECT_TRUE(other->transform.placementWatched());
}

TEST(Math, RoundHalfToEven) {
    // Halves go to the even neighbour: 0.5 gives 0, and both 1.5 and 2.5 give 2. Rounding halves
    // away from zero, as std::round does, would give 1 and 3 for the first and last of these.
    EXPECT_EQ(math::RoundToInt(0.5f), 0);
    EXPECT_EQ(math::RoundToInt(1.5f), 2);
    EXPECT_EQ(math::RoundToInt(2.5f), 2);
    EXPECT_EQ(math::RoundToInt(-0.5f), 0);
    EXPECT_EQ(math::RoundToInt(2.6f), 3);
}
