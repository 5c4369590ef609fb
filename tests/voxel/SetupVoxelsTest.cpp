// Preparation of voxel bodies (colliders, slices) and their setup for play.
#include "VoxelWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/VoxelLattice.h"
#include "platform/render/MeshCombiner.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Checks what SetupVoxels makes of a part's voxel children: the slices, one trigger box per voxel
// and the lattice, and then how SetupToPlay restores a damaged body. Most bodies come from
// VoxelWorld::MakePart, which already runs SetupAllVoxels once; tests that need odd spacing or bad
// settings add the voxels and the component themselves. Slice positions are compared in the part's
// local coordinates, so the scale of the model above it plays no role. The combined mesh appears
// only after a delay, so those checks run engine frames.
float Coord(const Transform* t, int axis) {
    return t->localPosition()[axis];
}

// The expected numbers follow from the dimensions: slices is the extent along the slicing axis and
// perSlice the product of the other two. For {2, 2, 11} along z that is 11 slices of 2 × 2 = 4.
struct SliceCase {
    const char* name;
    glm::ivec3 dims;
    int direction;
    size_t slices;
    size_t perSlice;
    /// Slice 0 holds the voxels at the largest coordinate of the direction's axis.
    bool zeroAtLargest;
};

// An empty fixture that only carries the parameter. The instantiated cases are registered under
// the prefix Parts, so the plain test further down can use the same suite name.
class Slicing : public ::testing::TestWithParam<SliceCase> {};

TEST_P(Slicing, SlicesLieAlongTheDirectionFromTheNamedSide) {
    const SliceCase& c = GetParam();
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("part", c.dims, c.direction);
    // Must hold before the loops below index the slices.
    ASSERT_EQ(body->cutting.size(), c.slices);
    const int axis = SetupVoxels::SlicingAxis(c.direction);
    float lo = 1e9f, hi = -1e9f;
    for (auto* v : body->voxels) {
        lo = std::min(lo, Coord(v, axis));
        hi = std::max(hi, Coord(v, axis));
    }
    // min is the coordinate of slice 0 and max that of the last slice, whichever is larger. In
    // XRight, with 11 cells of 0.1, min is 1.0 and max is 0.
    EXPECT_FLOAT_EQ(body->min, c.zeroAtLargest ? hi : lo);
    EXPECT_FLOAT_EQ(body->max, c.zeroAtLargest ? lo : hi);
    size_t total = 0;
    for (size_t b = 0; b < body->cutting.size(); ++b) {
        EXPECT_EQ(body->cutting[b].vox.size(), c.perSlice) << "slice " << b;
        for (auto* v : body->cutting[b].vox) {
            // Slice 3 of XRight is expected at 1.0 - 0.3 = 0.7, and slice 3 of XLeft at 0 + 0.3.
            const float expected = c.zeroAtLargest ? hi - VoxelWorld::kEdge * b : lo + VoxelWorld::kEdge * b;
            EXPECT_NEAR(Coord(v, axis), expected, 1e-4f) << "slice " << b;
        }
        total += body->cutting[b].vox.size();
    }
    EXPECT_EQ(total, body->voxels.size()); // every voxel in exactly one slice
}

