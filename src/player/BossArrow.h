// An arrow at the edge of the fight screen that points the way to the boss while it is out of
// view (behind the player or past a side of the window); hidden while the boss is in view.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class Camera;
class UiImage;
} // namespace platform

class BossArrow : public platform::Behaviour<BossArrow> {
  public:
    /// The arrow, its picture pointing up (not owned).
    platform::UiImage* arrow = nullptr;
    /// The eye the fight is seen through (not owned).
    platform::Camera* camera = nullptr;
    /// Window pixels kept between the arrow's middle and the window's edges.
    float margin = 70;

    /// Where the arrow goes for a boss at `screen` (window pixels from the bottom left, z the
    /// depth in front of the camera) on a `width` x `height` window: false while the boss is
    /// in view; else the point on the edge inset by `margin` and the angle (degrees, 0 up,
    /// counter-clockwise) the arrow turns to.
    static bool Place(platform::vec3 screen, float width, float height, float margin, platform::vec2& at, float& degrees);
    /// The middle of the boss's parts that still stand, or its origin.
    static platform::vec3 BossCentre(const platform::GameObject& boss);

    /// The picture, made on first use: a white triangle pointing up.
    static const char* Picture();

    void LateUpdate() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;
};
