// The lucky wheel of the home screen: six segments by angle, five of gold drawn at start and
// one weapon not owned yet (or gold), one free spin a day, more for rewarded adverts, a
// stepwise slow-down that never rests on the weapon segment except on every seventh spin
// counted from the sixth.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <string>

namespace platform {
class Animator;
class GameObject;
class Text;
class UiImage;
} // namespace platform

class SpinHome : public platform::Behaviour<SpinHome> {
  public:
    static constexpr int kSegments = 6;
    static constexpr int kWeaponSegment = 5;
    static constexpr int kLastRewardWeapon = 20;
    static constexpr int kNoWeaponGold = 5000;
    /// Both ends included, per gold segment 0..4.
    static constexpr std::array<std::array<int, 2>, 5> kGoldRanges{
        {{100, 299}, {700, 899}, {1000, 1499}, {500, 699}, {300, 499}}};

    std::array<platform::UiImage*, kSegments> rewardImage{};
    std::array<platform::Text*, kSegments> goldsText{};
    std::array<int, 5> golds{};
    int idWeapon = 21;
    /// Degrees per frame at the start of a spin (plus up to 5).
    float speed = 20;
    float tempSpeed = 0;
    /// Speed factor per slow-down step.
    float rateMinus = 0.97f;
    /// Below this the wheel looks for its stopping segment.
    float minusSpeed = 2;
    platform::GameObject* circleSpin = nullptr;
    platform::Animator* anim = nullptr;
    /// Segment under the pointer when the wheel stops.
    int id = 0;
    bool startSpin = false;
    platform::GameObject* freeSpinButton = nullptr;
    /// Spins since the home scene loaded: 1..6, 0, 1, ...; 6 is the rigged one.
    int countSpin = 0;
    platform::GameObject* blockTouch = nullptr;
    /// Pulses the weapon segment's picture while it is won (not owned). May be empty: the
    /// won picture then stands still.
    platform::Animator* weaponPulse = nullptr;
    /// Says what the last spin won once the wheel rests; reopening the panel brings back the
    /// hint it was built with. May be empty: a win then shows only as the gold or weapon paid.
    platform::Text* resultText = nullptr;
    /// Degrees: the wheel never rests closer than this to a line between two prizes.
    float stopMargin = 5;

    static inline SpinHome* ins = nullptr;

    /// Segment of a wheel angle in degrees (any angle, wrapped into 0..360).
    static int SegmentOf(float degrees);
    /// The segment under the pointer now.
    int CurrentSegment() const;
    /// The wheel's turn in degrees, 0..360.
    float CurrentAngle() const;
    /// What a claim of segment `segment` pays, in words ("You won 764 gold!").
    std::string PrizeText(int segment) const;
    /// Claims paid since start (one per spin).
    int claims = 0;

    void Setup();
    void OpenThis();
    void CloseThis();
    void Spin();
    void WatchAdToSpin();
    void ClaimReward();

    /// Wheel values from a data file; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    SpinHome() = default;
    SpinHome(const SpinHome&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine Decrease();
    void ChooseWeapon();
    void Pulse(bool on);
    bool claimed_ = true;
    std::string hint_;
    platform::vec4 hintColor_{1.0f};
};
