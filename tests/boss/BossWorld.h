// A fight scene for the boss tests: every manager a boss reports to, a player with a camera,
// the projectile pool, and a boss whose parts are blocks of voxel children prepared by the
// boss's own preparation step.
#pragma once
#include "../voxel/VoxelWorld.h"
#include "boss/BossBulletsManagement.h"
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "core/AudioControl.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/SettingsStore.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "voxel/SetupVoxels.h"
#include "voxel/ShowWeakPoint.h"
#include "voxel/VoxelsPushOut.h"

#include <memory>
#include <string>
#include <vector>

// Assembles a complete fight in memory and steps it frame by frame. The constructor resets the
// process-wide services, creates the managers, player and pool, then an inactive boss with a model
// but no parts. A test adds parts with AddPart(), calls Enter() to prepare and activate the boss,
// and advances time with RunSeconds(). Tests that bring their own boss skip AddPart() and Enter()
// and leave this one inactive. The pointers refer to objects of the scene, so they are valid only
// as long as the world lives.
struct BossWorld {
    // Voxel spacing in the part's local space. The model is scaled by 2, so neighbouring voxels
    // are 0.2 apart in the world.
    static constexpr float kEdge = 0.1f;
    // Rows in the per-level tables filled by the constructor; a level passed to it should lie in 0
    // to 7.
    static constexpr int kLevels = 8;

    // Must stay above engine: members are built in declaration order, and the engine takes a
    // reference to the scene.
    platform::Scene scene;
    platform::Engine engine{scene};
    platform::AudioRecorder sounds;
    Data* data = nullptr;
    SelectLevel* levels = nullptr;
    MissionLevels* missions = nullptr;
    MissionsUI* quests = nullptr;
    VictoryUI* victory = nullptr;
    ShowWeakPoint* markers = nullptr;
    WeaponControl* weapon = nullptr;
    GunRecoil* recoil = nullptr;
    PlayerControl* player = nullptr;
    BossHealthbarUI* ui = nullptr;
    VoxelsPushOut* pool = nullptr;
    AudioControl* audio = nullptr;

    platform::GameObject* boss = nullptr;
    BossControl* control = nullptr;
    BossHealthbar* health = nullptr;
    platform::GameObject* model = nullptr;
    std::shared_ptr<platform::Mesh> cube = platform::Mesh::Cube(kEdge);
    std::shared_ptr<platform::Material> skin = platform::Material::Create("boss skin");

    explicit BossWorld(bool ingame = true, int level = 0) {
        // Clock and random numbers are shared by the process. Resetting both gives each world the
        // same start, whatever tests ran before it.
        platform::Time::Reset();
        platform::Random::Seed(4321);
        platform::Physics::Install(engine);
        // Registered clips outlast a world, so one known clip tells whether an earlier world has
        // done this already.
        if (!platform::AudioClips::Find("Audio/click")) platform::RegisterGameClips();
        // The settings store is shared by the process too, so it is closed here and again in the
        // destructor. The sound setting is written before the managers are created.
        platform::SettingsStore::Main().Close();
        platform::SettingsStore::Main().SetInt("sound", 1);
        data = scene.CreateObject("Data")->AddComponent<Data>();
        data->ingame = ingame;
        // One row per level in three parallel tables. Damage differs by level, 10 for level 0 up
        // to 17 for level 7, so a test can tell which row was used.
        for (int i = 0; i < kLevels; ++i) {
            data->cooldownMin.push_back(2.0f);
            data->cooldownMax.push_back(4.0f);
            data->bossDamage.push_back(10 + i);
        }
        levels = scene.CreateObject("SelectLevel")->AddComponent<SelectLevel>();
        levels->levelNow = level;
        missions = scene.CreateObject("MissionLevels")->AddComponent<MissionLevels>();
        quests = scene.CreateObject("MissionsUI")->AddComponent<MissionsUI>();
        quests->amount = {1000000, 1000000, 1000000, 1000000, 1000000};
        victory = scene.CreateObject("VictoryUI")->AddComponent<VictoryUI>();
        platform::GameObject* markerSet = scene.CreateObject("ShowWeakPoint");
        markers = markerSet->AddComponent<ShowWeakPoint>();
        // Markers begin hidden, so the ones found visible later were shown by the fight.
        for (int i = 0; i < 3; ++i) {
            platform::GameObject* marker = scene.CreateObject("Marker", &markerSet->transform);
            marker->SetActive(false);
            markers->weak.push_back(marker);
        }
        weapon = scene.CreateObject("WeaponControl")->AddComponent<WeaponControl>();
        weapon->forceMin = {2.0f};
        weapon->forceMax = {4.0f};
        recoil = scene.CreateObject("GunRecoil")->AddComponent<GunRecoil>();
        // Gives eight recoil tables a single zero row; only recoilY gets 1, which leaves one axis
        // with an effect.
        for (auto* column :
             {&recoil->recoilX, &recoil->recoilZ, &recoil->snappiness, &recoil->returnSpeed,
              &recoil->gunRecoilZ, &recoil->gunRecoilX, &recoil->gunSnappiness, &recoil->gunReturnSpeed})
            *column = {0.0f};
        recoil->recoilY = {1.0f};
        platform::GameObject* body = scene.CreateObject("Player");
        body->layer = platform::Layers::Player;
        body->transform.SetPosition(platform::vec3(0.0f, 0.0f, 20.0f));
        player = body->AddComponent<PlayerControl>();
        // The camera is a child of the player and follows it. It starts at (0, 1, 20), with the
        // boss at the origin.
        player->mainCamera = scene.CreateObject("Camera", &body->transform);
        player->mainCamera->transform.SetLocalPosition(platform::vec3(0.0f, 1.0f, 0.0f));
        ui = scene.CreateObject("BossHealthbarUI")->AddComponent<BossHealthbarUI>();
        // Created inactive so that the tuning is in place before the pool is activated.
        platform::GameObject* poolObject = scene.CreateInactive("VoxelsPushOut");
        pool = poolObject->AddComponent<VoxelsPushOut>();
        pool->Configure(PushOutTuning{3000, 10.0f});
        poolObject->SetActive(true);
        audio = AudioControl::Create(scene);

        // Stays inactive until Enter(), because the parts are still to be added and prepared.
        boss = scene.CreateInactive("Boss");
        control = boss->AddComponent<BossControl>();
        health = boss->AddComponent<BossHealthbar>();
        health->voxelsSize = kEdge;
        // The two components refer to each other, so both links have to be set.
        health->bossControl = control;
        control->bossHealthbar = health;
        model = scene.CreateObject("Model", &boss->transform);
        model->transform.SetLocalScale(platform::vec3(2.0f));
        health->skinMesh = model->AddComponent<platform::MeshRenderer>();
        health->skinMesh->SetMaterial(skin);
        control->body = model;
        // Comes last, when the managers and the links between them exist.
        scene.RunStarts();
    }
    // This body runs before the members are destroyed, so the store is closed while the scene
    // still exists.
    ~BossWorld() { platform::SettingsStore::Main().Close(); }

