// The mesh combiner: voxel bodies keep only their uncovered faces, generic meshes are merged
// in the holder's space, inactive objects are left out, and the options do what they say.
#include "MeshCompare.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

using Cell = std::array<int, 3>;

// Builds blocks of voxels and works out independently which faces a combined block should show.
// Block lays the voxels in a fixed order, VoxelAt finds one by that order so that a test can
// switch it off, and ExpectedVisible filters a plain combine of the same part by the voxels still
// active. The tests then compare that list with the faces the combiner gave.
class MeshCombinerTest : public ::testing::Test {
  protected:
    Scene scene;
    std::shared_ptr<Mesh> light = Mesh::Cube(1.0f, vec4(0.9f, 0.9f, 0.8f, 1));
    std::shared_ptr<Mesh> dark = Mesh::Cube(1.0f, vec4(0.2f, 0.3f, 0.4f, 1));

    // An n×n×n block of unit voxels (two colours in a checker), as direct children of a part.
    GameObject* Block(int n) {
        GameObject* part = scene.CreateObject("part");
        // z runs fastest, then y, then x. VoxelAt computes its index from this order, so the two
        // must change together.
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) {
                    GameObject* v = scene.CreateObject("voxel", &part->transform);
                    v->transform.SetLocalPosition(vec3(x, y, z));
                    v->AddComponent<MeshFilter>()->mesh = ((x + y + z) % 2) ? light : dark;
                }
        return part;
    }
    static GameObject* VoxelAt(GameObject* part, int n, Cell c) {
        // Cell {5, 9, 5} of a block of 10 is child (5 * 10 + 9) * 10 + 5 = 595. This holds while
        // the voxels are the part's first children and stay in place; switching one off keeps its
        // place, removing it from the list would shift those after it.
        return part->children()[size_t((c[0] * n + c[1]) * n + c[2])].get();
    }

    // What the voxel path must give: every face of every present voxel (the plain combine),
    // less the faces whose neighbour across them is present.
    std::vector<meshcmp::TriangleKey> ExpectedVisible(GameObject* part) {
        std::set<Cell> present;
        for (auto& c : part->children())
            if (c->activeSelf()) {
                vec3 p = c->transform.localPosition();
                present.insert({int(std::lround(p.x)), int(std::lround(p.y)), int(std::lround(p.z))});
            }
        // Borrows the part's own combiner, so the part must have one. The call builds again and
        // overwrites lastReport, so a test has to check its own report first and keep its own
        // pointer to the mesh it compares.
        auto* plain = part->GetComponent<MeshCombiner>();
        plain->dropHiddenVoxelFaces = false;
        std::shared_ptr<Mesh> all = plain->CombineMeshes();
        // Put back so that a later build by the test takes the voxel path again.
        plain->dropHiddenVoxelFaces = true;
        EXPECT_FALSE(plain->lastReport().voxelPath);
        return meshcmp::Faces(*all, [&](const Mesh& m, size_t t) {
            const vec3 a = m.positions[m.indices[t * 3]], b = m.positions[m.indices[t * 3 + 1]],
                       c = m.positions[m.indices[t * 3 + 2]];
            // Steps from the triangle's centre half a voxel out along its normal, into the
            // neighbouring cell. For the +x face of voxel (5, 5, 5) the centre is at x 5.5 and 1/6
            // off the middle in y and z; the step gives x 6, and rounding gives cell (6, 5, 5). If
            // that cell is present, the face is covered and dropped.
            const vec3 across = (a + b + c) / 3.0f + m.normals[m.indices[t * 3]] * 0.5f;
            return !present.count({int(std::lround(across.x)), int(std::lround(across.y)),
                                   int(std::lround(across.z))});
        });
    }
};

