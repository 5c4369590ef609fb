// The player's gold wallet. This core holds the spending the fight needs; the counter, the
// coin fly-in and the popups belong to the rest of the wallet.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class MoneyFX : public platform::Behaviour<MoneyFX> {
  public:
    /// Settings key of the balance.
    static constexpr const char* kGoldKey = "gold";

    int goldAmount = 0;
    int oldGold = 0;
    int newGold = 0;

    static inline MoneyFX* ins = nullptr;

    /// Spends `amount` when the stored balance holds it (an equal balance is enough), then
    /// runs `ev`; with too little gold nothing is spent and `ev` does not run.
    void UseGold(const platform::Callbacks& ev, int amount);

    void Awake() override;
    void OnDestroy() override;
};
