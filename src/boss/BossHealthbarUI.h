// The boss's health bar: its fill is the boss's health, emptied by every report; and the
// notification images that fly over the fight (vital part cut, bar emptied, part cut).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <string>
#include <vector>

class BossHealthbar;

class BossHealthbarUI : public platform::Behaviour<BossHealthbarUI> {
  public:
    /// A notification image: where it is on screen and where it flies to.
    struct NotifImage {
        bool shown = false;
        platform::vec2 position{0.0f};
    };

    /// Fill of the main bar, 0 to 1: the boss's health.
    float healthbar = 1;
    /// Range of a randomly drawn target x and y.
    std::array<float, 2> ranX{-200.0f, 200.0f};
    std::array<float, 2> ranY{100.0f, 250.0f};
    /// Damage numbers (and the part-cut image's random target) are shown.
    bool canShowDamage = true;
    /// A damage number flying from a hit: the voxels knocked off, as text.
    struct DamageNumber {
        bool shown = false;
        platform::vec2 position{0.0f};
        platform::vec2 target{0.0f};
        float scale = 1;
        /// 0 normal part, 1 vital part.
        int color = 0;
        std::string text;
    };
    /// The pool of damage numbers, sized in the scene; a hit finding every one shown shows none.
    std::vector<DamageNumber> notifi = std::vector<DamageNumber>(24);
    /// 0 vital part cut, 1 bar emptied, 2 part cut.
    std::array<NotifImage, 3> notifImage{};
    std::array<platform::vec2, 3> targetPos2{};
    /// The boss of the current fight (not owned).
    BossHealthbar* bossHealthbar = nullptr;

    static inline BossHealthbarUI* ins = nullptr;

    /// Lowers the bar by `health`; an empty bar kills the boss.
    void Change(float health);
    /// Shows a damage number `txt` at screen position `origin`, flying to a random target.
    void PlayNotifi(platform::vec2 origin, const std::string& txt, float scale, int color);
    /// Shows notification image `id` at a screen position.
    void PlayNotifImage(platform::vec2 origin, int id);

    void Awake() override;
    void OnDestroy() override;
};
