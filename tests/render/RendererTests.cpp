// The frame plan and its statistics, headless: instancing, what is and is not drawn, lights,
// quality levels, the post effect, the interface pass and screenshots without a window.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

// Gives each test its own scene, renderer and camera. The renderer is declared after the scene, so
// it is destroyed first, while the scene it draws still exists. Render and quality settings are
// static and outlive a test, which is why they are put back around each one.
class RendererTest : public ::testing::Test {
  protected:
    Scene scene;
    Renderer renderer;
    GameObject* camera = nullptr;

    void SetUp() override {
        RenderSettings::Reset();
        // Level 2 is the one with shadows and full render scale; the shadow checks below fail at
        // levels 0 and 1, where no shadow pass is planned.
        QualitySettings::SetQualityLevel(2);
        camera = scene.CreateObject("Main Camera");
        // The camera is never turned here, so it looks along +z from z = -30. Tests that count
        // instances place their objects around that view; moving it changes which of them are
        // culled.
        camera->transform.SetLocalPosition(vec3(0, 5, -30));
        camera->AddComponent<Camera>();
    }
    void TearDown() override { QualitySettings::SetQualityLevel(2); }

    // Places an object with a mesh filter and renderer in the scene and hands back a pointer for
    // later changes. The pointer is not for deleting: removal goes through scene.Destroy. The mesh
    // may be null, which gives a renderer with nothing to draw.
    GameObject* Drawn(vec3 pos, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
        GameObject* g = scene.CreateObject("drawn");
        g->transform.SetLocalPosition(pos);
        g->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        g->AddComponent<MeshRenderer>()->SetMaterial(std::move(mat));
        return g;
    }
};

// The camera at (0, 5, -30) looks along +z with a 60 degree vertical view and a far plane at
// 1000: what lies wholly outside that volume is not sent, what touches it is.
TEST_F(RendererTest, ObjectsOutsideTheViewAreNotSentAndShadowCastersNearItStill) {
    struct Case {
        const char* name;
        vec3 at;
        float edge;
        bool drawn;
    };
    // At z = 0 the view is 30 deep, so it reaches 30 * tan(30°) = 17.3 above and below y = 5; y =
    // 200 is far outside. In a 16:9 picture it would reach 30.8 to each side: the cube of edge 6
    // at x = -32.5 has its centre beyond that, but spans -35.5 to -29.5 and so reaches in.
    const Case cases[] = {
        {"in front", {0, 5, 0}, 1, true},
        {"behind the camera", {0, 5, -40}, 1, false},
        {"far to the left", {-200, 5, 0}, 1, false},
        {"high above", {0, 200, 0}, 1, false},
        {"past the far plane", {0, 5, 1100}, 1, false},
        {"centre outside, edge inside the left side", {-32.5f, 5, 0}, 6, true},
        {"straddling the camera", {0, 5, -30}, 4, true},
    };
    auto material = Material::Create("m");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = Drawn(c.at, Mesh::Cube(c.edge), material);
        renderer.RenderFrame();
        EXPECT_EQ(renderer.stats().instances, c.drawn ? 1 : 0);
        // Twelve is six faces of two triangles. This cube has not been through SortByFacing, so it
        // is sent whole or not at all, never side by side.
        EXPECT_EQ(renderer.stats().triangles, c.drawn ? 12 : 0);
        EXPECT_EQ(renderer.stats().liveTriangles, 12) << "counted whether sent or not";
        // The statistics cover the whole scene, so the cube must be gone before the next case; a
        // leftover would turn the expected 12 live triangles into 24.
        scene.Destroy(g);
        scene.EndFrame();
    }

    // A sun with shadows: a caster just behind the camera may throw its shadow into the view;
    // one far away cannot.
    GameObject* sun = scene.CreateObject("Sun");
    sun->AddComponent<Light>()->type = LightType::Directional;
    sun->transform.SetLocalEulerAngles(vec3(50, 30, 0));
    GameObject* near = Drawn({0, 5, -35}, Mesh::Cube(1), material);
    GameObject* far = Drawn({0, 5, -400}, Mesh::Cube(1), material);
    // Stands almost where the accepted caster stands, so only its switched-off shadow casting can
    // keep it out of the shadow batches.
    GameObject* hidden = Drawn({0, 5, -36}, Mesh::Cube(1), material);
    hidden->GetComponent<MeshRenderer>()->castShadows = false;
    renderer.RenderFrame();
    const FramePlan& plan = renderer.lastPlan();
    ASSERT_TRUE(plan.shadows);
    EXPECT_TRUE(plan.batches.empty()) << "nothing lies in the view";
    ASSERT_EQ(plan.shadowBatches.size(), 1u);
    // One instance of three: the cube at z = -400 is 370 behind the camera, and the one at z = -36
    // casts no shadow.
    EXPECT_EQ(plan.shadowBatches[0].instanceCount, 1u);
    // Shadow batches index into the same instance array as the visible ones, through
    // firstInstance. Column 3 of an instance matrix is its translation, which identifies the
    // object.
    EXPECT_EQ(vec3(plan.instances[plan.shadowBatches[0].firstInstance][3]), near->transform.position());
    EXPECT_EQ(renderer.stats().shadowDrawCalls, 1);
    (void)far;
}