// A solid block of 10 shows 6 * 100 = 600 faces. Removing a voxel takes away the faces it showed
// and uncovers one on each neighbour: the surface voxel loses 1 and uncovers 5, giving 604. The
// two adjacent inner voxels would uncover 12, but the 2 between them belong to voxels that are
// gone, so 610.
TEST_F(MeshCombinerTest, VoxelBlockKeepsOnlyUncoveredFaces) {
    struct Case {
        const char* name;
        std::vector<Cell> removed;
        size_t faces;
    };
    const Case cases[] = {
        {"solid block", {}, 600},
        {"inner voxel removed: its 6 neighbours show a face each", {{5, 5, 5}}, 606},
        {"corner removed: 3 faces go, 3 neighbour faces appear", {{0, 0, 0}}, 600},
        {"two adjacent inner voxels removed", {{5, 5, 5}, {5, 5, 6}}, 610},
        {"surface voxel removed: a pit of 5 faces instead of 1", {{5, 9, 5}}, 604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* part = Block(10);
        auto* combiner = part->AddComponent<MeshCombiner>();
        for (Cell r : c.removed) VoxelAt(part, 10, r)->SetActive(false);
        std::shared_ptr<Mesh> mesh = combiner->CombineMeshes();
        EXPECT_TRUE(combiner->lastReport().voxelPath);
        // A face is two triangles with four vertices of its own; vertices are not shared between
        // faces.
        EXPECT_EQ(mesh->triangleCount(), c.faces * 2);
        EXPECT_EQ(mesh->vertexCount(), c.faces * 4);
        EXPECT_EQ(mesh->Validate(), "");
        EXPECT_TRUE(meshcmp::SameFaces(meshcmp::Faces(*mesh), ExpectedVisible(part)));
        // The part goes before the next case builds its own thousand voxels.
        scene.Destroy(part);
        scene.EndFrame();
    }
}

// A mesh that something else still holds must not be written to by a rebuild. The first build is
// shared with a fragment and has to survive the second; the third build starts with no other
// holder left.
TEST_F(MeshCombinerTest, RebuildFollowsRemovalsAndLeavesSharedMeshesAlone) {
    GameObject* part = Block(4);
    auto* combiner = part->AddComponent<MeshCombiner>();
    std::shared_ptr<Mesh> first = combiner->CombineMeshes();
    const auto before = meshcmp::Faces(*first);
    // A flying fragment shares the part's mesh, as a cut-out does.
    GameObject* fragment = scene.CreateObject("Fragment");
    fragment->AddComponent<MeshFilter>()->mesh = first;

    VoxelAt(part, 4, {3, 3, 3})->SetActive(false);
    std::shared_ptr<Mesh> second = combiner->CombineMeshes();
    // The fragment and the local pointer both hold the first mesh, so the rebuild has to come out
    // in a new one.
    EXPECT_NE(second.get(), first.get());
    EXPECT_TRUE(meshcmp::SameFaces(meshcmp::Faces(*first), before)) << "the fragment's mesh changed";
    // A solid block of 4 has 6 * 16 = 96 faces; the corner takes 3 with it and uncovers 3, so the
    // count stays at 96.
    EXPECT_EQ(second->triangleCount(), 96u * 2);
    EXPECT_EQ(part->GetComponent<MeshFilter>()->mesh, second);

    // Nobody else holds the second mesh: the next build reuses it in place.
    part->GetComponent<MeshFilter>()->mesh.reset();
    // Both the filter's pointer and this one have to be released; either would keep the mesh
    // shared.
    second.reset();
    VoxelAt(part, 4, {3, 3, 3})->SetActive(true);
    std::shared_ptr<Mesh> third = combiner->CombineMeshes();
    // With the corner back on, the faces must equal the first build's, with nothing left over from
    // the second.
    EXPECT_TRUE(meshcmp::SameFaces(meshcmp::Faces(*third), before));
    for (auto& v : part->children()) EXPECT_TRUE(v->activeSelf()) << "the combiner left a voxel changed";
}

// Objects that are not voxels: rotated, scaled, nested, planes.
class GenericCombineTest : public MeshCombinerTest {
  protected:
    std::shared_ptr<Material> red = Material::Create("red"), blue = Material::Create("blue");

    // The position, angles and scale are relative to the parent, so a piece put under another
    // piece takes on that one's transform as well.
    GameObject* Piece(GameObject* parent, vec3 pos, vec3 euler, vec3 scale, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> mat) {
        GameObject* g = scene.CreateObject("piece", &parent->transform);
        g->transform.SetLocalPosition(pos);
        g->transform.SetLocalEulerAngles(euler);
        g->transform.SetLocalScale(scale);
        g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        g->AddComponent<MeshRenderer>()->SetMaterial(std::move(mat));
        return g;
    }

    // Faces of the listed pieces, in the holder's space, built here without the combiner.
    static std::vector<meshcmp::TriangleKey> Expected(GameObject* holder, std::vector<GameObject*> pieces) {
        Mesh all;
        for (GameObject* g : pieces) {
            const Mesh& m = *g->GetComponent<MeshFilter>()->mesh;
            // Local to world and then into the holder: the holder's own position, turn and scale
            // cancel out, and what remains is the piece's place relative to it.
            const mat4 toHolder = holder->transform.worldToLocalMatrix() * g->transform.localToWorldMatrix();
            const uint32_t base = uint32_t(all.positions.size());
            for (size_t i = 0; i < m.vertexCount(); ++i) {
                all.positions.push_back(vec3(toHolder * vec4(m.positions[i], 1)));
                // Normals need the inverse transpose, as a scale such as {1, 2, 0.5} would tilt
                // them off the surface if they were transformed like positions. They are
                // normalized because scale also changes their length.
                all.normals.push_back(glm::normalize(glm::transpose(glm::inverse(glm::mat3(toHolder))) * m.normals[i]));
                all.colors.push_back(m.colors[i]);
            }
            // A negative determinant means that the transform mirrors, which reverses the winding.
            // Swapping the last two indices of each triangle turns its front outwards again.
            const bool mirrored = glm::determinant(glm::mat3(toHolder)) < 0;
            for (size_t t = 0; t < m.indices.size(); t += 3) {
                all.indices.push_back(base + m.indices[t]);
                all.indices.push_back(base + m.indices[t + (mirrored ? 2 : 1)]);
                all.indices.push_back(base + m.indices[t + (mirrored ? 1 : 2)]);
            }
        }
        return meshcmp::Faces(all);
    }
};

// The holder is moved, turned and scaled by 2, so a mesh built in world space would not match.
// Four pieces count: two direct children, a grandchild and a mirrored one.
TEST_F(GenericCombineTest, ActiveDescendantsOnlyInTheHoldersSpace) {
    GameObject* holder = scene.CreateObject("Decors");
    holder->transform.SetLocalPosition(vec3(3, -1, 2));
    holder->transform.SetLocalEulerAngles(vec3(0, 30, 0));
    holder->transform.SetLocalScale(vec3(2.0f));
    auto cube = Mesh::Cube(1.0f, vec4(1, 0, 0, 1));
    auto plane = Mesh::Plane(3.0f, vec4(0, 1, 0, 1));
    GameObject* a = Piece(holder, {0, 0, 0}, {0, 45, 0}, vec3(1), cube, red);
    GameObject* b = Piece(holder, {4, 1, 0}, {10, 0, 20}, {1, 2, 0.5f}, plane, blue);
    GameObject* off = Piece(holder, {-4, 0, 0}, {0, 0, 0}, vec3(1), cube, red);
    GameObject* nested = Piece(a, {0, 2, 0}, {0, 0, 0}, vec3(0.5f), cube, blue); // grandchild, active
    // This piece is itself active and is left out because of its parent, so testing a piece's own
    // flag would not be enough.
    Piece(off, {0, 2, 0}, {0, 0, 0}, vec3(1), cube, red);                          // under an inactive one
    GameObject* mirrored = Piece(holder, {0, 0, 4}, {0, 0, 0}, {-1, 1, 1}, cube, red);
    off->SetActive(false);

    auto* combiner = holder->AddComponent<MeshCombiner>();
    combiner->material = red;
    std::shared_ptr<Mesh> mesh = combiner->CombineMeshes();
    EXPECT_FALSE(combiner->lastReport().voxelPath);
    EXPECT_EQ(combiner->lastReport().combinedObjects, 4u);
    EXPECT_TRUE(meshcmp::SameFaces(meshcmp::Faces(*mesh), Expected(holder, {a, b, nested, mirrored})));

    // Every triangle still faces out along its normal, the mirrored piece's too.
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        const vec3 p0 = mesh->positions[mesh->indices[t]], p1 = mesh->positions[mesh->indices[t + 1]],
                   p2 = mesh->positions[mesh->indices[t + 2]];
        // The cross product points to the side from which the corners run counter-clockwise; a
        // positive dot product means the stored normal is on that same side. Comparing faces with
        // Expected checks the shape, this checks winding and normal against each other.
        ASSERT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), mesh->normals[mesh->indices[t]]), 0.0f) << "triangle " << t / 3;
    }
}

