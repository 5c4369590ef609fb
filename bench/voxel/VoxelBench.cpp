// One shot on a 5,000-voxel part: 20 voxels removed, then the cut check and the redraw,
// against the same removal followed by a plain rebuild that walks every child object and
// copies each active cube's whole mesh. Compare the two times of one run.
#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelBody.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace platform;

namespace {

constexpr float kEdge = 0.1f;
constexpr int kShotVoxels = 20;

struct Body {
    Scene scene;
    Engine engine{scene};
    SetupVoxels* part = nullptr;

    Body() {
        Time::Reset();
        Random::Seed(99);
        GameObject* boss = scene.CreateObject("Boss");
        auto* health = boss->AddComponent<BossHealthbar>();
        health->voxelsSize = kEdge;
        health->sumVoxels = 100000;
        GameObject* model = scene.CreateObject("Model", &boss->transform);
        // 25 × 20 × 10 = 5,000 voxels in 20 slices of 250 along y.
        std::vector<VoxelBody::Voxel> block;
        for (int z = 0; z < 10; ++z)
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 25; ++x)
                    block.push_back({{x, y, z}, {180, 90, 60, 255}});
        GameObject* object = VoxelBody::Build(scene, "part", &model->transform, block, kEdge);
        part = object->AddComponent<SetupVoxels>();
        part->sizeVoxels = kEdge;
        part->direction = BossHealthbar::y_down;
        part->material = Material::Create("skin");
        part->bossHealthbar = health;
        part->SetupAllVoxels();
        part->SetupToPlay();
        for (int i = 0; i < 10; ++i)
            engine.RunFrame(1.0 / 60.0);
    }

    /// The voxels of shot `n`: a small cluster, spread over the body from shot to shot.
    std::vector<GameObject*> ShotVoxels(int n) const {
        std::vector<GameObject*> hit;
        const size_t count = part->voxels.size();
        const size_t start = (static_cast<size_t>(n) * 977u) % (count - kShotVoxels);
        for (int i = 0; i < kShotVoxels; ++i)
            hit.push_back(part->voxels[start + i]->gameObject());
        return hit;
    }
};

/// What a combiner that knows nothing of voxels does: every active child's mesh, copied whole.
void PlainRebuild(GameObject& part, Mesh& out) {
    out.Clear();
    for (auto& child : part.children()) {
        if (!child->activeSelf()) continue;
        auto* holder = child->GetComponent<MeshFilter>();
        if (!holder || !holder->mesh) continue;
        const Mesh& m = *holder->mesh;
        const mat4 toPart = child->transform.LocalMatrix();
        const auto base = static_cast<uint32_t>(out.positions.size());
        for (size_t i = 0; i < m.positions.size(); ++i) {
            out.positions.push_back(vec3(toPart * vec4(m.positions[i], 1.0f)));
            out.normals.push_back(m.normals[i]);
            out.colors.push_back(m.colors[i]);
        }
        for (uint32_t index : m.indices)
            out.indices.push_back(base + index);
    }
    out.MarkChanged();
}

void BM_ShotCheckAndRedraw(benchmark::State& state) {
    Body body;
    int n = 0;
    for (auto _ : state) {
        const auto hit = body.ShotVoxels(n++);
        for (GameObject* v : hit)
            v->SetActive(false);
        body.part->CheckCutOut();
        state.PauseTiming();
        for (GameObject* v : hit)
            v->SetActive(true);
        state.ResumeTiming();
    }
    state.counters["triangles"] =
        static_cast<double>(body.part->gameObject()->GetComponent<MeshFilter>()->mesh->triangleCount());
}
BENCHMARK(BM_ShotCheckAndRedraw)->Unit(benchmark::kMicrosecond);

void BM_ShotPlainRebuild(benchmark::State& state) {
    Body body;
    Mesh out;
    int n = 0;
    for (auto _ : state) {
        const auto hit = body.ShotVoxels(n++);
        for (GameObject* v : hit)
            v->SetActive(false);
        PlainRebuild(*body.part->gameObject(), out);
        benchmark::DoNotOptimize(out.indices.data());
        state.PauseTiming();
        for (GameObject* v : hit)
            v->SetActive(true);
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(out.triangleCount());
}
BENCHMARK(BM_ShotPlainRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
