/*
 * Moves the player between the home screen and a fight, and keeps track of which level is offered,
 * which is unlocked and which boss stands on the field. The stored "level" decides what is open,
 * levelNow is the level chosen next, and oldLevel is the one whose boss was last shown; the two
 * can differ after a win, so code that hides a boss goes by oldLevel. Button handlers close and
 * open panels and start a routine, which swaps the boss behind the loading overlay through
 * CheckBossInStorage. Loading and restarting end by telling MissionLevels that a fight begins,
 * while going home ends with a newly offered level. Start has to build the list before the saved
 * stars are read into it.
 */
#include "levels/SelectLevel.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbarUI.h"
#include "boss/MiniBossControl.h"
#include "core/AudioControl.h"
#include "core/Data.h"
#include "core/Loading.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "levels/MissionLevels.h"
#include "levels/VictoryUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "services/VelkoBridge.h"
#include "voxel/ShowWeakPoint.h"
#include "voxel/VoxelsPushOut.h"

#include <fmt/format.h>

using platform::GameObject;

namespace {

// This helper and those below do nothing when their target is absent, so a transition runs through
// to its end in a scene that has only some of the screens and controllers.
void Play(platform::Animator* animator, const char* state) {
    if (animator) animator->Play(state);
}

void LogEvent(const std::string& name) {
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent(name);
}

void StartLoading() {
    if (Loading::ins) Loading::ins->StartLoading();
}

void EndLoading() {
    if (Loading::ins) Loading::ins->EndLoading();
}

void HideWeakPoints() {
    if (ShowWeakPoint::ins) ShowWeakPoint::ins->InactiveAll();
}

void ClearFlyingVoxels() {
    if (VoxelsPushOut::ins) VoxelsPushOut::ins->InactiveAll();
}

void ClearMiniBosses() {
    if (MiniBossControl::ins) MiniBossControl::ins->InactiveAll();
}

void StartMiniBosses() {
    if (MiniBossControl::ins) MiniBossControl::ins->StartActive();
}

void SetupHealthbar() {
    if (BossHealthbarUI::ins) BossHealthbarUI::ins->Setup();
}

void CheckMusic() {
    if (AudioControl::ins) AudioControl::ins->CheckMusicOnOff();
}

void ShowInterAd() {
    if (MainUI::ins) MainUI::ins->ShowInterAd();
}

void SetupPlayer() {
    if (PlayerControl::ins) PlayerControl::ins->Setup();
}

void PlayerInHome() {
    if (PlayerControl::ins) PlayerControl::ins->InHomeUI();
}

void CheckGraphics() {
    if (MainUI::ins) MainUI::ins->GraphicAndPostProcessing();
}

void SetVictory(bool on) {
    if (Data::ins) Data::ins->victory = on;
}

// Used in both directions, into a fight with true and home with false, so the stores are written
// at each of these moves. A restart does not pass through here.
void SetIngame(bool on) {
    if (Data::ins) Data::ins->ingame = on;
    // A quiet moment behind the loading overlay: a store that could not be written is tried
    // again, the fight's progress (saved at most once a second during it) is written, and the
    // store is backed up.
    platform::SettingsStore::Main().Commit(true);
    platform::SaveQueue::Flush();
    platform::SettingsStore::Main().Backup();
}

// Puts the current clock into timePlay as a start mark; the victory sequence later replaces it
// with the time elapsed since then.
void StampTimePlay() {
    if (VictoryUI::ins) VictoryUI::ins->timePlay = platform::Time::time;
}

} // namespace

int SelectLevel::UnlockedLevel() {
    return platform::SettingsStore::Main().GetInt("level");
}

// --- Level list ---

