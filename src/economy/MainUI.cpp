/*
 * Joins the stored settings, the live components they control and the panel animations behind the
 * menu's buttons. Start reads the store, repairs bad quality and sensitivity values, and starts
 * three timed routines. After that each switch goes through Flip, which updates the indicators,
 * the store and the component in one step. Other systems are reached through their `ins` or
 * `instance` pointers, which are tested at each use because any of them may be absent. The fight
 * state comes from Data, and decides which panel calls are ignored and whether settings pause the
 * game.
 */
#include "economy/MainUI.h"

#include "boss/BossHealthbarUI.h"
#include "core/AudioControl.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "levels/DefeatedUI.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/Services.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TweenClip.h"
#include "player/FightTips.h"
#include "player/PlayerControl.h"
#include "services/IronSourceBridge.h"
#include "services/ServiceHub.h"
#include "services/VelkoBridge.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using platform::SettingsStore;

namespace {
// The order is shared by kToggleKeys and settingButton, so a switch has to be moved in all three
// together. For example kPost is 3: its key is "post_processing" and its indicators are
// settingButton[6] and [7].
enum Toggle { kMusic, kSound, kVibrate, kPost, kAutoShoot, kShowDamage, kFightTips };
// Replaces a stored sensitivity that is infinite or not a number; Start still clamps it to the
// slider's range afterwards.
constexpr float kFirstSensitivity = 1.5f;
constexpr int kClickSound = 1;

// Without a player in the scene the value stays in the store only, and the next Start that finds a
// player applies it.
void SetSensitivity(PlayerControl* player, float value) {
    if (player) player->sensitivity = value;
}
} // namespace

// Flip writes the tips switch under kToggleKeys while FightTips::SwitchOn reads it under its own
// key. If the two differed, the switch would store a value that the tips do not look at.
static_assert(std::string_view(MainUI::kToggleKeys[kFightTips]) == FightTips::kSwitchKey);

// Reads the object that Apply toggles for kAutoShoot instead of the store, so it follows what is
// on screen. With no first shoot button it reports false.
bool MainUI::ManualFire() const { return shootButton[0] && shootButton[0]->activeSelf(); }

// Extends the shared open/close controller with the "open2" state that OpenSeting plays outside a
// fight. The state name must match the string used there.
std::shared_ptr<platform::AnimatorController> MainUI::SettingsPanelController() {
    auto controller = platform::TweenClip::PanelController();
    controller->layers[0].AddState("open2", platform::TweenClip::SlideIn(platform::vec2(0, -300)));
    return controller;
}

// Moves a tenth of the way from a 0.02 s frame towards the measured one, so a single odd frame
// shifts the result little. A frame of 0.02 s gives 50, 1/60 s gives 51 and 1/30 s gives 47.
// Against kSlowFrameRate this means that frames longer than about 0.022 s count as slow.
int MainUI::EstimatedFrameRate(float dt) {
    return platform::math::RoundToInt(1.0f / ((dt - 0.02f) * 0.1f + 0.02f));
}

void MainUI::Awake() {
    ins = this;
    if (platform::Engine* engine = platform::Engine::Get()) engine->targetFrameRate = 60;
}

// Clears the pointer only if it is still this object, since a newer menu may have taken it over in
// its own Awake.
void MainUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}

