#include "economy/MainUI.h"

#include "core/Data.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "services/IronSourceBridge.h"

bool MainUI::ManualFire() const { return shootButton[0] && shootButton[0]->activeSelf(); }

void MainUI::OpenShopGold(bool open) {
    if (Data::ins && Data::ins->ingame) return;
    if (shopGoldUI) shopGoldUI->Play(open ? "open" : "close");
}

void MainUI::ShowInterAd() {
    if (IronSourceBridge::instance) IronSourceBridge::instance->ShowInterAdsIron();
}

void MainUI::UIoffIngame() {
    for (platform::GameObject* o : offIngame)
        if (o) o->SetActive(false);
}

void MainUI::UIonHome() {
    for (platform::GameObject* o : offIngame)
        if (o) o->SetActive(true);
}

void MainUI::Awake() { ins = this; }

void MainUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void MainUI::RemapReferences(const platform::CloneMap& map) {
    for (auto& b : shootButton) b = map.Remap(b);
    shopGoldUI = map.Remap(shopGoldUI);
    for (auto& o : offIngame) o = map.Remap(o);
}
