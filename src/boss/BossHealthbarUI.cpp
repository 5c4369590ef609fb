#include "boss/BossHealthbarUI.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "platform/core/Random.h"
#include "player/WeaponControl.h"

#include <algorithm>

void BossHealthbarUI::Change(float health) {
    healthbar = std::clamp(healthbar - health, 0.0f, 1.0f);
    if (healthbar <= 0.0f) {
        const platform::vec2 origin =
            WeaponControl::ins ? WeaponControl::ins->AimOnScreen() : platform::vec2(0.0f);
        PlayNotifImage(origin, 1);
        if (bossHealthbar) bossHealthbar->Die();
    }
}

void BossHealthbarUI::PlayNotifi(platform::vec2 origin, const std::string& txt, float scale, int color) {
    if (!Data::ins || !Data::ins->ingame || Data::ins->victory || !canShowDamage) return;
    for (DamageNumber& n : notifi) {
        if (n.shown) continue;
        const float x = platform::Random::Range(ranX[0], ranX[1]);
        const float y = platform::Random::Range(ranY[0], ranY[1]);
        n.target = {x, y};
        n.scale = scale;
        n.color = color;
        n.text = txt;
        n.position = origin;
        n.shown = true;
        return;
    }
}

void BossHealthbarUI::PlayNotifImage(platform::vec2 origin, int id) {
    if (id < 0 || static_cast<size_t>(id) >= notifImage.size()) return;
    if (!Data::ins || !Data::ins->ingame || Data::ins->victory) return;
    const auto i = static_cast<size_t>(id);
    if (id == 2) {
        if (canShowDamage) {
            const float x = platform::Random::Range(ranX[0], ranX[1]);
            const float y = platform::Random::Range(ranY[0], ranY[1]);
            targetPos2[i] = {x, y};
        }
    } else {
        targetPos2[i] = {0.0f, 300.0f};
    }
    notifImage[i].position = origin;
    notifImage[i].shown = true;
}

void BossHealthbarUI::Awake() {
    ins = this;
}

void BossHealthbarUI::OnDestroy() {
    if (ins == this) ins = nullptr;
}
