/*
 * Runs the victory board: a won fight unlocks the next level, the slots are filled with gold
 * amounts and weapons not yet owned, and a jumping highlight ends on a prize, which is paid. Begin
 * prepares the board and starts VictorySequence, which opens it after a pause and starts Draw;
 * SpinAgain takes the won slot away and starts Draw once more. The slot lists run in parallel, and
 * goldReward holds either a gold amount or a weapon index, with paysGold telling the two apart in
 * the weapon slots. The leave buttons stay off from the start of a draw until its prize is paid.
 * The board is left through Continue, to the end panel, or through Exit, to the home screen.
 */
#include "levels/VictoryUI.h"

#include "core/AudioControl.h"
#include "boss/MiniBossControl.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"
#include "voxel/VoxelsPushOut.h"

#include <algorithm>

using platform::GameObject;

namespace {

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

bool Active(const GameObject* object) { return object && object->activeSelf(); }

// Gives null for an index outside the list, so pictures and text lines may be fewer than the
// slots; callers only test the result.
template <typename T> T* At(const std::vector<T*>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : nullptr;
}

} // namespace

// Upper bounds belong to their bucket: 45 seconds gives "<=45s", 45.5 gives ">45s_and_<=90s". The
// texts become part of an event name, so changing one splits the statistics.
std::string VictoryUI::DurationBucket(double seconds) {
    if (seconds <= 45) return "<=45s";
    if (seconds <= 90) return ">45s_and_<=90s";
    if (seconds <= 135) return ">90s_and_<=135s";
    if (seconds <= 180) return ">135s_and_<=180s";
    return ">180s";
}

// The shortest list counts, so that an index below the result is valid in all three. Sizes 6, 6
// and 5 give 5.
int VictoryUI::SlotCount() const {
    return static_cast<int>(std::min({reward.size(), selected.size(), goldReward.size()}));
}

int VictoryUI::DrawGold() const {
    // A negative level turns into a huge unsigned number and so fails the range test below, like
    // any level without data; the draw is then 0 gold.
    const auto level = static_cast<size_t>(SelectLevel::LevelNow());
    if (level >= goldsMin.size() || level >= goldsMax.size()) return 0;
    // The upper bound is left out: 100 and 201 give 100 to 200.
    return platform::Random::Range(goldsMin[level], goldsMax[level]);
}

// --- The board ---

void VictoryUI::Begin() {
    ++victories;
    // Leaving is blocked until Draw has paid the prize, which is where the buttons come back on.
    SetLeaveButtons(false);
    // The unlocking is done at once and not at the end of the sequence, so it holds however the
    // board is left.
    if (SelectLevel::ins) SelectLevel::ins->CheckNextLevel();
    // Taken before the pause and the draw, so the time spent watching them does not count against
    // the level's time goal.
    if (MissionLevels::ins) MissionLevels::ins->timeLine2 = platform::Time::time;
    SetActive(spinAgainButton, false);
    if (MissionsUI::ins) {
        MissionsUI::ins->UpdateQuest(0, 1);
        MissionsUI::ins->UpdateQuest(3, 1);
    }
    // Brings back the slots that a second draw hid during an earlier victory.
    for (GameObject* slot : reward) SetActive(slot, true);
    // Both fill methods write into goldReward by slot index, so it must be at least as long as the
    // list of frames.
    if (selected.size() >= 2 && goldReward.size() >= selected.size()) {
        FillWeaponSlots();
        FillGoldSlots();
    }
    StartRoutine(VictorySequence());
}

