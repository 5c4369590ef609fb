// Physics layers 0..31 and the masks queries filter with.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace platform {

/// One bit per layer: bit n set means layer n is tested.
using LayerMask = uint32_t;

/// Whether trigger colliders count in a query.
enum class QueryTriggerInteraction { Collide, Ignore };

namespace Layers {

constexpr int Default = 0;
/// Left out of the default query mask.
constexpr int IgnoreRaycast = 2;
/// Stops a homing boss projectile.
constexpr int HomingBlocker = 3;
constexpr int Player = 6;
/// Voxels of a voxel body; answered by the lattice index, never by Bullet.
constexpr int Voxel = 10;
/// Pooled flying voxels and cut-off fragments.
constexpr int Fragment = 11;

constexpr LayerMask All = 0xFFFFFFFFu;
/// "All default layers": every layer except IgnoreRaycast.
constexpr LayerMask DefaultRaycastLayers = All & ~(1u << IgnoreRaycast);

constexpr LayerMask Mask(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
constexpr LayerMask Mask(std::initializer_list<int> layers) {
    LayerMask m = 0;
    for (int l : layers) m |= Mask(l);
    return m;
}
constexpr bool Contains(LayerMask mask, int layer) { return (mask & Mask(layer)) != 0; }

} // namespace Layers
} // namespace platform
