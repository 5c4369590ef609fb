// A headless home scene for the economy tests: a data folder of its own, an in-memory
// settings store, the tuning object, a canvas and the wallet with its counter and popup.
#pragma once
#include "core/Data.h"
#include "core/CheckRealTimes.h"
#include "economy/DailyReward.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "platform/anim/Animator.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

#include "../services/ServicesTestSupport.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>

namespace economy_test {

using namespace platform;

// Returns the store behind SettingsStore::Main() by reference, so what a test writes lands in that
// store itself and not in a copy.
inline SettingsStore& Store() { return SettingsStore::Main(); }

// Each Add... helper is optional, and a test calls the ones it needs. The raw pointers it fills
// are borrowed from the scene: after NewScene() only `ui` and `data` are fresh, so call the
// helpers again before using the others.
class EconomyWorld : public ::testing::Test {
  protected:
    // Process-wide state (folder, clock, input, store, random numbers) outlives a fixture object,
    // so it is put into a known state here before any scene is built on it.
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, which is why it gets a writable string and not
        // a literal. The unique folder keeps one test's save files away from the next.
        std::string pattern = (std::filesystem::temp_directory_path() / "cs-economy-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        DataFolder::Open(folder);
        Time::Reset();
        Input::Reset();
        Store().Close();
        // A fixed seed makes the random draws repeat from run to run.
        Random::Seed(7);
        NewScene();
        // With this size the point (960, 540) used by the coin tests is the middle of the screen.
        Canvas::SetScreenSize(1920, 1080);
    }

    /// A new start of the game over the same saved data: a fresh scene with its canvas and Data.
    void NewScene() {
        // The old scene is destroyed before its engine, in the same order as TearDown().
        scene.reset();
        engine.reset();
        scene = std::make_unique<Scene>();
        // The engine is built on a reference to the scene, so the new scene has to exist first.
        engine = std::make_unique<Engine>(*scene);
        Canvas::Install(*engine);
        // The canvas transform becomes the parent of the panels the helpers build, so it must be
        // set before they are called.
        ui = UiFactory::CreateCanvas(*scene, "Canvas")->transform();
        data = scene->CreateObject("Data")->AddComponent<Data>();
    }

