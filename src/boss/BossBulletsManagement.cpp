/*
 * Owns the boss's projectiles: it reads their tuning, registers a factory for each template and
 * fills the rows with inactive copies. Create runs these steps in the order they depend on: tuning
 * first, since the templates take their radius, turn rate and level count from it, then the
 * templates, then the pool object, whose Start calls CreatePool. Afterwards an object's active
 * flag is the only record of whether it is in use. GetPool looks for an inactive one, and a ball
 * becomes available again by deactivating itself.
 */
#include "boss/BossBulletsManagement.h"

#include "boss/Skill_0.h"
#include "boss/Skill_1.h"
#include "core/TuningFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/storage/AssetFolder.h"

// Does not reserve what it returns: until the caller activates the ball, another call for the same
// row gives the same object.
platform::GameObject* BossBulletsManagement::GetPool(int id) {
    if (id < 0 || static_cast<size_t>(id) >= bullets.size()) {
        platform::Log::Errorf("BossBulletsManagement: no pool row {}", id);
        return nullptr;
    }
    // Null entries are skipped because CreatePool leaves them in a row whose template could not be
    // loaded.
    for (platform::GameObject* ball : bullets[static_cast<size_t>(id)].pool)
        if (ball && !ball->activeSelf()) return ball;
    platform::Log::Debug("can tao them");
    return nullptr;
}

void BossBulletsManagement::CreatePool() {
    // Set here rather than in Start, so that a call made before Start is not followed by a second
    // build.
    created_ = true;
    // Takes the last child each round. Detaching it is what lowers the count, so the loop would
    // not end without that step.
    while (transform()->childCount() > 0) {
        platform::GameObject* old = transform()->GetChild(transform()->childCount() - 1)->gameObject();
        // Detached first so the rows below are the only children, though the scene frees it later.
        old->transform.SetParent(nullptr);
        scene()->Destroy(old);
    }
    for (size_t k = 0; k < bullets.size(); ++k) {
        BossBullets& row = bullets[k];
        // A negative amount counts as 0. Pointers from an earlier build are dropped here, since
        // their objects were destroyed above.
        row.pool.assign(static_cast<size_t>(std::max(row.amount, 0)), nullptr);
        if (row.pool.empty()) continue;
        platform::GameObject* model = platform::Resources::Load(TemplatePath(static_cast<int>(k)));
        if (!model) continue;
        for (platform::GameObject*& ball : row.pool) {
            ball = scene()->Instantiate(*model, transform());
            ball->SetActive(false);
        }
    }
}

float BossBulletsManagement::BallSpeed(int level) const {
    return level >= 0 && static_cast<size_t>(level) < ballSpeed.size() ? ballSpeed[static_cast<size_t>(level)]
                                                                       : 0.0f;
}

// Everything is read into locals and copied to the members only after Finish succeeds, which is
// how a refused file leaves the object untouched.
bool BossBulletsManagement::LoadTuning(const std::string& path, std::string& error) {
    TuningFile file(path);
    int levels = 0;
    // Read before ballSpeed, because it sets how many entries that array is expected to have.
    file.Read("levelCount", levels, 1, 1000);
    std::vector<float> speeds;
    std::vector<int> amounts;
    file.ReadArray("ballSpeed", speeds, static_cast<size_t>(levels), 0.1f, 1000.0f);
    // Three entries, to match the three templates that RegisterTemplates makes.
    file.ReadArray("bulletRows", amounts, 3, 0, 1000);
    float radius = ballRadius, turn = homingTurn;
    file.Read("ballRadius", radius, 0.01f, 10.0f);
    file.Read("homingTurn", turn, 0.0f, 3600.0f);
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    ballSpeed = std::move(speeds);
    ballRadius = radius;
    homingTurn = turn;
    // The new rows have empty pools, so GetPool finds nothing in them until CreatePool has run.
    bullets.assign(amounts.size(), BossBullets{});
    for (size_t k = 0; k < amounts.size(); ++k)
        bullets[k].amount = amounts[k];
    return true;
}

std::string BossBulletsManagement::DefaultTuningPath() {
    return platform::AssetFolder::File("boss/levels.json");
}

