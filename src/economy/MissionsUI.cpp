/*
 * Keeps the daily missions from progress to payment. Progress arrives through UpdateQuest, which
 * changes `infor`, saves it and redraws; the claim methods pay and then save. The list lives in a
 * record file named after the game object, while the big reward, the reset and a pending claim are
 * kept in SettingsStore. Because a claim touches both places, a note in the store bridges them,
 * and the first load uses it to finish a claim that was cut short. ShowMissions also sets the
 * covers that the claim methods test, so it must follow each change to the list.
 */
#include "economy/MissionsUI.h"

#include "core/Data.h"
#include "core/RecordFile.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/input/Input.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KillPoint.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

#include <algorithm>

using platform::GameObject;
using platform::SettingsStore;

namespace {
void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// A missing object counts as inactive.
bool Active(const GameObject* g) { return g && g->activeSelf(); }
} // namespace

void MissionsUI::Awake() { ins = this; }

void MissionsUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void MissionsUI::Start() { Setup(); }

// Runs once, whether Start or an earlier caller gets here first. Subscribing twice would call
// ClaimReward twice for each press.
void MissionsUI::Setup() {
    if (setUp_) return;
    setUp_ = true;
    for (int i = 0; i < kMissions && i < static_cast<int>(claimButtons.size()); ++i)
        if (claimButtons[i]) claimButtons[i]->onClick += [this, i] { ClaimReward(i); };
    ReloadMissions();
}

// Asked before each use of the record file. Without a folder the missions still work from `infor`
// in memory, and the flag keeps the error to one line.
bool MissionsUI::Persistent() {
    if (platform::DataFolder::isOpen()) return true;
    if (!reportedNoFolder_) platform::Log::Error("daily missions: no data folder; progress is kept for this run only");
    reportedNoFolder_ = true;
    return false;
}

// The file takes its name from the game object, so renaming the object starts a new list.
void MissionsUI::SaveJson() {
    if (Persistent()) RecordFile(gameObject()->name).Save(infor);
}

void MissionsUI::DeleteJson() {
    if (Persistent()) RecordFile(gameObject()->name).Delete();
}

// True when no write of the list is still queued. The claim note may be dropped only then, since
// until the write is done the note is the only lasting trace of the claim.
bool MissionsUI::ListSaved() {
    return !platform::SaveQueue::Waiting(RecordFile(gameObject()->name).path());
}

// Completes a claim whose gold was committed but whose list was not saved. With note 2, a target
// of 100 and a saved count of 100 that is unclaimed, mission 2 becomes claimed without paying
// again. If the list already shows the claim, only the note is cleared.
void MissionsUI::FinishCutClaim() {
    SettingsStore& store = SettingsStore::Main();
    const int id = store.GetInt(kPendingClaimKey, -1);
    if (id < 0) return;
    // Only a finished mission can have been claimed: after a restart the note is stale.
    if (id < static_cast<int>(infor.size()) && id < static_cast<int>(amount.size()) && !infor[id].claim &&
        infor[id].count >= amount[id]) {
        platform::Log::Debugf("daily missions: the claim of mission {} was cut short after its gold; it is claimed", id);
        infor[id].claim = true;
        SaveJson();
    }
    if (ListSaved()) store.SetInt(kPendingClaimKey, -1);
}

void MissionsUI::LoadJson() {
    if (!Persistent()) return;
    RecordFile file(gameObject()->name);
    // Loads into a copy, so a failed read leaves the list in memory as it was.
    tempInfor = infor;
    // Only the first load may repair a claim: later in the run a note can belong to a claim that
    // is already in memory and merely waiting to be written.
    const bool first = !loaded_;
    loaded_ = true;
    if (file.Load(tempInfor)) {
        infor = tempInfor;
        if (first) FinishCutClaim();
    } else {
        SaveJson(); // a first run, or a file lost with its backup, starts from the list in memory
    }
}

void MissionsUI::UpdateQuest(int id, int add) {
    if (id < 0 || id >= static_cast<int>(infor.size()) || id >= static_cast<int>(amount.size())) return;
    // A finished mission takes no more progress. The last step may overshoot, such as 95 + 10
    // against a target of 100, which is why finished is tested with >= throughout.
    if (infor[id].count >= amount[id]) return;
    infor[id].count += add;
    // Every damage report lands here: during a fight the file is written at most once a
    // second (and when the fight or the app stops), not once per shot.
    const bool fighting = Data::ins && Data::ins->ingame && !Data::ins->victory && !Data::ins->defeat;
    if (fighting && Persistent())
        RecordFile(gameObject()->name).SaveSoon(infor);
    else
        SaveJson();
    // The file just written need not be read back.
    ShowMissions();
}

