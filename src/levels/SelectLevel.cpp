#include "levels/SelectLevel.h"

void SelectLevel::Awake() {
    ins = this;
}

void SelectLevel::OnDestroy() {
    if (ins == this) ins = nullptr;
}