// The stored values are checked before they are used, and each repair is written back so that the
// same error is not logged at the next start.
void MainUI::Start() {
    MusicBegin();
    SoundBegin();
    VibrateBegin();
    PostProcessingBegin();
    AutoShootBegin();
    ShowDamageBegin();
    FightTipsBegin();
    StartRoutine(AddClickSounds());

    SettingsStore& store = SettingsStore::Main();
    int levels = static_cast<int>(platform::QualitySettings::levels().size());
    int quality = store.GetInt("quality_level");
    // An index past either end moves to the nearest level: with three levels, 5 becomes 2 and -1
    // becomes 0.
    if (quality < 0 || quality >= levels) {
        int fixed = std::clamp(quality, 0, levels - 1);
        platform::Log::Errorf("\"quality_level\" held {}, not a quality level; set to {}", quality, fixed);
        quality = fixed;
        store.SetInt("quality_level", quality);
    }
    // Set without notifying, because a change handler such as ChangeQualityLevel would record this
    // as the player's own choice. The value is read back so that the level applied is the one the
    // dropdown holds.
    if (dropdown) {
        dropdown->SetValueWithoutNotify(quality);
        quality = dropdown->value();
    }
    platform::QualitySettings::SetQualityLevel(quality);

    float sensitivity = store.GetFloat("sensitivity");
    // Has to come before the range test: comparisons with NaN are false, so NaN would pass as
    // being in range.
    if (!std::isfinite(sensitivity)) {
        platform::Log::Errorf("\"sensitivity\" held {}, not a number; set to {}", sensitivity, kFirstSensitivity);
        sensitivity = kFirstSensitivity;
        store.SetFloat("sensitivity", sensitivity);
    }
    if (slider && (sensitivity < slider->minValue || sensitivity > slider->maxValue)) {
        // The slider would show the nearest end while the store kept the stray value.
        float fixed = std::clamp(sensitivity, slider->minValue, slider->maxValue);
        platform::Log::Errorf("\"sensitivity\" held {}, outside {}..{}; set to {}", sensitivity, slider->minValue,
                              slider->maxValue, fixed);
        sensitivity = fixed;
        store.SetFloat("sensitivity", sensitivity);
    }
    // As with the dropdown, the player gets the value that the slider holds after being set.
    if (slider) {
        slider->SetValueWithoutNotify(sensitivity);
        sensitivity = slider->value();
    }
    SetSensitivity(PlayerControl::ins, sensitivity);

    StartRoutine(SlowDeviceCheck());
    StartRoutine(MinuteTimer(0));
    // Decided once per start: the consent button shows only if the bridge exists by now and
    // reports that the consent form applies.
    if (gdprButton) gdprButton->SetActive(VelkoBridge::instance && VelkoBridge::instance->isHaveGDPR);
}

// The step is per frame and not scaled by time, so the speed follows the frame rate: 0.5 degrees
// at 60 frames a second is 30 degrees a second.
void MainUI::Update() {
    for (platform::GameObject* g : glow)
        if (g) g->transform.Rotate(platform::vec3(0, 0, glowSpeedRotate));
}

// --- Switches ---

void MainUI::Show(int k, int value) {
    platform::GameObject* on = settingButton[2 * k];
    platform::GameObject* off = settingButton[2 * k + 1];
    if (on) on->SetActive(value == 1);
    if (off) off->SetActive(value != 1);
}

// Pushes a value to the component concerned without touching the store or the indicators. The
// fight tips have no case because FightTips reads its switch from the store itself.
void MainUI::Apply(int k, int value) {
    bool v = value == 1;
    switch (k) {
    case kMusic:
        if (AudioControl::ins) AudioControl::ins->MusicOnOff(v);
        break;
    case kSound:
        if (AudioControl::ins) AudioControl::ins->SoundOnOff(v);
        break;
    case kVibrate: vibrate = v; break;
    case kPost:
        if (postProcessing) postProcessing->SetEnabled(v);
        break;
    case kAutoShoot:
        // Inverted on purpose: the manual controls are needed exactly when automatic firing is
        // off.
        for (platform::GameObject* b : shootButton)
            if (b) b->SetActive(!v);
        break;
    case kShowDamage:
        if (BossHealthbarUI::ins) BossHealthbarUI::ins->canShowDamage = v;
        break;
    }
}

// Works from the stored value, not from the indicators. Anything but 1 turns into 1, and 1 turns
// into 0.
void MainUI::Flip(int k) {
    SettingsStore& store = SettingsStore::Main();
    // A missing key means on for the tips and off for the other switches. With 0 here, the first
    // press on a store without the tips key would "switch on" tips that already show as on.
    const int absent = k == kFightTips ? 1 : 0;
    int value = store.GetInt(kToggleKeys[k], absent) != 1 ? 1 : 0;
    Show(k, value);
    store.SetInt(kToggleKeys[k], value);
    Apply(k, value);
}