TEST_F(RendererTest, SharedMeshAndMaterialDrawOncePerMaterial) {
    struct Case {
        const char* name;
        int materials;
        bool meshPerObject;
        int drawCalls;
    };
    // Draw calls follow the number of distinct mesh and material pairs, not of objects. The last
    // case shares the material but gives every cube a mesh of its own, so nothing can be instanced
    // even though the shapes are equal.
    const Case cases[] = {
        {"3000 flying voxels, one material", 1, false, 1},
        {"3000 flying voxels, three materials", 3, false, 3},
        {"3000 cubes each with its own mesh", 1, true, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* pool = scene.CreateObject("pool");
        auto cube = Mesh::Cube(0.5f);
        std::vector<std::shared_ptr<Material>> mats;
        for (int m = 0; m < c.materials; ++m) mats.push_back(Material::Create("m" + std::to_string(m)));
        // Lays out 50 columns by 60 rows: i = 2999 lands at x = 49 * 0.5 - 12.5 = 12 and y = 59 *
        // 0.3 = 17.7. Materials alternate from one object to the next, so three draw calls come
        // out only if the renderer groups objects that were not created side by side.
        for (int i = 0; i < 3000; ++i) {
            // All inside the camera's view.
            GameObject* v = Drawn(vec3((i % 50) * 0.5f - 12.5f, (i / 50) * 0.3f, 0), c.meshPerObject ? Mesh::Cube(0.5f) : cube,
                                  mats[size_t(i % c.materials)]);
            // With the pool as parent, destroying that one object clears all 3000 before the next
            // case.
            v->transform.SetParent(&pool->transform);
        }
        renderer.RenderFrame();
        EXPECT_EQ(renderer.stats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer.stats().instances, 3000);
        EXPECT_EQ(renderer.stats().triangles, 3000 * 12);
        scene.Destroy(pool);
        scene.EndFrame();
    }
}

// Five objects have a renderer, and four are kept out for different reasons: inactive, renderer
// disabled, no mesh, inactive parent. Reactivating the first and the last brings the count from 1
// to 3; the other two stay out.
TEST_F(RendererTest, OnlyLiveRenderersWithMeshesAreDrawn) {
    auto cube = Mesh::Cube();
    auto mat = Material::Create("m");
    GameObject* shown = Drawn({0, 0, 0}, cube, mat);
    GameObject* hidden = Drawn({1, 0, 0}, cube, mat);
    GameObject* rendererOff = Drawn({2, 0, 0}, cube, mat);
    GameObject* noMesh = Drawn({3, 0, 0}, nullptr, mat);
    GameObject* parentOff = scene.CreateObject("parent");
    Drawn({4, 0, 0}, cube, mat)->transform.SetParent(&parentOff->transform);
    hidden->SetActive(false);
    rendererOff->GetComponent<MeshRenderer>()->SetEnabled(false);
    parentOff->SetActive(false);
    (void)noMesh;

    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 1);
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    ASSERT_EQ(renderer.lastPlan().instances.size(), 1u);
    EXPECT_EQ(vec3(renderer.lastPlan().instances[0][3]), shown->transform.position());

    hidden->SetActive(true);
    parentOff->SetActive(true);
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 3);
    scene.Destroy(hidden);
    // No EndFrame comes between Destroy and this frame, so a destroyed object has to drop out of
    // the very next plan.
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 2);
}