    /// A part of dims.x × dims.y × dims.z voxels at `at` in the model; prepare with Prepare().
    platform::GameObject* AddPart(const std::string& name, glm::ivec3 dims, int direction, bool vital = false,
                                  platform::vec3 at = platform::vec3(0.0f)) {
        platform::GameObject* part = scene.CreateObject(name, &model->transform);
        part->transform.SetLocalPosition(at);
        // x runs fastest, then y, then z, which fixes the child order: in a 10 x 10 x 10 part,
        // voxel (3, 2, 1) is child 3 + 10 * (2 + 10 * 1) = 123.
        for (int z = 0; z < dims.z; ++z)
            for (int y = 0; y < dims.y; ++y)
                for (int x = 0; x < dims.x; ++x) {
                    platform::GameObject* v = scene.CreateObject("v", &part->transform);
                    // The first voxel sits at the part's origin and the block grows towards
                    // positive axes; ten voxels end at 0.9.
                    v->transform.SetLocalPosition(platform::vec3(x, y, z) * kEdge);
                    v->AddComponent<platform::MeshFilter>()->mesh = cube;
                    v->AddComponent<platform::MeshRenderer>()->SetMaterial(skin);
                }
        // The four lists are parallel, with one entry per part. The child list starts empty, so a
        // test that needs linked parts has to fill it.
        health->parts.push_back(part);
        health->killAll.push_back(vital);
        health->childs.emplace_back();
        health->direction.push_back(static_cast<BossHealthbar::DirectionCheck>(direction));
        return part;
    }
    // AddPart() attaches no SetupVoxels, so this is for use after the parts have been prepared.
    static SetupVoxels* Body(platform::GameObject* part) { return part->GetComponent<SetupVoxels>(); }

    /// Prepares the parts, enters the damage total and activates the boss for a fight.
    void Enter(int sumVoxels) {
        // Preparation comes first, while the boss is inactive. The total is written after it so
        // that the caller's figure stands, and activation follows once both are in place.
        health->SetupParts();
        health->sumVoxels = sumVoxels;
        boss->SetActive(true);
        // Six frames for the fight to start, so a test's own timing begins 0.1 s into it.
        RunSeconds(0.1);
    }

    void RunSeconds(double seconds) {
        const double frame = 1.0 / 60.0;
        // Runs whole frames, rounding up: 0.25 s gives 15 frames, 0.01 s gives one and 0 gives
        // none. The small margin stops rounding in the running sum from adding a frame, for
        // example a seventh for 0.1 s.
        for (double t = 0; t < seconds - 1e-9; t += frame)
            engine.RunFrame(frame);
    }

    /// Game time of the plays of a sound slot.
    std::vector<double> PlayTimes(int slot) const {
        // Keeps the recorder's order; a slot that was not played gives an empty list.
        std::vector<double> out;
        for (const auto& r : sounds.Plays())
            if (r.tag == slot) out.push_back(r.time);
        return out;
    }
    static size_t Present(const SetupVoxels& body) { return VoxelWorld::PresentCount(body); }
    static void ClearSlice(SetupVoxels& body, size_t slice) { VoxelWorld::ClearSlice(body, slice); }
    size_t ActivePooled() const {
        size_t n = 0;
        // Counts the active objects in the pool's list, and reads each entry without a null check.
        for (auto* o : pool->empty)
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
};
