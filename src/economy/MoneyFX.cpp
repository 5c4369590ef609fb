#include "economy/MoneyFX.h"

#include "platform/storage/SettingsStore.h"

void MoneyFX::UseGold(const platform::Callbacks& ev, int amount) {
    auto& store = platform::SettingsStore::Main();
    goldAmount = amount;
    oldGold = store.GetInt(kGoldKey);
    if (oldGold < amount) return;
    newGold = oldGold - amount;
    store.SetInt(kGoldKey, newGold);
    platform::InvokeAll(ev);
}

void MoneyFX::Awake() { ins = this; }

void MoneyFX::OnDestroy() {
    if (ins == this) ins = nullptr;
}
