// Shape rasterising and palette ramps for the content generator.
#include "Canvas.h"

#include "platform/core/Random.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace voxgen {

// Turns solid shapes into coloured integer cells and lists of cells into voxel models. A shape
// carries bounds and an inside test; ForCells walks the bounds and hands on the cells whose
// centres pass, and Fill, Recolor and Carve apply those to one shared map. Fill lets the first
// owner keep a cell, so call order decides ownership where shapes overlap. Jittered colours draw
// from the shared random generator, so reordering calls also changes later colours. PartCells
// returns cells in the form that ModelFromCells takes.
int Palette::AddRamp(glm::vec3 rgb) {
    const int ramp = ramps_++;
    for (int s = 0; s < kShades; ++s) {
        // Shades run from deep shadow to a light tint of the colour.
        const float f = 0.5f + 0.1f * float(s);
        // Shade 5 has factor 1.0 and is the colour itself; shades 6 and 7 also add a little white.
        // A component of 0.5 gives 0.25 at shade 0 and 0.6 + 0.12 = 0.72 at shade 7. The clamp
        // keeps the byte conversion below within 0 to 255.
        glm::vec3 c = glm::clamp(rgb * f + glm::vec3(s >= 6 ? 0.06f * float(s - 5) : 0.0f), 0.0f, 1.0f);
        colors_[Index(ramp, s)] = VoxColor{uint8_t(std::lround(c.r * 255)), uint8_t(std::lround(c.g * 255)),
                                           uint8_t(std::lround(c.b * 255)), 255};
    }
    return ramp;
}

// Clamping holds the result between 1 and 248 (ramp 30, shade 7: 240 + 7 + 1), so jitter past
// either end of a ramp cannot spill into its neighbour, and index 0 is never returned.
uint8_t Palette::Index(int ramp, int shade) {
    return uint8_t(std::clamp(ramp, 0, kMaxRamps - 1) * kShades + std::clamp(shade, 0, kShades - 1) + 1);
}

Shape Ellipsoid(glm::vec3 c, glm::vec3 r) {
    return {c - r, c + r, [c, r](glm::vec3 p) {
                // Dividing by the radii turns the test into one against a unit sphere, so every
                // radius must be non-zero.
                glm::vec3 d = (p - c) / r;
                return glm::dot(d, d) <= 1.0f;
            }};
}

Shape Sphere(glm::vec3 c, float r) { return Ellipsoid(c, glm::vec3(r)); }

Shape Capsule(glm::vec3 a, glm::vec3 b, float ra, float rb) {
    const float r = std::max(ra, rb);
    return {glm::min(a, b) - glm::vec3(r), glm::max(a, b) + glm::vec3(r), [a, b, ra, rb](glm::vec3 p) {
                const glm::vec3 ab = b - a;
                const float len2 = glm::dot(ab, ab);
                // Position of the nearest point on the axis, 0 at a and 1 at b. When both ends
                // coincide it stays 0, which leaves a sphere of radius ra.
                const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                const float rad = ra + (rb - ra) * t;
                const glm::vec3 d = p - (a + ab * t);
                return glm::dot(d, d) <= rad * rad;
            }};
}

Shape Box(glm::vec3 lo, glm::vec3 hi) {
    return {lo, hi, [lo, hi](glm::vec3 p) {
                return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
            }};
}

Shape Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, float thickness) {
    const float h = thickness * 0.5f;
    return {glm::min(a, glm::min(b, c)) - glm::vec3(h), glm::max(a, glm::max(b, c)) + glm::vec3(h),
            [a, b, c, h](glm::vec3 p) {
                // The corners must not lie on one line, since the normal would then have no
                // direction. It follows the winding of the corners, so either order passes the
                // edge tests below.
                const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
                const float dist = glm::dot(p - a, n);
                if (std::abs(dist) > h) return false;
                const glm::vec3 q = p - n * dist;
                // Inside when q is on the inner side of all three edges.
                const float s0 = glm::dot(glm::cross(b - a, q - a), n);
                const float s1 = glm::dot(glm::cross(c - b, q - b), n);
                const float s2 = glm::dot(glm::cross(a - c, q - c), n);
                // Each value is the edge length times the distance from that edge, so the slack of
                // 0.5 shrinks on long edges: 0.05 cells for an edge of length 10. It keeps cells
                // on a shared edge from dropping out.
                return s0 >= -0.5f && s1 >= -0.5f && s2 >= -0.5f;
            }};
}

Shape Cylinder(glm::vec3 base, float r, float height) {
    return {base - glm::vec3(r, 0.0f, r), base + glm::vec3(r, height, r), [base, r, height](glm::vec3 p) {
                const glm::vec3 d = p - base;
                return d.y >= 0.0f && d.y <= height && d.x * d.x + d.z * d.z <= r * r;
            }};
}

