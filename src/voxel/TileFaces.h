// A solid arena tile's mesh sorted by the side of its box each face lies on, so that a tile
// with neighbours draws only the sides left in the open. Tiles are whole blocks: a side that
// touches a neighbouring tile can never be seen.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class Mesh;
}

class TileFaces : public platform::Behaviour<TileFaces> {
  public:
    /// Sides in the order +x, -x, +y, -y, +z, -z; bit i of a mask is side i.
    static constexpr int kSides = 6;
    static constexpr uint8_t kAllSides = 0x3f;

    /// The mesh of each mask of open sides, made on first use and shared by every tile of
    /// one model.
    struct Variants {
        std::array<std::shared_ptr<platform::Mesh>, kSides + 1> groups; // the sides, then the rest
        std::array<std::shared_ptr<platform::Mesh>, 64> byMask;
        std::shared_ptr<platform::Mesh> ForMask(uint8_t open);
    };

    /// Sorts `mesh`'s triangles by the side of the box [lo, hi] they lie on.
    static std::shared_ptr<Variants> Split(const platform::Mesh& mesh, platform::vec3 lo, platform::vec3 hi);

    std::shared_ptr<Variants> variants;

    /// Draws only the sides in `open` (and any face inside the box).
    void ShowSides(uint8_t open);
};
