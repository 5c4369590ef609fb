#include "economy/MissionsUI.h"

void MissionsUI::UpdateQuest(int id, int add) {
    if (id < 0 || static_cast<size_t>(id) >= infor.size() || static_cast<size_t>(id) >= amount.size()) return;
    Infor& mission = infor[static_cast<size_t>(id)];
    if (mission.count < amount[static_cast<size_t>(id)]) mission.count += add;
}

void MissionsUI::Awake() {
    ins = this;
}

void MissionsUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}