TEST_F(RendererTest, CopiesOfADrawnObjectAreDrawnOnTheirOwn) {
    GameObject* original = Drawn({0, 0, 0}, Mesh::Cube(), Material::Create("m"));
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) copies.push_back(scene.Instantiate(*original));
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 4);
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "copies share mesh and material";
    // Copies have their own active state: switching off the original and one copy leaves two of
    // four. Below, the original returns and another copy is destroyed, which again makes two.
    original->SetActive(false);
    copies[1]->SetActive(false);
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 2);
    original->SetActive(true);
    scene.Destroy(copies[0]);
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 2);
}

TEST_F(RendererTest, CombinedMeshOfSeveralMaterialsDrawsOncePerMaterial) {
    GameObject* decors = scene.CreateObject("Decors");
    auto a = Material::Create("a"), b = Material::Create("b");
    for (int i = 0; i < 6; ++i) Drawn(vec3(i * 2, 0, 0), Mesh::Cube(), i % 2 ? a : b)->transform.SetParent(&decors->transform);
    auto* combiner = decors->AddComponent<MeshCombiner>();
    combiner->createMultiMaterialMesh = true;
    // Without this the six source cubes would be drawn as well as the combined mesh, and the
    // instance and triangle counts would be too high. Both options must be set before
    // CombineMeshes runs.
    combiner->deactivateCombinedChildrenMeshRenderers = true;
    combiner->CombineMeshes();
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().drawCalls, 2);
    EXPECT_EQ(renderer.stats().instances, 2); // one object, two sub-meshes
    EXPECT_EQ(renderer.stats().triangles, 6 * 12);
}

TEST_F(RendererTest, BrokenMeshIsNotDrawnAndReportedOnce) {
    auto broken = Mesh::Cube();
    broken->name = "broken";
    // The cube has 24 vertices, four for each face, so three normals cannot match. The mesh is
    // left out of all three frames but reported in one of them only, and the intact cube beside it
    // is still drawn.
    broken->normals.resize(3);
    Drawn({0, 0, 0}, broken, Material::Create("m"));
    Drawn({2, 0, 0}, Mesh::Cube(), Material::Create("m"));
    LogCapture log;
    for (int i = 0; i < 3; ++i) renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 1);
    EXPECT_EQ(log.CountErrors(), 1);
    EXPECT_EQ(log.Count("mesh 'broken': 3 normals for 24 vertices; not drawn"), 1);

    broken->normals.resize(24, vec3(0, 1, 0));
    // The normals are a plain vector, so editing them tells the mesh nothing; MarkChanged is what
    // gets it looked at again. Only the count of normals matters here: the 21 new ones all point
    // up.
    broken->MarkChanged();
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().instances, 2) << "a mended mesh is drawn again";
}

