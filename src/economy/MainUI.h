// The home screen and the fight screen's shared controls. This core holds what the fight
// reads: the manual fire buttons (shown only while automatic firing is off) and the
// vibration switch.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <vector>

namespace platform {
class Animator;
class GameObject;
} // namespace platform

class MainUI : public platform::Behaviour<MainUI> {
  public:
    /// The manual fire controls; active exactly while automatic firing is off (not owned).
    std::array<platform::GameObject*, 2> shootButton{};
    /// The gold shop panel (not owned).
    platform::Animator* shopGoldUI = nullptr;
    /// The home-only interface, hidden during a fight (not owned).
    std::vector<platform::GameObject*> offIngame;
    /// Mirrors the stored "vibrate" switch.
    bool vibrate = true;

    static inline MainUI* ins = nullptr;

    /// Whether automatic firing is off, as the fight screen shows it.
    bool ManualFire() const;

    /// Opens ("open") or closes ("close") the gold shop; does nothing during a fight.
    void OpenShopGold(bool open);

    /// A paced interstitial advert through the mediation bridge; the result is not used.
    void ShowInterAd();
    /// Hide or show the home-only interface.
    void UIoffIngame();
    void UIonHome();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
};
