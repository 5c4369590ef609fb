#include "boss/BossBulletsManagement.h"

#include "core/TuningFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"

platform::GameObject* BossBulletsManagement::GetPool(int id) {
    if (id < 0 || static_cast<size_t>(id) >= bullets.size()) {
        platform::Log::Errorf("BossBulletsManagement: no pool row {}", id);
        return nullptr;
    }
    for (platform::GameObject* ball : bullets[static_cast<size_t>(id)].pool)
        if (ball && !ball->activeSelf()) return ball;
    platform::Log::Debug("can tao them");
    return nullptr;
}

void BossBulletsManagement::CreatePool() {
    created_ = true;
    while (transform()->childCount() > 0) {
        platform::GameObject* old = transform()->GetChild(transform()->childCount() - 1)->gameObject();
        // Detached first so the rows below are the only children, though the scene frees it later.
        old->transform.SetParent(nullptr);
        scene()->Destroy(old);
    }
    for (size_t k = 0; k < bullets.size(); ++k) {
        BossBullets& row = bullets[k];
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

bool BossBulletsManagement::LoadTuning(const std::string& path, std::string& error) {
    TuningFile file(path);
    int levels = 0;
    file.Read("levelCount", levels, 1, 1000);
    std::vector<float> speeds;
    std::vector<int> amounts;
    file.ReadArray("ballSpeed", speeds, static_cast<size_t>(levels), 0.1f, 1000.0f);
    file.ReadArray("bulletRows", amounts, 3, 0, 1000);
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    ballSpeed = std::move(speeds);
    bullets.assign(amounts.size(), BossBullets{});
    for (size_t k = 0; k < amounts.size(); ++k)
        bullets[k].amount = amounts[k];
    return true;
}

std::string BossBulletsManagement::DefaultTuningPath() {
    return CUBESLAYER_ASSET_DIR "/boss/levels.json";
}

void BossBulletsManagement::Awake() {
    ins = this;
}

void BossBulletsManagement::Start() {
    if (!created_) CreatePool();
}

void BossBulletsManagement::OnDestroy() {
    if (ins == this) ins = nullptr;
}
