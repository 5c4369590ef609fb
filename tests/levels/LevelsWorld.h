// A game scene holding the level flow and what it calls: a fresh data folder and settings
// store, the level list pages, the panels, and recording stand-ins for analytics and adverts.
#pragma once
#include "../storage/TempFolder.h"
#include "core/Data.h"
#include "core/Loading.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "economy/MainUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Image.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenClip.h"
#include "platform/ui/UiImage.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// Every event name, in order.
class RecordingAnalytics final : public platform::Analytics {
  public:
    // Names are kept in call order and duplicates stay, so a test can compare the whole vector at
    // once. Tests clear it just before the step they look at, because starting the world may log
    // events too.
    std::vector<std::string> events;
    void CheckAvailability(std::function<void(bool)> done) override { done(true); }
    void LogEvent(std::string_view name, const std::vector<platform::AnalyticsParameter>& = {}) override {
        events.emplace_back(name);
    }
    void Flush() override {}
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" test. With play_level_002 and play_level_003 logged, the prefix "play_level_"
    // gives 2, and an empty prefix would count each event.
    int Count(std::string_view prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

/// Always has an interstitial ready and counts the ones shown.
class CountingMediation final : public platform::AdMediation {
  public:
    int interstitials = 0;
    void Init(platform::AdMediationEvents) override {}
    bool IsInterstitialReady() const override { return true; }
    void LoadInterstitial() override {}
    // The increment comes before the comparison, so the first call already returns 1 > 0, and each
    // show is reported as a success.
    bool ShowInterstitial() override { return ++interstitials > 0; }
    bool IsRewardedReady() const override { return false; }
    void LoadRewarded() override {}
    bool ShowRewarded() override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}
    bool BannerVisible() const override { return false; }
};

/// Counts the activations of a boss object.
class EnableCounter : public platform::Behaviour<EnableCounter> {
  public:
    // Tests read this before and after a step and compare the difference. A replay that switches
    // the boss off and on again must add exactly one.
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// Builds the scene in the constructor in a fixed order: static state first, then the services, the
// panels and at last the level list, which needs the others in place. Tests then drive it with
// Frames and Seconds and read the public pointers. Member order matters: `engine` takes a
// reference to `scene`, so the scene must be declared before it, and `dir` comes first so that it
// is destroyed last.
class LevelsWorld {
  public:
    // Levels are counted from 0 in code and from 1 on screen, so the indices run from 0 to 29 and
    // the last one shows as level 30. Both scene data loads below are given this count.
    static constexpr int kLevels = 30;

    TempFolder dir;
    platform::Scene scene;
    platform::Engine engine{scene};
    RecordingAnalytics analytics;
    CountingMediation mediation;
    Data* data = nullptr;
    MissionLevels* missions = nullptr;
    SelectLevel* select = nullptr;
    VictoryUI* victory = nullptr;
    Loading* loading = nullptr;
    IronSourceBridge* bridge = nullptr;
    platform::GameObject* overlay = nullptr;
    std::vector<platform::GameObject*> pages;

    /// `unlocked` is the stored "level" before the scene starts.
    explicit LevelsWorld(int unlocked = 0, bool start = true) {
        // The clock, the random source and the settings store are reached through static calls and
        // outlive a single world. They are reset here, before any component can read them, so one
        // test does not pass its state to the next. The fixed seed makes random picks repeatable.
        platform::Time::Reset();
        platform::Random::Seed(99);
        platform::SettingsStore::Main().Close();
        // With 0 the key is left unwritten, as on a first run. A value of 3 means that levels 0 to
        // 3 are open, and it has to be stored before the level list starts.
        if (unlocked > 0) platform::SettingsStore::Main().SetInt("level", unlocked);
        RegisterBossTemplates();
        for (int i = 1; i <= kLevels; ++i) {
            const std::string picture = "Level Images/" + std::to_string(i);
            // The registry is static, so pictures named by an earlier world in the same process
            // are still there and are skipped. One white pixel is enough, since the tests compare
            // picture paths and not pixels.
            if (!platform::ImageRegistry::Find(picture))
                platform::ImageRegistry::Name(picture, platform::ImageRegistry::Add(platform::Image{1, 1, {255, 255, 255, 255}}));
        }

        // The object is made inactive, given its recorder and only then switched on, so the
        // component never becomes active without it. The advert bridge below follows the same
        // order.
        platform::GameObject* velko = scene.CreateInactive("VelkoBridge");
        velko->AddComponent<VelkoBridge>()->analytics = &analytics;
        velko->SetActive(true);
        platform::GameObject* iron = scene.CreateInactive("IronSourceBridge");
        bridge = iron->AddComponent<IronSourceBridge>();
        bridge->iron = &mediation;
        iron->SetActive(true);
        AllowInterstitial();

        data = scene.CreateObject("Data")->AddComponent<Data>();
        platform::GameObject* loadingObject = scene.CreateObject("Loading");
        loading = loadingObject->AddComponent<Loading>();
        // Being in the `open` list ties this object to the loading sequence. Tests read its active
        // flag to tell whether a load is still covering the screen.
        overlay = scene.CreateObject("Overlay", &loadingObject->transform);
        overlay->SetActive(false);
        loading->open.push_back(overlay);
        scene.CreateObject("MainUI")->AddComponent<MainUI>();
        victory = scene.CreateObject("VictoryUI")->AddComponent<VictoryUI>();

        missions = scene.CreateObject("MissionLevels")->AddComponent<MissionLevels>();
        std::string error;
        // EXPECT is used here because the fatal ASSERT macros return from the function and do not
        // compile in a constructor. A failed load is reported and the set-up goes on.
        EXPECT_TRUE(missions->LoadSceneData(MissionLevels::DefaultDataPath(), kLevels, error)) << error;
        for (int s = 0; s < 3; ++s) missions->stars[s] = scene.CreateObject("PanelStar" + std::to_string(s));
        missions->victoryLogo = scene.CreateObject("VictoryLogo");
        missions->mapImage = scene.CreateObject("Map")->AddComponent<platform::UiImage>();
        // The loop runs over the addresses of the pointer fields, so the assignment in the body
        // fills the fields themselves. Each field gets a label of its own, which lets a test tell
        // the texts apart.
        for (platform::Text** t : {&missions->levelText, &missions->seconds, &missions->damageText,
                                   &missions->bulletsText, &missions->grenadesText, &missions->rocketsText,
                                   &missions->miniBossesText, &missions->goldsText, &missions->goldsEachLevelText})
            *t = scene.CreateObject("Label")->AddComponent<platform::Text>();
        // The end panel needs two more states than the other panels, because a win and a defeat
        // open it through different ones.
        missions->anim = Panel("EndPanel", {"open_end", "open_end_lose"});

        // Stays inactive until Start, so that a test can plant files in `dir` before the level
        // list and the mission stars read them.
        platform::GameObject* selectObject = scene.CreateInactive("SelectLevel");
        select = selectObject->AddComponent<SelectLevel>();
        EXPECT_TRUE(select->LoadSceneData(SelectLevel::DefaultDataPath(), kLevels, error)) << error;
        for (int j = 0; j < 2; ++j) pages.push_back(Page(j));
        select->panel = pages;
        select->highestLevelText = scene.CreateObject("HomeLabel")->AddComponent<platform::Text>();
        select->anim = Panel("LevelList");
        select->ingameAnim = Panel("Ingame");
        select->selectWeaponAnim = Panel("WeaponStrip");
        select->homeaAnim = Panel("Home");
        select->settingAnim = Panel("Settings");
        select->missions = Panel("StartPanel");
        if (start) Start();
    }

