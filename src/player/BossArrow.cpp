/*
 * Steers an on-screen arrow toward a boss that is out of view. Each LateUpdate averages the
 * positions of the boss's active parts, projects that point to window pixels and lets Place decide
 * both whether the arrow shows and where it sits. The component must live on a different object
 * from the arrow, as the HUD builder arranges, because it switches the arrow's object off and
 * still has to run to switch it on again.
 */
#include "player/BossArrow.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/References.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"

#include <algorithm>
#include <cmath>

using platform::vec2;
using platform::vec3;

const char* BossArrow::Picture() {
    static const char* const kName = "Interface/Arrow";
    const int n = 64;
    platform::PaintMaskOnce(kName, n, [](int x, int y) {
        // Rows from the top of the picture: the tip at the top, the base at the bottom.
        const float fromTip = (static_cast<float>(y) + 0.5f) / n;
        const float half = 0.5f * fromTip;
        const float off = std::abs((static_cast<float>(x) + 0.5f) / n - 0.5f);
        // Coverage falls from 1 to 0 within one pixel of the slanted sides, which smooths them;
        // the bottom three of the 64 rows stay empty.
        return std::clamp((half - off) * n, 0.0f, 1.0f) * (fromTip < 0.96f ? 1.0f : 0.0f);
    });
    return kName;
}

bool BossArrow::Place(vec3 screen, float width, float height, float margin, vec2& at, float& degrees) {
    const vec2 centre(width * 0.5f, height * 0.5f);
    const bool inFront = screen.z > 0;
    if (inFront && screen.x >= 0 && screen.x <= width && screen.y >= 0 && screen.y <= height) return false;
    vec2 d = vec2(screen) - centre;
    if (!inFront) d = -d; // behind: the projection is mirrored through the middle
    if (glm::dot(d, d) < 1e-6f) d = vec2(0, -1); // right behind: point down, to turn round
    // The floor of 1 keeps the box from turning inside out when the margin exceeds half the
    // window.
    const vec2 half = glm::max(centre - vec2(margin), vec2(1.0f));
    // The nearer edge limits the ray. On 1920 x 1080 with margin 70, a boss at (2880, 540) in
    // front gives d = (1920, 0), scale 890/1920, the point (1850, 540) and -90 degrees.
    const float scale = std::min(half.x / std::max(std::abs(d.x), 1e-6f), half.y / std::max(std::abs(d.y), 1e-6f));
    at = centre + d * scale;
    degrees = glm::degrees(std::atan2(-d.x, d.y));
    return true;
}

vec3 BossArrow::BossCentre(const platform::GameObject& boss) {
    vec3 sum(0.0f);
    int count = 0;
    if (auto* health = boss.GetComponent<BossHealthbar>())
        for (const platform::GameObject* part : health->parts)
            if (part && part->activeInHierarchy()) {
                sum += part->transform.position();
                ++count;
            }
    return count > 0 ? sum / static_cast<float>(count) : boss.transform.position();
}

void BossArrow::LateUpdate() {
    if (!arrow) return;
    const Data* data = Data::ins;
    platform::GameObject* boss = SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr;
    vec2 at(0.0f);
    float degrees = 0;
    // Place comes last, after the null checks, and fills at and degrees only when it returns true.
    const bool shown = camera && data && data->ingame && !data->victory && !data->defeat && boss &&
                       boss->activeInHierarchy() &&
                       Place(camera->WorldToScreenPoint(BossCentre(*boss)), static_cast<float>(platform::Screen::width),
                             static_cast<float>(platform::Screen::height), margin, at, degrees);
    if (arrow->gameObject()->activeSelf() != shown) arrow->gameObject()->SetActive(shown);
    if (!shown) return;
    arrow->gameObject()->GetComponent<platform::RectTransform>()->SetCanvasPixelPosition(at);
    arrow->transform()->SetLocalEulerAngles(vec3(0, 0, degrees));
}

void BossArrow::RemapReferences(const platform::CloneMap& map) {
    arrow = map.Remap(arrow);
    camera = map.Remap(camera);
}

void BossArrow::ListReferences(platform::ReferenceList& refs) const { refs.Need("arrow", arrow).Need("camera", camera); }
