// The victory screen: opened by the boss's death, it unlocks the next level, prepares a board
// of six gold amounts and two weapons not owned yet, and after the death has played runs the
// reward draw: a highlight jumps over the board twenty times and the last jump pays the prize.
// A rewarded advert buys one more draw over the rewards not won yet.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Button;
class GameObject;
class Text;
class UiImage;
} // namespace platform

class VictoryUI : public platform::Behaviour<VictoryUI> {
  public:
    static constexpr int kDrawSteps = 20;
    static constexpr double kDrawStepSeconds = 0.1;
    static constexpr int kDrawSound = 2;
    /// Weapons never offered on the board.
    static constexpr std::array<int, 6> kNeverOffered{10, 11, 15, 18, 20, 21};
    /// Chance in 100 that a draw pays one of the weapon slots.
    static constexpr int kWeaponChance = 5;
    static constexpr int kCoinImages = 10;

    /// The screen ("open", "close").
    platform::Animator* anim = nullptr;
    /// The board's slots; an inactive slot is out of the draw (not owned).
    std::vector<platform::GameObject*> reward;
    /// The highlight frame of each slot.
    std::vector<platform::GameObject*> selected;
    std::vector<platform::UiImage*> rewardImage;
    /// Per level: range of the board's gold amounts, the upper bound excluded.
    std::vector<int> goldsMin, goldsMax;
    /// The amount line of each slot.
    std::vector<platform::Text*> goldText;
    /// Gold amount of a gold slot, weapon id of a weapon slot.
    std::vector<int> goldReward;
    platform::GameObject* spinAgainButton = nullptr;
    /// The buttons that leave the screen: held back while a draw runs, so that its prize and
    /// the rating prompt it may open never land on the screens that follow.
    platform::Button* continueButton = nullptr;
    platform::Button* exitButton = nullptr;
    /// Kept with the scene data; nothing reads it.
    std::vector<int> weaponID;
    /// Game clock when the fight was presented; the fight's duration once it is won.
    double timePlay = 0;
    /// Per slot: a weapon slot that found no weapon to offer pays the gold shown on it.
    std::vector<bool> paysGold;
    /// Victories begun in this scene; one per won fight.
    int victories = 0;

    static inline VictoryUI* ins = nullptr;

    /// Prepares the board and starts the victory sequence; once per won fight.
    void Begin();
    /// A rewarded advert; once it is watched, SpinAgain.
    void WatchAdSpineAgain();
    /// The second draw, over the slots not won yet; one per victory.
    void SpinAgain();
    /// To the level end panel.
    void Continue();
    void End();
    /// Pays the won fight as the end panel would (stars, gold), then End, then home.
    void Exit();

    /// The analytics suffix of a fight's duration in seconds: "<=45s", ">45s_and_<=90s", ...
    static std::string DurationBucket(double seconds);

    /// Takes "goldsMin" and "goldsMax" (one per level, min below max) from a scene-data file.
    /// On a bad file: false, one line in `error`, nothing changed.
    bool LoadSceneData(const std::string& path, int levelCount, std::string& error);
    static std::string DefaultDataPath();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine VictorySequence();
    platform::Routine Draw(std::vector<int> sel);
    void FillWeaponSlots();
    void FillGoldSlots();
    /// Index of the first weapon slot: the last two entries are the weapon slots.
    int FirstWeaponSlot() const { return static_cast<int>(selected.size()) - 2; }
    int SlotCount() const;
    void Highlight(int slot);
    /// Pays slot `slot`: a weapon marked bought, or its gold flown in.
    void Pay(int slot);
    /// The active slots among [from, to), or all of them when none is active.
    std::vector<int> ActiveSlots(int from, int to) const;
    /// Whether the screen can be left now.
    void SetLeaveButtons(bool on);
    /// The gold range of the level left by CheckNextLevel.
    int DrawGold() const;
};