    // Call it once, after planting files, when the world was built with `start` false. The extra
    // frame moves the clock on by 0.02 s.
    void Start() {
        select->gameObject()->SetActive(true);
        Frames(1);
    }

    // The body runs before the members are destroyed, so the store is closed while the folder in
    // `dir` still exists.
    ~LevelsWorld() { platform::SettingsStore::Main().Close(); }

    /// Without a services hub the bridge paces interstitials 45 s apart; this lifts the wait once.
    void AllowInterstitial() { bridge->lastTimeShowAd = static_cast<float>(platform::Time::time) - 1000; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
    }
    // Adding a half rounds to the nearest step, so a quotient such as 28.999 is not cut down to
    // 28. A wait of 0.58 s is 29 frames, and one of 0.04 s is 2.
    void Seconds(double s) { Frames(static_cast<int>(s / 0.02 + 0.5)); }

    static int Stored(const char* key) { return platform::SettingsStore::Main().GetInt(key); }
    // An animator that has not played a state gives an empty string, which tests use to check that
    // a panel was left alone.
    static std::string State(platform::Animator* a) { return std::string(a->currentState()); }

  private:
    // The extra states reuse the opening clip under another name, so they differ from "open" only
    // in what State reports.
    platform::Animator* Panel(const std::string& name, std::vector<std::string> extra = {}) {
        auto controller = platform::TweenClip::PanelController();
        for (auto& s : extra) controller->layers[0].AddState(s, platform::TweenClip::Open());
        auto* a = scene.CreateObject(name)->AddComponent<platform::Animator>();
        a->SetController(controller);
        return a;
    }

    // A cell: picture, lock, number, and three star holders each holding its star.
    platform::GameObject* Page(int j) {
        platform::GameObject* page = scene.CreateObject("Page" + std::to_string(j));
        // The cells share one name, as do the star holders, so only their order under the parent
        // tells them apart. Keep the order of creation when adding parts to a cell.
        for (int k = 0; k < SelectLevel::kCellsPerPage; ++k) {
            platform::GameObject* cell = scene.CreateObject("Cell", &page->transform);
            cell->AddComponent<platform::Button>();
            scene.CreateObject("Picture", &cell->transform)->AddComponent<platform::UiImage>();
            scene.CreateObject("Lock", &cell->transform);
            scene.CreateObject("Number", &cell->transform)->AddComponent<platform::Text>();
            platform::GameObject* holders = scene.CreateObject("Stars", &cell->transform);
            for (int s = 0; s < 3; ++s) {
                platform::GameObject* holder = scene.CreateObject("Holder", &holders->transform);
                scene.CreateObject("Star", &holder->transform);
            }
        }
        return page;
    }

    static void RegisterBossTemplates() {
        for (const char* name : {"Angry_Flower", "Ape_beast", "Arachnid", "Bat", "Centaur", "Cyclops", "Demon_B",
                                 "Demon", "Dog", "Dragon", "Ent", "FC3", "Frogman_b", "goblin", "Golem", "iguana",
                                 "imp", "MR", "Ogre", "Raptor", "suc", "THC7", "WereWolf", "Wolf"}) {
            const std::string path = std::string("Boss/") + name;
            // Resource registrations are static as well and survive from world to world, so a path
            // is registered only once per process.
            if (platform::Resources::Has(path)) continue;
            // The path is captured by value because the function is called long after the loop
            // variable is gone. The path also becomes the object's name, which is how tests
            // recognise a boss.
            platform::Resources::Register(path, [path](platform::Scene& s, platform::Transform* holder) {
                platform::GameObject* boss = s.CreateObject(path, holder);
                boss->AddComponent<EnableCounter>();
                return boss;
            });
        }
    }
};
