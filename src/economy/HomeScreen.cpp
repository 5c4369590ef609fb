#include "economy/HomeScreen.h"

#include "economy/DailyReward.h"
#include "economy/DesktopSettingsPanel.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/render/RenderSettings.h"
#include "player/WeaponTable.h"

#include <cmath>
#include <functional>
#include <string>

using namespace platform;

namespace {
const vec4 kPanelColour{0.08f, 0.1f, 0.16f, 0.92f};
const vec4 kGoldColour{1.0f, 0.8f, 0.2f, 1.0f};

Button* AddButton(Transform* parent, const std::string& label, vec2 at, vec2 size, std::function<void()> onClick) {
    Button* b = UiFactory::CreateButton(parent, label, label, at, size);
    if (onClick) b->onClick += std::move(onClick);
    return b;
}

/// A closed panel with a backdrop and a title.
Animator* AddPanel(Transform* canvas, const std::string& name, const std::string& title) {
    Animator* panel = UiFactory::CreatePanel(canvas, name);
    UiFactory::CreateImage(&panel->gameObject()->transform, "Backdrop", vec2(0), vec2(1800, 1000), "", kPanelColour);
    UiFactory::CreateText(&panel->gameObject()->transform, "Title", title, 56, vec2(0, 440), vec2(1200, 80))->bold = true;
    panel->Play("close", 0, 1);
    return panel;
}

Transform* T(Animator* panel) { return &panel->gameObject()->transform; }
Transform* T(GameObject* g) { return &g->transform; }
} // namespace

