/*
 * Turns boss definitions into inactive object trees and registers a loader for each name in a
 * roster. RegisterRoster() reads only the list of names; the stored loader reads the boss's own
 * file when it runs and passes the result to Build(). Build() makes joints and voxel bodies, then
 * fills the BossHealthbar lists in the definition's part order, so one index means the same part
 * everywhere. The breath look is shared state that LoadBreath() replaces and Build() copies, so it
 * has to be loaded before the bosses it should affect are built.
 */
#include "boss/BossTemplates.h"

#include "boss/BossControl.h"
#include "boss/BossDefinition.h"
#include "boss/BossHealthbar.h"
#include "core/TuningFile.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/AssetFolder.h"
#include "voxel/VoxelBody.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <functional>

using platform::GameObject;
using platform::Transform;

namespace {

/// A roster name becomes a folder name: plain names only.
bool SafeName(const std::string& name) {
    // The characters allowed below include no dot, slash or space, so the name stays a single
    // folder under the roster's. "Rex_2" passes; "a/b" and "a b" do not.
    if (name.empty() || name.size() > 64 || name == "." || name == "..") return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

/// The flames of a fire breath, shared by every boss built from now on.
platform::ParticleSettings& BreathLook() {
    // Filled from the preset on first use; the returned reference is what lets LoadBreath()
    // replace it.
    static platform::ParticleSettings look = platform::ParticleSystem::Preset(platform::ParticleKind::FireBreath);
    return look;
}

} // namespace

bool BossTemplates::LoadBreath(const std::string& path, std::string& error) {
    TuningFile file(path);
    // Works on a copy, so a file that fails halfway leaves the shared look untouched.
    platform::ParticleSettings look = BreathLook();
    int most = look.maxParticles;
    std::vector<float> size, speed, lifetime;
    file.Read("rate", look.rate, 1.0f, 1000.0f);
    file.Read("maxParticles", most, 1, 1000);
    file.ReadArray("size", size, 2, 0.01f, 10.0f);
    file.Read("endSize", look.endSize, 0.1f, 10.0f);
    file.ReadArray("speed", speed, 2, 0.1f, 100.0f);
    file.ReadArray("lifetime", lifetime, 2, 0.05f, 10.0f);
    // A list without exactly two values skips the order test, which would otherwise index past its
    // end. Sizes 0.2 and 0.5 pass, equal ones pass, 0.5 and 0.2 fail.
    file.Check(size.size() != 2 || size[0] <= size[1], "size", "the first size is the smaller");
    file.Check(speed.size() != 2 || speed[0] <= speed[1], "speed", "the first speed is the smaller");
    file.Check(lifetime.size() != 2 || lifetime[0] <= lifetime[1], "lifetime", "the first lifetime is the shorter");
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    look.maxParticles = most;
    look.size = {size[0], size[1]};
    look.speed = {speed[0], speed[1]};
    look.lifetime = {lifetime[0], lifetime[1]};
    BreathLook() = look;
    return true;
}

std::string BossTemplates::DefaultBreathPath() { return platform::AssetFolder::File("boss/breath.json"); }

GameObject* BossTemplates::Build(platform::Scene& scene, Transform* parent,
                                 const BossDefinition& definition) {
    // Inactive from the start, so the fight's setup cannot begin on a half-built boss.
    GameObject* root = scene.CreateInactive(definition.name, parent);
    auto* control = root->AddComponent<BossControl>();
    auto* health = root->AddComponent<BossHealthbar>();
    control->bossHealthbar = health;
    health->bossControl = control;

    GameObject* model = scene.CreateObject("Model", &root->transform);
    model->transform.SetLocalScale(platform::vec3(definition.modelScale));
    auto* skin = model->AddComponent<platform::MeshRenderer>();
    skin->SetMaterial(platform::Material::Create(std::string(kResourceFolder) + definition.name));
    // The model itself draws nothing; the renderer carries the boss's material and goes to
    // BossHealthbar as skinMesh.
    skin->SetEnabled(false);
    health->skinMesh = skin;

    const size_t n = definition.parts.size();
    // A null entry also means "not built yet", which the recursion below relies on.
    std::vector<GameObject*> joints(n, nullptr);
    std::vector<GameObject*> bodies(n, nullptr);
    std::vector<VoxelBody::Voxel> cells;
    // Parents first, whatever order the parts are listed in; the definition has no loops.
    std::function<GameObject*(size_t)> joint = [&](size_t i) -> GameObject* {
        // A part may already have been built as the parent of an earlier one. If part 0 hangs on
        // part 2, joint(0) builds 2 first, and the loop's own call for 2 returns here.
        if (joints[i]) return joints[i];
        const BossPart& part = definition.parts[i];
        // The parent is built before joints[i] is set, so a loop of parents would recurse without
        // end.
        Transform* above = part.parentIndex >= 0 ? &joint(static_cast<size_t>(part.parentIndex))->transform
                                                 : &model->transform;
        joints[i] = scene.CreateObject(part.name, above);
        joints[i]->transform.SetLocalPosition(definition.PartLocalPosition(static_cast<int>(i)));
        // The list is shared by all calls and must be cleared after the parent's recursive call;
        // clearing it earlier would leave the parent's voxels in this part's body.
        cells.clear();
        for (const BossVoxel& v : part.voxels)
            cells.push_back({v.cell, v.color});
        // Half a cell is added to the negated pivot: a pivot of (2, 0, 1) gives (-1.5, 0.5, -0.5).
        bodies[i] = VoxelBody::Build(scene, BodyName(part.name), &joints[i]->transform, cells,
                                     definition.voxelsSize, glm::vec3(0.5f) - part.pivot);
        return joints[i];
    };
    for (size_t i = 0; i < n; ++i)
        joint(i);

    health->voxelsSize = definition.voxelsSize;
    // A separate pass, because a part may list children with a higher index, whose bodies exist
    // only once every joint is made.
    for (size_t i = 0; i < n; ++i) {
        const BossPart& part = definition.parts[i];
        health->parts.push_back(bodies[i]);
        health->killAll.push_back(part.killAll);
        // Converted by number, so the definition's direction values must keep matching the order
        // of DirectionCheck.
        health->direction.push_back(static_cast<BossHealthbar::DirectionCheck>(part.direction));
        BossHealthbar::ChildParts hanging;
        // Child indices outside the part list are dropped.
        for (int c : part.childIndices)
            if (c >= 0 && static_cast<size_t>(c) < n) hanging.child.push_back(bodies[static_cast<size_t>(c)]);
        health->childs.push_back(std::move(hanging));
    }
    // Needs the complete part lists and voxelsSize, so it follows them.
    health->SetupParts();
    // Set after SetupParts(), so the definition's total is the one that stands.
    health->sumVoxels = definition.sumVoxels;

    std::vector<GameObject*> points(definition.launchPoints.size(), nullptr);
    for (size_t i = 0; i < points.size(); ++i) {
        const BossLaunchPoint& lp = definition.launchPoints[i];
        // An invalid part leaves a null entry instead of shortening the list, so the skills'
        // launchPointIndex values still fit.
        if (lp.partIndex < 0 || static_cast<size_t>(lp.partIndex) >= n) continue;
        const BossPart& part = definition.parts[static_cast<size_t>(lp.partIndex)];
        points[i] = scene.CreateObject(lp.name, &joints[static_cast<size_t>(lp.partIndex)]->transform);
        // From cells to local units, measured from the joint's pivot: position (3, 1, 1), pivot
        // (1, 1, 1) and voxel size 0.5 give (1, 0, 0).
        points[i]->transform.SetLocalPosition((lp.position - part.pivot) * definition.voxelsSize);
        points[i]->transform.SetLocalRotation(platform::math::Euler(lp.rotation));
    }
    for (const BossSkill& s : definition.skills) {
        const bool known = s.launchPointIndex >= 0 && static_cast<size_t>(s.launchPointIndex) < points.size();
        GameObject* point = known ? points[static_cast<size_t>(s.launchPointIndex)] : nullptr;
        // Skill 3 breathes fire. The child count keeps two such skills on one launch point from
        // adding flames twice.
        if (s.id == 3 && point && point->transform.childCount() == 0)
            scene.CreateObject("Flames", &point->transform)
                ->AddComponent<platform::ParticleSystem>(platform::ParticleKind::FireBreath)
                ->settings = BreathLook();
        // A skill without a valid launch point is still added, with a null transform.
        control->skill.push_back(
            BossControl::Skill{s.id, s.anim, point ? &point->transform : nullptr, s.delay});
    }

    // The model root turns: the clips pose the parts below it, so a turn given to a part
    // would be undone by the next pose.
    control->body = model;
    control->moveAnim = definition.moveAnim;
    auto* animator = model->AddComponent<platform::Animator>();
    if (definition.animator) animator->SetController(definition.animator);
    control->anim = animator;
    return root;
}

int BossTemplates::RegisterRoster(const std::string& folder, std::vector<std::string>& problems) {
    const std::string rosterPath = folder + "/roster.json";
    std::ifstream in(rosterPath);
    if (!in) {
        problems.push_back(rosterPath + ": cannot be read");
        return 0;
    }
    const nlohmann::json roster = platform::JsonText::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    // The order matters: contains() must confirm the key before [] is used, as a const json object
    // may not be indexed by a missing key.
    if (roster.is_discarded() || !roster.is_object() || !roster.contains("bosses") ||
        !roster["bosses"].is_array()) {
        problems.push_back(rosterPath + ": bosses: must be a list of names");
        return 0;
    }
    int registered = 0;
    for (size_t i = 0; i < roster["bosses"].size(); ++i) {
        const nlohmann::json& entry = roster["bosses"][i];
        const std::string key = "bosses[" + std::to_string(i) + "]";
        // The type is tested before get(), which throws on anything but a string. A bad entry is
        // reported under its position in the list and the rest are still registered.
        if (!entry.is_string() || !SafeName(entry.get<std::string>())) {
            problems.push_back(rosterPath + ": " + key + ": must be a plain name (letters, digits, _ and -)");
            continue;
        }
        const std::string name = entry.get<std::string>();
        const std::string path = folder + "/" + name + "/boss.json";
        // The path is captured by value because the loader runs after this loop's variables are
        // gone.
        platform::Resources::Register(kResourceFolder + name,
                                      [path](platform::Scene& scene, Transform* holder) {
                                          BossDefinition definition;
                                          std::vector<std::string> found;
                                          if (!BossDefinition::Load(path, definition, found)) {
                                              for (const std::string& line : found)
                                                  platform::Log::Error(line);
                                              // The cast gives both returns the same type, which
                                              // the lambda's deduced return type requires.
                                              return static_cast<GameObject*>(nullptr);
                                          }
                                          return Build(scene, holder, definition);
                                      });
        // Counts accepted names, not readable definitions: a broken boss.json shows up only when
        // its loader runs.
        ++registered;
    }
    return registered;
}

std::string BossTemplates::DefaultFolder() {
    return platform::AssetFolder::File("bosses");
}
