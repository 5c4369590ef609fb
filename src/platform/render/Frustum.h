// The volume a view-projection matrix sees, as six planes, and whether a box may show in it.
#pragma once
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

#include <array>
#include <cmath>

namespace platform {

class Frustum {
  public:
    /// Planes of clip space (-w <= x, y, z <= w) taken back to the space the matrix maps from.
    explicit Frustum(const mat4& viewProj) {
        auto row = [&](int i) { return vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
        const vec4 w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            planes_[size_t(axis * 2)] = w + row(axis);
            planes_[size_t(axis * 2 + 1)] = w - row(axis);
        }
    }

    /// False only when the box (`local`, placed by `localToWorld`) lies wholly outside one
    /// plane; a box near a corner may pass although nothing of it shows.
    bool MayShow(const Bounds& local, const mat4& localToWorld) const {
        if (local.empty) return false;
        const vec3 center = (local.min + local.max) * 0.5f, half = (local.max - local.min) * 0.5f;
        const vec3 c = vec3(localToWorld * vec4(center, 1.0f));
        const glm::mat3 m(localToWorld);
        const vec3 e = glm::abs(m[0]) * half.x + glm::abs(m[1]) * half.y + glm::abs(m[2]) * half.z;
        for (const vec4& p : planes_) {
            const vec3 n(p);
            if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), e) < 0) return false;
        }
        return true;
    }

  private:
    std::array<vec4, 6> planes_;
};

} // namespace platform