// Four cubes of alternating red and blue are combined under each set of options. The merged
// geometry is the same 48 triangles throughout; what changes is how it is split by material and
// what happens to the children.
TEST_F(GenericCombineTest, OptionsBehaveAsNamed) {
    struct Case {
        const char* name;
        bool deactivate, disableRenderers, multiMaterial;
        bool childrenActive, renderersEnabled;
        size_t subMeshes, materials;
    };
    const Case cases[] = {
        {"no option: children untouched, one material", false, false, false, true, true, 1, 1},
        {"deactivate combined children", true, false, false, false, true, 1, 1},
        {"disable combined renderers", false, true, false, true, false, 1, 1},
        {"several materials", false, false, true, true, true, 2, 2},
        {"several materials, renderers off", false, true, true, true, false, 2, 2},
    };
    auto cube = Mesh::Cube(1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = scene.CreateObject("Floor");
        std::vector<GameObject*> pieces;
        for (int i = 0; i < 4; ++i)
            pieces.push_back(Piece(holder, vec3(i * 3.0f, 0, 0), vec3(0, 15.0f * i, 0), vec3(1), cube,
                                   i % 2 ? blue : red));
        auto* combiner = holder->AddComponent<MeshCombiner>();
        combiner->material = red;
        combiner->deactivateCombinedChildren = c.deactivate;
        combiner->deactivateCombinedChildrenMeshRenderers = c.disableRenderers;
        combiner->createMultiMaterialMesh = c.multiMaterial;
        std::shared_ptr<Mesh> mesh = combiner->CombineMeshes();

        EXPECT_EQ(mesh->triangleCount(), 4u * 12);
        EXPECT_EQ(mesh->subMeshCount(), c.subMeshes);
        auto* renderer = holder->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // Turning off the combined children's renderers must spare the holder's own, which draws
        // the merged mesh.
        EXPECT_TRUE(renderer->enabled());
        ASSERT_EQ(renderer->materials.size(), c.materials);
        if (c.multiMaterial) {
            // Red comes first, being both the first piece's material and the combiner's own. Each
            // sub-mesh holds two of the four cubes, 2 * 12 = 24 triangles.
            EXPECT_EQ(renderer->materials[0], red);
            EXPECT_EQ(renderer->materials[1], blue);
            EXPECT_EQ(mesh->SubMeshTriangles(0), 24u);
            EXPECT_EQ(mesh->SubMeshTriangles(1), 24u);
        } else {
            EXPECT_EQ(renderer->material(), red);
        }
        for (GameObject* p : pieces) {
            // The two flags are separate: deactivating a child leaves its renderer's own flag on,
            // and disabling the renderer leaves the child active.
            EXPECT_EQ(p->activeSelf(), c.childrenActive);
            EXPECT_EQ(p->GetComponent<MeshRenderer>()->enabled(), c.renderersEnabled);
        }
        scene.Destroy(holder);
        scene.EndFrame();
    }
}