HomeScreen::Parts HomeScreen::Build(Scene& scene, Transform* canvas) {
    Parts parts;

    // --- Main menu hub and the home panel ---
    GameObject* menuObject = scene.CreateInactive("MainUI", canvas);
    MainUI* menu = parts.menu = menuObject->AddComponent<MainUI>();
    menu->LoadSceneData(MainUI::DefaultDataPath());
    menu->homeUI = UiFactory::CreatePanel(canvas, "Home");
    Transform* home = T(menu->homeUI);
    menu->offIngame.push_back(menu->homeUI->gameObject());
    for (int i = 0; i < 2; ++i) {
        UiImage* glow = UiFactory::CreateImage(home, "Glow", vec2(0, 60), vec2(520, 520), "", vec4(1, 0.9f, 0.5f, 0.12f));
        menu->glow.push_back(glow->gameObject());
    }

    // --- Weapon shop ---
    menu->shopWeaponsUI = AddPanel(canvas, "Shop Weapons", "WEAPONS");
    menu->selectWeaponUI = UiFactory::CreatePanel(canvas, "Select Weapon");
    menu->selectWeaponUI->Play("close", 0, 1);
    GameObject* shopObject = scene.CreateInactive("ShopWeapons", T(menu->shopWeaponsUI));
    ShopWeapons* shop = parts.shop = shopObject->AddComponent<ShopWeapons>();
    shop->LoadSceneData(ShopWeapons::DefaultDataPath());
    ScrollRect* list = UiFactory::CreateScrollList(T(menu->shopWeaponsUI), "Weapon List", vec2(0, -120), vec2(1700, 520));
    list->content->sizeDelta = vec2(300.0f * WeaponTable::kWeaponCount, 500);
    shop->content = list->content->gameObject();
    shop->scroll = list->scrollbar();
    Transform* item = UiFactory::CreateImage(list->content->transform(), "Weapon", vec2(0), vec2(280, 460), "", vec4(1, 1, 1, 0.08f))->transform();
    item->gameObject()->GetComponent<RectTransform>()->Place(vec2(0, 1), vec2(0, 1), vec2(10, -20), vec2(280, 460));
    Transform* frame = UiFactory::CreateRect(item, "Frame", vec2(0, 70), vec2(240, 240))->transform();
    UiFactory::CreateImage(frame, "Picture", vec2(0), vec2(220, 220))->preserveAspect = true;
    UiFactory::CreateButton(item, "Equip", "equip", vec2(0, -110), vec2(220, 64));
    UiFactory::CreateButton(item, "Buy", "", vec2(0, -190), vec2(220, 64));
    shop->weapons = {item->gameObject()};
    for (int i = 1; i < WeaponTable::kWeaponCount; ++i) shop->weapons.push_back(nullptr);
    // Items after the first are copies placed along the list when the shop sets itself up.
    shop->buttonScroll[0] = AddButton(T(menu->shopWeaponsUI), ">", vec2(880, -120), vec2(70, 120), [shop] { shop->ChangeScrollValue(1); })->gameObject();
    shop->buttonScroll[1] = AddButton(T(menu->shopWeaponsUI), "<", vec2(-880, -120), vec2(70, 120), [shop] { shop->ChangeScrollValue(0); })->gameObject();
    for (int s = 0; s < 3; ++s) {
        Button* slot = AddButton(T(menu->selectWeaponUI), "Slot " + std::to_string(s + 1), vec2(-260 + 260 * s, 300), vec2(220, 150),
                                 [shop, s] { shop->ChangeWeapon(s); });
        shop->weaponsImage[s] = UiFactory::CreateImage(T(slot->gameObject()), "Slot Picture", vec2(0, 10), vec2(180, 110));
        shop->weaponsImage[s]->preserveAspect = true;
    }
    shop->changeIcon = UiFactory::CreateText(T(menu->selectWeaponUI), "Choose Slot", "Choose a slot", 34, vec2(0, 410), vec2(600, 50))->gameObject();
    shop->changeIcon->SetActive(false);
    shop->closeEquip = AddButton(T(menu->selectWeaponUI), "Cancel", vec2(500, 300), vec2(180, 70), [shop] { shop->CloseEquipWeapon(); })->gameObject();
    shop->closeEquip->SetActive(false);
    AddButton(T(menu->shopWeaponsUI), "Back", vec2(780, 440), vec2(180, 70), [menu] { menu->OpenShopWeapons(false); });

    // --- Daily missions ---
    menu->missionsUI = AddPanel(canvas, "Missions", "DAILY MISSIONS");
    GameObject* missionsObject = scene.CreateInactive("MissionsUI", T(menu->missionsUI));
    MissionsUI* missions = parts.missions = missionsObject->AddComponent<MissionsUI>();
    missions->LoadSceneData(MissionsUI::DefaultDataPath());
    for (int k = 0; k < MissionsUI::kMissions; ++k) {
        float y = 300 - 130.0f * k;
        std::string what = k < static_cast<int>(missions->descriptions.size()) ? missions->descriptions[k] : "";
        UiFactory::CreateText(T(missionsObject), "Mission", what, 32, vec2(-420, y), vec2(700, 60));
        missions->countText[k] = UiFactory::CreateText(T(missionsObject), "Count", "", 30, vec2(60, y), vec2(220, 60));
        missions->claimButtons[k] = UiFactory::CreateButton(T(missionsObject), "Claim", "+" + std::to_string(missions->goldReward[k]), vec2(330, y), vec2(220, 80));
        missions->unfinished[k] = UiFactory::CreateImage(T(missions->claimButtons[k]->gameObject()), "Cover", vec2(0), vec2(220, 80), "", vec4(0.2f, 0.2f, 0.2f, 0.8f))->gameObject();
    }
    missions->boxReward = UiFactory::CreateImage(T(missionsObject), "Box", vec2(700, 120), vec2(220, 220), "", kGoldColour)->gameObject();
    missions->countBigText = UiFactory::CreateText(T(missions->boxReward), "Big Count", "", 32, vec2(0, -140), vec2(220, 50));
    missions->claimBig = AddButton(T(missionsObject), "Open", vec2(700, -120), vec2(220, 80), [missions] { missions->ClaimBigReward(); })->gameObject();
    missions->unfinishedBig = UiFactory::CreateImage(T(missions->claimBig), "Cover", vec2(0), vec2(220, 80), "", vec4(0.2f, 0.2f, 0.2f, 0.8f))->gameObject();
    missions->resetMissions = AddButton(T(missionsObject), "Restart (advert)", vec2(700, -240), vec2(300, 80), [missions] { missions->WatchAdResetMissions(); })->gameObject();
    missions->resetMissions->SetActive(false);
    missions->bigRewardAnim = UiFactory::CreateImage(T(menu->missionsUI), "Big Reward", vec2(0), vec2(900, 700), "", kPanelColour)->gameObject();
    missions->weaponImage = UiFactory::CreateImage(T(missions->bigRewardAnim), "Reward Picture", vec2(0, 60), vec2(400, 300));
    AddButton(T(missions->bigRewardAnim), "OK", vec2(0, -260), vec2(200, 80), [missions] { missions->OkAfterClaimBigReward(); });
    missions->bigRewardAnim->SetActive(false);
    AddButton(T(menu->missionsUI), "Back", vec2(780, 440), vec2(180, 70), [menu] { menu->OpenMissions(false); });

    // --- Daily reward ---
    GameObject* dailyObject = scene.CreateInactive("DailyReward", canvas);
    dailyObject->AddComponent<RectTransform>()->Stretch();
    DailyReward* daily = parts.daily = dailyObject->AddComponent<DailyReward>();
    daily->LoadSceneData(DailyReward::DefaultDataPath());
    daily->anim = AddPanel(T(dailyObject), "Panel", "DAILY REWARD");
    daily->days = UiFactory::CreateRect(T(daily->anim), "Days", vec2(0, 60), vec2(1700, 300))->gameObject();
    for (int i = 0; i < DailyReward::kDays; ++i) {
        Transform* day = UiFactory::CreateImage(T(daily->days), "Day", vec2(-720 + 240.0f * i, 0), vec2(220, 300), "", vec4(1, 1, 1, 0.1f))->transform();
        UiFactory::CreateText(day, "Title", "Day " + std::to_string(i + 1), 28, vec2(0, 120), vec2(200, 40));
        int weapon = DailyReward::WeaponOfDay(i);
        UiFactory::CreateImage(day, "Icon", vec2(0, 30), vec2(150, 110), weapon >= 0 ? "Weapons Image/" + std::to_string(weapon) : "", weapon >= 0 ? vec4(1) : kGoldColour);
        UiFactory::CreateText(day, "Amount", "", 30, vec2(0, -70), vec2(200, 40));
        UiFactory::CreateImage(day, "Gold Icon", vec2(0, -115), vec2(40, 40), "", kGoldColour);
        UiFactory::CreateImage(day, "Can Claim", vec2(0), vec2(220, 300), "", vec4(0, 0, 0, 0.45f));
    }
    daily->claim = UiFactory::CreateButton(T(daily->anim), "Claim", "CLAIM", vec2(-200, -280), vec2(300, 100))->gameObject();
    daily->claimX2 = UiFactory::CreateButton(T(daily->anim), "Claim x2", "CLAIM x2 (advert)", vec2(200, -280), vec2(360, 100))->gameObject();
    AddButton(T(daily->anim), "Back", vec2(780, 440), vec2(180, 70), [daily] { daily->ExitThis(); });

    // --- Lucky wheel ---
    GameObject* spinObject = scene.CreateInactive("SpinHome", canvas);
    spinObject->AddComponent<RectTransform>()->Stretch();
    SpinHome* spin = parts.spin = spinObject->AddComponent<SpinHome>();
    spin->LoadSceneData(SpinHome::DefaultDataPath());
    spin->anim = AddPanel(T(spinObject), "Panel", "LUCKY SPIN");
    spin->circleSpin = UiFactory::CreateImage(T(spin->anim), "Wheel", vec2(0, 20), vec2(640, 640), "", vec4(0.25f, 0.2f, 0.4f, 1))->gameObject();
    for (int k = 0; k < SpinHome::kSegments; ++k) {
        // Segment k sits under the top pointer for wheel turns of 60k..60k + 60 degrees.
        float a = glm::radians(60.0f - 60.0f * k);
        vec2 at(220 * std::cos(a), 220 * std::sin(a));
        spin->rewardImage[k] = UiFactory::CreateImage(T(spin->circleSpin), "Segment", at, vec2(110, 90), "", k == 5 ? vec4(1) : kGoldColour);
        spin->goldsText[k] = UiFactory::CreateText(T(spin->circleSpin), "Amount", "", 30, at * 0.62f, vec2(160, 40));
    }
    spin->goldsText[5]->gameObject()->SetActive(false);
    UiFactory::CreateImage(T(spin->anim), "Pointer", vec2(0, 360), vec2(40, 60), "", vec4(1, 0.2f, 0.2f, 1));
    spin->freeSpinButton = UiFactory::CreateButton(T(spin->anim), "Free Spin", "FREE SPIN", vec2(-200, -380), vec2(300, 100))->gameObject();
    spin->freeSpinButton->SetActive(false);
    AddButton(T(spin->anim), "Advert Spin", vec2(200, -380), vec2(300, 100), [spin] { spin->WatchAdToSpin(); });
    AddButton(T(spin->anim), "Back", vec2(780, 440), vec2(180, 70), [spin] { spin->CloseThis(); });
    spin->blockTouch = UiFactory::CreateInputBlocker(T(spin->anim))->gameObject();

    // --- Settings ---
    menu->settingUI = AddPanel(canvas, "Settings", "SETTINGS");
    menu->settingUI->SetController(MainUI::SettingsPanelController());
    menu->settingUI->Play("close", 0, 1);
    static const char* kToggleNames[6] = {"Music", "Sound", "Vibrate", "Post-processing", "Auto shoot", "Damage numbers"};
    void (MainUI::*flips[6])() = {&MainUI::MusicOnOff, &MainUI::SoundOnOff, &MainUI::VibrateOnOff,
                                  &MainUI::PostProcessingOnOff, &MainUI::AutoShootOnOff, &MainUI::ShowDamageOnOff};
    for (int k = 0; k < 6; ++k) {
        vec2 at(-420 + 840.0f * (k % 2), 280 - 120.0f * (k / 2));
        auto flip = flips[k];
        Button* b = AddButton(T(menu->settingUI), kToggleNames[k], at, vec2(520, 90), [menu, flip] { (menu->*flip)(); });
        menu->settingButton[2 * k] = UiFactory::CreateImage(T(b->gameObject()), "On", vec2(220, 0), vec2(50, 50), "", vec4(0.3f, 0.9f, 0.3f, 1))->gameObject();
        menu->settingButton[2 * k + 1] = UiFactory::CreateImage(T(b->gameObject()), "Off", vec2(220, 0), vec2(50, 50), "", vec4(0.6f, 0.2f, 0.2f, 1))->gameObject();
    }
    std::vector<std::string> qualities;
    for (const auto& level : QualitySettings::levels()) qualities.push_back(level.name);
    menu->dropdown = UiFactory::CreateDropdown(T(menu->settingUI), "Quality", qualities, vec2(-420, -100), vec2(400, 70));
    menu->dropdown->onValueChanged += [menu](int) { menu->ChangeQualityLevel(); };
    menu->slider = UiFactory::CreateSlider(T(menu->settingUI), "Sensitivity", vec2(420, -100), vec2(500, 40), 0.1f, 5);
    menu->slider->onValueChanged += [menu](float) { menu->ChangeSensitivity(); };
    UiFactory::CreateText(T(menu->settingUI), "Sensitivity Label", "Look sensitivity", 28, vec2(420, -50), vec2(500, 40));
    menu->gdprButton = AddButton(T(menu->settingUI), "Privacy options", vec2(0, -260), vec2(360, 80), [menu] { menu->OnCornfirmAds(); })->gameObject();
    AddButton(T(menu->settingUI), "Rate us", vec2(420, -260), vec2(260, 80), [menu] { menu->OpenRateGame(true); });
    AddButton(T(menu->settingUI), "Back", vec2(780, 440), vec2(180, 70), [menu] { menu->OpenSeting(false); });
    DesktopSettingsPanel::Build(scene, canvas, *menu);

    // --- Gold shop and rating ---
    menu->shopGoldUI = AddPanel(canvas, "Shop Gold", "GOLD");
    Button* advertGold = AddButton(T(menu->shopGoldUI), "+" + std::to_string(menu->goldAmount[0]) + " (advert)", vec2(0, 0), vec2(400, 120),
                                   [menu] { menu->BuyGoldByWatchAd(); });
    menu->goldImagePosition[0] = advertGold->gameObject();
    AddButton(T(menu->shopGoldUI), "Back", vec2(780, 440), vec2(180, 70), [menu] { menu->OpenShopGold(false); });
    menu->rateGameUI = AddPanel(canvas, "Rate Game", "ENJOYING THE GAME?");
    AddButton(T(menu->rateGameUI), "Rate", vec2(0, 0), vec2(300, 100), [menu] { menu->RateGame(); });
    AddButton(T(menu->rateGameUI), "Back", vec2(780, 440), vec2(180, 70), [menu] { menu->OpenRateGame(false); });

    // --- Home buttons ---
    AddButton(home, "Shop", vec2(-760, 240), vec2(260, 90), [menu] { menu->OpenShopWeapons(true); });
    AddButton(home, "Missions", vec2(-760, 130), vec2(260, 90), [menu] { menu->OpenMissions(true); });
    AddButton(home, "Daily", vec2(-760, 20), vec2(260, 90), [daily] { daily->SetupReward(); });
    AddButton(home, "Spin", vec2(-760, -90), vec2(260, 90), [spin] { spin->OpenThis(); });
    AddButton(home, "+", vec2(-570, 480), vec2(70, 70), [menu] { menu->OpenShopGold(true); });
    AddButton(home, "Settings", vec2(820, 480), vec2(220, 70), [menu] { menu->OpenSeting(true); });

    // The wallet last, so its counter and coins draw over every panel.
    // --- Wallet ---
    GameObject* walletObject = scene.CreateInactive("MoneyFX", canvas);
    walletObject->AddComponent<RectTransform>()->Stretch();
    MoneyFX* money = parts.money = walletObject->AddComponent<MoneyFX>();
    money->LoadSceneData(MoneyFX::DefaultDataPath());
    money->goldRect = UiFactory::CreateImage(canvas, "Gold", vec2(-760, 480), vec2(280, 70), "", vec4(0, 0, 0, 0.5f))
                          ->gameObject()->GetComponent<RectTransform>();
    UiFactory::CreateImage(money->goldRect->transform(), "Coin", vec2(-105, 0), vec2(50, 50), "", kGoldColour);
    money->goldText = UiFactory::CreateText(money->goldRect->transform(), "Gold Text", "0", 36, vec2(30, 0), vec2(200, 60));
    money->goldTemplate = UiFactory::CreateImage(canvas, "Coin Template", vec2(0), vec2(36, 36), "", kGoldColour)->gameObject();
    money->goldTemplate->SetActive(false);
    money->fxAnim = scene.CreateObject("Gold Popup", money->goldRect->transform());
    money->fxAnim->AddComponent<RectTransform>()->Place(vec2(0.5f), vec2(0.5f), vec2(0, -70), vec2(240, 50));
    money->fxText = UiFactory::CreateText(T(money->fxAnim), "Popup Text", "", 30, vec2(0), vec2(240, 50));
    money->fxAnim->SetActive(false);

    for (GameObject* g : {shopObject, missionsObject, dailyObject, spinObject, menuObject, walletObject}) g->SetActive(true);
    return parts;
}
