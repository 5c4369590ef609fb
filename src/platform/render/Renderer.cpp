/*
 * Turns the live scene into a plan for one frame, counts what that plan costs and, when a device
 * is set, draws it. RenderFrame drives the rest: BuildPlan copies camera, lights and fog, culls
 * the mesh renderers into items_ and sorts them, and AddBatches folds equal neighbours into
 * instanced batches. BuildEffects then appends particle and trail triangles. The plan and the item
 * lists are members reused from frame to frame, so each build has to clear them first. Screenshots
 * are queued as a path and written after a frame is drawn.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlDevice.h"
#include "platform/render/Light.h"
#include "platform/render/LiveList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TrailRenderer.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace platform {
namespace {
// Head of a chain linked through previous_: each renderer puts itself in front when constructed
// and hands the place back when destroyed, so they nest like a stack.
Renderer* g_renderer = nullptr;
// One shared object, so sub-meshes without a material all carry the same pointer and can still be
// batched together.
const Material kDefaultMaterial{};
} // namespace

Renderer::Renderer() : alive_(std::make_shared<bool>(true)) {
    previous_ = g_renderer;
    g_renderer = this;
}

Renderer::~Renderer() {
    *alive_ = false;
    if (g_renderer == this) g_renderer = previous_;
}

Renderer* Renderer::Get() { return g_renderer; }

// An orthographic box around the view, 25 units ahead of the camera, along the sun.
static mat4 ShadowViewProjection(const FramePlan& plan) {
    // The inverse of the view matrix is the camera's pose, and its third column is the forward
    // axis in this left-handed setup.
    const mat4 camToWorld = glm::inverse(plan.view);
    const vec3 forward = glm::normalize(vec3(camToWorld[2]));
    const vec3 focus = plan.cameraPosition + forward * 25.0f;
    const vec3 dir = plan.sunDirection;
    // lookAt needs an up vector that is not parallel to the direction. For a sun straight
    // overhead, dir (0, -1, 0), the Y axis would give a zero cross product, so Z takes over.
    const vec3 up = std::abs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    const float extent = 45.0f;
    // The box is 90 units wide and high. The eye sits 150 units before the focus, so the depth
    // range 1 to 400 covers from 149 units in front of the focus to 250 behind it.
    return glm::orthoLH_NO(-extent, extent, -extent, extent, 1.0f, 400.0f) *
           glm::lookAtLH(focus - dir * 150.0f, focus, up);
}

void Renderer::Attach(Engine& engine) {
    // The hook stays in the engine and captures this, so it needs a way to learn that the renderer
    // is gone. A weak pointer does that without keeping the flag alive.
    std::weak_ptr<bool> alive = alive_;
    // At the end of the frame, so every onRender hook (the interface builds its list there)
    // has run, whatever the order they were added in.
    engine.onEndOfFrame += [this, alive] {
        if (auto a = alive.lock(); a && *a) RenderFrame();
    };
}

// --- Plan ---

bool Renderer::MeshUsable(const std::shared_ptr<Mesh>& mesh) {
    // The key is a bare address, which a new mesh may get after an old one is freed. The weak
    // pointer proves it is the same mesh and the version that its content is unchanged, so a
    // broken mesh is logged once per version instead of every frame.
    auto it = checked_.find(mesh.get());
    if (it != checked_.end() && !it->second.mesh.expired() && it->second.mesh.lock() == mesh &&
        it->second.version == mesh->version())
        return it->second.ok;
    // Only entries of freed meshes go, so with more than 4096 live meshes the map stays large and
    // is swept on every miss.
    if (checked_.size() > 4096) // drop entries of freed meshes now and then
        std::erase_if(checked_, [](const auto& e) { return e.second.mesh.expired(); });
    const std::string problem = mesh->Validate();
    if (!problem.empty()) Log::Errorf("{}; not drawn", problem);
    checked_[mesh.get()] = MeshCheck{mesh, mesh->version(), problem.empty()};
    return problem.empty();
}

void Renderer::BuildPlan(const Camera* camera) {
    FramePlan& p = plan_;
    p.hasCamera = camera != nullptr;
    // Emptied before the camera test, so a frame without a camera does not repeat the last frame's
    // batches.
    p.batches.clear();
    p.shadowBatches.clear();
    p.instances.clear();
    p.pointLights.clear();
    p.additive.clear();
    p.blended.clear();
    if (!camera) return;

    p.view = camera->worldToCameraMatrix();
    p.projection = camera->projectionMatrix();
    p.cameraPosition = camera->transform()->position();
    p.nearClip = camera->nearClipPlane;
    p.farClip = camera->farClipPlane;
    p.fieldOfView = camera->fieldOfView;
    p.background = camera->backgroundColor;

    // Lights: the earliest created live directional light is the sun; then up to four point
    // lights, earliest first, so the choice does not depend on the order they were switched.
    const Light* sun = LiveList<Light>::EarliestOf([](const Light* l) { return l->type == LightType::Directional; });
    p.hasSun = sun != nullptr;
    if (sun) {
        p.sunDirection = glm::normalize(sun->transform()->forward());
        p.sunColor = sun->color * sun->intensity;
        p.shadows = sun->shadows && QualitySettings::current().shadows;
    }
    // Each round asks for the earliest light whose object id lies above the last one taken: ids 3,
    // 7 and 12 come out in that order, and the fourth round finds none and stops.
    uint64_t after = 0;
    while (p.pointLights.size() < 4) {
        const Light* l = LiveList<Light>::EarliestOf([after](const Light* c) {
            return c->type == LightType::Point && c->intensity > 0 && c->gameObject()->id() > after;
        });
        if (!l) break;
        after = l->gameObject()->id();
        p.pointLights.push_back({l->transform()->position(), l->color * l->intensity, l->range});
    }
    // The plan outlives the frame, so the flag may still be set from a frame that had a sun.
    if (!p.hasSun) p.shadows = false;
    // Has to be known before the shadow frustum below is built from it.
    if (p.shadows) p.lightViewProj = ShadowViewProjection(p);
    p.ambient = RenderSettings::ambientLight;
    p.fog = RenderSettings::fog;
    p.fogColor = RenderSettings::fogColor;
    p.fogStart = RenderSettings::fogStartDistance;
    // Keeps the fog range from being empty or reversed: start 60 with end 50 gives an end of
    // 60.01.
    p.fogEnd = std::max(RenderSettings::fogEndDistance, RenderSettings::fogStartDistance + 0.01f);
    p.sky = RenderSettings::skybox.get();

    // Objects: one item per drawn sub-mesh, sorted so that equal mesh + material sit together.
    // An object whose box lies outside the view (or, for shadows, the shadow map's box) is left
    // out of that pass.
    const Frustum view(p.projection * p.view);
    // Built even when shadows are off; its answer is only asked for when p.shadows holds.
    const Frustum shadowBox(p.lightViewProj);
    items_.clear();
    matrices_.clear();
    itemMeshes_.clear();
    for (MeshRenderer* r : LiveList<MeshRenderer>::Items()) {
        const MeshFilter* f = r->filter();
        if (!f || !f->mesh || f->mesh->indices.empty() || !MeshUsable(f->mesh)) continue;
        // Counted before culling, so this total does not depend on where the camera looks.
        stats_.liveTriangles += static_cast<int64_t>(f->mesh->triangleCount());
        const mat4 toWorld = r->transform()->localToWorldMatrix();
        const Bounds& box = f->mesh->bounds();
        const bool inView = view.MayShow(box, toWorld);
        const bool inShadow = p.shadows && r->castShadows && shadowBox.MayShow(box, toWorld);
        if (!inView && !inShadow) continue;
        // One matrix and one mesh reference per object, shared by its sub-mesh items. Items hold
        // bare mesh pointers, and itemMeshes_ keeps the shared ownership the batches copy later.
        const uint32_t meshSlot = static_cast<uint32_t>(itemMeshes_.size());
        itemMeshes_.push_back(f->mesh);
        const uint32_t matrix = static_cast<uint32_t>(matrices_.size());
        matrices_.push_back(toWorld);
        const Mesh* mesh = f->mesh.get();
        vec3 eye(0.0f); // the camera in the mesh's space, once a sub-mesh needs it
        bool eyeKnown = false;
        for (size_t s = 0; s < mesh->subMeshCount(); ++s) {
            const SubMesh sm = mesh->GetSubMesh(s);
            if (sm.indexCount == 0) continue;
            bool facesCamera = true;
            if (inView && sm.facing >= 0) {
                if (!eyeKnown) eye = vec3(glm::inverse(toWorld) * vec4(p.cameraPosition, 1.0f));
                eyeKnown = true;
                // Behind every plane of its faces the camera would see only their backs.
                const float ahead = eye[sm.facing / 2] - sm.plane;
                // facing / 2 is the axis and an odd value means the negative direction. With
                // facing 3 and plane 2 the faces look down the Y axis: an eye at y = 5 gives ahead
                // = 3, which is not below 0, so the sub-mesh is left out of the view.
                facesCamera = sm.facing % 2 ? ahead < 0 : ahead > 0;
            }
            // A sub-mesh turned away from the camera can still cast a shadow, so it is dropped
            // only when neither pass wants it.
            if (!(inView && facesCamera) && !inShadow) continue;
            const Material* m = r->materials.empty() ? &kDefaultMaterial
                                                     : r->materials[std::min(s, r->materials.size() - 1)].get();
            if (!m) m = &kDefaultMaterial;
            items_.push_back({m, mesh, static_cast<uint32_t>(s), r->castShadows, matrix, meshSlot,
                              inView && facesCamera, inShadow});
        }
    }
    // Pointer order means nothing in itself; it only brings equal keys together. The matrix index
    // comes last because std::sort is not stable, and it keeps instances of a batch in a fixed
    // order.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.order < b.order;
    });
    // Both passes append to the same instances list, and each batch finds its matrices through
    // firstInstance.
    AddBatches(false);
    if (p.shadows) AddBatches(true);
}

// Runs of equal mesh + sub-mesh + material among the items of one pass, each one batch.
void Renderer::AddBatches(bool shadowPass) {
    FramePlan& p = plan_;
    auto& out = shadowPass ? p.shadowBatches : p.batches;
    auto in = [shadowPass](const Item& it) { return shadowPass ? it.inShadow : it.inView; };
    for (size_t i = 0; i < items_.size();) {
        // Starting a run only at an item of this pass guarantees the batch at least one instance.
        if (!in(items_[i])) {
            ++i;
            continue;
        }
        const uint32_t first = static_cast<uint32_t>(p.instances.size());
        size_t j = i;
        bool shadows = false;
        while (j < items_.size() && items_[j].material == items_[i].material && items_[j].mesh == items_[i].mesh &&
               items_[j].subMesh == items_[i].subMesh) {
            // Items outside the pass are skipped without ending the run: five equal items with two
            // out of view give one batch of three instances.
            if (in(items_[j])) {
                p.instances.push_back(matrices_[items_[j].order]);
                shadows = shadows || items_[j].castShadows;
            }
            ++j;
        }
        out.push_back({itemMeshes_[items_[i].meshSlot], items_[i].material, items_[i].subMesh, first,
                       static_cast<uint32_t>(p.instances.size() - first), shadows});
        i = j;
    }
}

// Camera-facing sprites for particles and flat ribbons for trails, three vertices per triangle.
void Renderer::BuildEffects(const Camera* camera) {
    const vec3 right = camera->transform()->right();
    const vec3 up = camera->transform()->up();
    const vec3 eye = camera->transform()->position();
    bool anyAdditive = false, anyBlended = false;
    // Splits the quad into triangles a-b-c and a-c-d. Corners a and b take the first colour, c and
    // d the second, which gives trails their gradient along the segment.
    auto quad = [](std::vector<EffectVertex>& out, vec3 a, vec3 b, vec3 c, vec3 d, uint32_t ca, uint32_t cb,
                   vec2 ua, vec2 ub, vec2 uc, vec2 ud) {
        // a-b-c-d around the quad; clockwise seen from the camera does not matter (no culling).
        out.push_back({a, ua, ca});
        out.push_back({b, ub, ca});
        out.push_back({c, uc, cb});
        out.push_back({a, ua, ca});
        out.push_back({c, uc, cb});
        out.push_back({d, ud, cb});
    };
    for (const ParticleSystem* ps : LiveList<ParticleSystem>::Items()) {
        const ParticleSettings& s = ps->settings;
        stats_.particles += static_cast<int>(ps->particleCount());
        if (ps->particleCount() > 0) (s.additive ? anyAdditive : anyBlended) = true;
        // The counts and blend flags above are already set, so a headless run reports the same
        // statistics without building vertices.
        if (!device_) continue;
        auto& out = s.additive ? plan_.additive : plan_.blended;
        for (size_t i = 0; i < ps->particleCount(); ++i) {
            const Particle& pt = ps->particle(i);
            const float t = pt.age / pt.lifetime;
            // Half the current size: size 0.2 with endSize 0.5 at half its life gives 0.2 * 0.75 *
            // 0.5 = 0.075.
            const float h = pt.size * math::Lerp(1.0f, s.endSize, t) * 0.5f;
            const uint32_t c = PackRgba8(glm::mix(s.startColor, s.endColor, t));
            const vec3 r = right * h, u = up * h;
            quad(out, pt.position - r - u, pt.position + r - u, pt.position + r + u, pt.position - r + u, c, c,
                 {0, 0}, {1, 0}, {1, 1}, {0, 1});
        }
    }
    for (const TrailRenderer* tr : LiveList<TrailRenderer>::Items()) {
        const size_t n = tr->positionCount();
        if (n < 2) continue;
        stats_.trailSegments += static_cast<int>(n - 1);
        (tr->additive ? anyAdditive : anyBlended) = true;
        if (!device_) continue;
        auto& out = tr->additive ? plan_.additive : plan_.blended;
        for (size_t i = 0; i + 1 < n; ++i) {
            const vec3 a = tr->GetPosition(i), b = tr->GetPosition(i + 1);
            const vec3 along = b - a;
            // Perpendicular to both the segment and the line to the eye, so the ribbon turns its
            // flat side to the camera.
            vec3 side = glm::cross(along, eye - a);
            const float len = glm::length(side);
            // A segment of no length, or one pointing straight at the eye, has no sideways
            // direction, and dividing by len would spoil the vertices.
            if (len < 1e-6f) continue;
            side /= len;
            const float ta = tr->GetAge01(i), tb = tr->GetAge01(i + 1);
            // Age 0 is the head: full width and start colour.
            const float wa = math::Lerp(tr->startWidth, tr->endWidth, ta) * 0.5f;
            const float wb = math::Lerp(tr->startWidth, tr->endWidth, tb) * 0.5f;
            const uint32_t ca = PackRgba8(glm::mix(tr->startColor, tr->endColor, math::Clamp01(ta)));
            const uint32_t cb = PackRgba8(glm::mix(tr->startColor, tr->endColor, math::Clamp01(tb)));
            quad(out, a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca, cb, {0.5f, 0.5f},
                 {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
        }
    }
    // All effects of one blend mode share a vertex list, so there are at most two draws.
    stats_.effectDrawCalls = (anyAdditive ? 1 : 0) + (anyBlended ? 1 : 0);
}

// --- Frame ---

void Renderer::RenderFrame() {
    // Reset first, because BuildPlan and BuildEffects add to these counters.
    stats_ = DrawStats{};
    const Camera* camera = Camera::main();
    BuildPlan(camera);
    if (camera) BuildEffects(camera);

    const QualityLevel& q = QualitySettings::current();
    plan_.renderScale = q.renderScale;
    const PostProcessing* post = PostProcessing::active();
    plan_.post = post != nullptr;
    if (post) {
        plan_.glowThreshold = post->glowThreshold;
        plan_.glowIntensity = post->glowIntensity;
        plan_.vignette = post->vignette;
        plan_.saturation = post->saturation;
        plan_.contrast = post->contrast;
        plan_.colorFilter = post->colorFilter;
    }
    // A submitted list wins over the source and lasts one frame, so its pointer is dropped right
    // away.
    plan_.ui = submittedUi_ ? submittedUi_ : (uiSource_ ? uiSource_() : nullptr);
    submittedUi_ = nullptr;

    for (const FramePlan::Batch& b : plan_.batches) {
        stats_.drawCalls++;
        stats_.instances += static_cast<int>(b.instanceCount);
        stats_.triangles += static_cast<int64_t>(b.mesh->SubMeshTriangles(b.subMesh)) * b.instanceCount;
    }
    stats_.shadowDrawCalls = static_cast<int>(plan_.shadowBatches.size());
    stats_.uiDrawCalls = plan_.ui ? static_cast<int>(plan_.ui->commands.size()) : 0;
    stats_.totalDrawCalls = stats_.drawCalls + stats_.shadowDrawCalls + stats_.effectDrawCalls +
                            stats_.uiDrawCalls + (plan_.sky ? 1 : 0) +
                            (plan_.post ? 4 : 1); // glow source, two blurs and the graded picture, or a copy

    // Runs before drawing, so a countdown of 1 captures this very frame and a countdown of 3 the
    // third one.
    if (captureCountdown_ > 0 && --captureCountdown_ == 0) pendingScreenshot_ = capturePath_;
    if (!device_) {
        // The request is dropped and counted as failed; otherwise it would be reported again every
        // frame.
        if (!pendingScreenshot_.empty()) {
            Log::Errorf("screenshot '{}' not written: nothing is drawn without a window", pendingScreenshot_);
            pendingScreenshot_.clear();
            screenshotsFailed_++;
        }
        return;
    }
    device_->Draw(plan_);
    if (!pendingScreenshot_.empty()) {
        Image shot;
        device_->ReadPixels(shot);
        if (WritePng(pendingScreenshot_, shot)) {
            Log::Debugf("screenshot written to {}", pendingScreenshot_);
            screenshotsWritten_++;
            OfferScreenshot(pendingScreenshot_);
        } else {
            screenshotsFailed_++;
        }
        pendingScreenshot_.clear();
    }
}

// --- Screenshots ---

void Renderer::RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }

void Renderer::CaptureAfterFrames(int frames, std::string path) {
    // A countdown of 0 or less would never fire, so such values mean the next frame.
    captureCountdown_ = std::max(1, frames);
    capturePath_ = std::move(path);
}

void Renderer::TakeScreenshot() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    const std::filesystem::path folder = screenshotFolder.empty() ? "." : screenshotFolder;
    std::filesystem::path path = folder / fmt::format("screenshot_{}.png", stamp);
    // The stamp only resolves seconds, so a name already on disk gets _2, then _3, until one is
    // free.
    for (int i = 2; std::filesystem::exists(path); ++i) path = folder / fmt::format("screenshot_{}_{}.png", stamp, i);
    RequestScreenshot(path.string());
}

} // namespace platform