void MissionsUI::ReloadMissions() {
    LoadJson();
    ShowMissions();
}

// Redraws from memory without reading the file. A claimed mission only has its button hidden; an
// open one shows either its progress, such as "3/10", or "CLAIM".
void MissionsUI::ShowMissions() {
    int claimed = 0;
    for (int k = 0; k < kMissions && k < static_cast<int>(infor.size()); ++k) {
        GameObject* button = claimButtons[k] ? claimButtons[k]->gameObject() : nullptr;
        if (infor[k].claim) {
            ++claimed;
            SetActive(button, false);
            continue;
        }
        SetActive(button, true);
        bool finished = infor[k].count >= amount[k];
        SetActive(unfinished[k], !finished);
        if (countText[k])
            countText[k]->text = finished ? "CLAIM" : std::to_string(infor[k].count) + "/" + std::to_string(amount[k]);
    }
    SettingsStore& store = SettingsStore::Main();
    // The big reward has been paid, so its box goes away. The reset button is offered only while
    // "missions_reset" is 0, and ResetMissions sets that to 1.
    if (store.GetInt("missions_big_reward") != 0) {
        SetActive(boxReward, false);
        SetActive(claimBig, false);
        if (store.GetInt("missions_reset") == 0) SetActive(resetMissions, true);
        return;
    }
    SetActive(boxReward, true);
    SetActive(claimBig, true);
    // This cover is what ClaimBigReward tests, so the big reward opens only when all the missions
    // are claimed, not merely finished.
    SetActive(unfinishedBig, claimed < kMissions);
    if (countBigText) countBigText->text = claimed < kMissions ? std::to_string(claimed) + "/5" : "CLAIM";
}

// Whether the mission is finished is judged by its cover, which ShowMissions last set, and not by
// the count. The order of the steps matters: gold and note are committed together, then the list
// is saved, then the note is cleared.
void MissionsUI::ClaimReward(int id) {
    if (id < 0 || id >= kMissions || Active(unfinished[id])) return;
    if (infor[id].claim) return; // a second press in the same frame pays nothing more
    GameObject* button = claimButtons[id] ? claimButtons[id]->gameObject() : nullptr;
    SetActive(button, false);
    // The gold commits with a note of the claim, so a kill before the list is saved leaves
    // the mission paid and, at the next start, claimed: never paid twice, never unpaid.
    if (MoneyFX::ins) MoneyFX::ins->GoldFX(MoneyFX::PositionOf(button), {}, goldReward[id], 10, 0);
    SettingsStore& store = SettingsStore::Main();
    store.SetInt(kPendingClaimKey, id);
    store.Commit();
    // The point between the two saves: a stop here leaves gold and note stored but the list
    // unclaimed, the case FinishCutClaim repairs.
    platform::KillPoint("claim");
    infor[id].claim = true;
    SaveJson();
    // If the write is still queued the note stays, and the next start clears it.
    if (ListSaved()) store.SetInt(kPendingClaimKey, -1);
    ReloadMissions();
}

// Pays a weapon the player does not own yet, or gold when none is left or there is no shop. The
// paid flag is set before the reward is handed out, so a second press returns early.
void MissionsUI::ClaimBigReward() {
    if (Active(unfinishedBig)) return;
    SettingsStore& store = SettingsStore::Main();
    if (store.GetInt("missions_big_reward") != 0) return; // already paid this cycle
    SetActive(bigRewardAnim, true);
    SetActive(boxReward, false);
    SetActive(claimBig, false);
    store.SetInt("missions_big_reward", 1);
    std::vector<int> left = ShopWeapons::ins ? ShopWeapons::ins->Unowned(kLastRewardWeapon) : std::vector<int>{};
    if (left.empty()) {
        // Only the gold picture sets rotation and scale; a weapon picture keeps those the image
        // already has.
        if (weaponImage) {
            weaponImage->SetPicture("Weapons Image/100");
            weaponImage->transform()->SetLocalRotation(platform::quat(1, 0, 0, 0));
            weaponImage->transform()->SetLocalScale(platform::vec3(1.0f));
            weaponImage->SetNativeSize();
        }
        // The menu is passed as a parameter instead of being captured. Parameters are copied into
        // the coroutine's frame, whereas captures live in the lambda, which is gone when this
        // statement ends, long before the one-second wait is over.
        StartRoutine([](MissionsUI* self) -> platform::Routine {
            co_await platform::Wait(1);
            if (MoneyFX::ins)
                MoneyFX::ins->GoldFX(MoneyFX::PositionOf(self->weaponImage ? self->weaponImage->gameObject() : nullptr),
                                     {}, kBigRewardGold, 10, 0);
        }(this));
        return;
    }
    // Relies on the upper bound being left out: with three weapons left the valid indexes are 0 to
    // 2.
    int p = left[platform::Random::Range(0, static_cast<int>(left.size()))];
    if (weaponImage) {
        weaponImage->SetPicture("Weapons Image/" + std::to_string(p));
        weaponImage->SetNativeSize();
    }
    // The shop needs no null test here, since a list with entries can only have come from it.
    ShopWeapons::ins->GiveWeapon(p);
}

