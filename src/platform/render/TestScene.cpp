/*
 * Fills the given scene and also sets the sky and fog colour in RenderSettings, which is shared
 * state outside that scene. Single cubes go through AddCube; the voxel block is built as a parent
 * with child cubes, which are combined once they are all in place. Colours from TestSceneColors
 * are used here so that a check of the picture can name the same values.
 */
#include "platform/render/TestScene.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"

namespace platform {
namespace {
// Takes exactly three floats by reference; an array of another length does not compile.
vec3 V(const float (&c)[3]) { return vec3(c[0], c[1], c[2]); }

void AddCube(Scene& scene, const char* name, vec3 position, float edge, vec3 color, float yaw) {
    GameObject* g = scene.CreateObject(name);
    g->transform.SetLocalPosition(position);
    g->transform.SetLocalEulerAngles(vec3(0, yaw, 0));
    g->AddComponent<MeshFilter>()->mesh = Mesh::Cube(edge, vec4(color, 1.0f));
    g->AddComponent<MeshRenderer>()->SetMaterial(Material::Create("Voxel"));
}
} // namespace

void BuildTestScene(Scene& scene) {
    auto sky = std::make_shared<SkyMaterial>();
    sky->name = "Test Sky";
    sky->topColor = V(TestSceneColors::kSkyTop);
    sky->horizonColor = V(TestSceneColors::kSkyHorizon);
    sky->bottomColor = vec3(0.4f, 0.42f, 0.45f);
    sky->exponent = 1.5f;
    RenderSettings::skybox = sky;
    // Fog in the horizon's colour lets the far floor fade into the sky without a visible edge.
    RenderSettings::fogColor = sky->horizonColor;

    GameObject* cam = scene.CreateObject("Main Camera");
    cam->transform.SetLocalPosition(vec3(0, 3.0f, -9.0f));
    // Comes after the position is set, since the direction to the target depends on it.
    cam->transform.LookAt(vec3(0, 1.0f, 0));
    cam->AddComponent<Camera>();
    cam->AddComponent<PostProcessing>();

    GameObject* sun = scene.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles(vec3(50, 30, 0));
    sun->AddComponent<Light>()->intensity = 1.1f;

    GameObject* floor = scene.CreateObject("Floor");
    floor->AddComponent<MeshFilter>()->mesh = Mesh::Plane(80.0f, vec4(V(TestSceneColors::kFloor), 1.0f));
    floor->AddComponent<MeshRenderer>()->SetMaterial(Material::Create("Floor"));

    // Each cube's height is half its edge, so it stands on y = 0: edge 2.0 at 1.0, edge 1.5 at
    // 0.75.
    AddCube(scene, "Centre Cube", vec3(0, 1.0f, 0), 2.0f, V(TestSceneColors::kCentreCube), 20);
    AddCube(scene, "Cube Left", vec3(-4.0f, 0.75f, 1.5f), 1.5f, vec3(0.95f, 0.75f, 0.2f), -15);
    AddCube(scene, "Cube Right", vec3(4.0f, 0.75f, 1.0f), 1.5f, vec3(0.25f, 0.45f, 0.95f), 35);
    AddCube(scene, "Cube Back", vec3(1.5f, 0.5f, 6.0f), 1.0f, vec3(0.7f, 0.3f, 0.85f), 10);

    // A voxel body drawn as one combined mesh.
    GameObject* body = scene.CreateObject("Voxel Block");
    body->transform.SetLocalPosition(vec3(-2.5f, 0.25f, 6.0f));
    // Two meshes are shared by the 64 voxels.
    auto light = Mesh::Cube(0.5f, vec4(0.95f, 0.95f, 0.9f, 1));
    auto dark = Mesh::Cube(0.5f, vec4(0.3f, 0.3f, 0.35f, 1));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) {
                GameObject* v = scene.CreateObject("voxel", &body->transform);
                // The spacing equals the edge of 0.5, so neighbours touch without gaps.
                v->transform.SetLocalPosition(vec3(x, y, z) * 0.5f);
                // Odd sums are light and even ones dark, a chequer in three dimensions: (0,0,0) is
                // dark, (1,0,0) light.
                v->AddComponent<MeshFilter>()->mesh = ((x + y + z) % 2) ? light : dark;
            }
    auto* combiner = body->AddComponent<MeshCombiner>();
    combiner->material = Material::Create("Voxel Body");
    // Runs last, when the children have their meshes and the material is set.
    combiner->CombineMeshes();

    GameObject* fire = scene.CreateObject("Flames");
    // Just above the right cube, whose top is at 0.75 + 0.75 = 1.5.
    fire->transform.SetLocalPosition(vec3(4.0f, 1.6f, 1.0f));
    fire->AddComponent<ParticleSystem>(ParticleKind::Flames);
}

} // namespace platform
