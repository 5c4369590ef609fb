// Draws frame plans with OpenGL 3.3 core (or OpenGL ES 3.0): mesh and texture uploads, the
// shadow, sky, scene, effect, post-processing and interface passes. Needs a current context.
#pragma once
#include "platform/core/Image.h"
#include "platform/render/Renderer.h"

#include "platform/render/Gl.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class GlDevice {
  public:
    GlDevice() = default;
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// Compiles the shaders; false with the reason in `error`.
    bool Init(bool es, std::string* error);
    /// The window's drawable size in pixels.
    void SetDrawableSize(int width, int height);
    void Draw(const FramePlan& plan);
    /// The last drawn frame from the window's buffer, rows top to bottom.
    void ReadPixels(Image& out);

  private:
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint U(const char* name);
    };
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        uint32_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        uint32_t indexSize = 2;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    struct Texture {
        GLuint id = 0;
        uint32_t version = 0;
        bool alphaOnly = false; // one channel, read as white with that alpha
    };

    bool Build(Program& p, const char* vertex, const char* fragment, std::string* error);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    void SweepMeshes();
    void EnsureTarget(Target& t, int width, int height, bool depth, bool depthTexture);
    void FreeTarget(Target& t);
    /// Binds the picture's texture (uploaded when new or changed); `alphaOnly` tells its kind.
    GLuint TextureFor(uint32_t imageId, bool* alphaOnly = nullptr);
    void DrawBatches(const std::vector<FramePlan::Batch>& batches, const FramePlan& plan, Program& p,
                     bool shadowPass);
    void DrawShadowMap(const FramePlan& plan);
    void DrawEffects(const FramePlan& plan, const mat4& viewProj);
    void DrawPost(const FramePlan& plan);
    void DrawUi(const DrawList2D& list);
    void Fullscreen();

    bool es_ = false;
    int width_ = 1, height_ = 1;
    Program mesh_, depth_, sky_, effect_, bright_, blur_, post_, copy_, ui_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<uint32_t, Texture> textures_;
    GLuint instanceVbo_ = 0, effectVao_ = 0, effectVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    GLuint emptyVao_ = 0;
    Target scene_, shadow_, glowA_, glowB_;
    std::vector<uint8_t> scratch_;
    std::vector<std::vector<uint8_t>> packed_;
    int framesSinceSweep_ = 0;
};

} // namespace platform