// This refresh brings up the reset button, as ClaimBigReward itself does not redraw the missions.
void MissionsUI::OkAfterClaimBigReward() {
    SetActive(bigRewardAnim, false);
    ReloadMissions();
}

// Looks for a mission that is finished but unclaimed; a waiting big reward alone does not open the
// panel.
void MissionsUI::OpenWhenHaveReward() {
    for (int k = 0; k < kMissions && k < static_cast<int>(infor.size()); ++k)
        if (!infor[k].claim && infor[k].count >= amount[k] && MainUI::ins) MainUI::ins->OpenMissions(true);
}

// Starts the missions over. The list must be saved before ReloadMissions, which would otherwise
// load the old progress back over the cleared one.
void MissionsUI::ResetMissions() {
    SetActive(resetMissions, false);
    SettingsStore& store = SettingsStore::Main();
    store.SetInt("missions_reset", 1);
    store.SetInt("missions_big_reward", 0);
    for (Missions& m : infor) m = Missions{};
    SaveJson();
    ReloadMissions();
}

// The reset happens in the advert's callback, while the event is logged at the press even if no
// advert bridge exists.
void MissionsUI::WatchAdResetMissions() {
    if (IronSourceBridge::instance) IronSourceBridge::instance->ShowRewarAdsIron({[this] { ResetMissions(); }}, {});
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_reset_daily_mission");
}

void MissionsUI::Update() {
    if (!developerKeys) return;
    static constexpr const char* kKeys[kMissions] = {"1", "2", "3", "4", "5"};
    // Matches the keys by position, so key "3" adds 100 to the mission at index 2 and the other
    // keys add 1.
    static constexpr int kAdd[kMissions] = {1, 1, 100, 1, 1};
    for (int k = 0; k < kMissions; ++k)
        if (platform::Input::GetKey(kKeys[k])) UpdateQuest(k, kAdd[k]);
}

// The members are replaced together at the end, so a rejected file leaves the previous values.
// Targets start at 1, because a target of 0 would make a mission finished at count 0.
bool MissionsUI::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    std::vector<int> targets, rewards;
    file.ReadArray("amount", targets, kMissions, 1, 100000000);
    file.ReadArray("goldReward", rewards, kMissions, 0, 1000000);
    std::vector<std::string> texts;
    if (const nlohmann::json* d = file.Value("descriptions")) {
        bool ok = d->is_array() && d->size() == kMissions;
        // With a wrong type or size the loop runs over an empty array. The conversion below
        // happens only after each entry has proved to be text, since it would throw on anything
        // else.
        for (const auto& t : ok ? *d : nlohmann::json::array()) ok = ok && t.is_string();
        if (file.Check(ok, "descriptions", "must be 5 texts")) texts = d->get<std::vector<std::string>>();
    }
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    amount = targets;
    goldReward = rewards;
    descriptions = texts;
    return true;
}

std::string MissionsUI::DefaultDataPath() { return platform::AssetFolder::File("economy/missions.json"); }

// Covers the per-mission arrays as well as the single objects, so a clone does not drive the
// original's buttons and texts.
void MissionsUI::RemapReferences(const platform::CloneMap& map) {
    for (auto& b : claimButtons) b = map.Remap(b);
    for (auto& g : unfinished) g = map.Remap(g);
    for (auto& t : countText) t = map.Remap(t);
    resetMissions = map.Remap(resetMissions);
    weaponImage = map.Remap(weaponImage);
    boxReward = map.Remap(boxReward);
    countBigText = map.Remap(countBigText);
    unfinishedBig = map.Remap(unfinishedBig);
    claimBig = map.Remap(claimBig);
    bigRewardAnim = map.Remap(bigRewardAnim);
}

void MissionsUI::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("resetMissions", resetMissions);
    refs.Need("weaponImage", weaponImage);
    refs.Need("boxReward", boxReward);
    refs.Need("countBigText", countBigText);
    refs.Need("unfinishedBig", unfinishedBig);
    refs.Need("claimBig", claimBig);
    refs.Need("bigRewardAnim", bigRewardAnim);
}