void BossBulletsManagement::RegisterTemplates() const {
    const size_t levels = ballSpeed.size();
    // Copied to locals so the factories capture values, not this object. Create calls this method
    // on a local that is gone by the time Start loads the templates. Tuning changed after
    // registration therefore does not reach them.
    const float radius = ballRadius, turn = homingTurn;
    for (int row = 0; row < 3; ++row)
        platform::Resources::Register(TemplatePath(row), [row, levels, radius,
                                                          turn](platform::Scene& scene,
                                                                platform::Transform* holder) {
            using platform::vec3;
            using platform::vec4;
            platform::GameObject* ball = scene.CreateObject("Boss Ball " + std::to_string(row), holder);
            const vec4 look = row == 1 ? vec4(0.55f, 0.2f, 1.0f, 1.0f) : vec4(1.0f, 0.45f, 0.1f, 1.0f);
            ball->AddComponent<platform::MeshFilter>()->mesh = platform::Mesh::Cube(radius * 1.6f, look);
            ball->AddComponent<platform::MeshRenderer>()->SetMaterial(
                platform::Material::Create(TemplatePath(row), look, false));
            BossBall* flight = nullptr;
            if (row == 1) {
                auto* homing = ball->AddComponent<Skill_1>();
                homing->speedRotate = turn;
                // The homing ball's sweep also tests HomingBlocker, a layer that the straight
                // balls' mask leaves out.
                homing->layer = platform::Layers::Mask(
                    {platform::Layers::Default, platform::Layers::Player, platform::Layers::HomingBlocker});
                flight = homing;
            } else {
                flight = ball->AddComponent<Skill_0>();
                flight->layer = platform::Layers::Mask({platform::Layers::Default, platform::Layers::Player});
            }
            flight->radius = radius;
            for (size_t level = 0; level < levels; ++level) {
                // Hotter colours as the levels rise.
                const float t =
                    levels > 1 ? static_cast<float>(level) / static_cast<float>(levels - 1) : 0.0f;
                // Here t runs from 0 at the first level to 1 at the last. With 5 levels, level 2
                // gives 2 / 4 = 0.5, a colour halfway between the two, and with radius 0.5 a trail
                // 0.5 * 1.5 = 0.75 wide. A single level uses 0, which avoids dividing by zero.
                const vec4 colour = glm::mix(look, vec4(1.0f, 0.1f, 0.3f, 1.0f), t);
                platform::GameObject* trail =
                    scene.CreateObject("Trail " + std::to_string(level), &ball->transform);
                auto* tail = trail->AddComponent<platform::TrailRenderer>();
                tail->startColor = colour;
                // Same colour with zero alpha, so the tail fades out instead of ending in a hard
                // edge.
                tail->endColor = vec4(vec3(colour), 0.0f);
                tail->startWidth = radius * (1.0f + t);
                // Trails start inactive, as BossBall::OnEnable turns on the one for the current
                // level.
                trail->SetActive(false);
                platform::GameObject* burst =
                    scene.CreateObject("Impact " + std::to_string(level), &ball->transform);
                auto* effect = burst->AddComponent<platform::ParticleSystem>(
                    row == 2 ? platform::ParticleKind::Explosion : platform::ParticleKind::Impact);
                effect->settings.startColor = colour;
                burst->SetActive(false);
                // One trail and one burst are added per pass, so the index in both lists equals
                // the level, as BossBall's lookup expects.
                flight->trailFX.push_back(trail);
                flight->impactFX.push_back(burst);
            }
            return ball;
        });
}

BossBulletsManagement* BossBulletsManagement::Create(platform::Scene& scene, const std::string& path) {
    // A local object takes the tuning first, so a bad file is found before any template is
    // registered or anything is added to the scene.
    BossBulletsManagement tuned;
    std::string error;
    if (!tuned.LoadTuning(path, error)) {
        platform::Log::Error(error);
        return nullptr;
    }
    tuned.RegisterTemplates();
    // Kept inactive until the fields are copied, so that Start sees the real row sizes when it
    // builds the pool.
    platform::GameObject* object = scene.CreateInactive("BossBulletsManagement");
    auto* pool = object->AddComponent<BossBulletsManagement>();
    pool->ballSpeed = tuned.ballSpeed;
    pool->bullets = tuned.bullets;
    pool->ballRadius = tuned.ballRadius;
    pool->homingTurn = tuned.homingTurn;
    object->SetActive(true);
    return pool;
}

void BossBulletsManagement::Awake() {
    ins = this;
}

void BossBulletsManagement::Start() {
    if (!created_) CreatePool();
}

void BossBulletsManagement::OnDestroy() {
    // Cleared only if it still points here. If another instance has since taken over in Awake, its
    // pointer must survive this one's destruction.
    if (ins == this) ins = nullptr;
}
