// The three mission stars of every level: the start panel (picture, number, time goal, stars
// earned), the end panel (result, fight counters, gold), the level and mini-boss payouts, and
// the earned stars kept in a record file named after this component's object.
#pragma once
#include "core/JsonHelper.h"
#include "platform/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Animator;
class GameObject;
class Text;
class UiImage;
} // namespace platform

class MissionLevels : public platform::Behaviour<MissionLevels> {
  public:
    /// Stars earned on one level: 0 won, 1 finished through a vital part, 2 won in time.
    struct MissionsEachLevel {
        std::array<bool, 3> stars{};
        bool operator==(const MissionsEachLevel&) const = default;
    };
    /// The star objects of one level's cell in the level list (not owned).
    struct StarImages {
        std::array<platform::GameObject*, 3> starImages{};
    };

    /// Gold paid for each destroyed mini-boss.
    static constexpr int kGoldPerMiniBoss = 50;
    static constexpr int kCoinImages = 10;
    static constexpr double kLevelGoldDelay = 0.6;
    static constexpr double kMiniBossGoldDelay = 0.7;

    /// One per level index: the persisted list.
    std::vector<MissionsEachLevel> infor;
    /// The list as last read from the file (within the level count).
    std::vector<MissionsEachLevel> tempInfor;
    /// One per level index; filled by the level list.
    std::vector<StarImages> starImages;
    /// The star objects of the start and end panels (not owned).
    std::array<platform::GameObject*, 3> stars{};
    platform::UiImage* mapImage = nullptr;
    platform::Text* levelText = nullptr;
    /// The start panel's line with the level's boss name.
    platform::Text* bossText = nullptr;
    /// The time-goal line of the start panel.
    platform::Text* seconds = nullptr;
    /// The end panel: "open_end", "open_end_lose", "close".
    platform::Animator* anim = nullptr;
    /// A vital part was cut off in the fight in progress.
    bool weakPointDown = false;
    /// Game clock the time goal counts from.
    double timeLine = 0;
    /// Game clock of the boss's death.
    double timeLine2 = 0;
    /// Level index shown on the panels.
    int level = 0;
    platform::GameObject* victoryLogo = nullptr;
    platform::Text* damageText = nullptr;
    /// Damage units dealt in the fight in progress.
    int damage = 0;
    platform::Text* bulletsText = nullptr;
    /// Hitscan shots fired.
    int bullets = 0;
    platform::Text* grenadesText = nullptr;
    int grenades = 0;
    platform::Text* rocketsText = nullptr;
    int rockets = 0;
    platform::Text* miniBossesText = nullptr;
    /// Mini-bosses destroyed.
    int miniBoss = 0;
    /// The mini-boss gold line.
    platform::Text* goldsText = nullptr;
    /// Per level: seconds of the time goal.
    std::vector<float> time;
    platform::GameObject* goldsKillMiniBossPosition = nullptr;
    /// Per level: gold paid for a win.
    std::vector<int> goldsEachLevel;
    platform::GameObject* goldsEachLevelPosition = nullptr;
    platform::Text* goldsEachLevelText = nullptr;
    /// The start panel and the end panel share one panel: SetupStart shows startContent,
    /// SetupEnd endContent (not owned; either may be absent).
    platform::GameObject* startContent = nullptr;
    platform::GameObject* endContent = nullptr;
    /// Shown on the end panel after a defeat, where victoryLogo is hidden.
    platform::GameObject* loseLogo = nullptr;
    /// The end panel's next-level button: only after a win, so a defeat never opens a locked level.
    platform::GameObject* nextButton = nullptr;

    static inline MissionLevels* ins = nullptr;

    /// Adds each argument to its counter.
    void IndexPlus(int damage, int bullets, int grenades, int rockets, int miniBoss);
    /// Fills the start panel for SelectLevel's levelNow.
    void SetupStart();
    /// Loads the level, then marks the start of its time goal.
    void StartPlay();
    /// A fight of level `fightLevel` begins (every road in: play, next, replay, restart): the
    /// level it is credited to, clean counters, and its own time mark.
    void BeginFight(int fightLevel);
    /// Fills and opens the end panel, awards the stars and the gold, saves, and clears the
    /// fight's counters.
    void SetupEnd(bool win);
    /// A won fight left without the end panel (home from the victory board): its stars and
    /// gold are paid as the end panel would.
    void PayWonFight();
    void GoHome();
    void Replay();
    void NextLevel();
    /// Shows every level's stars in the level list, then saves.
    void UpdateMissions();

    void SaveJson();
    /// Stored records replace infor from index 0; a missing or unusable file gives every
    /// level three false stars and is written at once.
    void LoadJson();
    /// When the settings store was started anew (lost, or damaged with its backup), raises
    /// "level" to the one after the highest level won in the stars, with one line. True when
    /// it changed.
    bool RebuildOpenLevel();
    void DeleteJson();

    /// "Win in 60 seconds", the number in its shortest form.
    static std::string TimeGoalText(float seconds);

    /// Takes "time" and "goldsEachLevel" (one entry per level) from a scene-data file and sizes
    /// infor and starImages to the level count. On a bad file: false, one line in `error`
    /// (file, key, problem), and nothing changed.
    bool LoadSceneData(const std::string& path, int levelCount, std::string& error);
    static std::string DefaultDataPath();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine LevelGold(int amount);
    platform::Routine MiniBossGold(int amount);
    void CloseEndPanel();
    void Finish(bool win, bool showPanel);
};
JSON_RECORD(MissionLevels::MissionsEachLevel, stars)