TEST_F(RendererTest, LightsShadowsAndQualityLevels) {
    GameObject* sunObject = scene.CreateObject("Sun");
    sunObject->transform.SetLocalEulerAngles(vec3(90, 0, 0)); // straight down
    Light* sun = sunObject->AddComponent<Light>();
    sun->color = vec3(1.0f);
    GameObject* lampObject = scene.CreateObject("Lamp");
    Light* lamp = lampObject->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->intensity = 2.4f;
    Drawn({0, 0, 0}, Mesh::Cube(), Material::Create("m"));

    struct Case {
        int level;
        int expectedLevel;
        bool shadows;
        float renderScale;
    };
    // Levels outside 0 to 2 are clamped: -3 gives 0 and 7 gives 2. The last case must end on level
    // 2, since the checks after the loop read its plan and the final one expects the missing sun,
    // not the quality level, to turn shadows off.
    for (Case c : {Case{0, 0, false, 0.7f}, Case{1, 1, false, 0.85f}, Case{2, 2, true, 1.0f}, Case{-3, 0, false, 0.7f},
                   Case{7, 2, true, 1.0f}}) {
        SCOPED_TRACE(c.level);
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.expectedLevel);
        renderer.RenderFrame();
        EXPECT_EQ(renderer.lastPlan().shadows, c.shadows);
        EXPECT_EQ(renderer.stats().shadowDrawCalls, c.shadows ? 1 : 0);
        EXPECT_FLOAT_EQ(renderer.lastPlan().renderScale, c.renderScale);
    }

    const FramePlan& plan = renderer.lastPlan();
    EXPECT_TRUE(plan.hasSun);
    EXPECT_NEAR(plan.sunDirection.y, -1.0f, 1e-5f);
    ASSERT_EQ(plan.pointLights.size(), 1u);
    // The plan carries colour multiplied by intensity, so dimming the lamp to 1.2 shows up as a
    // colour of 1.2 in the next frame.
    EXPECT_FLOAT_EQ(plan.pointLights[0].color.x, 2.4f);

    lamp->intensity = 1.2f; // dimmed
    renderer.RenderFrame();
    EXPECT_FLOAT_EQ(renderer.lastPlan().pointLights[0].color.x, 1.2f);
    lamp->SetEnabled(false); // switched off
    sun->SetEnabled(false);
    renderer.RenderFrame();
    EXPECT_TRUE(renderer.lastPlan().pointLights.empty());
    EXPECT_FALSE(renderer.lastPlan().hasSun);
    EXPECT_FALSE(renderer.lastPlan().shadows);
}

// Two directional lights and two cameras compete. Switching one off and on moves it to the end of
// the live list, so the choice has to rest on which was created first, not on list order.
TEST_F(RendererTest, TheEarliestLiveSunAndCameraWinWhateverTheSwitchingOrder) {
    GameObject* first = scene.CreateObject("Sun");
    first->transform.SetLocalEulerAngles(vec3(90, 0, 0));
    Light* a = first->AddComponent<Light>();
    GameObject* second = scene.CreateObject("Moon");
    second->AddComponent<Light>()->intensity = 0.2f;
    GameObject* otherCamera = scene.CreateObject("Other Camera");
    otherCamera->AddComponent<Camera>();

    a->SetEnabled(false);
    renderer.RenderFrame();
    // With the first light off the second takes over: its intensity 0.2 times the default light
    // colour, read from a temporary Light.
    EXPECT_FLOAT_EQ(renderer.lastPlan().sunColor.x, 0.2f * Light().color.x);
    a->SetEnabled(true); // back on, now later in the live list
    camera->SetActive(false);
    camera->SetActive(true);
    renderer.RenderFrame();
    // Only the first light points straight down, so the direction tells which of the two was
    // chosen.
    EXPECT_NEAR(renderer.lastPlan().sunDirection.y, -1.0f, 1e-5f);
    EXPECT_EQ(Camera::main(), camera->GetComponent<Camera>());
}

TEST_F(RendererTest, PostEffectFollowsItsComponentAtRunTime) {
    auto* post = camera->AddComponent<PostProcessing>();
    renderer.RenderFrame();
    EXPECT_TRUE(renderer.lastPlan().post);
    EXPECT_FLOAT_EQ(renderer.lastPlan().vignette, post->vignette);
    post->SetEnabled(false);
    renderer.RenderFrame();
    EXPECT_FALSE(renderer.lastPlan().post);
    post->SetEnabled(true);
    renderer.RenderFrame();
    EXPECT_TRUE(renderer.lastPlan().post);
}