// Music and sound only set their indicators at start; unlike the switches below, they do not call
// Apply here.
void MainUI::MusicBegin() { Show(kMusic, SettingsStore::Main().GetInt("music")); }
void MainUI::SoundBegin() { Show(kSound, SettingsStore::Main().GetInt("sound")); }
void MainUI::VibrateBegin() {
    int v = SettingsStore::Main().GetInt("vibrate");
    Show(kVibrate, v);
    Apply(kVibrate, v);
}
void MainUI::PostProcessingBegin() {
    int v = SettingsStore::Main().GetInt("post_processing");
    Show(kPost, v);
    Apply(kPost, v);
}
void MainUI::AutoShootBegin() {
    int v = SettingsStore::Main().GetInt("auto_shoot");
    Show(kAutoShoot, v);
    Apply(kAutoShoot, v);
}
void MainUI::ShowDamageBegin() {
    int v = SettingsStore::Main().GetInt("show_damage");
    Show(kShowDamage, v);
    Apply(kShowDamage, v);
}
// Asks FightTips instead of reading the key directly, so the default for a missing key is the one
// the tips themselves use.
void MainUI::FightTipsBegin() { Show(kFightTips, FightTips::SwitchOn() ? 1 : 0); }
void MainUI::MusicOnOff() { Flip(kMusic); }
void MainUI::SoundOnOff() { Flip(kSound); }
void MainUI::VibrateOnOff() { Flip(kVibrate); }
// The mark is set here and not in Flip, because SlowDeviceCheck also calls Flip and its change
// must not count as the player's choice.
void MainUI::PostProcessingOnOff() {
    Flip(kPost);
    SettingsStore::Main().SetInt(kPostChosenKey, 1);
}
void MainUI::AutoShootOnOff() { Flip(kAutoShoot); }
void MainUI::ShowDamageOnOff() { Flip(kShowDamage); }
void MainUI::FightTipsOnOff() {
    Flip(kFightTips);
    // Clearing the record of finished tips happens only when the flip ended in the on state;
    // switching off leaves the record alone.
    if (FightTips::SwitchOn()) SettingsStore::Main().SetInt(FightTips::kDoneKey, 0);
}

// Stores the level that QualitySettings reports after the change, so the store matches what is in
// force, then marks it as chosen to keep SlowDeviceCheck from lowering it.
void MainUI::ChangeQualityLevel() {
    if (!dropdown) return;
    platform::QualitySettings::SetQualityLevel(dropdown->value());
    SettingsStore::Main().SetInt("quality_level", platform::QualitySettings::GetQualityLevel());
    SettingsStore::Main().SetInt(kQualityChosenKey, 1);
}

void MainUI::ChangeSensitivity() {
    if (!slider) return;
    SetSensitivity(PlayerControl::ins, slider->value());
    SettingsStore::Main().SetFloat("sensitivity", slider->value());
}

// --- Timed steps ---

platform::Routine MainUI::SlowDeviceCheck() {
    co_await platform::Wait(2);
    if (EstimatedFrameRate(platform::Time::unscaledDeltaTime) >= kSlowFrameRate) co_return;
    // What the player set stays as set; the check lowers only what was never chosen.
    SettingsStore& store = SettingsStore::Main();
    if (store.GetInt(kQualityChosenKey) != 1) {
        platform::QualitySettings::SetQualityLevel(0);
        store.SetInt("quality_level", 0);
        // Updates the dropdown silently; a notification could reach ChangeQualityLevel and mark
        // the lowered level as chosen.
        if (dropdown) dropdown->SetValueWithoutNotify(store.GetInt("quality_level"));
    }
    // Flip inverts, so the stored value must be 1 here; otherwise the check would turn
    // post-processing on for a slow device.
    if (store.GetInt(kPostChosenKey) != 1 && store.GetInt("post_processing") == 1) Flip(kPost);
}

// Runs the check again on request, including its two-second wait, so nothing changes at the moment
// of the call.
void MainUI::GraphicAndPostProcessing() { StartRoutine(SlowDeviceCheck()); }

platform::Routine MainUI::MinuteTimer(int c) {
    // At most kMinuteReports minutes per start of the scene; game time, so a pause stops it.
    for (; c < kMinuteReports; ++c) {
        co_await platform::Wait(60);
        // Tested after each wait, so the flag can change while the timer runs. A minute that is
        // not counted here still uses up one of the kMinuteReports turns.
        if (minutesByClock) CountPlayedMinute();
    }
}

void MainUI::CountPlayedMinute() {
    if (MissionsUI::ins) MissionsUI::ins->UpdateQuest(kMinuteQuest, 1);
}

