// Combining a 5,000-voxel part (a solid 20×25×10 block). Each benchmark runs the measured
// combine and its baseline alternately in every iteration and reports:
//   vs plain:  time of the plain combiner (every cube's 24 vertices) over face-dropping time,
//              and triangles of the plain mesh over triangles kept (goals: 3x and 4x);
//   vs copy:   face-dropping time over a plain copy of its own output bytes (goal: within 5x);
//              the copy goes to a fresh place in a 64 MB buffer each time, so it costs what
//              writing to memory costs, not what a cache-resident copy costs.
// A 62 x 62 x 62 chunk of terrain is built and its coplanar quads merged, to set beside the
// published figure of a greedy mesher on such a chunk (about 0.4 ms; not measured here).
#include "platform/core/Scene.h"
#include "platform/render/MeshCombiner.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VoxelMesh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform;

namespace {

constexpr int kX = 20, kY = 25, kZ = 10; // 5,000 voxels

std::vector<VoxelCell> Cells() {
    std::vector<VoxelCell> cells;
    for (int x = 0; x < kX; ++x)
        for (int y = 0; y < kY; ++y)
            for (int z = 0; z < kZ; ++z)
                cells.push_back({{x, y, z}, vec3(x, y, z) * 0.5f, (x + y + z) % 2 ? 0xFF3050E0u : 0xFF20A0F0u});
    return cells;
}

// The plain way: every cube's 24 vertices and 36 indices, nothing dropped.
void PlainCubes(const std::vector<VoxelCell>& cells, const Mesh& cube, Mesh& out) {
    const size_t nv = cube.vertexCount(), ni = cube.indices.size();
    out.positions.resize(cells.size() * nv);
    out.normals.resize(cells.size() * nv);
    out.colors.resize(cells.size() * nv);
    out.indices.resize(cells.size() * ni);
    for (size_t c = 0; c < cells.size(); ++c) {
        const uint32_t base = static_cast<uint32_t>(c * nv);
        for (size_t i = 0; i < nv; ++i) {
            out.positions[base + i] = cube.positions[i] + cells[c].center;
            out.normals[base + i] = cube.normals[i];
            out.colors[base + i] = cells[c].rgba;
        }
        for (size_t i = 0; i < ni; ++i) out.indices[c * ni + i] = base + cube.indices[i];
    }
    out.MarkChanged();
}

// The destination moves through a buffer far larger than any cache, so the copy is not
// measured warm in L2 (which made the ratio swing with the machine's cache).
struct Bytes {
    static constexpr size_t kSpan = size_t(64) << 20;
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kSpan);
    size_t next = 0;
    void CopyOf(const Mesh& m) {
        auto put = [&](size_t& at, const void* src, size_t n) {
            std::memcpy(buffer.data() + at, src, n);
            at += n;
        };
        const size_t total = m.positions.size() * sizeof(vec3) * 2 + m.colors.size() * 4 + m.indices.size() * 4;
        if (next + total > kSpan) next = 0;
        size_t at = next;
        next += (total + 4095) & ~size_t(4095);
        put(at, m.positions.data(), m.positions.size() * sizeof(vec3));
        put(at, m.normals.data(), m.normals.size() * sizeof(vec3));
        put(at, m.colors.data(), m.colors.size() * 4);
        put(at, m.indices.data(), m.indices.size() * 4);
        benchmark::DoNotOptimize(buffer.data());
    }
};