void SelectLevel::BuildLevelList() {
    // Cells of all pages share one flat index, page * 15 + position. Cell 2 of page 1 is m = 17:
    // it shows picture and number 18 and stays locked while the stored level is below 17.
    const size_t cells = panel.size() * kCellsPerPage;
    button.assign(cells, nullptr);
    levelImage.assign(cells, nullptr);
    levelId.assign(cells, nullptr);
    locked.assign(cells, nullptr);
    MissionLevels* levels = MissionLevels::ins;
    // The two lists are only ever grown here, so that the loop can index them by cell even when
    // the pages hold more cells than there are levels.
    if (levels) {
        if (levels->infor.size() < cells) levels->infor.resize(cells);
        if (levels->starImages.size() < cells) levels->starImages.resize(cells);
    }
    const int unlocked = UnlockedLevel();
    for (size_t j = 0; j < panel.size(); ++j) {
        if (!panel[j]) continue;
        const auto& page = panel[j]->children();
        for (size_t k = 0; k < kCellsPerPage && k < page.size(); ++k) {
            const size_t m = j * kCellsPerPage + k;
            GameObject* cell = page[k].get();
            const auto& parts = cell->children();
            // The children of a cell are taken by position: 0 the picture, 1 the lock, 2 the
            // number, 3 the star holders. A cell with fewer parts is skipped and its entries stay
            // null, which the later loops test for.
            if (parts.size() < 4) continue;
            button[m] = cell->GetComponent<platform::Button>();
            const int id = static_cast<int>(m);
            // The handler keeps its own copy of the cell's index. Each run of this method adds
            // another handler, so it is meant to run once per list.
            if (button[m]) button[m]->onClick.Add([this, id] { ClickLevel(id); });
            levelImage[m] = parts[0]->GetComponent<platform::UiImage>();
            if (levelImage[m]) levelImage[m]->SetPicture("Level Images/" + std::to_string(m + 1));
            levelId[m] = parts[2]->GetComponent<platform::Text>();
            if (levelId[m]) levelId[m]->text = std::to_string(m + 1);
            locked[m] = parts[1].get();
            locked[m]->SetActive(unlocked < id);
            if (!levels) continue;
            // Clears the stars of every complete cell, which is why the saved record has to be
            // loaded after the list is built and not before.
            levels->infor[m].stars = {false, false, false};
            const auto& holders = parts[3]->children();
            // Each holder's first child is the star itself; a holder without children leaves a
            // null entry.
            for (size_t s = 0; s < 3 && s < holders.size(); ++s)
                levels->starImages[m].starImages[s] =
                    holders[s]->children().empty() ? nullptr : holders[s]->children()[0].get();
        }
    }
}

// Locks are compared with the same rule as in BuildLevelList: with a stored level of 4, cells 0 to
// 4 are open, cell 5 onwards is locked, and the label reads "Lv. 5".
void SelectLevel::UpdateLevel() {
    const int unlocked = UnlockedLevel();
    if (highestLevelText) highestLevelText->text = "Lv. " + std::to_string(unlocked + 1);
    for (size_t i = 0; i < locked.size(); ++i)
        if (locked[i]) locked[i]->SetActive(unlocked < static_cast<int>(i));
}

// --- Bosses ---

void SelectLevel::HideBoss(GameObject* boss) {
    // An empty entry is normal here, since a boss is only built when its level is shown.
    if (!boss) return;
    if (auto* control = boss->GetComponent<BossControl>())
        control->InActiveThis();
    else
        boss->SetActive(false);
}

void SelectLevel::LoadBossInHome() {
    // While levels are left to unlock, the offer is the newest open one; after that it is drawn at
    // random.
    if (UnlockedLevel() < maxLevel) {
        levelNow = UnlockedLevel();
    } else {
        levelNow = platform::Random::RangeInclusive(0, maxLevel - 1);
        platform::SettingsStore::Main().SetInt("random_level", levelNow);
    }
    // levelNow must be settled before this call, which reads it to decide which boss to build. The
    // label comes after and names the offered level, so a random offer of index 6 reads "Lv. 7"
    // whatever the stored level is.
    CheckBossInStorage();
    if (highestLevelText) highestLevelText->text = "Lv. " + std::to_string(levelNow + 1);
}

void SelectLevel::CheckBossInStorage() {
    // Start sets oldLevel to maxLevel + 1 to say that no boss is shown yet, and this test then
    // skips the hiding.
    if (oldLevel <= maxLevel && Valid(oldLevel)) {
        // A reference to the list entry, not a copy of the pointer, so that clearing it below
        // empties the list as well and the boss is built anew the next time its level comes up.
        GameObject*& old = bosses[static_cast<size_t>(oldLevel)];
        HideBoss(old);
        // A boss is some 20 MB of voxel objects and builds again in about 80 ms (under the
        // loading overlay): only the one on screen is kept.
        if (old && oldLevel != levelNow) {
            // A destroyed boss must not stay in the list: GetBossOld and the next swap would
            // otherwise hand out a dead object.
            if (platform::Scene* scene = old->scene()) scene->Destroy(old);
            old = nullptr;
        }
    }
    if (!Valid(levelNow)) return;
    GameObject*& boss = bosses[static_cast<size_t>(levelNow)];
    // A boss still in the list is used again. That is the case when levelNow equals oldLevel, as
    // on a restart or when the level offered at home is played.
    if (!boss && static_cast<size_t>(levelNow) < levelName.size()) {
        // A missing template logs its own error line and leaves the entry empty.
        const std::string path = "Boss/" + levelName[static_cast<size_t>(levelNow)];
        boss = platform::Resources::Spawn(path);
        platform::Resources::Unload(path); // the copy is all the level needs
    }
    if (boss) boss->SetActive(true);
    // Set even when no boss could be built, so oldLevel follows the level and its entry may still
    // be null.
    oldLevel = levelNow;
}

