// The generator's drawing surface: solid shapes rasterised into cells, each cell owned by one
// part and coloured from a palette of shaded colour ramps.
#pragma once
#include "voxel/VoxFile.h"

#include <glm/vec3.hpp>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace voxgen {

/// 31 ramps of 8 shades; index = ramp * 8 + shade + 1.
class Palette {
  public:
    static constexpr int kShades = 8;
    static constexpr int kMaxRamps = 31;

    /// Adds a ramp around `rgb` (components 0 to 1); returns its number.
    int AddRamp(glm::vec3 rgb);
    static uint8_t Index(int ramp, int shade);
    const std::array<VoxColor, 256>& Colors() const { return colors_; }

  private:
    std::array<VoxColor, 256> colors_{};
    int ramps_ = 0;
};

/// A solid: a bounding box in cell space and a test on cell centres.
struct Shape {
    glm::vec3 lo{0.0f}, hi{0.0f};
    std::function<bool(glm::vec3)> inside;
};

Shape Ellipsoid(glm::vec3 centre, glm::vec3 radii);
Shape Sphere(glm::vec3 centre, float radius);
/// A rounded rod from a to b whose radius runs from ra to rb.
Shape Capsule(glm::vec3 a, glm::vec3 b, float ra, float rb);
/// Cells with centres inside [lo, hi].
Shape Box(glm::vec3 lo, glm::vec3 hi);
/// A triangle of the given thickness (wings, petals, blades, ears).
Shape Triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, float thickness);
/// A cylinder along y from `base` up by `height`.
Shape Cylinder(glm::vec3 base, float radius, float height);
/// The shape reflected across x = 0.
Shape MirrorX(const Shape& s);

/// How cells are coloured: a ramp, the middle shade and how far each cell may stray from it.
struct Paint {
    int ramp = 0;
    int shade = 4;
    int jitter = 1;
};

class Canvas {
  public:
    struct Cell {
        int part = 0;
        uint8_t color = 1;
    };

    /// Claims every free cell inside `s` for `part`. Cells already taken keep their owner.
    int Fill(int part, const Shape& s, Paint paint);
    /// Recolours cells inside `s` that belong to `part` (any part when part < 0).
    int Recolor(int part, const Shape& s, Paint paint);
    /// Removes cells inside `s` (mouths, eye sockets, hollows).
    int Carve(const Shape& s);
    /// Hands the cells of `from` that pass `which` to `to`, keeping their colours.
    int Reassign(int from, int to, const std::function<bool(glm::ivec3)>& which);

    /// The cells of one part in deterministic order.
    std::vector<std::pair<glm::ivec3, uint8_t>> PartCells(int part) const;
    int Count(int part) const;
    const std::map<std::tuple<int, int, int>, Cell>& Cells() const { return cells_; }

  private:
    uint8_t Pick(Paint paint) const;
    std::map<std::tuple<int, int, int>, Cell> cells_;
};

/// A single .vox model holding `cells` (game axes), shifted so that the smallest cell is (0, 0, 0).
/// `offset` receives the shift (boss-space cell of the model's origin).
VoxModel ModelFromCells(const std::vector<std::pair<glm::ivec3, uint8_t>>& cells, glm::ivec3& offset);

} // namespace voxgen
