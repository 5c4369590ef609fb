// Lays out the home screen's economy panels in code (wallet, shop, missions, daily reward,
// wheel, settings, gold shop, rating) and wires them to their components and buttons, so the
// scene builder needs one call and the panels work through their own buttons.
#pragma once
#include "platform/core/Math.h"

namespace platform {
class Scene;
class Transform;
} // namespace platform

class DailyReward;
class DesktopSettingsPanel;
class MainUI;
class MissionsUI;
class MoneyFX;
class ShopWeapons;
class SpinHome;
class WeaponTable;

class HomeScreen {
  public:
    struct Parts {
        MoneyFX* money = nullptr;
        ShopWeapons* shop = nullptr;
        MissionsUI* missions = nullptr;
        DailyReward* daily = nullptr;
        SpinHome* spin = nullptr;
        MainUI* menu = nullptr;
        DesktopSettingsPanel* desktop = nullptr;
    };

    /// Builds every panel under `canvas` (a canvas of 1920 x 1080 reference units) with the
    /// scene values of assets/economy/. Every panel but the home panel starts closed. False
    /// parts (and one error line each) for a bad data file. The shop shows `weapons`, the
    /// fight's table (the shipped one when empty).
    static Parts Build(platform::Scene& scene, platform::Transform* canvas, const WeaponTable* weapons = nullptr);
};
