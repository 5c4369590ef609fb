/*
 * Builds a stage with one monster on it, or hands over to the renderer's test scene. The roster
 * name, the settings and the boss definition are checked first, so bad input ends before any
 * object is created. After that the stage, the model, its body, its controller and a following
 * camera are added in that order, each sized from the model's bounds. Those bounds are in model
 * units and are multiplied by the definition's scale wherever a world length is needed. Sky, fog
 * colour and input axes are static settings, not part of the scene object.
 */
#include "game/Preview.h"

#include "boss/BossDefinition.h"
#include "boss/preview/MonsterModel.h"
#include "boss/preview/PreviewRoster.h"
#include "boss/preview/imp_ctrl.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TestScene.h"
#include "platform/storage/AssetFolder.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {

using platform::vec3;

/// Keeps the camera at a fixed offset from the monster, looking at its middle.
class PreviewCamera : public platform::Behaviour<PreviewCamera> {
  public:
    platform::Transform* target = nullptr;
    vec3 offset{0.0f};
    vec3 lookHeight{0.0f};

    // The offset is added without the target's rotation, so a turning monster does not swing the
    // camera round with it. Without a target the camera stays where it is.
    void LateUpdate() override {
        if (!target) return;
        transform()->SetPosition(target->position() + offset);
        transform()->LookAt(target->position() + lookHeight);
    }
    // `target` is the one pointer here that leads into the scene, so a clone has to translate it;
    // the two vectors are plain values.
    void RemapReferences(const platform::CloneMap& map) override { target = map.Remap(target); }
};

void BuildStage(platform::Scene& scene) {
    auto sky = std::make_shared<platform::SkyMaterial>();
    sky->name = "Preview Sky";
    sky->topColor = vec3(0.22f, 0.42f, 0.82f);
    sky->horizonColor = vec3(0.78f, 0.86f, 0.95f);
    sky->bottomColor = vec3(0.42f, 0.44f, 0.46f);
    sky->exponent = 1.4f;
    platform::RenderSettings::skybox = sky;
    // Fog in the colour of the horizon lets distant floor run into the sky without a visible seam.
    platform::RenderSettings::fogColor = sky->horizonColor;

    platform::GameObject* sun = scene.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles(vec3(50, 30, 0));
    sun->AddComponent<platform::Light>()->intensity = 1.1f;

    // The floor's top face is y = 0; the box gives the character body its ground.
    constexpr float kFloorSize = 200.0f;
    platform::GameObject* floor = scene.CreateObject("Floor");
    floor->AddComponent<platform::MeshFilter>()->mesh =
        platform::Mesh::Plane(kFloorSize, platform::vec4(0.45f, 0.6f, 0.35f, 1));
    floor->AddComponent<platform::MeshRenderer>()->SetMaterial(platform::Material::Create("Preview Floor"));
    auto* ground = floor->AddComponent<platform::BoxCollider>();
    // A box 1 high centred on -0.5 spans y from -1 to 0. If the height changes, the centre has to
    // move by half as much to keep the top at 0.
    ground->SetCenter(vec3(0, -0.5f, 0));
    ground->SetSize(vec3(kFloorSize, 1, kFloorSize));
}

/// The imp's breath and the light that flares with it, in front of its head.
void AddImpFlame(platform::Scene& scene, imp_ctrl& imp, const MonsterModel& model) {
    // The point is in the model's own units, since the flame becomes a child of the root. With x
    // bounds -2 and 4 and a top of 5 it lies at x = 1 and y = 4, on the front face.
    const vec3 mouth((model.boundsMin.x + model.boundsMax.x) * 0.5f, model.boundsMax.y * 0.8f,
                     model.boundsMax.z);
    platform::GameObject* flame = scene.CreateObject("Flame", &model.root->transform);
    flame->transform.SetLocalPosition(mouth);
    auto* particles = flame->AddComponent<platform::ParticleSystem>(platform::ParticleKind::FireBreath);
    // Both lines keep the breath from starting by itself; the controller receives the particle
    // system and decides when it plays.
    particles->playOnEnable = false;
    particles->Stop(true);
    imp.flame = particles;

    platform::GameObject* glow = scene.CreateObject("Flame Light", &model.root->transform);
    glow->transform.SetLocalPosition(mouth + vec3(0, 0, 1));
    auto* light = glow->AddComponent<platform::Light>();
    light->type = platform::LightType::Point;
    light->color = vec3(1.0f, 0.55f, 0.2f);
    // The light starts dark and switched off, and is handed to the controller in the same way as
    // the flame.
    light->intensity = 0;
    light->range = 12;
    light->SetEnabled(false);
    imp.lig = light;
}

} // namespace

