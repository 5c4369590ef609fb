/*
 * Fades a tint by counting down the seconds left and writing the resulting alpha to the image.
 * Flash restarts the countdown, Update shortens it, and both go through Apply. A new flash
 * replaces the running one instead of adding to it.
 */
#include "player/ScreenFlash.h"

#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

const char* ScreenFlash::Picture() {
    static const char* const kName = "Interface/Vignette";
    const int n = 128;
    platform::PaintMaskOnce(kName, n, [](int x, int y) {
        // 0 in the middle, 1 at the middle of each edge, beyond in the corners.
        const float d = glm::length(platform::vec2(x + 0.5f, y + 0.5f) / (n * 0.5f) - platform::vec2(1.0f));
        // Fully clear up to d = 0.45 and opaque from 1.05; at an edge's middle, d = 1 gives (0.55
        // / 0.6)^1.6, about 0.87.
        return std::pow(std::clamp((d - 0.45f) / 0.6f, 0.0f, 1.0f), 1.6f);
    });
    return kName;
}

void ScreenFlash::Flash(platform::vec4 colour, float seconds) {
    colour_ = colour;
    // The floor keeps the division in strength() defined for a zero or negative duration.
    seconds_ = std::max(seconds, 0.01f);
    left_ = seconds_;
    Apply();
}

void ScreenFlash::Update() {
    if (left_ <= 0) return;
    left_ = std::max(0.0f, left_ - platform::Time::deltaTime);
    Apply();
}

void ScreenFlash::Apply() {
    if (!image) return;
    const float a = strength();
    image->color = platform::vec4(platform::vec3(colour_), a);
    // Touches the active state only when it changes, and hides the image once the alpha reaches 0.
    if (image->gameObject()->activeSelf() != (a > 0)) image->gameObject()->SetActive(a > 0);
}

void ScreenFlash::RemapReferences(const platform::CloneMap& map) { image = map.Remap(image); }

void ScreenFlash::ListReferences(platform::ReferenceList& refs) const { refs.Need("image", image); }
