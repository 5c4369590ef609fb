// The five daily missions: progress reported by the fight, gold claimed per finished
// mission, the big reward after all five (a weapon not owned yet, or gold), the daily and
// the advert restart, and the record file of their state.
#pragma once
#include "core/JsonHelper.h"
#include "platform/core/Component.h"

#include <string>
#include <vector>

namespace platform {
class Button;
class GameObject;
class Text;
class UiImage;
} // namespace platform

class MissionsUI : public platform::Behaviour<MissionsUI> {
  public:
    /// State of one mission.
    struct Missions {
        /// Progress so far; may pass the target.
        int count = 0;
        bool claim = false;
    };

    static constexpr int kMissions = 5;
    /// Weapon ids the big reward may give.
    static constexpr int kLastRewardWeapon = 20;
    static constexpr int kBigRewardGold = 3000;
    /// Settings key: the mission whose claim is paid and not yet in the saved list, or -1.
    static constexpr const char* kPendingClaimKey = "pending_claim";

    std::vector<platform::Button*> claimButtons = std::vector<platform::Button*>(kMissions, nullptr);
    /// Covers shown while a mission is not finished; an active cover refuses the claim.
    std::vector<platform::GameObject*> unfinished = std::vector<platform::GameObject*>(kMissions, nullptr);
    platform::GameObject* resetMissions = nullptr;
    std::vector<platform::Text*> countText = std::vector<platform::Text*>(kMissions, nullptr);
    /// Target per mission: 0 fights ended, 1 kills, 2 damage, 3 victories, 4 minutes played.
    std::vector<int> amount = {5, 5, 20000, 3, 10};
    std::vector<int> goldReward = {200, 200, 300, 300, 200};
    /// Shown beside each mission.
    std::vector<std::string> descriptions;
    std::vector<Missions> infor = std::vector<Missions>(kMissions);
    std::vector<Missions> tempInfor;
    platform::UiImage* weaponImage = nullptr;
    platform::GameObject* boxReward = nullptr;
    platform::Text* countBigText = nullptr;
    platform::GameObject* unfinishedBig = nullptr;
    platform::GameObject* claimBig = nullptr;
    platform::GameObject* bigRewardAnim = nullptr;
    /// Number keys 1..5 report progress every frame they are held (a testing aid, off in play).
    bool developerKeys = false;

    static inline MissionsUI* ins = nullptr;

    /// Binds the claim buttons, then ReloadMissions.
    void Setup();
    /// Adds `add` to mission `id` while it is below its target; one report may pass the target.
    /// An unknown id does nothing.
    void UpdateQuest(int id, int add);
    /// Reads the missions file, then ShowMissions.
    void ReloadMissions();
    /// The buttons, counts and big reward as the missions in memory stand.
    void ShowMissions();
    void ClaimReward(int id);
    void ClaimBigReward();
    void OkAfterClaimBigReward();
    /// Opens the missions panel when a finished mission waits to be claimed.
    void OpenWhenHaveReward();
    void ResetMissions();
    /// A rewarded advert; its completion restarts the missions.
    void WatchAdResetMissions();
    void LoadJson();
    void SaveJson();
    void DeleteJson();

    /// Targets and rewards from a data file; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    MissionsUI() = default;
    MissionsUI(const MissionsUI&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    bool Persistent();
    /// A claim commits its gold with a note of the mission; a note left by a claim cut short
    /// before the list was saved marks the (finished) mission claimed.
    void FinishCutClaim();
    bool ListSaved();
    bool loaded_ = false;
    bool setUp_ = false;
    bool reportedNoFolder_ = false;
};

JSON_RECORD(MissionsUI::Missions, count, claim)