// Null for an index outside the list as well as for a level whose boss is not built at the moment.
GameObject* SelectLevel::GetBossNow() const {
    return Valid(levelNow) ? bosses[static_cast<size_t>(levelNow)] : nullptr;
}

GameObject* SelectLevel::GetBossOld() const {
    return Valid(oldLevel) ? bosses[static_cast<size_t>(oldLevel)] : nullptr;
}

// --- From the home screen to a fight ---

void SelectLevel::ClickLevel(int id) {
    // Only levels up to the stored one open: with 4 stored, a click on cell 5 does nothing.
    if (UnlockedLevel() < id) return;
    // Has to come before SetupStart, which fills the panel for levelNow.
    levelNow = id;
    Play(anim, "close");
    if (MissionLevels::ins) MissionLevels::ins->SetupStart();
    Play(missions, "open");
}

void SelectLevel::PlayNow() {
    Play(homeaAnim, "close");
    if (MissionLevels::ins) MissionLevels::ins->SetupStart();
    Play(missions, "open");
    // The boss on the home screen is only hidden, not destroyed; loading the same level switches
    // that object on again.
    HideBoss(GetBossOld());
}

void SelectLevel::StartPlay() {
    StartRoutine(DelayLoadLevel(levelNow));
    Play(missions, "close");
}

void SelectLevel::NextLevel() {
    // `oldLevel` already names the boss on the field. Once every level is open the win has
    // moved `levelNow` to a random level, and taking that as the one to hide left the
    // beaten boss out beside the next one (and never set up again when its level came back).
    // Past the last level the game goes on with random levels, so the index stays in range.
    levelNow = levelNow < maxLevel ? levelNow + 1 : platform::Random::RangeInclusive(0, maxLevel);
    StartRoutine(DelayLoadLevel(levelNow));
}

platform::Routine SelectLevel::DelayLoadLevel(int id) {
    // The level comes in as a parameter and is set once more here, so the routine's log line, its
    // boss and its BeginFight all speak of the same level.
    levelNow = id;
    // No ad is shown until the first level has been won, as the stored level is 0 until then.
    if (UnlockedLevel() > 0) ShowInterAd();
    HideWeakPoints();
    StartLoading();
    if (MainUI::ins) MainUI::ins->UIoffIngame();
    SetIngame(true);
    SetupPlayer();
    if (WeaponControl* weapons = WeaponControl::ins) {
        // The weapons are set up before the first slot is selected, and the ids are logged after
        // that.
        weapons->Setup();
        weapons->SelectWeapon(0);
        for (int s = 0; s < WeaponControl::kSlots; ++s)
            LogEvent(fmt::format("use_weapon_{:02}", weapons->id[static_cast<size_t>(s)]));
    }
    SetupHealthbar();
    LogEvent(fmt::format("play_level_{:03}", id + 1));
    // The leftovers of the previous fight are cleared before the wait and the new mini-bosses
    // started after it. In the opposite order the clearing would switch off the new ones too.
    ClearMiniBosses();
    ClearFlyingVoxels();
    co_await platform::Wait(kStepDelay);
    CheckMusic();
    StartMiniBosses();
    CheckBossInStorage();
    co_await platform::Wait(kStepDelay);
    EndLoading();
    Play(ingameAnim, "open");
    Play(selectWeaponAnim, "open");
    // The clocks start only after the overlay has been told to close, so neither the two waits nor
    // the building of the boss counts against the player's time.
    StampTimePlay();
    if (MissionLevels::ins) MissionLevels::ins->BeginFight(id);
    CheckGraphics();
    // The flag of an earlier win stays up through the loading and is lowered once the new fight is
    // running.
    SetVictory(false);
}