Shape MirrorX(const Shape& s) {
    auto inside = s.inside;
    // Negation reverses order, so the x bounds swap as well: 2 to 5 becomes -5 to -2.
    return {glm::vec3(-s.hi.x, s.lo.y, s.lo.z), glm::vec3(-s.lo.x, s.hi.y, s.hi.z),
            [inside](glm::vec3 p) { return inside(glm::vec3(-p.x, p.y, p.z)); }};
}

namespace {
template <typename F> void ForCells(const Shape& s, F&& f) {
    // The range is deliberately generous and the inside test decides. A box from 2 to 4 scans
    // cells 1 to 4, with centres 1.5 to 4.5, and keeps cells 2 and 3.
    const glm::ivec3 lo(glm::floor(s.lo - glm::vec3(0.5f)));
    const glm::ivec3 hi(glm::ceil(s.hi));
    for (int x = lo.x; x <= hi.x; ++x)
        for (int y = lo.y; y <= hi.y; ++y)
            for (int z = lo.z; z <= hi.z; ++z)
                if (s.inside(glm::vec3(x, y, z) + glm::vec3(0.5f))) f(x, y, z);
}
} // namespace

uint8_t Canvas::Pick(Paint paint) const {
    // Zero jitter draws no random number, so switching jitter on or off for one shape shifts the
    // sequence for everything drawn after it.
    const int shade = paint.shade + (paint.jitter > 0 ? platform::Random::RangeInclusive(-paint.jitter, paint.jitter) : 0);
    return Palette::Index(paint.ramp, shade);
}

int Canvas::Fill(int part, const Shape& s, Paint paint) {
    int n = 0;
    ForCells(s, [&](int x, int y, int z) {
        auto [it, added] = cells_.try_emplace({x, y, z}, Cell{part, 0});
        if (added) {
            // The colour is picked only for new cells, so taken ones use up no random numbers.
            it->second.color = Pick(paint);
            ++n;
        }
    });
    return n;
}

int Canvas::Recolor(int part, const Shape& s, Paint paint) {
    int n = 0;
    ForCells(s, [&](int x, int y, int z) {
        auto it = cells_.find({x, y, z});
        if (it != cells_.end() && (part < 0 || it->second.part == part)) {
            it->second.color = Pick(paint);
            ++n;
        }
    });
    return n;
}

int Canvas::Carve(const Shape& s) {
    int n = 0;
    // Ownership is ignored here, and a carved cell is free for a later Fill to claim.
    ForCells(s, [&](int x, int y, int z) { n += int(cells_.erase({x, y, z})); });
    return n;
}

int Canvas::Reassign(int from, int to, const std::function<bool(glm::ivec3)>& which) {
    int n = 0;
    for (auto& [key, cell] : cells_)
        if (cell.part == from && which(glm::ivec3(std::get<0>(key), std::get<1>(key), std::get<2>(key)))) {
            cell.part = to;
            ++n;
        }
    return n;
}

std::vector<std::pair<glm::ivec3, uint8_t>> Canvas::PartCells(int part) const {
    std::vector<std::pair<glm::ivec3, uint8_t>> out;
    // The map is sorted by x, then y, then z, so the output does not depend on the order of
    // drawing.
    for (const auto& [key, cell] : cells_)
        if (cell.part == part) out.push_back({glm::ivec3(std::get<0>(key), std::get<1>(key), std::get<2>(key)), cell.color});
    return out;
}

int Canvas::Count(int part) const {
    int n = 0;
    for (const auto& [key, cell] : cells_) n += cell.part == part ? 1 : 0;
    return n;
}

// Cells (3, 5, 7) and (4, 9, 7) give offset (3, 5, 7), sizes 2, 1, 5 and a second voxel at (1, 0,
// 4). Positions are stored as bytes, so the cells may span at most 256 along each axis. An empty
// list yields a 1 x 1 x 1 model without voxels and a zero offset.
VoxModel ModelFromCells(const std::vector<std::pair<glm::ivec3, uint8_t>>& cells, glm::ivec3& offset) {
    glm::ivec3 lo(INT32_MAX), hi(INT32_MIN);
    for (const auto& [c, col] : cells) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    offset = cells.empty() ? glm::ivec3(0) : lo;
    VoxModel m;
    const glm::ivec3 ext = cells.empty() ? glm::ivec3(1) : hi - lo + glm::ivec3(1);
    // Game (x, y, z) is file (x, z, y).
    m.sizeX = ext.x;
    m.sizeY = ext.z;
    m.sizeZ = ext.y;
    m.voxels.reserve(cells.size());
    for (const auto& [c, col] : cells) {
        const glm::ivec3 d = c - lo;
        m.voxels.push_back(VoxVoxel{uint8_t(d.x), uint8_t(d.z), uint8_t(d.y), col});
    }
    return m;
}

} // namespace voxgen
