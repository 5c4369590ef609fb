/*
 * Turns the entries of minibosses.json into spawn functions in three passes: parse and check every
 * entry, load every model, then register. Nothing is registered until the first two passes have
 * succeeded for the whole list, so an error leaves no partial set of templates. Each spawn
 * function keeps its own entry and loaded model, and Build uses them to assemble a fresh object
 * tree whenever the resource is spawned.
 */
#include "boss/MiniBossTemplates.h"

#include "boss/MiniBoss.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "voxel/VoxFile.h"
#include "voxel/VoxelBody.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <vector>

namespace {

// One parsed entry. Register reads each field with at(), so an entry that leaves one out is
// refused and the defaults here never stand in for it.
struct Kind {
    std::string name, resource, model;
    int id = 0;
    float voxelsSize = 0.07f;
    glm::vec3 origin{0.0f};
    float speed = 4, speedRotate = 90, radius = 0.6f;
    float flankDistance = 0, flankShare = 0, closeIn = 0, flankFrom = 1000;
};

platform::GameObject* Build(platform::Scene& scene, platform::Transform* holder, const Kind& kind,
                            const VoxFile& file) {
    // Created inactive, so the MiniBoss does not fly while its fields are still being filled;
    // MiniBossControl switches it on at its first spawn.
    platform::GameObject* root = scene.CreateInactive(kind.resource, holder);
    auto* mini = root->AddComponent<MiniBoss>();
    mini->id = kind.id;
    mini->voxelsSize = kind.voxelsSize;
    mini->speed = kind.speed;
    mini->tempSpeed = kind.speed;
    mini->speedRotate = kind.speedRotate;
    mini->radius = kind.radius;
    mini->flankDistance = kind.flankDistance;
    mini->flankShare = kind.flankShare;
    mini->closeIn = kind.closeIn;
    mini->flankFrom = kind.flankFrom;
    // Must stay the first child made under the root, because MiniBoss takes its object's first
    // child as the model.
    platform::GameObject* model = scene.CreateObject("Model", &root->transform);
    auto* skin = model->AddComponent<platform::MeshRenderer>();
    skin->SetMaterial(platform::Material::Create(kind.resource));
    // The skin is there to hand its material to the body. It gets no mesh here and stays disabled;
    // the voxels are what is seen.
    skin->SetEnabled(false);
    mini->skinMesh = skin;
    // Centred on the model's origin cell, so the body flies around its middle.
    mini->allVoxels = VoxelBody::Build(scene, kind.name + " voxels", &model->transform, file.models[0], file.palette,
                                       kind.voxelsSize, glm::vec3(0.5f) - kind.origin);
    if (!mini->allVoxels) return nullptr;
    // Comes after the fields above, since the preparation uses the body, the voxel edge and the
    // skin's material.
    mini->SetupParts();
    return root;
}

} // namespace

bool MiniBossTemplates::Register(const std::string& folder, std::string& error) {
    const std::string path = folder + "/minibosses.json";
    std::ifstream in(path);
    // A file that cannot be opened reads as empty text, so it gets no message of its own.
    const nlohmann::json j = platform::JsonText::Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    if (j.is_discarded() || !j.contains("miniBosses") || !j["miniBosses"].is_array()) {
        error = path + ": miniBosses: missing or not a list";
        return false;
    }
    std::vector<Kind> kinds;
    for (size_t i = 0; i < j["miniBosses"].size(); ++i) {
        const nlohmann::json& e = j["miniBosses"][i];
        const std::string where = path + ": miniBosses[" + std::to_string(i) + "]: ";
        // A missing key and a value of the wrong type both throw a json exception, and the handler
        // below puts the entry's index in front of its text.
        try {
            Kind k;
            k.name = e.at("name").get<std::string>();
            k.resource = e.at("resource").get<std::string>();
            k.model = e.at("model").get<std::string>();
            k.id = e.at("id").get<int>();
            k.voxelsSize = e.at("voxelsSize").get<float>();
            const auto o = e.at("origin").get<std::vector<float>>();
            k.speed = e.at("speed").get<float>();
            k.speedRotate = e.at("speedRotate").get<float>();
            k.radius = e.at("radius").get<float>();
            k.flankDistance = e.at("flankDistance").get<float>();
            k.flankShare = e.at("flankShare").get<float>();
            k.closeIn = e.at("closeIn").get<float>();
            k.flankFrom = e.at("flankFrom").get<float>();
            // A share of 1 or more would hold a mini-boss beside the camera for ever.
            if (!(k.flankDistance >= 0 && k.flankDistance <= 50 && k.flankShare >= 0 && k.flankShare < 1 &&
                  k.closeIn >= 0 && k.closeIn <= 50 && k.flankFrom >= k.closeIn && k.flankFrom <= 1000)) {
                // The lower limit of flankFrom is the entry's own closeIn: with closeIn 8, a
                // flankFrom of 5 ends here while 8 passes.
                error = where + "flankDistance and closeIn need 0 to 50, flankShare 0 to under 1, flankFrom closeIn to 1000";
                return false;
            }
            // The size test must precede the reads of o[0] to o[2] below. The rfind call is a
            // starts-with test: "Mini Boss/Bomb" gives 0, while "Bomb" gives npos and is refused.
            if (o.size() != 3 || k.voxelsSize <= 0 || k.radius <= 0 || k.speedRotate < 0 ||
                !platform::DataFolder::IsPlainName(k.model) || k.resource.rfind("Mini Boss/", 0) != 0) {
                error = where + "origin needs 3 numbers, voxelsSize and radius above 0, a plain model file "
                                "name and a \"Mini Boss/\" resource";
                return false;
            }
            k.origin = glm::vec3(o[0], o[1], o[2]);
            kinds.push_back(std::move(k));
        } catch (const nlohmann::json::exception& ex) {
            error = where + ex.what();
            return false;
        }
    }
    // The models are read here, so a damaged one stops start-up instead of a fight's spawn.
    std::vector<std::shared_ptr<const VoxFile>> models;
    // Each pass either appends one model or returns, so models[i] belongs to kinds[i], as the
    // registration loop relies on.
    for (const Kind& k : kinds) {
        const std::string model = folder + "/" + k.model;
        auto file = std::make_shared<VoxFile>();
        std::string why;
        if (!VoxFile::Load(model, *file, why) || file->models.empty()) {
            // A file that loads but holds no model leaves no reason in why, so that case gets its
            // own text. Build takes models[0] without a further test.
            error = why.empty() ? model + ": no model" : why;
            return false;
        }
        models.push_back(std::move(file));
    }
    // The lambda captures by value because both lists die when Register returns. The shared
    // pointer keeps the loaded file alive for later spawns, which share it instead of loading it
    // again.
    for (size_t i = 0; i < kinds.size(); ++i)
        platform::Resources::Register(kinds[i].resource,
                                      [k = kinds[i], file = models[i]](platform::Scene& scene, platform::Transform* holder) {
                                          return Build(scene, holder, k, *file);
                                      });
    return true;
}

std::string MiniBossTemplates::DefaultFolder() {
    return platform::AssetFolder::File("minibosses");
}
