// A small fight scene for the voxel-body tests: the managers a body reports to, a push-out
// pool, and a boss whose parts are built as blocks of voxel children.
#pragma once
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBoss.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "levels/VictoryUI.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/WeaponControl.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelBody.h"
#include "voxel/VoxelsPushOut.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Sets up a complete fight in its constructor: managers, a configured push-out pool and a boss
// with its health bar wired to its control. Tests then add parts with MakePart, which builds the
// voxels, registers the part with the health bar and prepares it. Damage is done by switching
// voxel objects off, and time moves by RunSeconds, which runs engine frames of fixed length.
// Shared state such as the clock and the random seed is reset at construction, so each world
// starts alike.
struct VoxelWorld {
    static constexpr float kEdge = 0.1f;

    // Declared before the engine, which is constructed from it; members are built in this order
    // and destroyed in reverse. The raw pointers below refer to things created in this scene and
    // are not deleted here.
    platform::Scene scene;
    platform::Engine engine{scene};
    Data* data = nullptr;
    MissionLevels* missions = nullptr;
    VictoryUI* victory = nullptr;
    WeaponControl* weapon = nullptr;
    BossHealthbarUI* ui = nullptr;
    VoxelsPushOut* pool = nullptr;
    BossControl* control = nullptr;
    BossHealthbar* health = nullptr;
    platform::GameObject* model = nullptr;
    std::shared_ptr<platform::Mesh> cube = platform::Mesh::Cube(kEdge);
    std::shared_ptr<platform::Material> look = platform::Material::Create("boss skin");

    explicit VoxelWorld(int poolSize = 2000, float timeInActive = 10.0f) {
        // The clock is static and some tests set it by hand, so a value left by an earlier test
        // must go before anything here reads it.
        platform::Time::Reset();
        // A fixed seed makes random choices the same in each run.
        platform::Random::Seed(1234);
        data = scene.CreateObject("Data")->AddComponent<Data>();
        data->ingame = true;
        missions = scene.CreateObject("MissionLevels")->AddComponent<MissionLevels>();
        victory = scene.CreateObject("VictoryUI")->AddComponent<VictoryUI>();
        weapon = scene.CreateObject("WeaponControl")->AddComponent<WeaponControl>();
        weapon->forceMin = {2.0f};
        weapon->forceMax = {4.0f};
        weapon->direction = scene.CreateObject("Aim");
        ui = scene.CreateObject("BossHealthbarUI")->AddComponent<BossHealthbarUI>();

        // Created inactive so that the pool has its size and lifetime before it is switched on.
        platform::GameObject* poolObject = scene.CreateInactive("VoxelsPushOut");
        pool = poolObject->AddComponent<VoxelsPushOut>();
        pool->Configure(PushOutTuning{poolSize, timeInActive});
        poolObject->SetActive(true);

        platform::GameObject* boss = scene.CreateObject("Boss");
        control = boss->AddComponent<BossControl>();
        health = boss->AddComponent<BossHealthbar>();
        // The same edge the parts are built with, so the health bar and the bodies agree on the
        // grid.
        health->voxelsSize = kEdge;
        health->sumVoxels = 1000;
        health->bossControl = control;
        control->bossHealthbar = health;
        ui->bossHealthbar = health;
        model = scene.CreateObject("Model", &boss->transform);
        // Lengths under the model are doubled in the world: a voxel edge of 0.1 measures 0.2
        // there.
        model->transform.SetLocalScale(platform::vec3(2.0f));
        // Comes last, once the references between the managers and the boss are in place.
        scene.RunStarts();
    }