void VictoryUI::FillWeaponSlots() {
    const int first = FirstWeaponSlot();
    const int end = static_cast<int>(selected.size());
    // Every slot starts as not paying gold by flag; only weapon slots without a weapon are marked
    // below. The list also gets its size here, which Draw checks before it starts.
    paysGold.assign(selected.size(), false);
    int k = first;
    // Without a shop there are no weapons to offer, and all weapon slots fall through to gold.
    const int weapons = ShopWeapons::ins ? static_cast<int>(ShopWeapons::ins->infor.size()) : 0;
    for (int w = 0; w < weapons && k < end; ++w) {
        if (std::find(kNeverOffered.begin(), kNeverOffered.end(), w) != kNeverOffered.end()) continue;
        if (ShopWeapons::ins->infor[static_cast<size_t>(w)].bought) continue;
        // Here the number is the weapon's index, not an amount. Weapons are taken in index order:
        // if 0 and 1 are owned and 2 and 3 may be offered, two slots get 2 and 3.
        goldReward[static_cast<size_t>(k)] = w;
        if (platform::UiImage* image = At(rewardImage, k)) image->SetPicture("Weapons Image/" + std::to_string(w));
        if (platform::Text* line = At(goldText, k)) line->gameObject()->SetActive(false);
        ++k;
    }
    // Nothing left to offer: the slot shows gold and pays the amount on it, never a weapon
    // already owned or one left over from an earlier victory.
    for (; k < end; ++k) {
        // The flag makes Pay read the number as gold although the slot lies in the weapon range.
        paysGold[static_cast<size_t>(k)] = true;
        goldReward[static_cast<size_t>(k)] = DrawGold();
        if (platform::UiImage* image = At(rewardImage, k)) {
            image->SetPicture("Weapons Image/100");
            image->transform()->SetLocalRotation(platform::quat(1, 0, 0, 0));
            image->transform()->SetLocalScale(platform::vec3(1.0f));
            image->SetNativeSize();
        }
        if (platform::Text* line = At(goldText, k)) {
            line->gameObject()->SetActive(true);
            line->text = "+" + std::to_string(goldReward[static_cast<size_t>(k)]);
        }
    }
}

void VictoryUI::FillGoldSlots() {
    // The last two text lines are kept out, and the count never passes the first weapon slot. With
    // 6 lines and a first weapon slot of 4, min(6, 6) - 2 gives 4 gold slots; with fewer than 3
    // lines the loop does not run.
    const int goldSlots = std::min(static_cast<int>(goldText.size()), FirstWeaponSlot() + 2) - 2;
    for (int i = 0; i < goldSlots; ++i) {
        goldReward[static_cast<size_t>(i)] = DrawGold();
        if (platform::Text* line = At(goldText, i)) line->text = "+" + std::to_string(goldReward[static_cast<size_t>(i)]);
    }
}

// --- The victory sequence ---

platform::Routine VictoryUI::VictorySequence() {
    // Leaves time for the boss's end before the board covers it: a cutout time of 2 gives 7
    // seconds.
    co_await platform::Wait((Data::ins ? Data::ins->timeCutout : 2.0f) + 5.0);
    if (MainUI::ins) MainUI::ins->ShowInterAd();
    // Until this line timePlay is the clock at the start of the fight, afterwards a length of
    // time. It may therefore run only once per fight, after SelectLevel has set the mark.
    timePlay = platform::Time::time - timePlay;
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("time_play_level_" + DurationBucket(timePlay));
    if (anim) anim->Play("open");
    if (MiniBossControl::ins) MiniBossControl::ins->InactiveAll();
    if (VoxelsPushOut::ins) VoxelsPushOut::ins->InactiveAll();
    co_await platform::Wait(1.6);
    std::vector<int> all;
    for (int i = 0; i < SlotCount(); ++i) all.push_back(i);
    StartRoutine(Draw(all));
    co_await platform::Wait(2);
    SetActive(spinAgainButton, true);
}

void VictoryUI::Highlight(int slot) {
    SetActive(At(selected, slot), true);
}

std::vector<int> VictoryUI::ActiveSlots(int from, int to) const {
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        if (Active(At(reward, i))) out.push_back(i);
    // With no visible slot in the range, the whole range is returned, so the caller can draw from
    // the result as long as from is below to.
    if (out.empty())
        for (int i = from; i < to; ++i) out.push_back(i);
    return out;
}

