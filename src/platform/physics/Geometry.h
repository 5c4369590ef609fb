// Exact tests of points, rays and swept spheres against axis-aligned boxes (module-private).
// Callers move their query into the box's frame first.
#pragma once
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace platform::geometry {

inline vec3 ClosestPointOnBox(vec3 p, vec3 lo, vec3 hi) { return glm::clamp(p, lo, hi); }

inline float SqDistanceToBox(vec3 p, vec3 lo, vec3 hi) {
    vec3 d = p - ClosestPointOnBox(p, lo, hi);
    return glm::dot(d, d);
}

/// Ray entering a box from outside: the entry distance and the axis of the entry face.
/// False when the ray misses, starts inside, or enters beyond maxT.
inline bool RayBox(vec3 o, vec3 d, float maxT, vec3 lo, vec3 hi, float& tEnter, int& axis) {
    float t0 = -INFINITY, t1 = INFINITY;
    axis = -1;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        float inv = 1.0f / d[a];
        float ta = (lo[a] - o[a]) * inv, tb = (hi[a] - o[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        if (ta > t0) {
            t0 = ta;
            axis = a;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    if (t0 < 0 || t0 > maxT || axis < 0) return false;
    tEnter = t0;
    return true;
}

/// First time t in [0, maxT] at which a sphere of radius r moving from p0 along the unit
/// direction d touches the box. The squared distance from the centre to the box is a
/// quadratic in t between the moments the centre crosses a face plane, so each such piece
/// is solved exactly.
inline bool SweepSphereBox(vec3 p0, vec3 d, float maxT, vec3 lo, vec3 hi, float r, float& tHit) {
    const float r2 = r * r;
    if (SqDistanceToBox(p0, lo, hi) <= r2) {
        tHit = 0;
        return true;
    }
    float cuts[8];
    int n = 0;
    cuts[n++] = 0;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) continue;
        for (float plane : {lo[a], hi[a]}) {
            float t = (plane - p0[a]) / d[a];
            if (t > 0 && t < maxT) cuts[n++] = t;
        }
    }
    std::sort(cuts, cuts + n);
    cuts[n++] = maxT;
    for (int i = 0; i + 1 < n; ++i) {
        float ta = cuts[i], tb = cuts[i + 1];
        if (tb <= ta) continue;
        float mid = 0.5f * (ta + tb);
        // Sum over the axes on which the centre lies outside the slab during this piece.
        float A = 0, B = 0, C = -r2;
        for (int a = 0; a < 3; ++a) {
            float x = p0[a] + mid * d[a];
            float bound;
            if (x < lo[a]) bound = lo[a];
            else if (x > hi[a]) bound = hi[a];
            else continue;
            float e = p0[a] - bound;
            A += d[a] * d[a];
            B += 2 * e * d[a];
            C += e * e;
        }
        float root;
        if (A < 1e-12f) {
            if (C > 0) continue;
            root = ta;
        } else {
            float disc = B * B - 4 * A * C;
            if (disc < 0) continue;
            root = (-B - std::sqrt(disc)) / (2 * A);
            if (root < ta) {
                // Already inside at the piece's start only if the quadratic is non-positive there.
                if (A * ta * ta + B * ta + C <= 0) root = ta;
                else continue;
            }
        }
        if (root <= tb) {
            tHit = root;
            return true;
        }
    }
    return false;
}

/// A ray (r == 0) or a swept sphere against a box, all in the box's frame. Rays starting
/// inside find nothing; a sphere touching at the start is a hit at 0 whose point is the origin
/// and whose normal faces back along d.
inline bool CastBox(vec3 o, vec3 d, float maxT, vec3 lo, vec3 hi, float r, float& t, vec3& point, vec3& normal) {
    if (r <= 0) {
        int axis;
        if (!RayBox(o, d, maxT, lo, hi, t, axis)) return false;
        point = o + d * t;
        normal = vec3(0.0f);
        normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        return true;
    }
    if (!SweepSphereBox(o, d, maxT, lo, hi, r, t)) return false;
    vec3 centre = o + d * t;
    vec3 closest = ClosestPointOnBox(centre, lo, hi);
    vec3 n = centre - closest;
    if (t == 0 || glm::dot(n, n) < 1e-12f * r * r) {
        point = o;
        normal = -d;
    } else {
        point = closest;
        normal = glm::normalize(n);
    }
    return true;
}

/// Ray from outside a sphere: first distance in [0, maxT] at which it reaches the surface.
/// A ray starting inside finds nothing.
inline bool RaySphere(vec3 o, vec3 d, float maxT, vec3 c, float radius, float& tHit) {
    vec3 oc = o - c;
    float b = glm::dot(oc, d);
    float cc = glm::dot(oc, oc) - radius * radius;
    if (cc < 0) return false;
    float h = b * b - cc;
    if (h < 0) return false;
    float t = -b - std::sqrt(h);
    if (t < 0 || t > maxT) return false;
    tHit = t;
    return true;
}

inline vec3 ClosestPointOnSegment(vec3 p, vec3 a, vec3 b) {
    vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

/// Ray from outside a capsule (segment a-b, radius): first distance in [0, maxT] at its surface.
inline bool RayCapsule(vec3 o, vec3 d, float maxT, vec3 a, vec3 b, float radius, float& tHit) {
    vec3 closest = ClosestPointOnSegment(o, a, b);
    if (glm::dot(o - closest, o - closest) < radius * radius) return false;
    float best = INFINITY;
    vec3 ba = b - a, oa = o - a;
    float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    float rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    float qa = baba - bard * bard;
    if (qa > 1e-9f * std::max(baba, 1e-12f)) {
        // The side of the cylinder, kept only where it lies between the end caps.
        float qb = baba * rdoa - baoa * bard;
        float qc = baba * oaoa - baoa * baoa - radius * radius * baba;
        float h = qb * qb - qa * qc;
        if (h >= 0) {
            float t = (-qb - std::sqrt(h)) / qa;
            float y = baoa + t * bard;
            if (y > 0 && y < baba && t >= 0) best = t;
        }
    }
    float t;
    if (RaySphere(o, d, INFINITY, a, radius, t)) best = std::min(best, t);
    if (RaySphere(o, d, INFINITY, b, radius, t)) best = std::min(best, t);
    if (!(best <= maxT)) return false;
    tHit = best;
    return true;
}

} // namespace platform::geometry