// The first case is flat along its own axis: all 12 voxels share one y, so a zero extent must
// still give one slice. The lambda turns the case name into the test name, so names must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Parts, Slicing,
    ::testing::Values(SliceCase{"OneCoordinateOneSlice", {4, 1, 3}, BossHealthbar::y_up, 1, 12, true},
                      SliceCase{"XLeft", {11, 2, 1}, BossHealthbar::x_left, 11, 2, false},
                      SliceCase{"XRight", {11, 2, 1}, BossHealthbar::x_right, 11, 2, true},
                      SliceCase{"YUp", {1, 11, 3}, BossHealthbar::y_up, 11, 3, true},
                      SliceCase{"YDown", {1, 11, 3}, BossHealthbar::y_down, 11, 3, false},
                      SliceCase{"ZForward", {2, 2, 11}, BossHealthbar::z_forward, 11, 4, true},
                      SliceCase{"ZBack", {2, 2, 11}, BossHealthbar::z_back, 11, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Slicing, HalfwayCoordinatesRoundToTheEvenSlice) {
    VoxelWorld w;
    GameObject* part = w.scene.CreateObject("part", &w.model->transform);
    // Offsets of 0, 0.5, 1.5 and 2.5 edges: halves go to the even neighbour (0, 0, 2, 2).
    for (float offset : {0.0f, 0.5f, 1.5f, 2.5f})
        w.AddVoxel(*part, vec3(offset, 0, 0));
    auto* body = part->AddComponent<SetupVoxels>();
    // With an edge of 1 the offsets are the slice positions themselves, and the halves are exact
    // in floating point.
    body->sizeVoxels = 1.0f;
    body->direction = BossHealthbar::x_left;
    body->SetupAllVoxels();
    ASSERT_EQ(body->cutting.size(), 3u); // 2.5 edges apart: 2 + 1 slices
    // Offsets 0 and 0.5 share slice 0, 1.5 and 2.5 share slice 2, and slice 1 stays in the list
    // though it is empty. Rounding halves up would send 2.5 to index 3, past the end.
    EXPECT_EQ(body->cutting[0].vox.size(), 2u);
    EXPECT_EQ(body->cutting[1].vox.size(), 0u);
    EXPECT_EQ(body->cutting[2].vox.size(), 2u);
}

TEST(Preparation, TwiceGivesTheSameBodyAndOneTriggerPerVoxel) {
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("part", {5, 4, 3}, BossHealthbar::z_back);
    // Copied, because the second preparation works on the same body and its lists.
    const auto voxels = body->voxels;
    std::vector<std::vector<Transform*>> slices;
    for (auto& s : body->cutting)
        slices.push_back(s.vox);

    // The second run; MakePart did the first.
    body->SetupAllVoxels();
    EXPECT_EQ(body->voxels, voxels);
    ASSERT_EQ(body->cutting.size(), slices.size());
    for (size_t b = 0; b < slices.size(); ++b)
        EXPECT_EQ(body->cutting[b].vox, slices[b]);
    // MakePart gave each voxel a MeshRenderer, so finding none here shows that preparation removes
    // them.
    for (auto* v : body->voxels) {
        auto boxes = v->gameObject()->GetComponents<BoxCollider>();
        // A second run that added boxes without looking for existing ones would give two.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0]->isTrigger());
        EXPECT_EQ(boxes[0]->size(), vec3(VoxelWorld::kEdge));
        EXPECT_EQ(v->gameObject()->layer, Layers::Voxel);
        // Only the part's combined mesh is ever drawn.
        EXPECT_EQ(v->gameObject()->GetComponent<MeshRenderer>(), nullptr);
    }
    auto* lattice = body->gameObject()->GetComponent<VoxelLattice>();
    ASSERT_NE(lattice, nullptr);
    // 5 × 4 × 3 = 60 voxels, not 120 after two runs.
    EXPECT_EQ(lattice->voxelCount(), 60u);
    EXPECT_EQ(body->gameObject()->GetComponents<VoxelLattice>().size(), 1u);
}

TEST(Preparation, BadPartsAreRefusedWithOneErrorAndLeftAsTheyWere) {
    struct Case {
        const char* name;
        int voxels;
        float size;
        int direction;
        const char* error;
    };
    // Directions run from 0 to 5, so 6 and -1 are the nearest values outside on either side.
    const Case cases[] = {
        {"no children", 0, 0.1f, 0, "has no voxels"},  {"zero size", 4, 0.0f, 0, "sizeVoxels"},
        {"negative size", 4, -1.0f, 0, "sizeVoxels"},  {"direction 6", 4, 0.1f, 6, "direction 6"},
        {"direction -1", 4, 0.1f, -1, "direction -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelWorld w;
        GameObject* part = w.scene.CreateObject("bad", &w.model->transform);
        for (int i = 0; i < c.voxels; ++i)
            w.AddVoxel(*part, vec3(i, 0, 0) * VoxelWorld::kEdge);
        // Added by hand, since MakePart would set a valid edge and fail to show the refusal.
        auto* body = part->AddComponent<SetupVoxels>();
        body->sizeVoxels = c.size;
        body->direction = c.direction;
        // Starts capturing just before the call, so the count covers only what the preparation
        // logs.
        LogCapture log;
        body->SetupAllVoxels();
        EXPECT_EQ(log.CountErrors(), 1);
        EXPECT_EQ(log.Count(c.error), 1);
        EXPECT_TRUE(body->voxels.empty());
        EXPECT_TRUE(body->cutting.empty());
        // Successful preparation strips these renderers, so finding them still there shows that
        // the refusal came before any change to the children.
        for (auto& child : part->children())
            EXPECT_NE(child->GetComponent<MeshRenderer>(), nullptr);
    }
}

TEST(SetupToPlay, RestoresEveryVoxelAndCombinesAfterTheDelay) {
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("part", {10, 10, 10}, BossHealthbar::y_down);
    w.Play(*body);
    // Voxels are laid out with z slowest, so the first 300 are three whole z layers. Each y slice
    // loses 30 of its 100 and none is cut through, which is why 700 remain after the check.
    VoxelWorld::RemoveVoxels(*body, 300);
    body->CheckCutOut();
    ASSERT_EQ(VoxelWorld::PresentCount(*body), 700u);

    // A second fight: everything back, drawn once the delay has passed.
    body->SetupToPlay();
    EXPECT_EQ(VoxelWorld::PresentCount(*body), 1000u);
    auto* holder = body->gameObject()->GetComponent<MeshFilter>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mesh, nullptr); // the old mesh is dropped at once
    auto* renderer = body->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_EQ(body->meshCombiner->material, w.look);

    // Runs two frames of 1/60 s, about 0.033 s, and the next call brings the total to about 0.067
    // s. The mesh must appear between those two points.
    w.RunSeconds(0.03);
    EXPECT_EQ(holder->mesh, nullptr);
    w.RunSeconds(0.03);
    ASSERT_NE(holder->mesh, nullptr);
    // A solid 10×10×10 block shows only its 600 outer faces.
    EXPECT_EQ(holder->mesh->triangleCount(), 1200u);
    // Setting up a second time must reuse the combiner of the first.
    EXPECT_EQ(body->gameObject()->GetComponents<MeshCombiner>().size(), 1u);
}

TEST(SetupToPlay, CopiesOfAPreparedPartPointIntoTheCopy) {
    VoxelWorld w;
    SetupVoxels* body = w.MakePart("part", {3, 3, 3}, BossHealthbar::x_left);
    GameObject* copy = w.scene.Instantiate(*body->gameObject(), &w.model->transform);
    auto* copied = copy->GetComponent<SetupVoxels>();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->voxels.size(), 27u);
    // The copied pointers must lead to the copy's own children in the same order, not back to the
    // original's.
    for (size_t i = 0; i < 27; ++i)
        EXPECT_EQ(copied->voxels[i], copy->transform.GetChild(i));
    EXPECT_EQ(copied->cutting[0].vox[0]->parent(), &copy->transform);
    EXPECT_EQ(copied->bossHealthbar, w.health); // outside the copied tree: unchanged
}

} // namespace