    /// A prepared part of dims.x × dims.y × dims.z voxels, x fastest, at cells × kEdge.
    SetupVoxels* MakePart(const std::string& name, glm::ivec3 dims, int direction, bool killAll = false,
                          platform::Transform* parent = nullptr) {
        // Two warm shades in a checker, as a model's palette would give.
        std::vector<VoxelBody::Voxel> block;
        // With x fastest, cell (x, y, z) becomes entry x + dims.x × (y + dims.y × z). Tests rely
        // on this order when they remove the first voxels.
        for (int z = 0; z < dims.z; ++z)
            for (int y = 0; y < dims.y; ++y)
                for (int x = 0; x < dims.x; ++x)
                    block.push_back(
                        {{x, y, z},
                         (x + y + z) % 2 ? VoxColor{200, 120, 90, 255} : VoxColor{170, 95, 70, 255}});
        platform::GameObject* part =
            VoxelBody::Build(scene, name, parent ? parent : &model->transform, block, kEdge);
        for (auto& v : part->children())
            v->AddComponent<platform::MeshRenderer>()->SetMaterial(look);
        auto* body = part->AddComponent<SetupVoxels>();
        // Read before the part is added to the list, so the id is the index the part is about to
        // get.
        body->id = static_cast<int>(health->parts.size());
        body->killAll = killAll;
        body->sizeVoxels = kEdge;
        body->direction = direction;
        body->material = look;
        body->bossHealthbar = health;
        body->bossControl = control;
        // These four lists run in parallel and are indexed by the part's id, so an entry must be
        // added to all of them together.
        health->parts.push_back(part);
        health->killAll.push_back(killAll);
        health->childs.emplace_back();
        health->direction.push_back(static_cast<BossHealthbar::DirectionCheck>(direction));
        // Called after the fields above are set, because preparation checks the edge and direction
        // and reads them for the slicing.
        body->SetupAllVoxels();
        return body;
    }

    /// Takes a part off the boss and destroys it, so the boss never reaches a freed part.
    void RemovePart(SetupVoxels* body) {
        auto& parts = health->parts;
        const auto it = std::find(parts.begin(), parts.end(), body->gameObject());
        // A part that is not in the list skips the bookkeeping and is only destroyed.
        if (it != parts.end()) {
            const auto i = static_cast<size_t>(it - parts.begin());
            parts.erase(it);
            // The same index leaves all four lists, or the settings of later parts would shift
            // onto the wrong ones.
            health->killAll.erase(health->killAll.begin() + static_cast<std::ptrdiff_t>(i));
            health->childs.erase(health->childs.begin() + static_cast<std::ptrdiff_t>(i));
            health->direction.erase(health->direction.begin() + static_cast<std::ptrdiff_t>(i));
            // Later parts moved down by one and their ids must follow: after index 1 of four is
            // removed, the old 2 and 3 become 1 and 2.
            for (size_t k = i; k < parts.size(); ++k)
                if (auto* later = parts[k]->GetComponent<SetupVoxels>()) later->id = static_cast<int>(k);
        }
        scene.Destroy(body->gameObject());
    }

    platform::GameObject* AddVoxel(platform::GameObject& part, platform::vec3 localPosition) {
        platform::GameObject* v = scene.CreateObject("v", &part.transform);
        v->transform.SetLocalPosition(localPosition);
        v->AddComponent<platform::MeshFilter>()->mesh = cube;
        v->AddComponent<platform::MeshRenderer>()->SetMaterial(look);
        return v;
    }

    /// Makes a part ready to be shot: every voxel present and its combined mesh built.
    void Play(SetupVoxels& body) {
        // This alone leaves the part without a combined mesh; the frames that follow carry it past
        // the delay.
        body.SetupToPlay();
        RunSeconds(0.1);
    }

    void RunSeconds(double seconds) {
        const double frame = 1.0 / 60.0;
        // Runs whole frames until at least the asked time has passed: 0.03 s takes two frames, and
        // 0 takes none.
        for (double t = 0; t < seconds; t += frame)
            engine.RunFrame(frame);
    }

    static size_t PresentCount(const SetupVoxels& body) {
        size_t n = 0;
        for (auto* v : body.voxels)
            n += v->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }
    /// Removes the first `count` present voxels, as a shot would before the check.
    static void RemoveVoxels(SetupVoxels& body, size_t count) {
        // Goes in list order and does not count voxels that are already gone. A count above what
        // is present simply clears the body. The cut check is left to the caller.
        for (auto* v : body.voxels) {
            if (count == 0) return;
            if (!v->gameObject()->activeSelf()) continue;
            v->gameObject()->SetActive(false);
            --count;
        }
    }
    // The slice must be below cutting.size(); nothing here checks it.
    static void ClearSlice(SetupVoxels& body, size_t slice) {
        for (auto* v : body.cutting[slice].vox)
            v->gameObject()->SetActive(false);
    }
    size_t ActivePooled() const {
        size_t n = 0;
        for (auto* o : pool->empty)
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
};
