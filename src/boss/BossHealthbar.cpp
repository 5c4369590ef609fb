#include "boss/BossHealthbar.h"

#include "boss/BossHealthbarUI.h"
#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Layers.h"
#include "voxel/SetupVoxels.h"

void BossHealthbar::ChangeHealth(int amount) {
    if (!BossHealthbarUI::ins) return;
    // A boss stored without its damage total dies on the first report instead of breaking the bar.
    const float share = sumVoxels > 0 ? static_cast<float>(amount) / static_cast<float>(sumVoxels) : 1.0f;
    BossHealthbarUI::ins->Change(share);
}

void BossHealthbar::Die() {
    if (!Data::ins || Data::ins->victory) return;
    Data::ins->victory = true;
    if (BossHealthbarUI::ins) BossHealthbarUI::ins->Change(1.0f);
    StartRoutine(DelayDie());
}

platform::Routine BossHealthbar::DelayDie() {
    co_await platform::Wait(Data::ins ? Data::ins->timeCutout : 2.0);
    if (dead) co_return;
    dead = true;
    for (platform::GameObject* part : parts) {
        if (!part || part->layer == platform::Layers::Fragment) continue;
        if (auto* body = part->GetComponent<SetupVoxels>()) body->Explosion();
    }
}

void BossHealthbar::CutoutChildParts(int id) {
    if (id < 0 || static_cast<size_t>(id) >= childs.size()) return;
    for (platform::GameObject* part : childs[static_cast<size_t>(id)].child) {
        if (!part || part->layer == platform::Layers::Fragment) continue;
        if (auto* body = part->GetComponent<SetupVoxels>()) body->Cutout();
    }
}

void BossHealthbar::RemapReferences(const platform::CloneMap& map) {
    for (auto*& p : parts)
        p = map.Remap(p);
    for (auto& c : childs)
        for (auto*& p : c.child)
            p = map.Remap(p);
    bossControl = map.Remap(bossControl);
}
