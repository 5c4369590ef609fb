// Math conventions: y up, z forward, x right; Euler angles in degrees applied z, then x, then y.
// Positive pitch (x) looks down, positive yaw (y) turns right.
#pragma once
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace platform {

using glm::mat4;
using glm::quat;
using glm::vec2;
using glm::vec3;
using glm::vec4;

namespace math {

constexpr float Deg2Rad = 0.017453292519943295f;
constexpr float Rad2Deg = 57.29577951308232f;

inline const vec3 Forward{0, 0, 1};
inline const vec3 Up{0, 1, 0};
inline const vec3 Right{1, 0, 0};

/// Rotation of Euler angles (degrees), z applied first, then x, then y.
quat Euler(vec3 degrees);
inline quat Euler(float x, float y, float z) { return Euler(vec3(x, y, z)); }
/// Euler angles (degrees, each in [0, 360)) of a rotation; Euler(ToEuler(q)) == q.
vec3 ToEuler(const quat& q);

/// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
quat LookRotation(vec3 forward, vec3 up = Up);
/// Angle in degrees between two rotations.
float Angle(const quat& a, const quat& b);
/// Turns `from` towards `to` by at most `maxDegrees`.
quat RotateTowards(const quat& from, const quat& to, float maxDegrees);
/// Rotations are equal when their dot product is above 0.999999.
bool SameRotation(const quat& a, const quat& b);

float MoveTowards(float current, float target, float maxDelta);
vec3 MoveTowards(vec3 current, vec3 target, float maxDelta);
float Lerp(float a, float b, float t); // t clamped to [0, 1]
vec3 Lerp(vec3 a, vec3 b, float t);
float Clamp01(float v);
/// Wraps an angle in degrees to (-180, 180].
float WrapAngle(float degrees);
/// Banker's rounding (round half to even), as the game's counters use.
int RoundToInt(float v);

} // namespace math
} // namespace platform
