// The seven-day login reward: the day's item claimed once a day, doubled for a rewarded
// advert, with a weapon on three days of the first week; the panel closes when the last
// coin of the claim lands.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <string>

namespace platform {
class Animator;
class GameObject;
class Text;
} // namespace platform

class DailyReward : public platform::Behaviour<DailyReward> {
  public:
    static constexpr int kDays = 7;

    platform::Animator* anim = nullptr;
    /// Login day counted from 0 (the stored login count - 1; a count of 0 reads as day 0).
    int loginCount = 0;
    /// Per day item: child 4, hidden for today's item.
    std::array<platform::GameObject*, kDays> canClaim{};
    /// Per day item: child 1, the reward picture.
    std::array<platform::GameObject*, kDays> rewardIcon{};
    /// Per day item: child 3; coins fly from here.
    std::array<platform::GameObject*, kDays> goldIcon{};
    /// Per day item: the text of child 2.
    std::array<platform::Text*, kDays> rewardText{};
    platform::GameObject* claim = nullptr;
    platform::GameObject* claimX2 = nullptr;
    std::array<int, kDays> gold{100, 200, 300, 400, 500, 600, 1000};
    /// The seven day items are this object's children, in order (not owned).
    platform::GameObject* days = nullptr;

    static inline DailyReward* ins = nullptr;

    /// The weapon of day index d in the first eight login days, or -1.
    static int WeaponOfDay(int d);

    void SetupReward();
    void ClaimReward();
    void ClaimRewardX2();
    void ExitThis();
    /// Today's item index.
    int Day() const;

    /// Gold per day from a data file; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    DailyReward() = default;
    DailyReward(const DailyReward&) = default;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void Claim(int paid);
    void GrantWeapon();
};
