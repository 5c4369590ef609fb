// A fight scene for the weapon tests: the tuning object, the player's camera and aim point,
// look and fire controls on a canvas, the slot widgets, and a weapon control configured from
// the shipped weapon table whose fire operations count shots per weapon id.
#pragma once
#include "core/Data.h"
#include "economy/MainUI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace player_test {

using namespace platform;

// Tests derive from this, press the controls at fixed screen points, run frames and read the shot
// times. The recorders hold a pointer to the fixture, so the scene must not outlive it.
class PlayerFixture : public ::testing::Test {
  protected:
    // Screen points (window pixels) of the controls.
    static constexpr vec2 kLook{1500, 540};
    // The fire button sits at (-660, -360) from the screen centre (960, 540) with y pointing up,
    // so in window pixels, where y points down, it is at (300, 900). Moving the button means
    // changing this point too.
    static constexpr vec2 kFire{300, 900};

    void SetUp() override {
        Time::Reset();
        Input::Reset();
        SettingsStore::Main().Close();
        Random::Seed(11);
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Canvas::Install(*engine);
        // At this size one canvas unit is one window pixel, which the fixed screen points rely on.
        Canvas::SetScreenSize(1920, 1080);
        Transform* ui = UiFactory::CreateCanvas(*scene, "Canvas")->transform();

        data = scene->CreateObject("Data")->AddComponent<Data>();
        data->ingame = true;

        mainUI = scene->CreateObject("MainUI")->AddComponent<MainUI>();
        mainUI->shootButton[0] = UiFactory::CreateRect(ui, "Shoot 0", vec2(0, -400), vec2(10, 10))->gameObject();
        mainUI->shootButton[0]->SetActive(false); // automatic firing on

        GameObject* body = scene->CreateObject("Player");
        player = body->AddComponent<PlayerControl>();
        player->mainCamera = scene->CreateObject("Main Camera", &body->transform);
        player->mainCamera->transform.SetLocalPosition(vec3(0, 1.5f, 0));
        // The aim point hangs on the camera one unit ahead, so it follows each turn of the view.
        aim = scene->CreateObject("Aim", &player->mainCamera->transform);
        aim->transform.SetLocalPosition(vec3(0, 0, 1));
        // Right half: look pad; bottom left: fire button.
        player->joytLook = UiFactory::CreateJoystick(ui, "Look", Joystick::Mode::Floating, vec2(500, 0),
                                                     vec2(800, 1000), 200);
        fire = UiFactory::CreateJoystick(ui, "Fire", Joystick::Mode::Fixed, vec2(-660, -360), vec2(200, 200), 150);

        // Inactive until the table, controls and slot widgets are wired, because its first frame
        // already runs Setup and uses them.
        GameObject* wco = scene->CreateInactive("WeaponControl");
        wc = wco->AddComponent<WeaponControl>();
        wc->Configure(WeaponTable::Shipped());
        wc->direction = aim;
        wc->joystick = fire;
        // The weapon probes only this layer, so the player and other objects can't set off
        // automatic fire.
        wc->layer = Layers::Mask(kTargetLayer);
        for (int s = 0; s < WeaponControl::kSlots; ++s) {
            // The slots stand in a row 200 units apart, starting at x = -200.
            wc->weaponUI[s] = UiFactory::CreateRect(ui, "Slot", vec2(-200 + 200 * s, 400), vec2(100, 100))->gameObject();
            wc->bulletsText[s] = UiFactory::CreateText(ui, "Bullets", "", 20, vec2(-200 + 200 * s, 350), vec2(80, 30));
            wc->cooldownImage[s] = UiFactory::CreateImage(ui, "Reload", vec2(-200 + 200 * s, 400), vec2(100, 100));
            wc->cooldownImage[s]->gameObject()->SetActive(false);
            wc->textNew[s] = scene->CreateObject("New");
            wc->textNew[s]->SetActive(false);
        }
        for (auto& image : wc->aimImage) image = scene->CreateObject("Crosshair");
        for (int i = 0; i < WeaponTable::kWeaponCount; ++i) {
            GameObject* model = scene->CreateObject("Weapon " + std::to_string(i));
            model->SetActive(false);
            wc->weaponsObject[i] = model;
            // The single recorder stands in for the weapon's real fire operation, so no bullets
            // are needed. The id is captured by value, as the loop variable is gone when the shot
            // comes.
            wc->events[i] = {[this, i] { shots[i].push_back(Time::time); }};
            wc->cooldownDoneEvents[i] = {[this, i] { ++reloadsDone[i]; }};
        }
        // Both lists need an entry per weapon before the control goes active, since the recorders
        // index them without a check.
        shots.assign(WeaponTable::kWeaponCount, {});
        reloadsDone.assign(WeaponTable::kWeaponCount, 0);
        wco->SetActive(true);
        Frame(); // Start: Setup, canFire, changeWeaponDone
    }

    void TearDown() override {
        // Ends the scene while the shot lists still exist: as later members they would otherwise
        // be destroyed before it, leaving the recorders with nothing to write to.
        engine.reset();
        scene.reset();
        Input::Reset();
        SettingsStore::Main().Close();
    }

    /// One frame of exactly one physics step.
    void Frame() { engine->RunFrame(0.02); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Frames for `seconds` of game time.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / 0.02 + 0.5)); }

    // Look and fire use different pointer ids, 1 and 2, so a test can hold both at once like two
    // fingers. A release must carry the id of its press.
    void PressLook() { Input::InjectPointer(PointerEvent::Kind::Down, 1, kLook); }
    void ReleaseLook() { Input::InjectPointer(PointerEvent::Kind::Up, 1, kLook); }
    void PressFire() { Input::InjectPointer(PointerEvent::Kind::Down, 2, kFire); }
    void ReleaseFire() { Input::InjectPointer(PointerEvent::Kind::Up, 2, kFire); }

    /// A box on the probed layer straight ahead of the aim point.
    void PlaceTarget() {
        // At the camera's height of 1.5 and 20 units ahead, it lies on the line of aim only while
        // the view is level and unturned.
        GameObject* g = scene->CreateObject("Target");
        g->layer = kTargetLayer;
        g->transform.SetLocalPosition(vec3(0, 1.5f, 20));
        g->AddComponent<BoxCollider>()->SetSize(vec3(4, 4, 1));
    }
    // The shoot button's active state is itself the switch: shown means manual fire, hidden means
    // automatic.
    void SetManualFire(bool manual) { mainUI->shootButton[0]->SetActive(manual); }

    size_t ShotsOf(int id) const { return shots[id].size(); }

    // Used both for the weapon's mask and for the target; the two must agree or the target is not
    // seen.
    static constexpr int kTargetLayer = 9;

    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    Data* data = nullptr;
    MainUI* mainUI = nullptr;
    PlayerControl* player = nullptr;
    GameObject* aim = nullptr;
    Joystick* fire = nullptr;
    WeaponControl* wc = nullptr;
    /// Game times of every shot, per weapon id.
    std::vector<std::vector<double>> shots;
    // Finished reloads per weapon id, counted by the cooldown-done events.
    std::vector<int> reloadsDone;
};

} // namespace player_test
