#include "economy/MainUI.h"

#include "platform/core/GameObject.h"

bool MainUI::ManualFire() const { return shootButton[0] && shootButton[0]->activeSelf(); }

void MainUI::Awake() { ins = this; }

void MainUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void MainUI::RemapReferences(const platform::CloneMap& map) {
    for (auto& b : shootButton) b = map.Remap(b);
}
