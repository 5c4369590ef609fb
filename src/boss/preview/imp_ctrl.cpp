/*
 * Ties a flame and a light to the middle button: MouseValues blocks its value outside battle mode,
 * OnMouse starts the flame and sets lig_on, and AfterMove fades the light over the following
 * frames.
 */
#include "boss/preview/imp_ctrl.h"

#include "platform/core/Time.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

#include <algorithm>

void imp_ctrl::RemapReferences(const platform::CloneMap& map) {
    flame = map.Remap(flame);
    lig = map.Remap(lig);
}

std::array<int, 3> imp_ctrl::MouseValues() const {
    std::array<int, 3> values = rules().mouse;
    if (!battleMode()) values[2] = -1;
    return values;
}

void imp_ctrl::OnMouse(int button) {
    if (button != 2) return;
    if (flame) flame->Play();
    lig_on = true;
}

void imp_ctrl::AfterMove() {
    if (!lig) return;
    const float dt = platform::Time::deltaTime;
    if (lig_on) {
        lig->SetEnabled(true);
        lig->intensity += (kLitIntensity - lig->intensity) * std::min(1.0f, kRiseRate * dt);
        // Easing only creeps towards 2.4, so the turn comes at 2.36. Falling with dt 0.1 keeps a
        // tenth per frame: 2.36, 0.236, 0.0236, then off.
        if (lig->intensity >= kTurnBack) lig_on = false;
    } else {
        if (lig->intensity >= kOff)
            lig->intensity += (0.0f - lig->intensity) * std::min(1.0f, kFallRate * dt);
        if (lig->intensity <= kOff) lig->SetEnabled(false);
    }
}
