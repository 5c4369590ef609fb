// The menu hub of the game scene: the home screen's panels, the settings panel with its seven
// switches, graphics quality and look sensitivity, the slow-device check, the click sound of
// every button, the minute timer of the playing-time mission, gold for an advert, rating,
// and the home-only interface hidden during a fight.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Animator;
class AnimatorController;
class Dropdown;
class GameObject;
class PostProcessing;
class Slider;
} // namespace platform

class MainUI : public platform::Behaviour<MainUI> {
  public:
    // Panels, each played "open"/"close" (the settings panel also "open2"); not owned.
    platform::Animator* homeUI = nullptr;
    platform::Animator* shopWeaponsUI = nullptr;
    platform::Animator* selectWeaponUI = nullptr;
    platform::Animator* settingUI = nullptr;
    platform::Animator* selectLevelsUI = nullptr;
    platform::Animator* missionsUI = nullptr;
    platform::Animator* shopGoldUI = nullptr;
    platform::Animator* rateGameUI = nullptr;
    /// [0]: where the advert gold flies from.
    std::vector<platform::GameObject*> goldImagePosition = std::vector<platform::GameObject*>(1, nullptr);
    /// [0]: gold paid for a rewarded advert in the gold shop.
    std::vector<int> goldAmount = {500};
    /// Hidden during a fight.
    std::vector<platform::GameObject*> offIngame;
    /// Shown only during a fight: the pause menu's resume, restart and home buttons.
    std::vector<platform::GameObject*> onIngame;
    /// On and off indicators of "music", "sound", "vibrate", "post_processing", "auto_shoot",
    /// "show_damage", "fight_tips", in that order.
    std::array<platform::GameObject*, 14> settingButton{};
    platform::PostProcessing* postProcessing = nullptr;
    /// Mirrors the stored "vibrate" switch.
    bool vibrate = true;
    platform::Slider* slider = nullptr;
    /// Graphics quality level by index.
    platform::Dropdown* dropdown = nullptr;
    std::vector<platform::GameObject*> glow;
    /// Degrees per frame.
    float glowSpeedRotate = 0.5f;
    /// The manual fire controls; active exactly while automatic firing is off (not owned).
    std::array<platform::GameObject*, 2> shootButton{};
    platform::GameObject* gdprButton = nullptr;

    static inline MainUI* ins = nullptr;

    static constexpr int kToggles = 7;
    static constexpr const char* kToggleKeys[kToggles] = {"music",      "sound",       "vibrate",   "post_processing",
                                                          "auto_shoot", "show_damage", "fight_tips"};
    static constexpr int kMinuteReports = 16;
    /// The daily mission that counts minutes of play.
    static constexpr int kMinuteQuest = 4;
    /// Whether the game clock counts the played minutes; the save-stress driver counts them
    /// itself, so each lands as a journalled step.
    bool minutesByClock = true;
    static constexpr float kSlowFrameRate = 50;
    /// 1 once the player has set the graphics quality, or switched post-processing: the
    /// slow-device check then leaves that setting alone.
    static constexpr const char* kQualityChosenKey = "quality_level_chosen";
    static constexpr const char* kPostChosenKey = "post_processing_chosen";

    /// Whether automatic firing is off, as the fight screen shows it.
    bool ManualFire() const;
    /// The settings panel's states: "open" (in a fight), "open2" (sliding in at home), "close".
    static std::shared_ptr<platform::AnimatorController> SettingsPanelController();
    /// Frame rate estimated from one frame's seconds, as the slow-device check does.
    static int EstimatedFrameRate(float frameSeconds);

    void MusicBegin();
    void SoundBegin();
    void VibrateBegin();
    void PostProcessingBegin();
    void AutoShootBegin();
    void ShowDamageBegin();
    /// The first fight's tips: on unless switched off (a store from before the switch has no key).
    void FightTipsBegin();
    void MusicOnOff();
    void SoundOnOff();
    void VibrateOnOff();
    void PostProcessingOnOff();
    void AutoShootOnOff();
    void ShowDamageOnOff();
    /// Switched on again, every tip shows again.
    void FightTipsOnOff();
    void ChangeQualityLevel();
    void ChangeSensitivity();
    void GraphicAndPostProcessing();
    /// One more minute of play for the daily missions.
    void CountPlayedMinute();
    void OpenShopWeapons(bool open);
    void OpenMissions(bool open);
    void OpenLevels(bool open);
    /// Opens ("open") or closes ("close") the gold shop; does nothing during a fight.
    void OpenShopGold(bool open);
    /// Ignored while the victory screen is up; opening during a fight pauses it.
    void OpenSeting(bool open);
    void OpenRateGame(bool open);
    void RateGame();
    void BuyGoldByWatchAd();
    void ShowInterAd();
    void UIoffIngame();
    void UIonHome();
    /// The pause menu's ways out of a fight: the level again, or the home screen. Either one
    /// also ends a defeat countdown that the pause interrupted.
    void RestartFromPause();
    void HomeFromPause();
    void OnCornfirmAds();
    void LoadAndShowCmpFlow();

    /// Scene values from a data file; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    MainUI() = default;
    MainUI(const MainUI&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    /// Toggle k: shows the indicators and applies the value.
    void Show(int k, int value);
    void Apply(int k, int value);
    void Flip(int k);
    platform::Routine SlowDeviceCheck();
    platform::Routine MinuteTimer(int c);
    platform::Routine AddClickSounds();
    void Open(platform::Animator* panel, bool open);
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
