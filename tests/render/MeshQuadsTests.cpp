// Joining coplanar faces of one colour, splitting a mesh into columns and sorting faces by the
// way they face: the area each colour covers is unchanged, and the renderer leaves out what
// the camera sees only from the back.
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/VoxelMesh.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

const uint32_t kRed = PackRgba8(vec4(1, 0, 0, 1)), kBlue = PackRgba8(vec4(0, 0, 1, 1));

// A picture in the y = 0 plane, one character per unit cell: 'r' red, 'b' blue, ' ' empty;
// each cell an upward unit quad.
Mesh Picture(const std::vector<std::string>& rows) {
    Mesh m;
    for (size_t z = 0; z < rows.size(); ++z)
        for (size_t x = 0; x < rows[z].size(); ++x)
            if (rows[z][x] != ' ')
                m.AddQuad(vec3(x + 0.5f, 0, z + 0.5f), vec3(0, 1, 0), vec3(0, 0, 0.5f), vec3(0.5f, 0, 0),
                          rows[z][x] == 'r' ? kRed : kBlue);
    return m;
}

// The colour covering a point inside each unit cell (off every diagonal) of the plane seen from above (0: none), by
// testing each cell centre against every upward triangle.
std::map<std::pair<int, int>, uint32_t> Coverage(const Mesh& m, int width, int depth) {
    std::map<std::pair<int, int>, uint32_t> out;
    for (int z = 0; z < depth; ++z)
        for (int x = 0; x < width; ++x) {
            const vec2 p(x + 0.31f, z + 0.57f);
            for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
                const vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                           c = m.positions[m.indices[t + 2]];
                auto side = [&](vec3 u, vec3 v) { return (v.x - u.x) * (p.y - u.z) - (v.z - u.z) * (p.x - u.x); };
                const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
                if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) {
                    EXPECT_EQ(out.count({x, z}), 0u) << "cell " << x << "," << z << " covered twice";
                    out[{x, z}] = m.colors[m.indices[t]];
                }
            }
        }
    return out;
}

TEST(MergeCoplanarQuads, JoinsOneColourIntoRectanglesAndCoversTheSameCells) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t quads; // after joining
    };
    const std::vector<Case> cases = {
        {"one colour, a 4 x 3 block", {"rrrr", "rrrr", "rrrr"}, 1},
        {"a checkerboard joins nothing", {"rbrb", "brbr", "rbrb"}, 12},
        {"an L of one colour", {"r   ", "r   ", "rrrr"}, 2},
        {"two colours side by side", {"rrbb", "rrbb"}, 2},
        {"a hole in the middle", {"rrr", "r r", "rrr"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh before = Picture(c.rows);
        Mesh after = before;
        const uint32_t version = after.version();
        MergeCoplanarQuads(after);
        EXPECT_EQ(after.triangleCount(), c.quads * 2);
        EXPECT_NE(after.version(), version) << "marked changed, so it is uploaded again";
        EXPECT_TRUE(after.Validate().empty()) << after.Validate();
        const int w = static_cast<int>(c.rows[0].size()), d = static_cast<int>(c.rows.size());
        EXPECT_EQ(Coverage(after, w, d), Coverage(before, w, d));
        for (size_t t = 0; t + 2 < after.indices.size(); t += 3) {
            const vec3 a = after.positions[after.indices[t]], b = after.positions[after.indices[t + 1]],
                       cc = after.positions[after.indices[t + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, cc - a), vec3(0, 1, 0)), 0) << "winding kept";
            EXPECT_EQ(after.normals[after.indices[t]], vec3(0, 1, 0));
        }
    }
}

