#include "game/Scenes.h"

#include "boss/BossTemplates.h"
#include "boss/MiniBossTemplates.h"
#include "levels/DefeatedUI.h"
#include "voxel/ShowWeakPoint.h"
#include "core/CheckRealTimes.h"
#include "core/GameLoaderStart.h"
#include "economy/DailyReward.h"
#include "economy/DesktopSettings.h"
#include "economy/DesktopSettingsPanel.h"
#include "platform/anim/Animator.h"
#include "economy/HomeScreen.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Theme.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "game/Icons.h"
#include "player/FightHud.h"
#include "game/MapModels.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Log.h"
#include "core/Loading.h"
#include "core/PausedOverlay.h"
#include "core/SaveStatusNotice.h"
#include "core/StartGameLoading.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/ui/Joystick.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

namespace game {
namespace {

// The splash picture: the title over a line-up of the first bosses, gone with the scene.
void BuildSplashPicture(platform::Scene& scene) {
    using platform::UiFactory;
    using platform::vec2;
    const platform::Theme& theme = platform::Theme::Current();
    platform::Canvas* canvas = UiFactory::CreateCanvas(scene, "Splash Canvas", {1920, 1080}, 50);
    platform::UiImage* back = UiFactory::CreateImage(canvas->transform(), "Backdrop", vec2(0), vec2(0), "", theme.panel);
    platform::RectTransform* backRect = back->gameObject()->GetComponent<platform::RectTransform>();
    backRect->Stretch();
    for (int i = 0; i < 5; ++i) {
        const float x = -640.0f + 320.0f * static_cast<float>(i);
        const float size = i == 2 ? 360.0f : 260.0f;
        UiFactory::CreateIcon(back->transform(), "Boss " + std::to_string(i + 1), vec2(x, -60), vec2(size),
                              "Level Images/" + std::to_string(i + 1));
    }
    platform::Text* title =
        UiFactory::CreateText(back->transform(), "Title", "CUBE SLAYER", theme.titleSize * 2.0f, vec2(0, 300), vec2(1400, 200));
    title->bold = true;
    title->outline = true;
    title->color = theme.accent;
    UiFactory::CreateText(back->transform(), "Loading", "Loading...", theme.headingSize, vec2(0, -380), vec2(800, 80));
}

void BuildSplash(platform::Scene& scene) {
    // The bridges first: the sequencer asks them for the start-up advert after 8 s.
    scene.CreateObject("VelkoBridge")->AddComponent<VelkoBridge>();
    scene.CreateObject("IronSourceBridge")->AddComponent<IronSourceBridge>();
    scene.CreateObject("GameLoaderStart")->AddComponent<GameLoaderStart>();
    BuildSplashPicture(scene);
}

void BuildLoading(platform::Scene& scene) { scene.CreateObject("StartGameLoading")->AddComponent<StartGameLoading>(); }

// The sun. The camera is the player's eye, parked at the level's home view between fights;
// its post effect is the one the settings menu switches.
void BuildView(platform::Scene& scene, PlayerControl& player, MainUI& menu) {
    platform::GameObject* sun = scene.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({50, 30, 0});
    sun->AddComponent<platform::Light>()->intensity = 1.1f;
    menu.postProcessing = player.mainCamera->GetComponentInChildren<platform::PostProcessing>();
}

void BuildGame(platform::Scene& scene, const SceneSetup& setup) {
    // Data first: its first-run values must precede every other component's reads.
    scene.CreateObject("Data")->AddComponent<Data>(setup.tuning);
    scene.CreateObject("AudioControl")->AddComponent<AudioControl>(setup.audio);
    LevelScreens::Targets screens;
    screens.loading = scene.CreateObject("Loading")->AddComponent<Loading>();
    scene.CreateObject("Map")->AddComponent<AutoCreateMap>(setup.arena);
    platform::GameObject* pool = scene.CreateInactive("VoxelsPushOut");
    pool->AddComponent<VoxelsPushOut>()->Configure(setup.pushOut);
    pool->SetActive(true);
    scene.CreateObject("Boss Bullets")->AddComponent<BossBulletsManagement>(setup.bossBullets)->RegisterTemplates();
    platform::GameObject* bossBar = scene.CreateObject("Boss Healthbar");
    bossBar->AddComponent<BossHealthbarUI>(setup.bossHealthbar);
    PlayerControl* player = BuildPlayer(scene, setup.player);
    // The boss's bar and numbers belong to the fight screen, shown only during a fight.
    if (platform::GameObject* hud = scene.Find("Fight HUD"))
        if (auto* fight = hud->GetComponent<FightHud>(); fight && fight->content) {
            bossBar->transform.SetParent(&fight->content->transform, false);
            // The bar stays at the top edge on a tall window, as the weapon slots under it do.
            for (const char* part : {"Healthbar Frame", "Healthbar Trail", "Healthbar"})
                if (platform::GameObject* g = bossBar->FindChild(part))
                    if (auto* rt = g->GetComponent<platform::RectTransform>()) PinToEdge(*rt, {0.5f, 1.0f});
        }
    screens.missions = scene.CreateObject("MissionLevels")->AddComponent<MissionLevels>(setup.missions);
    screens.victory = scene.CreateObject("VictoryUI")->AddComponent<VictoryUI>(setup.victory);
    screens.defeated = scene.CreateObject("DefeatedUI")->AddComponent<DefeatedUI>();
    screens.weakPoints = scene.CreateObject("ShowWeakPoint")->AddComponent<ShowWeakPoint>();
    scene.CreateObject("MiniBossControl")->AddComponent<MiniBossControl>(setup.miniBosses);
    screens.select = scene.CreateObject("SelectLevel")->AddComponent<SelectLevel>(setup.levels);
    platform::Canvas* home = platform::UiFactory::CreateCanvas(scene, "Home Canvas");
    const HomeScreen::Parts homeParts = HomeScreen::Build(scene, home->transform(), &setup.player.weapons);
    screens.menu = homeParts.menu;
    // The fight screen's fire buttons are the menu's manual fire controls: shown exactly while
    // automatic firing is off, which is how the weapons read the setting.
    if (platform::GameObject* control = scene.Find("WeaponControl"))
        if (auto* weapons = control->GetComponent<WeaponControl>(); weapons && screens.menu)
            for (size_t i = 0; i < screens.menu->shootButton.size(); ++i)
                if (platform::Joystick* button = i == 0 ? weapons->joystick : weapons->joystick2)
                    screens.menu->shootButton[i] = button->gameObject();
    // The level road's screens, wired to the components before their first frame.
    LevelScreens::Build(scene, setup.screens, screens);
    // The settings panel is also the fight's pause menu: it and the pages it opens draw over
    // the fight screen and the level road's panels.
    if (MainUI* menu = homeParts.menu; menu && menu->settingUI) {
        platform::Canvas* menus =
            platform::UiFactory::CreateCanvas(scene, "Menu Canvas", {1920, 1080}, LevelScreens::kScreensOrder + 1);
        for (platform::Component* part : {static_cast<platform::Component*>(menu->settingUI),
                                          static_cast<platform::Component*>(homeParts.desktop),
                                          static_cast<platform::Component*>(menu->rateGameUI)})
            if (part) part->transform()->SetParent(menus->transform(), false);
    }
    // The wallet and its fly-in coins (children of the wallet's effect object) draw over the
    // level road's panels, which pay gold, and under the loading overlay and the adverts.
    if (homeParts.money) {
        platform::Canvas* coins =
            platform::UiFactory::CreateCanvas(scene, "Coins Canvas", {1920, 1080}, LevelScreens::kScreensOrder + 1);
        if (homeParts.money->goldRect) homeParts.money->goldRect->transform()->SetParent(coins->transform(), false);
        homeParts.money->transform()->SetParent(coins->transform(), false);
    }
    // Last: its start step reopens today's missions, reward and wheel, so those must exist.
    scene.CreateObject("CheckRealTimes")->AddComponent<CheckRealTimes>(setup.reminder);
    SaveStatusNotice::Create(scene);
    PausedOverlay::Create(scene);
    BuildView(scene, *player, *screens.menu);
}

} // namespace

bool LoadSceneData(SceneSetup& setup, const platform::CommandLine& flags) {
    std::string error;
    auto fail = [&] {
        platform::Log::Error(error);
        return false;
    };
    if (!platform::Theme::Load(platform::Theme::DefaultPath(), error)) return fail();
    if (!Data::LoadTuning(flags.Get("tuning", platform::AssetFolder::File("tuning/data.json")), setup.tuning, error))
        return fail();
    const int levelCount = static_cast<int>(setup.tuning.cooldownMin.size());
    if (!PlayerSetup::Load(flags.Get("weapons", WeaponTable::DefaultPath()), PoolTuning::DefaultPath(), levelCount,
                           setup.player, error))
        return fail();
    if (!setup.audio.LoadSceneData(AudioControl::DefaultDataPath())) return false;
    if (!setup.arena.LoadSceneData(AutoCreateMap::DefaultDataPath())) return false;
    if (!RegisterMapModels(DefaultMapModelList())) return false;
    if (!PushOutTuning::Load(platform::AssetFolder::File("tuning/push_out.json"), setup.pushOut, error)) return fail();
    if (!setup.bossBullets.LoadTuning(BossBulletsManagement::DefaultTuningPath(), error)) return fail();
    if (!setup.bossHealthbar.LoadTuning(BossHealthbarUI::DefaultTuningPath(), error)) return fail();
    if (!BossTemplates::LoadBreath(BossTemplates::DefaultBreathPath(), error)) return fail();
    if (!setup.levels.LoadSceneData(SelectLevel::DefaultDataPath(), levelCount, error)) return fail();
    if (!setup.missions.LoadSceneData(MissionLevels::DefaultDataPath(), levelCount, error)) return fail();
    if (!setup.victory.LoadSceneData(VictoryUI::DefaultDataPath(), levelCount, error)) return fail();
    if (!setup.miniBosses.LoadSceneData(MiniBossControl::DefaultDataPath(), levelCount, error)) return fail();
    if (!setup.screens.Load(LevelScreensLayout::DefaultPath(), error)) return fail();
    if (!setup.reminder.LoadSceneData(CheckRealTimes::DefaultDataPath())) return false;
    // The home screen's panels read their own files when the game scene is built; checking
    // them here stops a bad one at start-up, before any scene, like every other file.
    if (!MainUI().LoadSceneData(MainUI::DefaultDataPath()) || !ShopWeapons().LoadSceneData(ShopWeapons::DefaultDataPath()) ||
        !MissionsUI().LoadSceneData(MissionsUI::DefaultDataPath()) ||
        !DailyReward().LoadSceneData(DailyReward::DefaultDataPath()) ||
        !SpinHome().LoadSceneData(SpinHome::DefaultDataPath()) || !MoneyFX().LoadSceneData(MoneyFX::DefaultDataPath()))
        return false;
    DesktopSettings::Limits desktopLimits;
    if (!DesktopSettings::LoadLimits(DesktopSettings::DefaultDataPath(), desktopLimits)) return false;
    if (!MiniBossTemplates::Register(MiniBossTemplates::DefaultFolder(), error)) return fail();
    if (!RegisterIcons(setup.levels.levelName)) return false;
    std::vector<std::string> problems;
    BossTemplates::RegisterRoster(BossTemplates::DefaultFolder(), problems);
    if (!problems.empty()) platform::Log::Error(problems.front()); // one line, like every other file
    return problems.empty();
}

void RegisterScenes(platform::Scene& scene, const SceneSetup& setup) {
    scene.RegisterScene("Splash", BuildSplash);
    scene.RegisterScene("Loading", BuildLoading);
    scene.RegisterScene("Game", [&setup](platform::Scene& s) { BuildGame(s, setup); });
}

} // namespace game
