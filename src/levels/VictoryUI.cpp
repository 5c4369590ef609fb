#include "levels/VictoryUI.h"

#include "economy/MissionsUI.h"
#include "platform/core/Time.h"

void VictoryUI::Begin() {
    ++victories;
    victoryTime = platform::Time::time;
    if (MissionsUI::ins) {
        MissionsUI::ins->UpdateQuest(0, 1);
        MissionsUI::ins->UpdateQuest(3, 1);
    }
}

void VictoryUI::Awake() {
    ins = this;
}

void VictoryUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}
