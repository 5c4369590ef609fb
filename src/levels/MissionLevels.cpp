/*
 * Runs the mission panel and the star record behind it: what a level asks for before the fight,
 * and what it earned afterwards. LoadSceneData supplies goals and gold and sizes the per-level
 * lists, which LoadJson then fills with saved stars. BeginFight clears the tallies, IndexPlus adds
 * to them during the fight, and Finish turns them into stars, gold and panel text, then saves and
 * clears them. The level index counts from 0 throughout, while labels, picture names and the log
 * show it plus one. Star slot 0 stands for the win, 1 for the weak point, 2 for the time goal.
 */
#include "levels/MissionLevels.h"

#include "core/RecordFile.h"
#include "core/TuningFile.h"
#include "economy/MoneyFX.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <fmt/format.h>

#include <algorithm>

using platform::GameObject;

namespace {

// Null is accepted here and in the two helpers below, so a panel wired with only some of its
// widgets still works and callers need no checks.
void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(platform::Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

void Play(platform::Animator* animator, const char* state) {
    if (animator) animator->Play(state);
}

} // namespace

// The arguments are increments, not totals: calls with 10 and then 15 damage leave 25. The sums
// last until BeginFight or Finish zeroes them.
void MissionLevels::IndexPlus(int damageDealt, int bulletsFired, int grenadesLaunched, int rocketsLaunched,
                              int miniBossesDestroyed) {
    damage += damageDealt;
    bullets += bulletsFired;
    grenades += grenadesLaunched;
    rockets += rocketsLaunched;
    miniBoss += miniBossesDestroyed;
}

std::string MissionLevels::TimeGoalText(float goal) {
    // fmt's shortest round-trip form: 60 stays "60", 42.5 stays "42.5".
    return fmt::format("Win in {} seconds", goal);
}

// Fills the panel for the level currently selected and shows the stars already on record. The
// tallies are left alone; BeginFight resets those.
void MissionLevels::SetupStart() {
    level = SelectLevel::LevelNow();
    SetActive(startContent, true);
    SetActive(endContent, false);
    // A negative level turns into a huge unsigned index, so the bounds checks below reject it as
    // well as one past the end.
    const auto i = static_cast<size_t>(level);
    if (mapImage) mapImage->SetPicture("Level Images/" + std::to_string(level + 1));
    if (i < time.size()) SetText(seconds, TimeGoalText(time[i]));
    for (size_t s = 0; s < stars.size(); ++s)
        SetActive(stars[s], i < infor.size() && infor[i].stars[s]);
    SetText(levelText, "level " + std::to_string(level + 1));
    if (SelectLevel::ins && i < SelectLevel::ins->bossName.size()) SetText(bossText, SelectLevel::ins->bossName[i]);
}

void MissionLevels::StartPlay() {
    if (SelectLevel::ins) SelectLevel::ins->StartPlay();
    timeLine = platform::Time::time;
}

// Fixes the level that Finish will credit and starts its clock. Without the reset, tallies or a
// weak-point hit from an earlier fight would count towards this one.
void MissionLevels::BeginFight(int fightLevel) {
    level = fightLevel;
    damage = bullets = grenades = rockets = miniBoss = 0;
    weakPointDown = false;
    timeLine = platform::Time::time;
}

void MissionLevels::SetupEnd(bool win) { Finish(win, true); }

// Gives the same gold, stars and save as a win shown through SetupEnd, but without the opening
// animation.
void MissionLevels::PayWonFight() { Finish(true, false); }

// Settles the fight. Each call with a win starts another level payout, so call it once per fight.
// Recorded stars are only ever set to true here, so a poorer replay never takes one away, although
// the panel shows just what this fight earned.
void MissionLevels::Finish(bool win, bool showPanel) {
    const auto i = static_cast<size_t>(level);
    const bool known = i < infor.size();
    SetActive(startContent, false);
    SetActive(endContent, true);
    SetActive(loseLogo, !win);
    SetActive(nextButton, win);
    if (win) {
        // A level without a gold entry pays 0 instead of reading past the list.
        const int gold = i < goldsEachLevel.size() ? goldsEachLevel[i] : 0;
        SetActive(victoryLogo, true);
        SetActive(stars[0], true);
        SetText(goldsEachLevelText, "+" + std::to_string(gold));
        StartRoutine(LevelGold(gold));
        if (known) infor[i].stars[0] = true;
        // Strictly before the goal: a death exactly at the goal misses the star.
        const bool inTime = i < time.size() && timeLine2 < timeLine + static_cast<double>(time[i]);
        // With timeLine at 100 and a goal of 60, a timeLine2 of 159.9 earns the star and 160 does
        // not. A level without a goal never earns it.
        SetActive(stars[2], inTime);
        if (inTime && known) infor[i].stars[2] = true;
    } else {
        // A lost fight earns no time star, whatever the panel showed before.
        SetActive(stars[0], false);
        SetActive(stars[2], false);
        SetActive(victoryLogo, false);
        SetText(goldsEachLevelText, "0");
    }
    // Outside the win branch on purpose of the rule: destroying the weak point earns its star even
    // when the fight is lost.
    SetActive(stars[1], weakPointDown);
    if (weakPointDown && known) infor[i].stars[1] = true;

    SetText(damageText, std::to_string(damage));
    SetText(bulletsText, std::to_string(bullets));
    SetText(grenadesText, std::to_string(grenades));
    SetText(rocketsText, std::to_string(rockets));
    SetText(miniBossesText, std::to_string(miniBoss));
    const int miniBossGold = miniBoss * kGoldPerMiniBoss;
    SetText(goldsText, "+" + std::to_string(miniBossGold));
    if (showPanel) Play(anim, win ? "open_end" : "open_end_lose");
    if (miniBoss > 0) StartRoutine(MiniBossGold(miniBossGold));
    // Must follow the star updates above, since it saves the list as it stands now.
    UpdateMissions();

    // Clearing is harmless to the payouts still waiting, because the routines received their
    // amounts by value.
    damage = bullets = grenades = rockets = miniBoss = 0;
    weakPointDown = false;
    // A replay or the next level started from the end panel counts its goal from here.
    timeLine = platform::Time::time;
}

platform::Routine MissionLevels::LevelGold(int amount) {
    co_await platform::Wait(kLevelGoldDelay);
    // Looked up after the wait, as the instance may have gone or changed during the delay.
    if (MoneyFX::ins)
        MoneyFX::ins->GoldFX(MoneyFX::PositionOf(goldsEachLevelPosition), {}, amount, kCoinImages, 0);
}

platform::Routine MissionLevels::MiniBossGold(int amount) {
    co_await platform::Wait(kMiniBossGoldDelay);
    if (MoneyFX::ins)
        MoneyFX::ins->GoldFX(MoneyFX::PositionOf(goldsKillMiniBossPosition), {}, amount, kCoinImages, 0);
}

// The three buttons below close the panel first and then hand over to SelectLevel, which does the
// actual change of level or screen.
void MissionLevels::CloseEndPanel() {
    Play(anim, "close");
}

void MissionLevels::GoHome() {
    CloseEndPanel();
    if (SelectLevel::ins) SelectLevel::ins->GoHome();
}

void MissionLevels::Replay() {
    CloseEndPanel();
    if (SelectLevel::ins) SelectLevel::ins->ResetLevel();
}

void MissionLevels::NextLevel() {
    CloseEndPanel();
    if (SelectLevel::ins) SelectLevel::ins->NextLevel();
}

// Repaints the stars in the level list and writes the record, even if nothing changed. The shorter
// of the two lists sets the limit.
void MissionLevels::UpdateMissions() {
    for (size_t i = 0; i < starImages.size() && i < infor.size(); ++i)
        for (size_t s = 0; s < 3; ++s)
            SetActive(starImages[i].starImages[s], infor[i].stars[s]);
    SaveJson();
}

// --- Record file ---

void MissionLevels::SaveJson() {
    // The object's name selects the record file, so saving, loading and deleting must all happen
    // under the same name; renaming the object leaves its old stars behind.
    RecordFile(gameObject()->name).Save(infor);
}

// The first-run list has as many records as infor already holds, so LoadSceneData has to size it
// beforehand.
void MissionLevels::LoadJson() {
    RecordFile file(gameObject()->name);
    if (file.Load(infor)) {
        tempInfor = infor;
        return;
    }
    // First run, or a damaged file without a usable backup: the first-run list.
    for (MissionsEachLevel& record : infor)
        record.stars = {false, false, false};
    tempInfor = infor;
    SaveJson();
}

// Restores the open level from the stars when the settings store was created anew. Needs the
// record loaded first; returns true only if it changed the store.
bool MissionLevels::RebuildOpenLevel() {
    platform::SettingsStore& store = platform::SettingsStore::Main();
    if (!store.madeNew() || infor.empty()) return false;
    int won = -1;
    for (size_t i = 0; i < infor.size(); ++i)
        if (infor[i].stars[0]) won = static_cast<int>(i);
    // The level after the highest one won, capped at the last. With 15 levels and index 3 the
    // highest won, open is 4, logged as level 5; with index 14 won it stays 14.
    const int open = std::min(won + 1, static_cast<int>(infor.size()) - 1);
    // Never lowers progress: a store already at or beyond this level is kept.
    if (won < 0 || store.GetInt("level") >= open) return false;
    store.SetInt("level", open);
    platform::Log::Errorf("settings store {} was started anew: the levels open again up to level {}, after the "
                          "stars of {}",
                          store.path(), open + 1, RecordFile(gameObject()->name).path());
    return true;
}

// Removes only the file. The stars in infor remain, and the next SaveJson would write them back.
void MissionLevels::DeleteJson() {
    RecordFile(gameObject()->name).Delete();
}

// --- Scene data ---

bool MissionLevels::LoadSceneData(const std::string& path, int levelCount, std::string& error) {
    TuningFile file(path);
    std::vector<float> goals;
    std::vector<int> gold;
    const size_t n = static_cast<size_t>(std::max(levelCount, 0));
    file.ReadArray("time", goals, n, 1, 3600);
    file.ReadArray("goldsEachLevel", gold, n, 0, 1000000);
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    // Moved in only after the whole file passed, so a failed load leaves the previous goals, gold
    // and list sizes untouched.
    time = std::move(goals);
    goldsEachLevel = std::move(gold);
    infor.resize(n);
    starImages.resize(n);
    return true;
}

std::string MissionLevels::DefaultDataPath() {
    return platform::AssetFolder::File("levels/missions.json");
}

// --- Lifecycle ---

void MissionLevels::Awake() {
    ins = this;
}

void MissionLevels::OnDestroy() {
    // Another instance may have taken over ins since Awake; only the current holder clears it.
    if (ins == this) ins = nullptr;
}

void MissionLevels::RemapReferences(const platform::CloneMap& map) {
    for (StarImages& cell : starImages)
        for (auto*& s : cell.starImages)
            s = map.Remap(s);
    for (auto*& s : stars)
        s = map.Remap(s);
    mapImage = map.Remap(mapImage);
    levelText = map.Remap(levelText);
    bossText = map.Remap(bossText);
    seconds = map.Remap(seconds);
    anim = map.Remap(anim);
    // Looping over the members' addresses lets the remapped pointer be written back into each
    // field.
    for (GameObject** g : {&victoryLogo, &startContent, &endContent, &loseLogo, &nextButton}) *g = map.Remap(*g);
    for (platform::Text** t : {&damageText, &bulletsText, &grenadesText, &rocketsText, &miniBossesText, &goldsText,
                               &goldsEachLevelText})
        *t = map.Remap(*t);
    goldsKillMiniBossPosition = map.Remap(goldsKillMiniBossPosition);
    goldsEachLevelPosition = map.Remap(goldsEachLevelPosition);
}

void MissionLevels::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("stars", stars);
    refs.Need("mapImage", mapImage);
    refs.Need("levelText", levelText);
    refs.Need("bossText", bossText);
    refs.Need("seconds", seconds);
    refs.Need("anim", anim);
    refs.Need("victoryLogo", victoryLogo);
    refs.Need("damageText", damageText);
    refs.Need("bulletsText", bulletsText);
    refs.Need("grenadesText", grenadesText);
    refs.Need("rocketsText", rocketsText);
    refs.Need("miniBossesText", miniBossesText);
    refs.Need("goldsText", goldsText);
    refs.Need("goldsKillMiniBossPosition", goldsKillMiniBossPosition);
    refs.Need("goldsEachLevelPosition", goldsEachLevelPosition);
    refs.Need("goldsEachLevelText", goldsEachLevelText);
    refs.Need("startContent", startContent);
    refs.Need("endContent", endContent);
    refs.Need("loseLogo", loseLogo);
    refs.Need("nextButton", nextButton);
}
