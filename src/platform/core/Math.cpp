/*
 * Converts between Euler degrees and quaternions, builds look rotations and moves values by
 * bounded steps. ToEuler reads back the matrix entries that the y * x * z product in Euler
 * produces, so the two must change together. Angle gives exactly 0 for rotations that SameRotation
 * accepts, and RotateTowards relies on that before it divides.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::math {

quat Euler(vec3 d) {
    quat qy = glm::angleAxis(d.y * Deg2Rad, Up);
    quat qx = glm::angleAxis(d.x * Deg2Rad, Right);
    quat qz = glm::angleAxis(d.z * Deg2Rad, Forward);
    return qy * qx * qz;
}

namespace {
// Maps -90 to 270. A tiny negative value plus 360 can round to exactly 360 in float, and the last
// test turns that into 0.
float Positive(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
} // namespace

vec3 ToEuler(const quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q)); // m[col][row]
    // The y part of the rotated forward axis, which equals -sin(x). Rounding can push it just past
    // 1, hence the clamp before asin.
    float r12 = m[2][1];
    float x = std::asin(std::clamp(-r12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(r12) < 0.999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Positive(x * Rad2Deg), Positive(y * Rad2Deg), Positive(z * Rad2Deg)};
}

quat LookRotation(vec3 forward, vec3 up) {
    float len = glm::length(forward);
    // Written as a negated test so that a NaN length also gives the identity.
    if (!(len > 1e-9f)) return quat(1, 0, 0, 0);
    vec3 z = forward / len;
    vec3 x = glm::cross(up, z);
    // With up parallel to forward the cross product vanishes, so another axis steps in: forward
    // (0, 1, 0) is too close to Up and uses Right.
    if (glm::length(x) < 1e-6f) x = glm::cross(std::abs(z.y) < 0.9f ? Up : Right, z);
    x = glm::normalize(x);
    vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

float Angle(const quat& a, const quat& b) {
    float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return SameRotation(a, b) ? 0.0f : 2.0f * std::acos(d) * Rad2Deg;
}

quat RotateTowards(const quat& from, const quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // At 90 degrees apart and a limit of 30, t is one third; a limit above 90 is capped and lands
    // on the target.
    float t = std::min(1.0f, maxDegrees / angle);
    return glm::normalize(glm::slerp(from, to, t));
}

bool SameRotation(const quat& a, const quat& b) { return glm::dot(a, b) > 0.999999f; }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

vec3 MoveTowards(vec3 current, vec3 target, float maxDelta) {
    vec3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
vec3 Lerp(vec3 a, vec3 b, float t) { return a + (b - a) * Clamp01(t); }

// 270 becomes -90, 540 becomes 180, and -180 becomes 180.
float WrapAngle(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r > 180.0f) r -= 360.0f;
    if (r <= -180.0f) r += 360.0f;
    return r;
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

} // namespace platform::math
