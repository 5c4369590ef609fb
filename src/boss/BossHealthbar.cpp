/*
 * Turns a boss's destroyed voxels into lost health and carries its death through to the burst of
 * its body. A preparation step fills each part's SetupVoxels from parallel tables indexed by part
 * id; entering a fight resets the per-fight state, marks the vital parts and shortly after links
 * the bodies to the boss. Damage arrives through ChangeHealth, directly or summed between hold and
 * release, and leaves as a share of sumVoxels. Death sets the shared victory flag, which turns
 * later calls away, and the burst follows from a routine.
 */
#include "boss/BossHealthbar.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbarUI.h"
#include "core/AudioControl.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/VictoryUI.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/physics/Layers.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerControl.h"
#include "voxel/SetupVoxels.h"
#include "voxel/ShowWeakPoint.h"

#include <algorithm>

namespace {

SetupVoxels* BodyOf(platform::GameObject* part) {
    return part ? part->GetComponent<SetupVoxels>() : nullptr;
}

} // namespace

// --- Preparation and setup for play ---

void BossHealthbar::SetupParts() {
    sumVoxels = 0;
    const std::shared_ptr<platform::Material> skin = skinMesh ? skinMesh->material() : nullptr;
    for (size_t i = 0; i < parts.size(); ++i) {
        platform::GameObject* part = parts[i];
        if (!part) continue;
        // Old bodies go first, so that a repeated run does not stack a second SetupVoxels on the
        // part.
        for (SetupVoxels* old : part->GetComponents<SetupVoxels>())
            part->RemoveComponent(old);
        auto* body = part->AddComponent<SetupVoxels>();
        body->material = skin;
        body->bossHealthbar = this;
        body->id = static_cast<int>(i);
        // The tables may be shorter than parts: a missing entry means not vital here, and y_down
        // for the direction.
        body->killAll = i < killAll.size() && killAll[i];
        body->sizeVoxels = voxelsSize;
        body->direction = i < direction.size() ? direction[i] : y_down;
        body->SetupAllVoxels();
    }
}

void BossHealthbar::SetupToPlay() {
    // Cleared here rather than never: the boss object is kept for its level, and a replayed
    // fight must end in a burst like the first one.
    dead = false;
    deathWaits_ = false;
    // A part left in this list from an earlier fight would be skipped by CutoutChildParts in the
    // new one.
    cutOut_.clear();
    cutOut_.reserve(parts.size());
    StartRoutine(DelayCombinerAll());
    if (Data::ins && Data::ins->ingame && ShowWeakPoint::ins) {
        ShowWeakPoint::ins->InactiveAllDelay();
        int marker = 0;
        for (platform::GameObject* part : parts) {
            SetupVoxels* body = BodyOf(part);
            if (!body || !body->killAll) continue;
            // The marker number advances only for vital parts, so with parts 0, 4 and 7 vital they
            // take markers 0, 1 and 2. A body without voxels is marked at its own transform.
            ShowWeakPoint::ins->Show(marker++, body->voxels.empty() ? &part->transform : body->voxels[0]);
        }
    }
    if (BossHealthbarUI::ins) BossHealthbarUI::ins->bossHealthbar = this;
}

platform::Routine BossHealthbar::DelayCombinerAll() {
    co_await platform::Wait(kCombineAllDelay);
    CombinerAll();
}

void BossHealthbar::CombinerAll() {
    for (platform::GameObject* part : parts) {
        SetupVoxels* body = BodyOf(part);
        if (!body) continue;
        // SetupParts leaves bossControl unset, so it is handed over here, before the body is set
        // up for play.
        body->bossControl = bossControl;
        body->bossHealthbar = this;
        body->SetupToPlay();
    }
}

// --- Damage and death ---

void BossHealthbar::ChangeHealth(int amount) {
    if (holdingReports_) {
        heldDamage_ += amount;
        return;
    }
    // Reported ahead of the bar check, so damage counts for the mission even when there is no bar.
    if (MissionsUI::ins) MissionsUI::ins->UpdateQuest(kDamageQuest, amount);
    if (!BossHealthbarUI::ins) return;
    // A boss stored without its damage total dies on the first report instead of breaking the bar.
    const float share = sumVoxels > 0 ? static_cast<float>(amount) / static_cast<float>(sumVoxels) : 1.0f;
    // With sumVoxels at 400, a report of 4 units takes 0.01 of the bar.
    BossHealthbarUI::ins->Change(share);
}

void BossHealthbar::HoldHealthReports() {
    holdingReports_ = true;
}