// A single pass shortly after the start, leaving time for other components to build their buttons.
// A button created later gets no click sound, and a second pass would make each button play it
// twice. The handler captures nothing and looks up AudioControl at each press, so it does not
// depend on this menu.
platform::Routine MainUI::AddClickSounds() {
    co_await platform::Wait(0.02);
    for (const auto& root : scene()->roots())
        for (platform::Button* b : root->GetComponentsInChildren<platform::Button>(true))
            b->onClick += [] {
                if (AudioControl::ins) AudioControl::ins->PlayAudio(kClickSound, platform::vec3(0.0f));
            };
}

// --- Panels ---

void MainUI::Open(platform::Animator* panel, bool open) {
    if (panel) panel->Play(open ? "open" : "close");
}

// The home panel moves opposite to the panels opened over it, here and in the next two methods.
// The shop and the weapon selection are one screen made of two animators and must move together.
void MainUI::OpenShopWeapons(bool open) {
    Open(shopWeaponsUI, open);
    Open(selectWeaponUI, open);
    Open(homeUI, !open);
}

void MainUI::OpenMissions(bool open) {
    Open(missionsUI, open);
    Open(homeUI, !open);
}

void MainUI::OpenLevels(bool open) {
    Open(selectLevelsUI, open);
    Open(homeUI, !open);
}

// The guard covers closing as well as opening, so the panel has to be closed before a fight
// begins.
void MainUI::OpenShopGold(bool open) {
    if (Data::ins && Data::ins->ingame) return;
    Open(shopGoldUI, open);
}

// Closing restores normal speed whether or not a fight is on, which undoes the pause set below.
// While victory is set even closing is ignored, so this method then leaves the time scale alone.
void MainUI::OpenSeting(bool open) {
    if (Data::ins && Data::ins->victory) return;
    if (!open) {
        platform::Time::timeScale = 1;
        Open(settingUI, false);
        return;
    }
    if (Data::ins && Data::ins->ingame) {
        platform::Time::timeScale = 0;
        Open(settingUI, true);
    } else if (settingUI) {
        // Played directly because Open knows only the "open" and "close" states. Time keeps
        // running, as there is no fight to pause.
        settingUI->Play("open2");
    }
}

void MainUI::OpenRateGame(bool open) { Open(rateGameUI, open); }

// The flag is stored first, so it is set even when no bridge is there to show the rating.
void MainUI::RateGame() {
    SettingsStore::Main().SetInt("rate_game", 1);
    if (VelkoBridge::instance) {
        VelkoBridge::instance->LogEvent("push_rate_game_button");
        VelkoBridge::instance->RateGame();
    }
}

// The gold is given only from the callback handed to the advert bridge. The event at the end is
// logged at the press, so it counts requests and not paid rewards.
void MainUI::BuyGoldByWatchAd() {
    if (IronSourceBridge::instance)
        IronSourceBridge::instance->ShowRewarAdsIron({[this] {
                                                         if (MoneyFX::ins)
                                                             MoneyFX::ins->GoldFX(MoneyFX::PositionOf(goldImagePosition[0]),
                                                                                  {}, goldAmount[0], 10, 0);
                                                     }},
                                                     {});
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_get_gold_at_shop_gold");
}

void MainUI::ShowInterAd() {
    if (IronSourceBridge::instance) IronSourceBridge::instance->ShowInterAdsIron();
}

// Counterpart of UIonHome: an object belongs in one of the two lists, and the two calls must
// alternate with the fight for the screen to match it.
void MainUI::UIoffIngame() {
    for (platform::GameObject* g : offIngame)
        if (g) g->SetActive(false);
    for (platform::GameObject* g : onIngame)
        if (g) g->SetActive(true);
}

void MainUI::UIonHome() {
    for (platform::GameObject* g : offIngame)
        if (g) g->SetActive(true);
    for (platform::GameObject* g : onIngame)
        if (g) g->SetActive(false);
}

// After a defeat the restart goes through DefeatedUI, which has its own countdown to end; without
// that object, or with the fight still running, SelectLevel restarts the level.
void MainUI::RestartFromPause() {
    if (!Data::ins || !Data::ins->ingame || Data::ins->victory) return;
    if (Data::ins->defeat && DefeatedUI::ins) {
        DefeatedUI::ins->ResetLevel();
    } else if (SelectLevel::ins) {
        SelectLevel::ins->ResetLevel();
    }
}

