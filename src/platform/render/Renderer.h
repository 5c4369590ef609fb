// The renderer: each frame gathers the live cameras, lights, meshes, particles and trails into
// a plan (batches of objects sharing mesh and material, drawn instanced), counts the draw
// statistics, and — with a window — draws the plan, the post effect and the interface pass.
// Headless (no device) everything but the drawing still runs.
#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Image.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class Camera;
class GlDevice;

struct DrawStats {
    /// Mesh draws of the scene pass: one per mesh, sub-mesh and material, however many objects.
    int drawCalls = 0;
    int64_t triangles = 0; // scene pass, all instances
    /// Every live mesh whole, before leaving out what lies outside the view or faces away.
    int64_t liveTriangles = 0;
    int instances = 0;     // objects drawn by the scene pass
    int particles = 0;
    int trailSegments = 0;
    int effectDrawCalls = 0; // particles and trails
    int shadowDrawCalls = 0;
    int uiDrawCalls = 0;
    /// Every pass: shadow, sky, scene, effects, post-processing, interface.
    int totalDrawCalls = 0;
};

/// One vertex of the particle and trail pass, world space.
struct EffectVertex {
    vec3 position;
    vec2 uv; // (0..1, 0..1) across a sprite; trails use v = 0.5
    uint32_t rgba;
};

/// What one frame draws; built without any GL so headless runs count the same statistics.
struct FramePlan {
    struct Batch {
        std::shared_ptr<Mesh> mesh;
        const Material* material;
        uint32_t subMesh;
        uint32_t firstInstance;
        uint32_t instanceCount;
        bool castShadows;
    };
    struct PointLight {
        vec3 position;
        vec3 color; // times intensity
        float range;
    };
    bool hasCamera = false;
    mat4 view{1.0f}, projection{1.0f};
    vec3 cameraPosition{0.0f};
    float nearClip = 0.3f, farClip = 1000.0f, fieldOfView = 60.0f;
    vec4 background{0, 0, 0, 1};

    bool hasSun = false;
    vec3 sunDirection{0, -1, 0}; // the way the light travels
    vec3 sunColor{0.0f};         // times intensity
    bool shadows = false;
    std::vector<PointLight> pointLights; // at most 4
    vec3 ambient{0.0f};
    bool fog = false;
    vec3 fogColor{0.0f};
    float fogStart = 0, fogEnd = 1;
    const SkyMaterial* sky = nullptr;

    mat4 lightViewProj{1.0f}; // world to the shadow map, when shadows are on

    std::vector<mat4> instances; // grouped by batch
    std::vector<Batch> batches;  // what may show in the camera's view
    std::vector<Batch> shadowBatches; // casters that may fall in the shadow map's box
    std::vector<EffectVertex> additive, blended; // three vertices per triangle

    float renderScale = 1.0f;
    bool post = false;
    float glowThreshold = 0, glowIntensity = 0, vignette = 0, saturation = 1, contrast = 1;
    vec3 colorFilter{1.0f};
    const DrawList2D* ui = nullptr;
};

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The newest living renderer, or nullptr.
    static Renderer* Get();

    /// Renders every frame of `engine`, after its onRender hooks and the end of the frame.
    void Attach(Engine& engine);
    /// Builds, counts and (with a device) draws one frame.
    void RenderFrame();
    /// Statistics of the last rendered frame.
    const DrawStats& stats() const { return stats_; }
    const FramePlan& lastPlan() const { return plan_; }

    /// Drawing target; nullptr (headless) draws nothing. Owned by the window.
    void SetDevice(GlDevice* device) { device_ = device; }
    bool headless() const { return device_ == nullptr; }

    // --- Interface pass ---
    /// The list drawn over the next frame; it must stay alive until that frame is drawn.
    void SubmitUi(const DrawList2D& list) { submittedUi_ = &list; }
    /// Asked every frame for the list to draw (used when nothing was submitted).
    void SetUiSource(std::function<const DrawList2D*()> source) { uiSource_ = std::move(source); }

    // --- Screenshots ---
    /// Folder for TakeScreenshot (the data folder); empty: the working directory.
    std::string screenshotFolder;
    /// Writes the next drawn frame to a PNG at `path`.
    void RequestScreenshot(std::string path);
    /// F12: a time-stamped PNG in screenshotFolder.
    void TakeScreenshot();
    /// Writes the frame drawn `frames` frames from now (1: the next one) to `path`.
    void CaptureAfterFrames(int frames, std::string path);
    int screenshotsWritten() const { return screenshotsWritten_; }
    int screenshotsFailed() const { return screenshotsFailed_; }

  private:
    void BuildPlan(const Camera* camera);
    void BuildEffects(const Camera* camera);
    bool MeshUsable(const std::shared_ptr<Mesh>& mesh);

    struct Item {
        const Material* material;
        const Mesh* mesh;
        uint32_t subMesh;
        bool castShadows;
        uint32_t order; // matrix index, creation order of the renderers
        uint32_t meshSlot;
        bool inView, inShadow;
    };
    void AddBatches(bool shadowPass);
    struct MeshCheck {
        std::weak_ptr<Mesh> mesh;
        uint32_t version;
        bool ok;
    };

    GlDevice* device_ = nullptr;
    DrawStats stats_;
    FramePlan plan_;
    std::vector<Item> items_;
    std::vector<mat4> matrices_;
    std::vector<std::shared_ptr<Mesh>> itemMeshes_;
    std::unordered_map<const Mesh*, MeshCheck> checked_;
    const DrawList2D* submittedUi_ = nullptr;
    std::function<const DrawList2D*()> uiSource_;
    std::string pendingScreenshot_;
    int captureCountdown_ = 0;
    std::string capturePath_;
    int screenshotsWritten_ = 0;
    int screenshotsFailed_ = 0;
    std::shared_ptr<bool> alive_;
    Renderer* previous_ = nullptr;
};

} // namespace platform