TEST_F(GenericCombineTest, PartsWithTheirOwnCombinerAreLeftToIt) {
    GameObject* body = scene.CreateObject("body");
    GameObject* arm = Block(2);
    arm->transform.SetParent(&body->transform, false);
    // The arm is combined first, so by the time the body is built it carries a merged mesh besides
    // its eight voxels.
    arm->AddComponent<MeshCombiner>()->CombineMeshes();
    Piece(body, {5, 0, 0}, {0, 0, 0}, vec3(1), Mesh::Cube(1.0f), red);
    auto* combiner = body->AddComponent<MeshCombiner>();
    // Just the extra cube's 12 triangles. Taking in the arm as well would draw it twice, once by
    // its own mesh and once by the body's.
    EXPECT_EQ(combiner->CombineMeshes()->triangleCount(), 12u);
    EXPECT_EQ(combiner->lastReport().combinedObjects, 1u);
}

// One bad mesh must not spoil the rest: the cube with the bad index is skipped whole, the plane's
// two triangles remain, and the error names the mesh, the index and the vertex count.
TEST_F(GenericCombineTest, BrokenChildMeshIsLeftOutWithOneErrorLine) {
    GameObject* holder = scene.CreateObject("holder");
    auto broken = Mesh::Cube(1.0f);
    broken->name = "broken";
    // A cube has 24 vertices, so valid indices run from 0 to 23. The cube is made for this test
    // alone, as the fixture's meshes are shared by their voxels.
    broken->indices[5] = 99;
    Piece(holder, {0, 0, 0}, {0, 0, 0}, vec3(1), broken, red);
    Piece(holder, {2, 0, 0}, {0, 0, 0}, vec3(1), Mesh::Plane(1.0f), red);
    auto* combiner = holder->AddComponent<MeshCombiner>();
    // Has to exist before the combine, which is when the error is logged.
    LogCapture log;
    std::shared_ptr<Mesh> mesh = combiner->CombineMeshes();
    EXPECT_EQ(mesh->triangleCount(), 2u);
    EXPECT_EQ(mesh->Validate(), "");
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("mesh 'broken': index 99 points past its 24 vertices"), 1);
}

