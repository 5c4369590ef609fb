/*
 * Keeps a ring of reusable copies for each effect and flies the tracers. Start fills the rings
 * unless CreatePool has already run; PlayFX and PushFX then take the next copy through GetPool,
 * place it and activate it. PushFX also lists the copy and its end point in two parallel lists,
 * which Update works through. A tracer that arrives leaves the lists but stays active.
 */
#include "player/FxManagement.h"

#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>

void FxManagement::CreatePool() {
    size_t copies = 0;
    for (auto& entry : fx) {
        // A negative amount counts as zero. The empty pool makes GetPool return null, and the
        // effect is then silently not played.
        entry.pool.assign(static_cast<size_t>(std::max(0, entry.amount)), nullptr);
        entry.count = 0;
        const platform::GameObject* original = platform::Resources::Load("FX/" + entry.name);
        for (auto& slot : entry.pool) {
            // A missing template yields an empty object, so a pool never holds null and callers
            // can use its copies unchecked.
            slot = original ? scene()->Instantiate(*original, transform()) : scene()->CreateObject(entry.name, transform());
            slot->SetActive(false);
        }
        copies += entry.pool.size();
    }
    // A copy taken back by the rotation while in flight is listed twice, hence the margin.
    pushFX.reserve(2 * copies);
    target.reserve(2 * copies);
    created_ = true;
}

platform::GameObject* FxManagement::GetPool(int id) {
    PlayerFx& entry = fx[id];
    if (entry.pool.empty()) return nullptr;
    platform::GameObject* copy = entry.pool[entry.count];
    // With three copies the order is 0, 1, 2, 0. The id itself must be a valid index into `fx`.
    entry.count = (entry.count + 1) % static_cast<int>(entry.pool.size());
    return copy;
}

void FxManagement::PlayFX(int id, platform::vec3 position, platform::quat rotation, platform::GameObject* parent) {
    platform::GameObject* copy = GetPool(id);
    if (!copy) return;
    copy->transform.SetParent(parent ? &parent->transform : nullptr);
    copy->transform.SetPosition(position);
    copy->transform.SetRotation(rotation);
    // A copy may still be active from its last use; switching it off first makes the activation a
    // real restart.
    copy->SetActive(false);
    copy->SetActive(true);
}

void FxManagement::PushFX(int id, platform::vec3 position, platform::vec3 to) {
    platform::GameObject* copy = GetPool(id);
    if (!copy) return;
    copy->transform.SetPosition(position);
    // Equal points give no direction to look in, so the old rotation stays.
    if (to != position) copy->transform.LookAt(to);
    pushFX.push_back(copy);
    target.push_back(to);
    copy->SetActive(true);
    if (auto* trail = copy->GetComponent<platform::TrailRenderer>()) {
        // Cleared after the move, or the trail would streak from the copy's previous place.
        trail->Clear();
        trail->emitting = true;
    }
}

void FxManagement::Update() {
    if (pushFX.empty()) return;
    for (size_t i = 0; i < pushFX.size(); ++i) {
        platform::Transform& t = pushFX[i]->transform;
        // The step stops at the target: a distance of 12 at speed 5 leaves 7, 2, then 0.
        t.SetPosition(platform::math::MoveTowards(t.position(), target[i], speedTrail));
    }
    // The tracer that moves into a freed index is tested in the next frame.
    for (size_t i = 0; i < pushFX.size(); ++i)
        if (glm::distance(pushFX[i]->transform.position(), target[i]) < distanceToOff) {
            pushFX.erase(pushFX.begin() + static_cast<std::ptrdiff_t>(i));
            target.erase(target.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

void FxManagement::AllAmmoOFF() {
    for (auto& entry : fx)
        for (platform::GameObject* copy : entry.pool) {
            copy->SetActive(false);
            copy->transform.SetParent(nullptr);
            copy->transform.SetPosition(platform::vec3(100, 100, 0));
        }
}

void FxManagement::Awake() { ins = this; }

void FxManagement::Start() {
    if (!created_) CreatePool();
}

void FxManagement::OnDestroy() {
    // A newer manager may have taken over `ins` and must keep it.
    if (ins == this) ins = nullptr;
}