void VictoryUI::Pay(int slot) {
    const int amount = goldReward[static_cast<size_t>(slot)];
    const bool weaponSlot = slot >= FirstWeaponSlot();
    // Three cases meet here: a weapon slot with a weapon marks it as bought, while a weapon slot
    // flagged as gold and a plain gold slot both pay the amount.
    if (weaponSlot && !paysGold[static_cast<size_t>(slot)]) {
        if (ShopWeapons::ins && amount >= 0 && amount < static_cast<int>(ShopWeapons::ins->infor.size())) {
            ShopWeapons::ins->infor[static_cast<size_t>(amount)].bought = true;
            // Called after the change, so that the shop takes over the new owner state.
            ShopWeapons::ins->UpdateInfor();
        }
        return;
    }
    if (MoneyFX::ins) MoneyFX::ins->GoldFX(MoneyFX::PositionOf(At(rewardImage, slot) ? At(rewardImage, slot)->gameObject() : nullptr), {}, amount, kCoinImages, 0);
}

// The list is taken by value because the routine runs on across its waits, after the caller's
// local list is gone.
platform::Routine VictoryUI::Draw(std::vector<int> sel) {
    const int slots = SlotCount();
    if (slots < 3 || paysGold.size() < static_cast<size_t>(slots)) {
        // Without a usable board there is no prize, but the player must still be able to leave.
        SetLeaveButtons(true);
        co_return;
    }
    auto& store = platform::SettingsStore::Main();
    int current = -1;
    for (int count = 0; count < kDrawSteps; ++count) {
        if (AudioControl::ins) AudioControl::ins->PlayAudio(kDrawSound, platform::vec3(0.0f));
        for (GameObject* frame : selected) SetActive(frame, false);
        // All steps but the last only move the highlight at random; the last one chooses the prize
        // separately, so where the highlight stood has no influence on it.
        if (count < kDrawSteps - 1) {
            if (!sel.empty()) {
                current = sel[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(sel.size())))];
                Highlight(current);
            }
        } else {
            // The roll covers 1 to 100, so kWeaponChance is a percentage: a value of 5 would make
            // 96 to 100 win, 5 rolls out of 100.
            int prize;
            // The stored value goes from 0, no second draw yet, to 1 when SpinAgain runs for the
            // first time, and to 2 here. From then on second draws follow the normal chances.
            if (store.GetInt("first_spin_again") == 1) {
                // The first paid second draw always ends on the first weapon slot.
                store.SetInt("first_spin_again", 2);
                prize = FirstWeaponSlot();
            } else if (platform::Random::RangeInclusive(1, 100) > 100 - kWeaponChance) {
                const auto weapons = ActiveSlots(FirstWeaponSlot(), slots);
                prize = weapons[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(weapons.size())))];
            } else {
                const auto gold = ActiveSlots(0, FirstWeaponSlot());
                prize = gold[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(gold.size())))];
            }
            Highlight(prize);
            // Pays exactly once per draw, since this branch is reached only in the last step.
            Pay(prize);
            SetLeaveButtons(true);
            // Begin has already raised the stored level, so a first win on level index 2 stores 3
            // and brings up the rating request, unless "rate_game" is set.
            if (store.GetInt("level") % 3 == 0 && store.GetInt("rate_game") == 0 && MainUI::ins)
                MainUI::ins->OpenRateGame(true);
        }
        co_await platform::Wait(kDrawStepSeconds);
        if (count < kDrawSteps - 1) {
            // The highlight never stays on one slot two steps running.
            sel.clear();
            for (int i = 0; i < slots; ++i)
                if (Active(At(reward, i)) && i != current) sel.push_back(i);
        }
    }
}

void VictoryUI::WatchAdSpineAgain() {
    // The new draw hangs on the ad's callback and is not started here; the event below is logged
    // as soon as the ad is asked for.
    if (IronSourceBridge::instance) IronSourceBridge::instance->ShowRewarAdsIron({[this] { SpinAgain(); }}, {});
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_spine_again_at_victory");
}