TEST(MergeCoplanarQuads, LeavesOtherTrianglesOtherPlanesAndSubMeshesApart) {
    Mesh m = Picture({"rr"});
    // The same two cells one unit higher, a plane of their own.
    m.AddQuad(vec3(0.5f, 1, 0.5f), vec3(0, 1, 0), vec3(0, 0, 0.5f), vec3(0.5f, 0, 0), kRed);
    m.AddQuad(vec3(1.5f, 1, 0.5f), vec3(0, 1, 0), vec3(0, 0, 0.5f), vec3(0.5f, 0, 0), kRed);
    // A quad wound the other way round from its normal, and a lone triangle: kept as they are.
    m.AddQuad(vec3(5.5f, 0, 0.5f), vec3(0, 1, 0), vec3(0.5f, 0, 0), vec3(0, 0, 0.5f), kRed);
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    m.positions.insert(m.positions.end(), {vec3(7, 0, 0), vec3(7, 0, 1), vec3(8, 0, 0)});
    m.normals.insert(m.normals.end(), 3, vec3(0, 1, 0));
    m.colors.insert(m.colors.end(), 3, kRed);
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    const uint32_t firstOfSecond = static_cast<uint32_t>(m.indices.size());
    // A second sub-mesh with a cell next to the first ones: it stays in its own sub-mesh.
    m.AddQuad(vec3(2.5f, 0, 0.5f), vec3(0, 1, 0), vec3(0, 0, 0.5f), vec3(0.5f, 0, 0), kRed);
    m.subMeshes = {{0, firstOfSecond}, {firstOfSecond, static_cast<uint32_t>(m.indices.size()) - firstOfSecond}};

    MergeCoplanarQuads(m);
    ASSERT_TRUE(m.Validate().empty()) << m.Validate();
    ASSERT_EQ(m.subMeshes.size(), 2u);
    // First: the lone triangle, the reversed quad, one joined quad per plane.
    EXPECT_EQ(m.SubMeshTriangles(0), 1u + 2u + 2u + 2u);
    EXPECT_EQ(m.SubMeshTriangles(1), 2u);

    Mesh textured = Picture({"rr"});
    textured.uvs.assign(textured.positions.size(), vec2(0));
    MergeCoplanarQuads(textured);
    EXPECT_EQ(textured.triangleCount(), 4u) << "texture coordinates would not survive joining";
}

TEST(SplitIntoColumns, EveryTriangleLandsInTheColumnOfItsCentre) {
    Mesh m = Picture({"rrrrrr", "rbrbrb"}); // x 0..6, z 0..2
    m.subMeshes = {{0, 18}, {18, static_cast<uint32_t>(m.indices.size()) - 18}};
    const auto columns = SplitIntoColumns(m, 4.0f);
    ASSERT_EQ(columns.size(), 2u);
    size_t triangles = 0;
    for (const MeshColumn& c : columns) {
        ASSERT_TRUE(c.mesh->Validate().empty()) << c.mesh->Validate();
        EXPECT_EQ(c.mesh->subMeshCount(), 2u);
        EXPECT_GE(c.mesh->bounds().min.x, c.cell.x * 4.0f);
        EXPECT_LE(c.mesh->bounds().max.x, (c.cell.x + 1) * 4.0f);
        triangles += c.mesh->triangleCount();
    }
    EXPECT_EQ(columns[0].cell, glm::ivec2(0, 0));
    EXPECT_EQ(columns[0].mesh->triangleCount(), 16u);
    EXPECT_EQ(triangles, m.triangleCount());
}

// A unit cube's faces sorted by facing, at the origin, seen from several places: the renderer
// sends only the sides whose front the camera can see.
TEST(SortByFacing, TheRendererSendsOnlyTheSidesFacingTheCamera) {
    auto cube = Mesh::Cube(1.0f);
    cube->isVoxelCube = false;
    const std::vector<uint32_t> from = SortByFacing(*cube);
    ASSERT_EQ(cube->subMeshes.size(), 6u);
    EXPECT_EQ(from, std::vector<uint32_t>(6, 0));
    for (const SubMesh& s : cube->subMeshes) {
        ASSERT_GE(s.facing, 0);
        EXPECT_FLOAT_EQ(s.plane, s.facing % 2 ? -0.5f : 0.5f) << "facing " << int(s.facing);
    }

    Scene scene;
    Renderer renderer;
    GameObject* cam = scene.CreateObject("cam");
    cam->AddComponent<Camera>();
    GameObject* g = scene.CreateObject("cube");
    g->AddComponent<MeshFilter>()->mesh = cube;
    g->AddComponent<MeshRenderer>()->SetMaterial(Material::Create("m"));
    g->GetComponent<MeshRenderer>()->castShadows = false;
    struct Case {
        vec3 eye;
        int sides;
    };
    for (const Case& c : {Case{{0, 0, -5}, 1}, Case{{3, 0, -5}, 2}, Case{{3, 4, -5}, 3}, Case{{0.2f, 0.1f, -5}, 1}}) {
        cam->transform.SetLocalPosition(c.eye);
        cam->transform.LookAt(vec3(0));
        renderer.RenderFrame();
        EXPECT_EQ(renderer.stats().triangles, c.sides * 2) << "from " << c.eye.x << "," << c.eye.y << "," << c.eye.z;
    }
    // Turned half round, the object's own -z side now faces the camera.
    g->transform.SetLocalEulerAngles(vec3(0, 180, 0));
    cam->transform.SetLocalPosition(vec3(0, 0, -5));
    cam->transform.LookAt(vec3(0));
    renderer.RenderFrame();
    ASSERT_EQ(renderer.lastPlan().batches.size(), 1u);
    EXPECT_EQ(cube->GetSubMesh(renderer.lastPlan().batches[0].subMesh).facing, 4) << "its +z side";
}

} // namespace