TEST(MeshIndices, WidthFollowsVertexCountAndPacksExactly) {
    struct Case {
        size_t cubes;
        IndexWidth width;
    };
    // At 24 vertices a cube, 2730 cubes have 65520, which 16-bit indices can address; one more
    // cube makes 65544, past the 65536 values that 16 bits can hold.
    for (Case c : {Case{2730, IndexWidth::U16}, Case{2731, IndexWidth::U32}, Case{3000, IndexWidth::U32}}) {
        SCOPED_TRACE(c.cubes);
        Mesh m;
        const std::shared_ptr<Mesh> cubeMesh = Mesh::Cube(1.0f);
        const Mesh& cube = *cubeMesh;
        for (size_t i = 0; i < c.cubes; ++i) {
            const uint32_t base = uint32_t(m.positions.size());
            for (size_t k = 0; k < cube.vertexCount(); ++k) {
                m.positions.push_back(cube.positions[k] + vec3(float(i), 0, 0));
                m.normals.push_back(cube.normals[k]);
                m.colors.push_back(cube.colors[k]);
            }
            // Each copy's indices start again at 0, so they are shifted by the number of vertices
            // already added.
            for (uint32_t idx : cube.indices) m.indices.push_back(base + idx);
        }
        std::vector<uint8_t> bytes;
        ASSERT_EQ(PackIndices(m, bytes), c.width);
        // Stops the test on a wrong size, since the loop below reads one index of this width for
        // each entry and would run past a shorter buffer.
        ASSERT_EQ(bytes.size(), m.indices.size() * (c.width == IndexWidth::U16 ? 2 : 4));
        for (size_t i = 0; i < m.indices.size(); ++i) {
            uint32_t v = c.width == IndexWidth::U16 ? reinterpret_cast<const uint16_t*>(bytes.data())[i]
                                                    : reinterpret_cast<const uint32_t*>(bytes.data())[i];
            ASSERT_EQ(v, m.indices[i]) << "index " << i;
        }
    }
}

TEST(MeshValidate, NamesWhatIsWrong) {
    struct Case {
        const char* expected;
        void (*breakIt)(Mesh&);
    };
    // Each entry makes one change to a cube of 24 vertices and 36 indices and gives the exact
    // message for it. Index 24 is the first one out of range, and the second sub-mesh would end at
    // 30 + 12 = 42, past 36.
    const Case cases[] = {
        {"mesh 'Cube': 23 normals for 24 vertices", [](Mesh& m) { m.normals.pop_back(); }},
        {"mesh 'Cube': 25 colours for 24 vertices", [](Mesh& m) { m.colors.push_back(0); }},
        {"mesh 'Cube': 3 texture coordinates for 24 vertices", [](Mesh& m) { m.uvs.resize(3); }},
        {"mesh 'Cube': 35 indices is not a whole number of triangles", [](Mesh& m) { m.indices.pop_back(); }},
        {"mesh 'Cube': index 24 points past its 24 vertices", [](Mesh& m) { m.indices[0] = 24; }},
        {"mesh 'Cube': sub-mesh at index 30 (12 indices) lies outside its 36 indices",
         [](Mesh& m) { m.subMeshes = {{0, 30}, {30, 12}}; }},
    };
    // An untouched cube gives an empty message, so the messages below come from the change made.
    EXPECT_EQ(Mesh::Cube()->Validate(), "");
    for (const Case& c : cases) {
        // A new cube for each case keeps one case's damage out of the next, where it could be
        // reported instead.
        auto m = Mesh::Cube();
        c.breakIt(*m);
        EXPECT_EQ(m->Validate(), c.expected);
    }
}

} // namespace