void VictoryUI::SpinAgain() {
    // Hidden again after one use. Only the next victory's sequence shows it, which limits a
    // victory to one extra draw.
    SetActive(spinAgainButton, false);
    auto& store = platform::SettingsStore::Main();
    if (store.GetInt("first_spin_again") == 0) store.SetInt("first_spin_again", 1);
    // The prize just won leaves the board.
    for (size_t i = 0; i < selected.size() && i < reward.size(); ++i)
        if (Active(selected[i])) SetActive(reward[i], false);
    // Built after the won slot was hidden, so the highlight does not start on it.
    std::vector<int> open;
    for (int i = 0; i < SlotCount(); ++i)
        if (Active(At(reward, i))) open.push_back(i);
    SetLeaveButtons(false);
    StartRoutine(Draw(open));
}

// --- Leaving the screen ---

void VictoryUI::SetLeaveButtons(bool on) {
    for (platform::Button* b : {continueButton, exitButton})
        if (b) b->interactable = on;
}

void VictoryUI::Continue() {
    if (anim) anim->Play("close");
    // The end panel awards the stars and the gold of the win, so this path needs no PayWonFight.
    if (MissionLevels::ins) MissionLevels::ins->SetupEnd(true);
}

void VictoryUI::End() {
    if (SelectLevel::ins) SelectLevel::ins->UpdateLevel();
    if (anim) anim->Play("close");
}

void VictoryUI::Exit() {
    // Home from the board still pays what the end panel would have.
    if (MissionLevels::ins && Data::ins && Data::ins->victory) MissionLevels::ins->PayWonFight();
    End();
    // Must follow the payment: going home ends by lowering the victory flag that the payment
    // depends on.
    if (SelectLevel::ins) SelectLevel::ins->GoHome();
}

// --- Scene data ---

bool VictoryUI::LoadSceneData(const std::string& path, int levelCount, std::string& error) {
    TuningFile file(path);
    std::vector<int> low, high;
    const size_t n = static_cast<size_t>(std::max(levelCount, 0));
    // The two ranges are one apart, so that even the largest minimum leaves room for a maximum
    // above it.
    file.ReadArray("goldsMin", low, n, 0, 1000000);
    file.ReadArray("goldsMax", high, n, 1, 1000001);
    // Equal bounds are refused too, as they would leave no amount to draw: 50 and 50 fails, 50 and
    // 51 always gives 50.
    for (size_t i = 0; file.ok() && i < n; ++i)
        file.Check(low[i] < high[i], "goldsMin[" + std::to_string(i) + "]",
                   "must be below goldsMax[" + std::to_string(i) + "] (the upper bound is never drawn)");
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    // Both lists are replaced together and only after all checks, so a bad file leaves the old
    // amounts in use.
    goldsMin = std::move(low);
    goldsMax = std::move(high);
    return true;
}

std::string VictoryUI::DefaultDataPath() {
    return platform::AssetFolder::File("levels/victory.json");
}

// --- Lifecycle ---

void VictoryUI::Awake() {
    ins = this;
}

void VictoryUI::OnDestroy() {
    // An instance that has already been replaced must not clear the pointer of its successor.
    if (ins == this) ins = nullptr;
}

// Handles the same pointer fields as ListReferences, and the two should be extended together.
void VictoryUI::RemapReferences(const platform::CloneMap& map) {
    anim = map.Remap(anim);
    for (auto*& o : reward) o = map.Remap(o);
    for (auto*& o : selected) o = map.Remap(o);
    for (auto*& i : rewardImage) i = map.Remap(i);
    for (auto*& t : goldText) t = map.Remap(t);
    spinAgainButton = map.Remap(spinAgainButton);
    continueButton = map.Remap(continueButton);
    exitButton = map.Remap(exitButton);
}

void VictoryUI::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("anim", anim);
    refs.Need("reward", reward);
    refs.Need("selected", selected);
    refs.Need("rewardImage", rewardImage);
    refs.Need("goldText", goldText);
    refs.Need("spinAgainButton", spinAgainButton);
    refs.Need("continueButton", continueButton);
    refs.Need("exitButton", exitButton);
}
