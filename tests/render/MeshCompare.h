// Compares meshes face by face, whatever the order of their vertices and triangles: each
// triangle becomes its three vertices (position, normal, colour, rounded), rotated so the
// smallest comes first (winding kept), and the two sorted triangle lists must be equal.
#pragma once
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <vector>

namespace meshcmp {

using VertexKey = std::array<long, 7>;
using TriangleKey = std::array<VertexKey, 3>;

inline VertexKey KeyOf(const platform::Mesh& m, uint32_t i) {
    auto q = [](float v) { return std::lround(v * 1000.0f); };
    const auto& p = m.positions[i];
    const auto& n = m.normals[i];
    return {q(p.x), q(p.y), q(p.z), q(n.x), q(n.y), q(n.z), static_cast<long>(m.colors[i])};
}

/// Triangles of `m` in comparable form; `keep` may drop some (by triangle index).
template <typename Keep> std::vector<TriangleKey> Faces(const platform::Mesh& m, Keep keep) {
    std::vector<TriangleKey> out;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        if (!keep(m, t / 3)) continue;
        TriangleKey k{KeyOf(m, m.indices[t]), KeyOf(m, m.indices[t + 1]), KeyOf(m, m.indices[t + 2])};
        const auto first = std::min_element(k.begin(), k.end());
        std::rotate(k.begin(), first, k.end());
        out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}
inline std::vector<TriangleKey> Faces(const platform::Mesh& m) {
    return Faces(m, [](const platform::Mesh&, size_t) { return true; });
}

inline ::testing::AssertionResult SameFaces(const std::vector<TriangleKey>& a, const std::vector<TriangleKey>& b) {
    if (a == b) return ::testing::AssertionSuccess();
    std::vector<TriangleKey> onlyA, onlyB;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyA));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyB));
    std::ostringstream s;
    s << a.size() << " vs " << b.size() << " triangles; " << onlyA.size() << " only in the first, " << onlyB.size()
      << " only in the second";
    const auto& t = onlyA.empty() ? onlyB.front() : onlyA.front();
    s << "; e.g. a triangle at (" << t[0][0] / 1000.0 << ", " << t[0][1] / 1000.0 << ", " << t[0][2] / 1000.0
      << ") normal (" << t[0][3] / 1000.0 << ", " << t[0][4] / 1000.0 << ", " << t[0][5] / 1000.0 << ")";
    return ::testing::AssertionFailure() << s.str();
}

inline ::testing::AssertionResult SameFaces(const platform::Mesh& a, const platform::Mesh& b) {
    return SameFaces(Faces(a), Faces(b));
}

} // namespace meshcmp