// The lists hold 3 and 5 commands so that the draw call count tells which one was used. A
// submitted list takes precedence over the provider for one frame, then the provider is asked
// again.
TEST_F(RendererTest, InterfaceListSubmittedOrProvided) {
    DrawList2D submitted, provided;
    submitted.commands.resize(3);
    provided.commands.resize(5);
    renderer.SetUiSource([&] { return &provided; });
    renderer.SubmitUi(submitted);
    renderer.RenderFrame();
    EXPECT_EQ(renderer.stats().uiDrawCalls, 3);
    // The plan points at the caller's list and does not copy it, so a submitted list has to stay
    // alive while the frame is rendered and its plan is read.
    EXPECT_EQ(renderer.lastPlan().ui, &submitted);
    renderer.RenderFrame(); // a submitted list is for one frame
    EXPECT_EQ(renderer.stats().uiDrawCalls, 5);
}

TEST_F(RendererTest, HeadlessEngineCountsFramesAndRefusesScreenshots) {
    Drawn({0, 0, 0}, Mesh::Cube(), Material::Create("m"));
    // The sky adds a draw call to the total but not to drawCalls, which counts the mesh alone. The
    // setting is static and lasts until the next SetUp resets it.
    RenderSettings::skybox = std::make_shared<SkyMaterial>();
    Engine engine(scene);
    renderer.Attach(engine);
    HeadlessBackend headless;
    // The capture falls due within the three frames run below. Without a window it counts as
    // failed and is logged once, while the engine still completes every frame.
    renderer.CaptureAfterFrames(2, "/tmp/never-written.png");
    LogCapture log;
    EXPECT_EQ(engine.Run(headless, 3), 3);
    EXPECT_TRUE(renderer.headless());
    EXPECT_EQ(renderer.stats().drawCalls, 1);
    EXPECT_EQ(renderer.stats().totalDrawCalls, 3); // sky, mesh, the picture to the window
    EXPECT_EQ(renderer.screenshotsWritten(), 0);
    EXPECT_EQ(renderer.screenshotsFailed(), 1);
    EXPECT_EQ(log.Count("screenshot '/tmp/never-written.png' not written: nothing is drawn without a window"), 1);
}

// Has to stay a plain TEST: the fixture's own renderer would still be alive at the end, where
// Get() is expected to return null. The inner block destroys the renderer while the engine it is
// attached to goes on running.
TEST(RendererLifetime, EngineOutlivingTheRendererRunsOn) {
    Scene scene;
    Engine engine(scene);
    {
        Renderer renderer;
        renderer.Attach(engine);
        engine.RunFrame(1.0 / 60);
    }
    engine.RunFrame(1.0 / 60); // the hook of a gone renderer does nothing
    EXPECT_EQ(Renderer::Get(), nullptr);
}

} // namespace

namespace {

TEST(Screenshot, UnwritablePathAndDamagedPictureAreReported) {
    Image img;
    img.width = 2;
    img.height = 1;
    // One opaque red and one opaque green pixel, 2 * 1 * 4 = 8 bytes; differing pixels let the
    // read-back show swapped channels or order.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::string dir = ::testing::TempDir();
    LogCapture log;
    EXPECT_FALSE(WritePng("/nonexistent-folder/shot.png", img));
    EXPECT_EQ(log.Count("screenshot '/nonexistent-folder/shot.png' not written"), 1);

    Image empty;
    EXPECT_FALSE(WritePng(dir + "/empty.png", empty));
    EXPECT_EQ(log.Count("not written: the picture is empty"), 1);

    ASSERT_TRUE(WritePng(dir + "/good.png", img));
    Image back;
    ASSERT_TRUE(ReadPng(dir + "/good.png", back));
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.rgba, img.rgba);

    {
        // Binary mode keeps the line-ending bytes of the PNG signature unchanged. The signature is
        // valid and only what follows is not, so a reader that checks the signature alone would
        // not notice the damage.
        std::FILE* f = std::fopen((dir + "/damaged.png").c_str(), "wb");
        std::fputs("\x89PNG\r\n\x1a\n not really", f);
        std::fclose(f);
    }
    Image untouched = back;
    EXPECT_FALSE(ReadPng(dir + "/damaged.png", untouched));
    EXPECT_EQ(untouched.rgba, back.rgba) << "a failed read leaves the picture as it was";
    // One error for each failed call: the missing folder, the empty picture and the damaged file.
    // The successful write and read add none.
    EXPECT_EQ(log.CountErrors(), 3);
}

} // namespace
