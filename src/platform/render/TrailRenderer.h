// A ribbon behind a moving object (tracers, projectile trails): the object's recent
// positions, each fading out `time` seconds of game time after it was laid down.
#pragma once
#include "platform/core/Component.h"
#include "platform/render/LiveList.h"
#include "platform/core/Math.h"

#include <array>

namespace platform {

class TrailRenderer : public Behaviour<TrailRenderer>, public LiveSlot {
  public:
    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);
    ~TrailRenderer() override;

    static constexpr size_t kMaxPoints = 64;

    /// Seconds a point lives.
    float time = 0.25f;
    float startWidth = 0.08f;
    float endWidth = 0.0f;
    vec4 startColor{1.0f, 0.9f, 0.6f, 1.0f};
    vec4 endColor{1.0f, 0.5f, 0.1f, 0.0f};
    /// A new point once the object has moved this far from the last one.
    float minVertexDistance = 0.1f;
    /// While false no new points are laid; old ones still fade.
    bool emitting = true;
    bool additive = true;

    void Clear() { count_ = 0; }
    size_t positionCount() const { return count_; }
    /// Oldest first.
    vec3 GetPosition(size_t i) const { return points_[(head_ + i) % kMaxPoints].position; }
    /// 0 for a new point, 1 for one about to vanish.
    float GetAge01(size_t i) const;

    /// Ages the points and lays a new one (LateUpdate does this every frame).
    void Step(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    struct Point {
        vec3 position;
        float age;
    };
    std::array<Point, kMaxPoints> points_{};
    size_t head_ = 0;
    size_t count_ = 0;
};

} // namespace platform
