// A headless home scene for the economy tests: a data folder of its own, an in-memory
// settings store, the tuning object, a canvas and the wallet with its counter and popup.
#pragma once
#include "core/Data.h"
#include "economy/MainUI.h"
#include "economy/MoneyFX.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <stdlib.h>

namespace economy_test {

using namespace platform;

inline SettingsStore& Store() { return SettingsStore::Main(); }

class EconomyWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "cs-economy-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        DataFolder::Open(folder);
        Time::Reset();
        Input::Reset();
        Store().Close();
        Random::Seed(7);
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Canvas::Install(*engine);
        Canvas::SetScreenSize(1920, 1080);
        ui = UiFactory::CreateCanvas(*scene, "Canvas")->transform();
        data = scene->CreateObject("Data")->AddComponent<Data>();
    }

    void TearDown() override {
        engine.reset();
        scene.reset();
        Input::Reset();
        Store().Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    /// The wallet: counter top left, popup beside it, `slots` fly-in slots of `coins` coins.
    MoneyFX* AddWallet(int slots = 2, int coins = 10) {
        GameObject* obj = scene->CreateInactive("MoneyFX", ui);
        obj->AddComponent<RectTransform>()->Stretch();
        money = obj->AddComponent<MoneyFX>();
        money->moneyAmount = coins;
        money->goldImage.assign(slots, MoneyFX::GoldImage{});
        money->goldRect = UiFactory::CreateRect(ui, "Gold", vec2(-800, 450), vec2(200, 60));
        money->goldText = UiFactory::CreateText(money->goldRect->transform(), "Gold Text", "", 30, vec2(0), vec2(200, 60));
        money->goldTemplate = UiFactory::CreateImage(ui, "Coin", vec2(0), vec2(40, 40))->gameObject();
        money->goldTemplate->SetActive(false);
        money->fxAnim = scene->CreateObject("Gold Popup", ui);
        money->fxText = UiFactory::CreateText(&money->fxAnim->transform, "Popup Text", "", 30, vec2(0), vec2(200, 60));
        obj->SetActive(true);
        return money;
    }

    void Frame() { engine->RunFrame(0.02); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames until `done` holds, at most `limit`; false when it never did.
    template <typename F> bool FramesUntil(F done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    /// Runs until every fly-in slot is idle again.
    bool SettleCoins() {
        return FramesUntil([this] { return money->BusySlots() == 0; });
    }
    std::string Counter() const { return money->goldText->text; }

    std::string folder;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    Transform* ui = nullptr;
    Data* data = nullptr;
    MoneyFX* money = nullptr;
};

} // namespace economy_test
