/*
 * Makes the projectile copies up front and lends them out, using a copy's active flag as the mark
 * for being in use. SizeFrom has to run before CreatePool, which reads the amounts; Start builds
 * the pool unless that was done earlier. GetPool doesn't activate what it returns, so the caller
 * must do so before asking again or it gets the same copy.
 */
#include "player/PlayerBulletManagement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "player/WeaponTable.h"

#include <algorithm>

void PlayerBulletManagement::SizeFrom(const WeaponTable& table, int minimum) {
    for (size_t i = 0; i < bullets.size(); ++i)
        bullets[i].amount = std::max(minimum, table.ProjectilesNeeded(static_cast<int>(i)));
}

void PlayerBulletManagement::CreatePool() {
    platform::Transform& self = *transform();
    // Leftovers of the scene go at once, so the pool is exactly the children made below.
    while (self.childCount() > 0) {
        // Detaching first lowers the child count at once, which is what ends this loop.
        platform::GameObject* child = self.GetChild(0)->gameObject();
        child->transform.SetParent(nullptr);
        scene()->Destroy(child);
    }
    for (auto& entry : bullets) {
        entry.pool.assign(static_cast<size_t>(std::max(0, entry.amount)), nullptr);
        const platform::GameObject* original = platform::Resources::Load("Player Bullets/" + entry.name);
        // Without a template the slot gets a new object bearing the entry's name, so the pool
        // keeps its size.
        for (auto& slot : entry.pool)
            slot = original ? scene()->Instantiate(*original, &self) : scene()->CreateObject(entry.name, &self);
    }
    created_ = true;
}

platform::GameObject* PlayerBulletManagement::GetPool(int id) {
    for (platform::GameObject* copy : bullets[id].pool)
        if (copy && !copy->activeSelf()) return copy;
    platform::Log::Debug("can tao them");
    return nullptr;
}

void PlayerBulletManagement::AllAmmoOFF() {
    for (auto& entry : bullets)
        for (platform::GameObject* copy : entry.pool) {
            if (!copy) continue;
            copy->SetActive(false);
            // The pool still holds the pointer, so a parked copy can be handed out again.
            copy->transform.SetParent(nullptr);
            copy->transform.SetPosition(platform::vec3(100, 100, 0));
        }
}

void PlayerBulletManagement::Awake() { ins = this; }

void PlayerBulletManagement::Start() {
    if (!created_) CreatePool();
}

void PlayerBulletManagement::OnDestroy() {
    if (ins == this) ins = nullptr;
}