template <typename F> double Time(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Face-dropping from a list of cells, against the plain 24-vertex combine and a copy of its output.
void BM_VoxelFacesFromCells(benchmark::State& state) {
    const auto cells = Cells();
    const auto cube = Mesh::Cube(0.5f);
    Mesh dropped, plain;
    Bytes copy;
    double tDrop = 0, tPlain = 0, tCopy = 0;
    for (auto _ : state) {
        const double t = Time([&] { BuildVoxelMesh(cells, 0.5f, dropped); });
        state.SetIterationTime(t);
        tDrop += t;
        tPlain += Time([&] { PlainCubes(cells, *cube, plain); });
        tCopy += Time([&] { copy.CopyOf(dropped); });
        benchmark::DoNotOptimize(dropped.positions.data());
        benchmark::DoNotOptimize(plain.positions.data());
    }
    state.counters["triangles"] = double(dropped.triangleCount());
    state.counters["plain_triangles"] = double(plain.triangleCount());
    state.counters["fewer_triangles_x"] = double(plain.triangleCount()) / double(dropped.triangleCount());
    state.counters["faster_than_plain_x"] = tPlain / tDrop;
    state.counters["vs_copy_x"] = tDrop / tCopy;
    state.counters["copy_us"] = tCopy / double(state.iterations()) * 1e6;
}
BENCHMARK(BM_VoxelFacesFromCells)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The combiner component on a part whose 5,000 children are voxel objects: the voxel path
// against the same combiner with face dropping off.
void BM_CombinerOnPart(benchmark::State& state) {
    Scene scene;
    GameObject* part = scene.CreateObject("part");
    const auto cube = Mesh::Cube(0.5f);
    for (const VoxelCell& c : Cells()) {
        GameObject* v = scene.CreateObject("voxel", &part->transform);
        v->transform.SetLocalPosition(c.center);
        v->AddComponent<MeshFilter>()->mesh = cube;
    }
    auto* combiner = part->AddComponent<MeshCombiner>();
    double tDrop = 0, tPlain = 0;
    size_t dropped = 0, plain = 0;
    for (auto _ : state) {
        combiner->dropHiddenVoxelFaces = true;
        const double t = Time([&] { dropped = combiner->CombineMeshes()->triangleCount(); });
        state.SetIterationTime(t);
        tDrop += t;
        combiner->dropHiddenVoxelFaces = false;
        tPlain += Time([&] { plain = combiner->CombineMeshes()->triangleCount(); });
    }
    state.counters["triangles"] = double(dropped);
    state.counters["fewer_triangles_x"] = double(plain) / double(dropped);
    state.counters["faster_than_plain_x"] = tPlain / tDrop;
}
BENCHMARK(BM_CombinerOnPart)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 62-cubed chunk of rolling terrain (ground below a height field, two colours in layers).
std::vector<VoxelCell> TerrainChunk() {
    constexpr int kN = 62;
    std::vector<VoxelCell> cells;
    for (int x = 0; x < kN; ++x)
        for (int z = 0; z < kN; ++z) {
            const int height = 20 + static_cast<int>(10 * std::sin(x * 0.21f) + 8 * std::cos(z * 0.17f + x * 0.05f));
            for (int y = 0; y < std::min(height, kN); ++y)
                cells.push_back({{x, y, z}, vec3(x, y, z), y + 3 >= height ? 0xFF30C050u : 0xFF305080u});
        }
    return cells;
}

void BM_TerrainChunk62(benchmark::State& state) {
    const auto cells = TerrainChunk();
    Mesh mesh;
    double tBuild = 0, tMerge = 0;
    for (auto _ : state) {
        const double build = Time([&] { BuildVoxelMesh(cells, 1.0f, mesh); });
        const double merge = Time([&] { MergeCoplanarQuads(mesh); });
        state.SetIterationTime(build + merge);
        tBuild += build;
        tMerge += merge;
        benchmark::DoNotOptimize(mesh.positions.data());
    }
    const double n = double(state.iterations());
    state.counters["voxels"] = double(cells.size());
    state.counters["triangles"] = double(mesh.triangleCount());
    state.counters["build_ms"] = tBuild / n * 1e3;
    state.counters["merge_ms"] = tMerge / n * 1e3;
    state.counters["greedy_published_ms"] = 0.4;
}
BENCHMARK(BM_TerrainChunk62)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
