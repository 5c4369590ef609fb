/*
 * Runs the daily reward panel: one item per day with gold, a weapon on some days, and a doubled
 * claim through a rewarded advert. LoadSceneData fills the amounts, Start finds the item parts and
 * wires the buttons, and SetupReward opens the panel for the current day. Both ways of claiming
 * end in Claim, which marks the reward as claimed in the settings store. `loginCount` comes from
 * that store and picks the item through Day.
 */
#include "economy/DailyReward.h"

#include "core/TuningFile.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

#include <vector>

using platform::GameObject;
using platform::SettingsStore;

namespace {
constexpr int kWeaponDaysUpTo = 7; // login day numbers 0..7 are the first eight days
GameObject* Child(GameObject* g, size_t i) { return g && i < g->children().size() ? g->children()[i].get() : nullptr; }
void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
} // namespace

// Takes a day index counted from 0, so case 1 is the second day; -1 means no weapon.
int DailyReward::WeaponOfDay(int d) {
    switch (d) {
    case 1: return 21;
    case 3: return 22;
    case 6: return 25;
    default: return -1;
    }
}

void DailyReward::Awake() { ins = this; }

void DailyReward::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void DailyReward::Start() {
    for (int i = 0; i < kDays; ++i) {
        GameObject* item = Child(days, i);
        if (!item) continue;
        // The parts are found by position, so the order of each item's children in the scene must
        // not change.
        canClaim[i] = Child(item, 4);
        rewardIcon[i] = Child(item, 1);
        goldIcon[i] = Child(item, 3);
        rewardText[i] = Child(item, 2) ? Child(item, 2)->GetComponent<platform::Text>() : nullptr;
    }
    if (auto* b = claim ? claim->GetComponent<platform::Button>() : nullptr) b->onClick += [this] { ClaimReward(); };
    if (auto* b = claimX2 ? claimX2->GetComponent<platform::Button>() : nullptr) b->onClick += [this] { ClaimRewardX2(); };
    // The amounts are written only once here, so LoadSceneData must have run before Start for its
    // values to show.
    for (int i = 0; i < kDays; ++i)
        if (rewardText[i]) rewardText[i]->text = "+" + std::to_string(gold[i]);
}

// Adding kDays before the second modulo keeps the index in range for a negative count: -1 gives
// kDays - 1, where a single % would give -1.
int DailyReward::Day() const { return ((loginCount % kDays) + kDays) % kDays; }

void DailyReward::SetupReward() {
    SettingsStore& store = SettingsStore::Main();
    bool claimed = store.GetInt("claim_daily_reward") == 1;
    SetActive(claim, !claimed);
    SetActive(claimX2, !claimed);
    // Before the first new day is counted there is no day 1 yet: the first item is offered.
    loginCount = std::max(store.GetInt("login_count") - 1, 0);
    // Day() reads `loginCount`, so this must follow the line that sets it. A stored count of 0 or
    // 1 gives item 0, a count of 3 gives item 2.
    SetActive(canClaim[Day()], false);
    if (anim) anim->Play("open");
}

void DailyReward::GrantWeapon() {
    // Tests the running count, not the wrapped day, so the weapon days do not come round again
    // when the items repeat.
    if (loginCount > kWeaponDaysUpTo || !ShopWeapons::ins) return;
    int w = WeaponOfDay(Day());
    if (w >= 0 && !ShopWeapons::ins->Bought(w)) ShopWeapons::ins->GiveWeapon(w);
    ShopWeapons::ins->UpdateInfor();
}

void DailyReward::Claim(int paid) {
    SetActive(claim, false);
    SetActive(claimX2, false);
    // Stored before the gold effect starts, so a second claim made meanwhile is turned away by the
    // checks in ClaimReward and ClaimRewardX2.
    SettingsStore::Main().SetInt("claim_daily_reward", 1);
    GrantWeapon();
    if (!MoneyFX::ins) return;
    MoneyFX::ins->GoldFX(MoneyFX::PositionOf(goldIcon[Day()]), {[this] {
                             if (anim) anim->Play("close");
                         }},
                         paid, 10, 0);
}

void DailyReward::ClaimReward() {
    if (SettingsStore::Main().GetInt("claim_daily_reward") == 1) return; // one claim a day
    Claim(gold[Day()]);
}

void DailyReward::ClaimRewardX2() {
    if (IronSourceBridge::instance)
        IronSourceBridge::instance->ShowRewarAdsIron({[this] {
                                                         // Checked when the callback runs, not when the
                                                         // button is pressed, since the plain claim may have
                                                         // been made in between.
                                                         if (SettingsStore::Main().GetInt("claim_daily_reward") == 1) return;
                                                         int paid = 2 * gold[Day()];
                                                         if (rewardText[Day()]) rewardText[Day()]->text = "+" + std::to_string(paid);
                                                         Claim(paid);
                                                     }},
                                                     {});
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_x2_daily_reward");
}

void DailyReward::ExitThis() {
    if (anim) anim->Play("close");
}

bool DailyReward::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    std::vector<int> amounts;
    file.ReadArray("gold", amounts, kDays, 0, 1000000);
    file.Finish();
    // One test covers both calls above, as the file keeps its first problem; `gold` changes only
    // once everything has passed.
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    for (int i = 0; i < kDays; ++i) gold[i] = amounts[i];
    return true;
}

std::string DailyReward::DefaultDataPath() { return platform::AssetFolder::File("economy/daily_reward.json"); }

void DailyReward::RemapReferences(const platform::CloneMap& map) {
    anim = map.Remap(anim);
    for (auto& g : canClaim) g = map.Remap(g);
    for (auto& g : rewardIcon) g = map.Remap(g);
    for (auto& g : goldIcon) g = map.Remap(g);
    for (auto& t : rewardText) t = map.Remap(t);
    claim = map.Remap(claim);
    claimX2 = map.Remap(claimX2);
    days = map.Remap(days);
}

void DailyReward::ListReferences(platform::ReferenceList& refs) const {
    // The per-day arrays are not listed here; Start fills them from `days`.
    refs.Need("anim", anim);
    refs.Need("claim", claim);
    refs.Need("claimX2", claimX2);
    refs.Need("days", days);
}