// --- Restart ---

void SelectLevel::ResetLevel() {
    // Normal speed comes back first, so that a restart from a slowed or stopped game does not
    // carry that speed into the new fight.
    platform::Time::timeScale = 1;
    Play(settingAnim, "close");
    StartLoading();
    if (WeaponControl::ins) WeaponControl::ins->Setup();
    SetupHealthbar();
    HideWeakPoints();
    StartRoutine(DelayResetLevel());
}

platform::Routine SelectLevel::DelayResetLevel() {
    ShowInterAd();
    SetupPlayer();
    LogEvent(fmt::format("play_level_{:03}", levelNow + 1));
    ClearMiniBosses();
    ClearFlyingVoxels();
    co_await platform::Wait(kStepDelay);
    StartMiniBosses();
    // The boss on the field decides what is restarted. A win with every level open has moved
    // levelNow to a random level, and without this line the restart would bring on a different
    // boss.
    levelNow = oldLevel;
    // The same boss goes off and on again; its activation sets it up to play once more.
    CheckBossInStorage();
    co_await platform::Wait(kStepDelay);
    EndLoading();
    StampTimePlay();
    // A fresh BeginFight clears the counters and the time mark, so nothing from the broken-off
    // attempt is credited to this one.
    if (MissionLevels::ins) MissionLevels::ins->BeginFight(levelNow);
    CheckGraphics();
    SetVictory(false);
}

// --- Home ---

void SelectLevel::GoHome() {
    platform::Time::timeScale = 1;
    SetIngame(false);
    Play(settingAnim, "close");
    Play(ingameAnim, "close");
    Play(selectWeaponAnim, "close");
    StartLoading();
    if (MainUI::ins) MainUI::ins->UIonHome();
    PlayerInHome();
    // The weapons are put away here and not in DelayGoHome, which the way out through ExitVictory
    // shares.
    if (WeaponControl::ins) {
        WeaponControl::ins->WeaponOFF();
        WeaponControl::ins->ResetWeaponUi();
    }
    HideWeakPoints();
    StartRoutine(DelayGoHome());
}

void SelectLevel::ExitVictory() {
    SetIngame(false);
    Play(ingameAnim, "close");
    Play(selectWeaponAnim, "close");
    StartLoading();
    PlayerInHome();
    // The beaten boss goes at once, whereas GoHome leaves the boss on the field until
    // LoadBossInHome swaps it.
    HideBoss(GetBossOld());
    StartRoutine(DelayGoHome());
}

platform::Routine SelectLevel::DelayGoHome() {
    ClearMiniBosses();
    ClearFlyingVoxels();
    co_await platform::Wait(kStepDelay);
    SetupHealthbar();
    CheckMusic();
    // Works behind the overlay: picks the level to offer, removes the boss of the last fight if it
    // belongs to another level, and shows the new one.
    LoadBossInHome();
    EndLoading();
    Play(homeaAnim, "open");
    CheckGraphics();
    SetVictory(false);
    // Comes last, when the home screen has been opened and the victory flag is down.
    if (MissionsUI::ins) MissionsUI::ins->OpenWhenHaveReward();
}

// --- After a win ---

void SelectLevel::CheckNextLevel() {
    const int unlocked = UnlockedLevel();
    // With 4 stored, a win on level 4 stores 5, and a win on level 2 changes nothing.
    if (unlocked < maxLevel) {
        // A win on an older level unlocks nothing.
        if (levelNow >= unlocked) platform::SettingsStore::Main().SetInt("level", levelNow + 1);
    } else {
        // Only levelNow moves. The beaten boss is still on the field and is found through
        // oldLevel.
        levelNow = platform::Random::RangeInclusive(0, maxLevel);
    }
    UpdateLevel();
}

// --- Scene data ---