bool PreviewScene::BuildMonster(platform::Scene& scene, const std::string& monster,
                                const std::string& bossesFolder, const std::string& settingsPath) {
    const PreviewEntry* entry = FindPreviewEntry(monster);
    // The name becomes part of a path below, so only names from the roster get that far.
    if (!entry) {
        platform::Log::Error(
            fmt::format("--preview: no monster \"{}\"; the monsters are: {}", monster, PreviewNames()));
        return false;
    }
    PreviewSettings settings;
    std::string error;
    if (!PreviewSettings::Load(settingsPath, settings, error)) {
        platform::Log::Error(error);
        return false;
    }
    BossDefinition definition;
    std::vector<std::string> problems;
    if (!BossDefinition::Load(bossesFolder + "/" + monster + "/boss.json", definition, problems)) {
        for (const std::string& p : problems)
            platform::Log::Error(p);
        return false;
    }
    // This replaces the axes for the whole input system. It waits until both files have loaded, so
    // a failed load leaves the axes alone.
    platform::Input::axisSettings() = settings.axes;

    BuildStage(scene);
    MonsterModel model = MonsterModel::Build(scene, definition);
    platform::GameObject* root = model.root;
    const float scale = definition.modelScale;
    const vec3 size = (model.boundsMax - model.boundsMin) * scale;
    // Start a little above the floor so that the first frames settle the body onto it.
    root->transform.SetLocalPosition(vec3(0, 0.05f, 0));

    // The capsule reaches from the floor (the model's y = 0) to the top of the model, so that
    // a hovering monster keeps its height.
    auto* body = root->AddComponent<platform::CharacterBody>();
    // Half the narrower side, but never under 0.25. Model bounds of 2 x 3 x 4 at scale 0.5 give a
    // size of 1 x 1.5 x 2 and so a radius of 0.5. The height below is at least two radii, the
    // least a capsule can have.
    const float radius = std::max(0.25f, std::min(size.x, size.z) * 0.5f);
    const float height = std::max(2 * radius, model.boundsMax.y * scale);
    // Dividing by the scale turns world lengths back into the root's own units: the radius of 0.5
    // at scale 0.5 is set as 1.
    body->SetRadius(radius / scale);
    body->SetHeight(height / scale);
    body->SetCenter(vec3((model.boundsMin.x + model.boundsMax.x) * 0.5f, height * 0.5f / scale,
                         (model.boundsMin.z + model.boundsMax.z) * 0.5f));

    if (auto* animator = root->GetComponent<platform::Animator>()) animator->SetBool("preview", true);
    MonsterPreviewControl* control = entry->add(*root);
    settings.Apply(*control);
    // This has to follow the roster's `add`, which creates the controller whose flame and light
    // fields are filled here. For other monsters the cast gives null and nothing is added.
    if (auto* imp = dynamic_cast<imp_ctrl*>(control)) AddImpFlame(scene, *imp, model);

    // The longest side sets the distance, so large and small monsters fill the view alike. A size
    // of 1 x 1.5 x 2 gives a reach of 2 and an offset of (1.8, 1.2, 2.6).
    const float reach = std::max({size.x, size.y, size.z});
    platform::GameObject* cam = scene.CreateObject("Preview Camera");
    cam->AddComponent<platform::Camera>();
    auto* follow = cam->AddComponent<PreviewCamera>();
    follow->target = &root->transform;
    follow->offset = vec3(reach * 0.9f, reach * 0.6f, reach * 1.3f);
    follow->lookHeight = vec3(0, size.y * 0.45f, 0);
    // The same pose that LateUpdate works out, set now so that the view is right before its first
    // call.
    cam->transform.SetPosition(root->transform.position() + follow->offset);
    cam->transform.LookAt(root->transform.position() + follow->lookHeight);
    return true;
}

int BuildPreview(platform::Scene& scene, const std::string& name) {
    if (name == "render") {
        platform::BuildTestScene(scene);
        return 0;
    }
    // Checked here as well as in BuildMonster, because an unknown name must return 2 while every
    // failure inside BuildMonster returns 1.
    if (!FindPreviewEntry(name)) {
        platform::Log::Error(fmt::format("--preview knows: render, {}", PreviewNames()));
        return 2;
    }
    return PreviewScene::BuildMonster(scene, name, platform::AssetFolder::File("bosses"),
                                      PreviewSettings::DefaultPath())
               ? 0
               : 1;
}

} // namespace game
