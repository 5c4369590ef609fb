// Voxel models turned into voxel bodies that the preparation accepts.
#include "VoxelWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/VoxelLattice.h"
#include "voxel/VoxelBody.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Feeds VoxelBody::Build from both of its sources: a model with its palette that has been through
// Serialize and Parse, and a plain list of voxels. The first result goes on through SetupVoxels,
// which shows that the built children lie on the grid the slicing expects. The second test covers
// input that Build has to thin out or refuse.
TEST(VoxelBody, AModelFromAFileBecomesAPreparedBody) {
    // An L of five voxels in two colours, through the file format and back.
    VoxFile file;
    VoxModel model;
    model.sizeX = 3;
    model.sizeY = 1;
    model.sizeZ = 3;
    // The fourth number is the palette index: three voxels along x in colour 1, then two stacked
    // along z in colour 2.
    model.voxels = {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 1, 2}, {0, 0, 2, 2}};
    file.models.push_back(model);
    file.palette[1] = {255, 0, 0, 255};
    file.palette[2] = {0, 0, 255, 255};
    VoxFile read;
    std::string error;
    ASSERT_TRUE(VoxFile::Parse(file.Serialize(), read, error)) << error;

    VoxelWorld w;
    GameObject* part =
        VoxelBody::Build(w.scene, "leg", &w.model->transform, read.models[0], read.palette, 0.5f);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->transform.childCount(), 5u);
    // File z is up: the model's third axis becomes the game's y.
    EXPECT_EQ(part->transform.GetChild(4)->localPosition(), vec3(0.0f, 1.0f, 0.0f));
    // Cell 2 along x at an edge of 0.5 lands at 1.0; the axis is not swapped.
    EXPECT_EQ(part->transform.GetChild(2)->localPosition(), vec3(1.0f, 0.0f, 0.0f));
    auto meshOf = [&](size_t i) {
        return part->transform.GetChild(i)->gameObject()->GetComponent<MeshFilter>()->mesh;
    };
    EXPECT_EQ(meshOf(0), meshOf(2)); // one cube per colour, shared
    EXPECT_NE(meshOf(0), meshOf(3));
    EXPECT_TRUE(meshOf(3)->isVoxelCube);
    // The bytes 0, 0, 255, 255 of palette entry 2 become the colour (0, 0, 1, 1) in the cube's
    // vertices.
    EXPECT_EQ(meshOf(3)->colors[0], PackRgba8(vec4(0, 0, 1, 1)));

    auto* body = part->AddComponent<SetupVoxels>();
    // Has to equal the edge given to Build, because slices are counted in steps of it.
    body->sizeVoxels = 0.5f;
    body->direction = BossHealthbar::y_down;
    body->SetupAllVoxels();
    // Heights 0, 0.5 and 1.0 give three slices, and y_down starts at the lowest, so slice 0 is the
    // foot of the L with three voxels.
    EXPECT_EQ(body->cutting.size(), 3u);
    EXPECT_EQ(body->cutting[0].vox.size(), 3u);
    EXPECT_EQ(part->GetComponent<VoxelLattice>()->voxelCount(), 5u);
}

TEST(VoxelBody, SharedCellsAndBadEdgesAreRefused) {
    VoxelWorld w;
    // The third entry repeats the cell of the first in another colour.
    const VoxelBody::Voxel twice[] = {
        {{0, 0, 0}, {1, 2, 3, 255}}, {{1, 0, 0}, {1, 2, 3, 255}}, {{0, 0, 0}, {9, 9, 9, 255}}};
    GameObject* part = VoxelBody::Build(w.scene, "p", nullptr, twice, 0.1f);
    ASSERT_NE(part, nullptr);
    // Three entries but two distinct cells: a cell gets one child, and the repeat does not make
    // the whole build fail.
    EXPECT_EQ(part->transform.childCount(), 2u);

    // NaN is listed because it compares false with any number, so a test like edge <= 0 alone
    // would let it through.
    for (float edge : {0.0f, -0.1f, std::nanf("")}) {
        LogCapture log;
        EXPECT_EQ(VoxelBody::Build(w.scene, "bad", nullptr, twice, edge), nullptr);
        EXPECT_EQ(log.CountErrors(), 1);
        // A refused build must leave no half-made object in the scene.
        EXPECT_EQ(w.scene.Find("bad"), nullptr);
    }
}

} // namespace