bool SelectLevel::LoadSceneData(const std::string& path, int levelCount, std::string& error) {
    TuningFile file(path);
    std::vector<std::string> names;
    const nlohmann::json* list = file.Value("levelName");
    if (list) {
        // A negative count is treated as 0, so the comparison never runs against a huge unsigned
        // number.
        if (!list->is_array() || list->size() != static_cast<size_t>(std::max(levelCount, 0))) {
            file.Check(false, "levelName", "must be a list of " + std::to_string(levelCount) + " boss names");
        } else {
            for (size_t i = 0; i < list->size() && file.ok(); ++i) {
                const auto& v = (*list)[i];
                // The type is tested first because get_ref throws on a value that is not a string.
                // The loop ends at the first bad entry, and the error names its index.
                file.Check(v.is_string() && !v.get_ref<const std::string&>().empty(),
                           "levelName[" + std::to_string(i) + "]", "must be a boss name");
                if (file.ok()) names.push_back(v.get<std::string>());
            }
        }
    }
    // The bosses' names as the player reads them, one per level.
    std::vector<std::string> titles;
    if (const nlohmann::json* list = file.Value("bossName")) {
        // Measured against the names accepted above, so both lists have one entry per level and
        // can share an index.
        if (!list->is_array() || list->size() != names.size())
            file.Check(false, "bossName", "must be a list of " + std::to_string(names.size()) + " names");
        else
            for (size_t i = 0; i < list->size() && file.ok(); ++i) {
                const auto& v = (*list)[i];
                file.Check(v.is_string() && !v.get_ref<const std::string&>().empty(),
                           "bossName[" + std::to_string(i) + "]", "must be a name");
                if (file.ok()) titles.push_back(v.get<std::string>());
            }
    }
    // Everything up to here went into local lists, so a rejected file leaves the component as it
    // was.
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    bossName = std::move(titles);
    levelName = std::move(names);
    maxLevel = levelCount - 1;
    // Entries already there keep their bosses; new ones start empty and are filled when their
    // level is first shown.
    bosses.resize(static_cast<size_t>(levelCount), nullptr);
    return true;
}

std::string SelectLevel::DefaultDataPath() {
    return platform::AssetFolder::File("levels/levels.json");
}

// --- Lifecycle ---

void SelectLevel::Awake() {
    ins = this;
}

void SelectLevel::Start() {
    // Without levels (tools, previews, fights set up by hand) there is nothing to offer.
    if (levelName.empty()) return;
    // Covers levels given without LoadSceneData: the list needs an entry per name before it is
    // indexed.
    if (bosses.size() < levelName.size()) bosses.resize(levelName.size(), nullptr);
    BuildLevelList();
    if (MissionLevels* levels = MissionLevels::ins) {
        levels->LoadJson();
        // BuildLevelList set the locks from the stored level as it was then. If the stars show
        // that more had been won, the locks and the label are brought up to date here.
        if (levels->RebuildOpenLevel()) UpdateLevel();
        levels->UpdateMissions();
    }
    PlayerInHome();
    // Marks that no boss is shown, one past the last valid index; with levels 0 to 9 this is 10.
    // It must be set before LoadBossInHome, which would otherwise treat level 0 as the shown one.
    oldLevel = maxLevel + 1;
    LoadBossInHome();
}

void SelectLevel::OnDestroy() {
    // Only the current instance clears the pointer, so a replacement that has already woken up
    // stays registered.
    if (ins == this) ins = nullptr;
}

// Covers the same pointer fields as ListReferences; a new pointer field belongs in both.
void SelectLevel::RemapReferences(const platform::CloneMap& map) {
    for (auto*& p : panel) p = map.Remap(p);
    for (auto*& b : button) b = map.Remap(b);
    for (auto*& i : levelImage) i = map.Remap(i);
    for (auto*& t : levelId) t = map.Remap(t);
    for (auto*& l : locked) l = map.Remap(l);
    for (auto*& b : bosses) b = map.Remap(b);
    highestLevelText = map.Remap(highestLevelText);
    for (platform::Animator** a : {&anim, &ingameAnim, &selectWeaponAnim, &homeaAnim, &settingAnim, &missions})
        *a = map.Remap(*a);
}

void SelectLevel::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("panel", panel);
    refs.Need("button", button);
    refs.Need("levelImage", levelImage);
    refs.Need("levelId", levelId);
    refs.Need("locked", locked);
    refs.Need("highestLevelText", highestLevelText);
    refs.Need("anim", anim);
    refs.MayBeEmpty("ingameAnim", ingameAnim);
    refs.MayBeEmpty("selectWeaponAnim", selectWeaponAnim);
    refs.Need("homeaAnim", homeaAnim);
    refs.Need("settingAnim", settingAnim);
    refs.Need("missions", missions);
    // Entries are null for every level whose boss is not built, so an empty one is no mistake in
    // the scene.
    refs.MayBeEmpty("bosses", bosses);
}
