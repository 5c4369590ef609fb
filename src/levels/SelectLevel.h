// The level list and the moves between the home screen and a fight: which level the home
// screen offers, one boss object per level (made from its template on first use and kept),
// and the three transitions behind the loading overlay: loading a level, restarting it and
// going home.
#pragma once
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {
class Animator;
class Button;
class GameObject;
class Text;
class UiImage;
} // namespace platform

class SelectLevel : public platform::Behaviour<SelectLevel> {
  public:
    static constexpr int kCellsPerPage = 15;
    /// Seconds between the steps of the transitions.
    static constexpr double kStepDelay = 0.02;

    /// Per level: the boss template is "Boss/" + name.
    std::vector<std::string> levelName;
    /// Per level: the boss's name as the player reads it.
    std::vector<std::string> bossName;
    /// Index of the last level; levels are 0..maxLevel.
    int maxLevel = 0;
    /// Pages of the level list; the first 15 children of each are its cells (not owned).
    std::vector<platform::GameObject*> panel;
    /// Per cell, filled at start from the pages (not owned).
    std::vector<platform::Button*> button;
    std::vector<platform::UiImage*> levelImage;
    std::vector<platform::Text*> levelId;
    std::vector<platform::GameObject*> locked;
    /// The home screen's level label.
    platform::Text* highestLevelText = nullptr;
    /// The level list panel.
    platform::Animator* anim = nullptr;
    /// The in-fight interface and its weapon slot strip. May be empty: the fight screen then
    /// shows and hides itself with `Data::ingame` (FightHud).
    platform::Animator* ingameAnim = nullptr;
    platform::Animator* selectWeaponAnim = nullptr;
    platform::Animator* homeaAnim = nullptr;
    platform::Animator* settingAnim = nullptr;
    /// 0-based index into every per-level array; the player sees index + 1.
    int levelNow = 0;
    /// The level start panel.
    platform::Animator* missions = nullptr;
    /// Per level: its boss, made on first use and kept for the scene's life (not owned). An
    /// entry may be empty: the level's boss is made when the level is first shown.
    std::vector<platform::GameObject*> bosses;
    /// The level whose boss is shown now; maxLevel + 1 while none is.
    int oldLevel = 0;

    static inline SelectLevel* ins = nullptr;

    /// levelNow of the scene's instance, 0 when there is none (tools, previews).
    static int LevelNow() { return ins ? ins->levelNow : 0; }

    /// The stored "level": the highest unlocked level index.
    static int UnlockedLevel();

    /// Opens the start panel for level `id` when it is unlocked.
    void ClickLevel(int id);
    /// Opens the start panel for the offered level.
    void PlayNow();
    void StartPlay();
    /// Loads the level after levelNow; after the last one a uniformly random level.
    void NextLevel();
    void ResetLevel();
    void GoHome();
    void ExitVictory();
    /// After a win: unlocks the next level, or picks a random next level once all are open.
    void CheckNextLevel();
    /// The home label and the locks from the stored "level".
    void UpdateLevel();
    void LoadBossInHome();
    /// Hides the shown boss and shows the boss of levelNow, making it on first use.
    void CheckBossInStorage();
    platform::GameObject* GetBossNow() const;
    platform::GameObject* GetBossOld() const;

    /// Takes "levelName" (one per level) from a scene-data file and sets maxLevel and the
    /// size of bosses. On a bad file: false, one line in `error`, nothing changed.
    bool LoadSceneData(const std::string& path, int levelCount, std::string& error);
    static std::string DefaultDataPath();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void BuildLevelList();
    platform::Routine DelayLoadLevel(int id);
    platform::Routine DelayResetLevel();
    platform::Routine DelayGoHome();
    /// Hides the boss object through its controller (or directly when it has none).
    static void HideBoss(platform::GameObject* boss);
    bool Valid(int level) const { return level >= 0 && level < static_cast<int>(bosses.size()); }
};
