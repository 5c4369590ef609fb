/*
 * Records an object's path in a fixed ring of points, with head_ at the oldest. Each step ages
 * them, drops the expired ones, then may lay a new one.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LiveList.h"

namespace platform {

// Copies the settings only: the new trail starts without points and with its own list slot.
TrailRenderer::TrailRenderer(const TrailRenderer& o)
    : Behaviour<TrailRenderer>(o), LiveSlot(), time(o.time), startWidth(o.startWidth), endWidth(o.endWidth),
      startColor(o.startColor), endColor(o.endColor), minVertexDistance(o.minVertexDistance),
      emitting(o.emitting), additive(o.additive) {}
TrailRenderer::~TrailRenderer() { LiveList<TrailRenderer>::Remove(this); }
void TrailRenderer::OnEnable() { LiveList<TrailRenderer>::Add(this); }
void TrailRenderer::OnDisable() { LiveList<TrailRenderer>::Remove(this); }
void TrailRenderer::LateUpdate() { Step(Time::deltaTime); }

float TrailRenderer::GetAge01(size_t i) const {
    // A lifetime of zero or less counts as fully aged, which avoids dividing by zero.
    return time > 0 ? points_[(head_ + i) % kMaxPoints].age / time : 1.0f;
}

void TrailRenderer::Step(float seconds) {
    for (size_t i = 0; i < count_; ++i) points_[(head_ + i) % kMaxPoints].age += seconds;
    // Points are laid in order, so the head is the oldest and checking it suffices.
    while (count_ > 0 && points_[head_].age >= time) {
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    if (!emitting) return;
    const vec3 p = transform()->position();
    if (count_ > 0 && glm::distance(GetPosition(count_ - 1), p) < minVertexDistance) return;
    if (count_ == kMaxPoints) { // full: the oldest point gives way
        head_ = (head_ + 1) % kMaxPoints;
        --count_;
    }
    // Wraps around: head 62 with 3 points writes slot 1.
    points_[(head_ + count_) % kMaxPoints] = Point{p, 0.0f};
    ++count_;
}

} // namespace platform