void BossHealthbar::ReleaseHealthReports() {
    // Lowered first, otherwise ChangeHealth would put the sum straight back into heldDamage_. It
    // is a flag and not a count, so one release ends the hold however many calls began it.
    holdingReports_ = false;
    const int held = heldDamage_;
    heldDamage_ = 0;
    if (held != 0) ChangeHealth(held);
}

void BossHealthbar::Die() {
    if (!Data::ins || Data::ins->victory) return;
    if (Data::ins->defeat) {
        // deathWaits_ keeps repeated calls during one defeat from starting a second waiting
        // routine.
        if (!deathWaits_) StartRoutine(DieAfterRevive());
        deathWaits_ = true;
        return;
    }
    Data::ins->victory = true;
    if (VictoryUI::ins) VictoryUI::ins->Begin();
    if (BossHealthbarUI::ins) BossHealthbarUI::ins->Change(1.0f);
    if (bossControl) bossControl->Die();
    if (MissionsUI::ins) MissionsUI::ins->UpdateQuest(kKillQuest, 1);
    StartRoutine(DelayDie());
}

platform::Routine BossHealthbar::DieAfterRevive() {
    co_await platform::WaitUntil([] { return !Data::ins || !Data::ins->defeat; });
    deathWaits_ = false;
    // The end of the defeat is not proof of a revive: the level must still be running and the
    // player have health.
    const bool revived = Data::ins && Data::ins->ingame && PlayerControl::ins && PlayerControl::ins->health > 0;
    if (revived) Die();
}

platform::Routine BossHealthbar::DelayDie() {
    co_await platform::Wait(Data::ins ? Data::ins->timeCutout : 2.0);
    if (AudioControl::ins) {
        AudioControl::ins->PlayAudio(kBurstSound, transform()->position());
        AudioControl::ins->StopAudio(kFireSound);
    }
    if (dead) co_return;
    dead = true;
    for (platform::GameObject* part : parts) {
        // Parts on the Fragment layer have already flown off and take no part in the burst.
        if (!part || part->layer == platform::Layers::Fragment) continue;
        if (SetupVoxels* body = BodyOf(part)) body->Explosion();
    }
}

bool BossHealthbar::Finishable() const {
    if (!BossHealthbarUI::ins || sumVoxels <= 0) return true;
    long reachable = 0;
    for (platform::GameObject* part : parts) {
        const SetupVoxels* body = part && part->layer != platform::Layers::Fragment ? BodyOf(part) : nullptr;
        if (!body || !body->Hittable()) continue;
        const int perVoxel = body->killAll ? 4 : 2; // what a shot reports for it
        for (const platform::Transform* v : body->voxels)
            if (v && v->gameObject()->activeSelf()) reachable += perVoxel;
    }
    // The bar's fraction is turned back into damage units. With health 0.25 and sumVoxels 400, 100
    // units are left; 20 drawn normal voxels (40) and 15 vital ones (60) just reach that, so the
    // result is true.
    return static_cast<double>(BossHealthbarUI::ins->Health()) * sumVoxels <= static_cast<double>(reachable);
}

void BossHealthbar::CutoutChildParts(int id) {
    if (id < 0 || static_cast<size_t>(id) >= childs.size()) return;
    for (platform::GameObject* part : childs[static_cast<size_t>(id)].child) {
        if (!part || part->layer == platform::Layers::Fragment) continue;
        // A cut part is cut again by every later hit that finds it mostly gone; its children
        // left with the first cut, and their voxels, still present, must not count again.
        if (std::find(cutOut_.begin(), cutOut_.end(), part) != cutOut_.end()) continue;
        if (SetupVoxels* body = BodyOf(part)) {
            cutOut_.push_back(part);
            body->Cutout();
        }
    }
}

void BossHealthbar::OnDestroy() {
    // The bar is cleared only while it still points here, so a boss that has since taken it keeps
    // it.
    if (BossHealthbarUI::ins && BossHealthbarUI::ins->bossHealthbar == this) BossHealthbarUI::ins->bossHealthbar = nullptr;
}

void BossHealthbar::RemapReferences(const platform::CloneMap& map) {
    skinMesh = map.Remap(skinMesh);
    for (auto*& p : parts)
        p = map.Remap(p);
    for (auto& c : childs)
        for (auto*& p : c.child)
            p = map.Remap(p);
    bossControl = map.Remap(bossControl);
}

void BossHealthbar::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("skinMesh", skinMesh);
    refs.Need("parts", parts);
    refs.Need("bossControl", bossControl);
}