void MainUI::HomeFromPause() {
    if (!Data::ins || !Data::ins->ingame || Data::ins->victory) return;
    // The defeat screen is ended before going home, while the fight it belongs to is still the
    // current one.
    if (Data::ins->defeat && DefeatedUI::ins) DefeatedUI::ins->End();
    if (SelectLevel::ins) SelectLevel::ins->GoHome();
}

void MainUI::OnCornfirmAds() { LoadAndShowCmpFlow(); }

void MainUI::LoadAndShowCmpFlow() {
    platform::Log::Debug("Showing privacy options form.");
    platform::Consent* consent = VelkoBridge::instance ? VelkoBridge::instance->gdpr : nullptr;
    if (!consent) return;
    ServiceHub* hub = ServiceHub::Current();
    // The callback holds a weak token in place of `this`, so a late answer neither keeps the menu
    // alive nor touches its members.
    std::weak_ptr<const void> alive = life_;
    consent->ShowPrivacyOptionsForm([hub, alive](std::optional<std::string> error) {
        if (!error) return;
        std::string line = "Error showing privacy options form with error: " + *error;
        // The answer may arrive outside the main thread, so the line is built first and handed
        // over by value to be logged there. Without a hub it is logged where it arrives.
        if (hub)
            hub->PostToMain(alive, [line] { platform::Log::Error(line); });
        else
            platform::Log::Error(line);
    });
}

// Reads into locals and copies them to the members only once the whole file has been accepted, so
// a bad file changes nothing. goldAmount must already have its first entry.
bool MainUI::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    int advertGold = goldAmount[0];
    float glowSpeed = glowSpeedRotate;
    file.Read("advertGold", advertGold, 1, 1000000);
    file.Read("glowSpeedRotate", glowSpeed, -90, 90);
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    goldAmount[0] = advertGold;
    glowSpeedRotate = glowSpeed;
    return true;
}

std::string MainUI::DefaultDataPath() { return platform::AssetFolder::File("economy/main_ui.json"); }

// Points a cloned menu at the cloned objects instead of the original's. A new object pointer in
// this class has to be added here and in ListReferences.
void MainUI::RemapReferences(const platform::CloneMap& map) {
    homeUI = map.Remap(homeUI);
    shopWeaponsUI = map.Remap(shopWeaponsUI);
    selectWeaponUI = map.Remap(selectWeaponUI);
    settingUI = map.Remap(settingUI);
    selectLevelsUI = map.Remap(selectLevelsUI);
    missionsUI = map.Remap(missionsUI);
    shopGoldUI = map.Remap(shopGoldUI);
    rateGameUI = map.Remap(rateGameUI);
    for (auto& g : goldImagePosition) g = map.Remap(g);
    for (auto& g : offIngame) g = map.Remap(g);
    for (auto& g : onIngame) g = map.Remap(g);
    for (auto& g : settingButton) g = map.Remap(g);
    postProcessing = map.Remap(postProcessing);
    slider = map.Remap(slider);
    dropdown = map.Remap(dropdown);
    for (auto& g : glow) g = map.Remap(g);
    for (auto& b : shootButton) b = map.Remap(b);
    gdprButton = map.Remap(gdprButton);
}

void MainUI::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("homeUI", homeUI);
    refs.Need("shopWeaponsUI", shopWeaponsUI);
    refs.Need("selectWeaponUI", selectWeaponUI);
    refs.Need("settingUI", settingUI);
    refs.Need("selectLevelsUI", selectLevelsUI);
    refs.Need("missionsUI", missionsUI);
    refs.Need("shopGoldUI", shopGoldUI);
    refs.Need("rateGameUI", rateGameUI);
    refs.Need("goldImagePosition", goldImagePosition);
    refs.Need("offIngame", offIngame);
    refs.Need("onIngame", onIngame);
    refs.Need("settingButton", settingButton);
    refs.Need("postProcessing", postProcessing);
    refs.Need("slider", slider);
    refs.Need("dropdown", dropdown);
    refs.Need("glow", glow);
    refs.Need("shootButton", shootButton);
    refs.Need("gdprButton", gdprButton);
}