    void TearDown() override {
        scene.reset(); // the bridges go first, while their services still exist
        // The hub was built on `*engine`, so it is destroyed while that engine still exists.
        hub.reset();
        engine.reset();
        // The two static pointers would otherwise carry the address of a destroyed component into
        // the next test.
        VelkoBridge::instance = nullptr;
        IronSourceBridge::instance = nullptr;
        // CheckRealTimes holds a raw pointer to this service, so it is released only after the
        // scene and its components are gone.
        notifications.reset();
        // Undoes SetNow(), whose date would otherwise stay in force for later tests.
        WallClock::UseSystemClock();
        Input::Reset();
        Store().Close();
        // With an error code remove_all reports a failed deletion instead of throwing, so cleaning
        // up cannot fail a test.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    /// The wallet: counter top left, popup beside it, `slots` fly-in slots of `coins` coins.
    MoneyFX* AddWallet(int slots = 2, int coins = 10) {
        // The object stays inactive until its fields are filled, so MoneyFX becomes active with
        // its slots, texts and popup in place.
        GameObject* obj = scene->CreateInactive("MoneyFX", ui);
        obj->AddComponent<RectTransform>()->Stretch();
        money = obj->AddComponent<MoneyFX>();
        money->moneyAmount = coins;
        // `slots` limits how many fly-ins can run at once, and `coins` how many coins one of them
        // shows. AddWallet(1, 6) gives a single slot of at most six coins.
        money->goldImage.assign(slots, MoneyFX::GoldImage{});
        money->goldRect = UiFactory::CreateRect(ui, "Gold", vec2(-800, 450), vec2(200, 60));
        money->goldText = UiFactory::CreateText(money->goldRect->transform(), "Gold Text", "", 30, vec2(0), vec2(200, 60));
        money->goldTemplate = UiFactory::CreateImage(ui, "Coin", vec2(0), vec2(40, 40))->gameObject();
        // The template is switched off so that it does not show as a stray coin on the canvas.
        money->goldTemplate->SetActive(false);
        money->fxAnim = scene->CreateObject("Gold Popup", ui);
        money->fxText = UiFactory::CreateText(&money->fxAnim->transform, "Popup Text", "", 30, vec2(0), vec2(200, 60));
        obj->SetActive(true);
        return money;
    }

    ShopWeapons* AddShop() {
        shop = scene->CreateObject("ShopWeapons")->AddComponent<ShopWeapons>();
        return shop;
    }

    MissionsUI* AddMissions() {
        GameObject* obj = scene->CreateInactive("MissionsUI", ui);
        missions = obj->AddComponent<MissionsUI>();
        for (int k = 0; k < MissionsUI::kMissions; ++k) {
            // Rows are 100 units apart going down: mission 0 sits at y = 300 and mission 4 at y =
            // -100.
            vec2 at(-300, 300 - 100 * k);
            missions->claimButtons[k] = UiFactory::CreateButton(&obj->transform, "Claim", "", at, vec2(160, 60));
            // The cover is a child of the claim button, so hiding the button hides its cover as
            // well, while the cover's own activeSelf() is unchanged.
            missions->unfinished[k] = UiFactory::CreateRect(&missions->claimButtons[k]->gameObject()->transform, "Cover", vec2(0), vec2(160, 60))->gameObject();
            missions->countText[k] = UiFactory::CreateText(&obj->transform, "Count", "", 24, at + vec2(200, 0), vec2(160, 60));
        }
        missions->resetMissions = scene->CreateObject("Reset", &obj->transform);
        missions->boxReward = scene->CreateObject("Box", &obj->transform);
        missions->claimBig = scene->CreateObject("Claim Big", &obj->transform);
        missions->unfinishedBig = scene->CreateObject("Cover Big", &obj->transform);
        missions->countBigText = UiFactory::CreateText(&obj->transform, "Big Count", "", 24, vec2(300, 0), vec2(160, 60));
        missions->bigRewardAnim = scene->CreateObject("Big Reward", &obj->transform);
        // The reward panel starts hidden, so a test that finds it active knows the claim has
        // opened it.
        missions->bigRewardAnim->SetActive(false);
        missions->weaponImage = UiFactory::CreateImage(&missions->bigRewardAnim->transform, "Weapon", vec2(0), vec2(200, 200));
        obj->SetActive(true);
        return missions;
    }

    DailyReward* AddDaily() {
        GameObject* obj = scene->CreateObject("DailyReward", ui);
        daily = obj->AddComponent<DailyReward>();
        daily->anim = UiFactory::CreatePanel(&obj->transform, "Panel");
        daily->days = scene->CreateObject("Days", &daily->anim->gameObject()->transform);
        for (int i = 0; i < DailyReward::kDays; ++i) {
            // Cells start at x = -600 and step by 200, so i = 1 sits at -400. At 180 wide they
            // leave a gap of 20.
            Transform* item = UiFactory::CreateRect(&daily->days->transform, "Day", vec2(-600 + 200 * i, 0), vec2(180, 240))->transform();
            UiFactory::CreateText(item, "Title", "Day " + std::to_string(i + 1), 20, vec2(0, 100), vec2(180, 30));
            UiFactory::CreateImage(item, "Icon", vec2(0, 30), vec2(100, 100));
            UiFactory::CreateText(item, "Amount", "", 24, vec2(0, -60), vec2(180, 30));
            UiFactory::CreateImage(item, "Gold Icon", vec2(0, -90), vec2(40, 40));
            UiFactory::CreateRect(item, "Can Claim", vec2(0), vec2(180, 240));
        }
        daily->claim = UiFactory::CreateButton(&obj->transform, "Claim", "Claim", vec2(-150, -300), vec2(200, 80))->gameObject();
        daily->claimX2 = UiFactory::CreateButton(&obj->transform, "Claim x2", "x2", vec2(150, -300), vec2(200, 80))->gameObject();
        return daily;
    }

    SpinHome* AddSpin() {
        GameObject* obj = scene->CreateObject("SpinHome", ui);
        spin = obj->AddComponent<SpinHome>();
        spin->anim = UiFactory::CreatePanel(&obj->transform, "Panel");
        spin->circleSpin = UiFactory::CreateRect(&obj->transform, "Wheel", vec2(0), vec2(600, 600))->gameObject();
        // Pictures and amounts are children of the wheel and therefore turn with it.
        for (int k = 0; k < SpinHome::kSegments; ++k) {
            spin->rewardImage[k] = UiFactory::CreateImage(&spin->circleSpin->transform, "Segment", vec2(0), vec2(80, 80));
            spin->goldsText[k] = UiFactory::CreateText(&spin->circleSpin->transform, "Amount", "", 24, vec2(0), vec2(120, 40));
        }
        spin->freeSpinButton = UiFactory::CreateButton(&obj->transform, "Free Spin", "Spin", vec2(0, -400), vec2(200, 80))->gameObject();
        spin->freeSpinButton->SetActive(false);
        spin->blockTouch = scene->CreateObject("Block", &obj->transform);
        spin->speed = 20;
        spin->rateMinus = 0.99f;
        spin->minusSpeed = 2;
        return spin;
    }

    /// The calendar check, with its own notification service in the test's folder.
    CheckRealTimes* AddClock() {
        // The fixture owns the service and the component gets a plain pointer, set before the
        // object is activated.
        notifications = std::make_unique<LocalNotifications>(folder);
        GameObject* obj = scene->CreateInactive("CheckRealTimes");
        clock = obj->AddComponent<CheckRealTimes>();
        clock->notifications = notifications.get();
        obj->SetActive(true);
        return clock;
    }

    /// The home screen's daily panels and the calendar, started.
    void StartDailies() {
        // The wallet is not part of this set; a test that pays or spends gold calls AddWallet()
        // itself.
        AddShop();
        AddMissions();
        AddDaily();
        AddSpin();
        AddClock();
        // One frame runs after all five objects exist, so none of them is updated while another is
        // still to be built.
        Frame();
    }

    // The default of noon keeps a test that names only a date twelve hours from either midnight.
    static void SetNow(int year, int month, int day, int hour = 12, int minute = 0) {
        LocalDateTime t;
        t.year = year, t.month = month, t.day = day, t.hour = hour, t.minute = minute;
        WallClock::SetLocal(t);
    }

    /// Local services whose adverts load at once and always fill, and the two bridges.
    void AddServices() {
        // The hub is tied to the current engine and comes before the bridges. NewScene() replaces
        // that engine, so do not call it while this hub is in use.
        hub = std::make_unique<ServiceHub>(*engine, ServiceHubOptions{InstantServices(), TestBridgeConfig(), folder, true},
                                           Store());
        scene->CreateObject("IronSourceBridge")->AddComponent<IronSourceBridge>();
        scene->CreateObject("VelkoBridge")->AddComponent<VelkoBridge>();
        Pump();
    }
    // Each round waits for the services and then runs a frame, so that finished work can reach the
    // game. Several rounds leave room for an answer that starts another request. Needs
    // AddServices() first.
    void Pump(int rounds = 8) {
        for (int i = 0; i < rounds; ++i) {
            hub->WaitForServices();
            Frame();
        }
    }
    /// Sits through the advert on screen until its answer has reached the game.
    void WatchAdvert() {
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(hub->adverts().screen().visible);
        // 600 frames of 0.02 s give the advert 12 seconds of game time to close.
        ASSERT_TRUE(FramesUntil([this] { return !hub->adverts().screen().visible; }, 600));
        Pump(4);
    }

    // Every frame is 0.02 s long, so 50 frames make one second and timing does not depend on the
    // machine's speed.
    void Frame() { engine->RunFrame(0.02); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames until `done` holds, at most `limit`; false when it never did.
    template <typename F> bool FramesUntil(F done, int limit = 2000) {
        // The condition is tested before each frame, so one that already holds costs no frame. The
        // default limit of 2000 is 40 seconds of game time.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        // Looks once more, because the last frame may have been the one that made it true.
        return done();
    }
    /// Runs until every fly-in slot is idle again.
    bool SettleCoins() {
        return FramesUntil([this] { return money->BusySlots() == 0; });
    }
    // What the player sees, which can lag behind the stored balance while the counter is running.
    std::string Counter() const { return money->goldText->text; }

    std::string folder;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    Transform* ui = nullptr;
    Data* data = nullptr;
    MoneyFX* money = nullptr;
    ShopWeapons* shop = nullptr;
    MissionsUI* missions = nullptr;
    DailyReward* daily = nullptr;
    SpinHome* spin = nullptr;
    CheckRealTimes* clock = nullptr;
    // Owned here because `clock` only borrows it.
    std::unique_ptr<LocalNotifications> notifications;
    // Null until AddServices(), so Pump() and WatchAdvert() cannot be used before it.
    std::unique_ptr<ServiceHub> hub;
};

} // namespace economy_test
