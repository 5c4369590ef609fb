/*
 * Draws a frame plan with OpenGL and owns the GL objects this takes: programs, mesh buffers,
 * textures and off-screen targets. Init builds the programs and vertex arrays and must succeed
 * before Draw. Draw uploads the instance matrices, renders the shadow map if wanted, then meshes,
 * sky and effects into a scene target, brings that to the window with or without post effects, and
 * puts the UI on top. Meshes and textures are cached and uploaded again when their version
 * changes. The passes share GL state, so their order and what they restore matter.
 */
#include "platform/render/GlDevice.h"

#include "platform/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

// What the mesh shaders read: position, normal (signed bytes, the fourth unused), colour.
struct GpuVertex {
    float position[3];
    // The fourth byte keeps the colour on a 4-byte boundary.
    int8_t normal[4];
    uint32_t color;
};
// 12 + 4 + 4 bytes. Vertices are written straight into a byte buffer of this stride, so padding
// would change what is uploaded.
static_assert(sizeof(GpuVertex) == 20);

int8_t NormalByte(float v) { return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f)); }

// Texels along each side of the square shadow map; the mesh shader gets the inverse as its texel
// step.
constexpr int kShadowSize = 2048;

// Returns a shader the caller must delete, or 0 with the GL log in `error` and the failed shader
// already deleted.
GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Looks each name up once per program. A name the program does not use is cached as -1, which
// glUniform calls silently ignore, so callers need not know which uniforms a shader kept.
GLint GlDevice::Program::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

// --- Set-up ---

bool GlDevice::Build(Program& p, const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, shaders::ShaderSource(es_, vertex), error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, shaders::ShaderSource(es_, fragment), error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion here and go away with the program, so nothing
    // else has to track them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        // The program's id stays in `p`, so the destructor still deletes it.
        return false;
    }
    return true;
}

bool GlDevice::Init(bool es, std::string* error) {
    using namespace shaders;
    // Must be set before the first Build, which picks the shader source by it.
    es_ = es;
    // Stops at the first program that fails, so `error` holds that program's log.
    if (!Build(mesh_, kMeshVertex, kMeshFragment, error) || !Build(depth_, kDepthVertex, kDepthFragment, error) ||
        !Build(sky_, kFullscreenVertex, kSkyFragment, error) ||
        !Build(effect_, kEffectVertex, kEffectFragment, error) ||
        !Build(bright_, kFullscreenVertex, kBrightFragment, error) ||
        !Build(blur_, kFullscreenVertex, kBlurFragment, error) ||
        !Build(post_, kFullscreenVertex, kPostFragment, error) ||
        !Build(copy_, kFullscreenVertex, kCopyFragment, error) || !Build(ui_, kUiVertex, kUiFragment, error))
        return false;

    glGenBuffers(1, &instanceVbo_);
    // Core profiles refuse to draw without a vertex array bound, even when no attribute is read;
    // Fullscreen uses this one.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &effectVao_);
    glGenBuffers(1, &effectVbo_);
    glBindVertexArray(effectVao_);
    // glVertexAttribPointer records the buffer bound at that moment, so the buffer has to be bound
    // before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(EffectVertex), (void*)offsetof(EffectVertex, rgba));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The index buffer binding is stored in the bound vertex array, so this must come after uiVao_
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, rgba));
    glBindVertexArray(0);
    return true;
}

// The GL context must still be current here, since the deletes act on whichever context is.
GlDevice::~GlDevice() {
    for (auto& [_, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (auto& [_, t] : textures_) glDeleteTextures(1, &t.id);
    for (Target* t : {&scene_, &shadow_, &glowA_, &glowB_}) FreeTarget(*t);
    GLuint buffers[] = {instanceVbo_, effectVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {effectVao_, uiVao_, emptyVao_};
    glDeleteVertexArrays(3, vaos);
    for (Program* p : {&mesh_, &depth_, &sky_, &effect_, &bright_, &blur_, &post_, &copy_, &ui_})
        if (p->id) glDeleteProgram(p->id);
}

void GlDevice::SetDrawableSize(int width, int height) {
    // At least one pixel, so that a window shrunk to nothing does not lead to empty targets.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

// --- Resources ---

GlDevice::GpuMesh* GlDevice::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // The map is keyed by address, and a new mesh may land where a dead one was. The weak pointer
    // tells the two apart; the version catches edits to the same mesh.
    if (!g.mesh.expired() && g.mesh.lock() == mesh && g.version == mesh->version()) return &g;
    // The GL objects and the vertex layout are made once per entry; a later upload only replaces
    // the buffers' contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), (void*)offsetof(GpuVertex, color));
        // Locations 4 to 7 hold the four columns of the instance matrix and step once per
        // instance. Their pointers are set in DrawBatches, because the offset differs from batch
        // to batch.
        for (GLuint k = 4; k < 8; ++k) {
            glEnableVertexAttribArray(k);
            glVertexAttribDivisor(k, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    g.mesh = mesh;
    g.version = mesh->version();

    const size_t n = mesh->vertexCount();
    scratch_.resize(n * sizeof(GpuVertex));
    auto* v = reinterpret_cast<GpuVertex*>(scratch_.data());
    // Normals and colours are read for every vertex, so those arrays must be at least as long as
    // vertexCount().
    for (size_t i = 0; i < n; ++i) {
        const vec3 at = mesh->positions[i], nn = mesh->normals[i];
        v[i] = {{at.x, at.y, at.z}, {NormalByte(nn.x), NormalByte(nn.y), NormalByte(nn.z), 0}, mesh->colors[i]};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_STATIC_DRAW);
    // Overwrites scratch_ with the indices. That works only after the vertices are uploaded, as
    // glBufferData has taken its own copy by then.
    const IndexWidth w = PackIndices(*mesh, scratch_);
    g.indexType = w == IndexWidth::U16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    g.indexSize = w == IndexWidth::U16 ? 2 : 4;
    // Lands in g.ibo because g.vao is still bound and remembers it as its index buffer.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size()), scratch_.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return &g;
}

// Frees the buffers of meshes nobody owns any more. The cache holds only weak pointers, so it
// never keeps a mesh alive itself.
void GlDevice::SweepMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDevice::FreeTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    // Clears the ids, so EnsureTarget sees fbo 0 and builds the target anew.
    t = Target{};
}

// A colour texture (unless depthTexture) plus, if asked, a depth texture.
void GlDevice::EnsureTarget(Target& t, int width, int height, bool depth, bool depthTexture) {
    // Only the size is compared, so a given target must be asked for with the same depth flags
    // each time.
    if (t.fbo && t.width == width && t.height == height) return;
    FreeTarget(t);
    t.width = width;
    t.height = height;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // The storage starts undefined, so a target must be cleared or fully drawn before it is read.
    // Clamping keeps blur samples past one edge from picking up the opposite one.
    auto texture = [&](GLint internal, GLenum format, GLenum type, GLint filter) {
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return id;
    };
    if (!depthTexture) {
        t.color = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    } else {
        // With no colour attachment the framebuffer must name no draw or read buffer, or some GL
        // versions treat it as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    if (depthTexture) {
        // The shadow map: 16 bits hold its 400-unit depth to well under the compare's bias, in
        // half the memory of 24 (stored as 32) bits.
        t.depth = texture(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    } else if (depth) {
        t.depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
}

GLuint GlDevice::TextureFor(uint32_t imageId, bool* alphaOnly) {
    // An unknown id, an odd channel count or a pixel array of the wrong size falls back to image
    // 0, which must exist. The size check keeps glTexImage2D from reading past the array: 16x16
    // with 4 channels needs exactly 1024 bytes.
    const Image* img = ImageRegistry::Get(imageId);
    if (!img || img->width <= 0 || img->height <= 0 || (img->channels != 1 && img->channels != 4) ||
        img->rgba.size() != static_cast<size_t>(img->width) * img->height * img->channels) {
        imageId = 0;
        img = ImageRegistry::Get(0);
    }
    Texture& t = textures_[imageId];
    if (!t.id) glGenTextures(1, &t.id);
    // The texture stays bound to the active unit on return; DrawUi relies on that and ignores the
    // returned id.
    glBindTexture(GL_TEXTURE_2D, t.id);
    if (t.version != img->version) {
        t.version = img->version;
        // Rows are tightly packed. With GL's default alignment of 4, a one-channel image 5 wide
        // would be read as 8 bytes per row and come out skewed.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        t.alphaOnly = img->channels == 1;
        if (t.alphaOnly)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, img->width, img->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         img->rgba.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         img->rgba.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (alphaOnly) *alphaOnly = t.alphaOnly;
    return t.id;
}

// --- Passes ---

void GlDevice::Fullscreen() {
    // No vertex buffer feeds this draw, so the vertex shader has to place the three corners from
    // the vertex number alone.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void GlDevice::DrawBatches(const std::vector<FramePlan::Batch>& batches, const FramePlan& plan, Program& p,
                           bool shadowPass) {
    for (const FramePlan::Batch& b : batches) {
        if (shadowPass && !b.castShadows) continue;
        GpuMesh* g = Upload(b.mesh);
        if (!shadowPass) {
            const Material& m = *b.material;
            glUniform4fv(p.U("uColor"), 1, glm::value_ptr(m.color));
            glUniform1f(p.U("uVertexColors"), m.vertexColors ? 1.0f : 0.0f);
            glUniform1f(p.U("uLit"), m.lit ? 1.0f : 0.0f);
            glUniform1f(p.U("uFog"), m.fog && plan.fog ? 1.0f : 0.0f);
        }
        glBindVertexArray(g->vao);
        // Upload may have left another buffer bound, and the pointers below take whichever is
        // current. The batch's start goes into the pointer offset: firstInstance 10 starts at byte
        // 640, with columns at 640, 656, 672 and 688.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        for (GLuint k = 0; k < 4; ++k)
            glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(mat4),
                                  (void*)(size_t(b.firstInstance) * sizeof(mat4) + k * sizeof(vec4)));
        // The draw call wants a byte offset, so firstIndex 300 with 2-byte indices becomes 600.
        const SubMesh sm = b.mesh->GetSubMesh(b.subMesh);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), g->indexType,
                                (void*)(size_t(sm.firstIndex) * g->indexSize),
                                static_cast<GLsizei>(b.instanceCount));
    }
    glBindVertexArray(0);
}

void GlDevice::DrawShadowMap(const FramePlan& plan) {
    EnsureTarget(shadow_, kShadowSize, kShadowSize, true, true);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both sides of a surface cast, so open meshes throw a shadow whichever way they face.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on steep slopes, so lit surfaces
    // do not shadow themselves.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(plan.lightViewProj));
    DrawBatches(plan.shadowBatches, plan, depth_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlDevice::DrawEffects(const FramePlan& plan, const mat4& viewProj) {
    const size_t nAdd = plan.additive.size(), nBlend = plan.blended.size();
    if (nAdd + nBlend == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo_);
    // Fresh storage each frame, so the driver need not wait for draws still using the old
    // contents. Additive vertices go first and blended ones after: with 600 additive, the blended
    // draw starts at vertex 600.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((nAdd + nBlend) * sizeof(EffectVertex)), nullptr,
                 GL_STREAM_DRAW);
    if (nAdd) glBufferSubData(GL_ARRAY_BUFFER, 0, nAdd * sizeof(EffectVertex), plan.additive.data());
    if (nBlend)
        glBufferSubData(GL_ARRAY_BUFFER, nAdd * sizeof(EffectVertex), nBlend * sizeof(EffectVertex),
                        plan.blended.data());
    glUseProgram(effect_.id);
    glUniformMatrix4fv(effect_.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(effectVao_);
    glDisable(GL_CULL_FACE);
    // Effects are still tested against the depth of the meshes but write none, so they do not cut
    // holes in one another.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Blended before additive, so that smoke-like layers do not cover the light the additive ones
    // add. Among additive triangles the order makes no difference.
    if (nBlend) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(nAdd), static_cast<GLsizei>(nBlend));
    }
    if (nAdd) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(nAdd));
    }
    glDisable(GL_BLEND);
    // glClear obeys the depth mask too, so leaving it off would keep the next frame's depth from
    // being cleared.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void GlDevice::DrawPost(const FramePlan& plan) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    if (plan.post) {
        // A quarter of the scene on each side, so 1280x720 gives 320x180. This makes the blur
        // cheap and also wider on screen.
        const int gw = std::max(1, scene_.width / 4), gh = std::max(1, scene_.height / 4);
        EnsureTarget(glowA_, gw, gh, false, false);
        EnsureTarget(glowB_, gw, gh, false, false);
        glViewport(0, 0, gw, gh);
        glBindFramebuffer(GL_FRAMEBUFFER, glowA_.fbo);
        glUseProgram(bright_.id);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glUniform1i(bright_.U("uScene"), 0);
        glUniform1f(bright_.U("uThreshold"), plan.glowThreshold);
        Fullscreen();
        glUseProgram(blur_.id);
        glUniform1i(blur_.U("uSource"), 0);
        // The blur runs sideways from A to B, then upwards from B back to A. Two targets are
        // needed because a texture cannot be read while it is being drawn into.
        glBindFramebuffer(GL_FRAMEBUFFER, glowB_.fbo);
        glBindTexture(GL_TEXTURE_2D, glowA_.color);
        glUniform2f(blur_.U("uStep"), 1.0f / gw, 0.0f);
        Fullscreen();
        glBindFramebuffer(GL_FRAMEBUFFER, glowA_.fbo);
        glBindTexture(GL_TEXTURE_2D, glowB_.color);
        glUniform2f(blur_.U("uStep"), 0.0f, 1.0f / gh);
        Fullscreen();

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glUseProgram(post_.id);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glUniform1i(post_.U("uScene"), 0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glowA_.color);
        glUniform1i(post_.U("uGlow"), 1);
        glUniform1f(post_.U("uGlowIntensity"), plan.glowIntensity);
        glUniform1f(post_.U("uVignette"), plan.vignette);
        glUniform1f(post_.U("uSaturation"), plan.saturation);
        glUniform1f(post_.U("uContrast"), plan.contrast);
        glUniform3fv(post_.U("uFilter"), 1, glm::value_ptr(plan.colorFilter));
        Fullscreen();
        // The other passes bind their textures expecting unit 0 to be active.
        glActiveTexture(GL_TEXTURE0);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The scene may be smaller or larger than the window; the viewport stretches it and its
        // linear filter smooths the result.
        glViewport(0, 0, width_, height_);
        glUseProgram(copy_.id);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glUniform1i(copy_.U("uScene"), 0);
        Fullscreen();
    }
}

void GlDevice::DrawUi(const DrawList2D& list) {
    if (list.commands.empty() || list.vertices.empty()) return;
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex2D)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    glUseProgram(ui_.id);
    glUniform2f(ui_.U("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(ui_.U("uTexture"), 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLint alphaOnlyAt = ui_.U("uAlphaOnly");
    // Matches neither 0 nor 1, so the first drawn command always sets the uniform; later ones set
    // it only on a change.
    int alphaOnlyNow = -1;
    for (const DrawCmd2D& c : list.commands) {
        // Skips commands that are empty or reach past the uploaded indices.
        if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > list.indices.size()) continue;
        bool alphaOnly = false;
        TextureFor(c.image, &alphaOnly);
        if (int(alphaOnly) != alphaOnlyNow) {
            alphaOnlyNow = int(alphaOnly);
            glUniform1f(alphaOnlyAt, alphaOnly ? 1.0f : 0.0f);
        }
        // A negative width means no clipping. Clip boxes count down from the top and glScissor up
        // from the bottom: in a 720 high window, clipY 100 and clipH 50 give 720 - 150 = 570.
        if (c.clipW >= 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.clipX), static_cast<GLint>(height_ - (c.clipY + c.clipH)),
                      static_cast<GLsizei>(std::max(0.0f, c.clipW)), static_cast<GLsizei>(std::max(0.0f, c.clipH)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       (void*)(size_t(c.firstIndex) * sizeof(uint32_t)));
    }
    // The scissor box limits glClear as well, so left on it would crop the next frame's clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlDevice::Draw(const FramePlan& plan) {
    // Looks for dead meshes every 120th draw rather than walking the whole cache each frame.
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        SweepMeshes();
    }
    // Scale 0.5 on a 1280 wide window gives 640; the floor of 1 keeps the target valid at tiny
    // scales.
    const int sw = std::max(1, static_cast<int>(std::lround(width_ * plan.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(height_ * plan.renderScale)));
    EnsureTarget(scene_, sw, sh, true, false);

    // Uploaded before any pass, because shadow and mesh batches both index into this one buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(plan.instances.size() * sizeof(mat4)),
                 plan.instances.empty() ? nullptr : plan.instances.data(), GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    // The sky is drawn at depth 1, the same value the buffer is cleared to, so a strict "less"
    // test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    const bool shadows = plan.hasCamera && plan.shadows;
    if (shadows) DrawShadowMap(plan);
    else if (shadow_.fbo) FreeTarget(shadow_); // 16 MB held for nothing at qualities without shadows

    // The shadow pass leaves its own framebuffer and viewport set, so both are set again here.
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, sw, sh);
    glClearColor(plan.background.x, plan.background.y, plan.background.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (plan.hasCamera) {
        const mat4 viewProj = plan.projection * plan.view;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Front faces wind clockwise on screen; a mesh wound the other way would show only its
        // inner side.
        glFrontFace(GL_CW);
        Program& p = mesh_;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p.U("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(plan.lightViewProj));
        glUniform3fv(p.U("uSunDir"), 1, glm::value_ptr(plan.sunDirection));
        // Without a sun the colour is black, which replaces whatever an earlier frame left in the
        // uniform.
        const vec3 sun = plan.hasSun ? plan.sunColor : vec3(0.0f);
        glUniform3fv(p.U("uSunColor"), 1, glm::value_ptr(sun));
        glUniform3fv(p.U("uAmbient"), 1, glm::value_ptr(plan.ambient));
        glUniform3fv(p.U("uCameraPos"), 1, glm::value_ptr(plan.cameraPosition));
        glUniform3fv(p.U("uFogColor"), 1, glm::value_ptr(plan.fogColor));
        glUniform2f(p.U("uFogRange"), plan.fogStart, plan.fogEnd);
        const int points = static_cast<int>(plan.pointLights.size());
        glUniform1i(p.U("uPointCount"), points);
        static const char* const kPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
        static const char* const kColor[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
        static const char* const kRange[4] = {"uPointRange[0]", "uPointRange[1]", "uPointRange[2]", "uPointRange[3]"};
        for (int i = 0; i < points && i < 4; ++i) {
            glUniform3fv(p.U(kPos[i]), 1, glm::value_ptr(plan.pointLights[i].position));
            glUniform3fv(p.U(kColor[i]), 1, glm::value_ptr(plan.pointLights[i].color));
            // Keeps the range above zero even for a light that gives none.
            glUniform1f(p.U(kRange[i]), std::max(plan.pointLights[i].range, 0.01f));
        }
        glUniform1f(p.U("uShadows"), shadows ? 1.0f : 0.0f);
        glUniform1f(p.U("uShadowTexel"), 1.0f / kShadowSize);
        glUniform1i(p.U("uShadowMap"), 1);
        glActiveTexture(GL_TEXTURE1);
        // Unit 1 may still hold the glow texture from the last frame's post pass, so it is
        // rebound, or emptied, every time.
        glBindTexture(GL_TEXTURE_2D, shadows ? shadow_.depth : 0);
        glActiveTexture(GL_TEXTURE0);
        DrawBatches(plan.batches, plan, p, false);
        if (plan.sky) {
            // After the meshes, on the far plane: only the pixels no mesh covers are shaded.
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            glUseProgram(sky_.id);
            glUniform1f(sky_.U("uDepth"), 1.0f);
            // Takes points on the screen back to world space, so the shader can find the direction
            // it looks along at each pixel.
            glUniformMatrix4fv(sky_.U("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
            glUniform3fv(sky_.U("uCameraPos"), 1, glm::value_ptr(plan.cameraPosition));
            glUniform3fv(sky_.U("uTop"), 1, glm::value_ptr(plan.sky->topColor));
            glUniform3fv(sky_.U("uHorizon"), 1, glm::value_ptr(plan.sky->horizonColor));
            glUniform3fv(sky_.U("uBottom"), 1, glm::value_ptr(plan.sky->bottomColor));
            glUniform1f(sky_.U("uExponent"), plan.sky->exponent);
            Fullscreen();
            glDepthMask(GL_TRUE);
        }
        // After the sky: effects write no depth, so a sky drawn later would paint over them.
        DrawEffects(plan, viewProj);
    }

    // Runs without a camera too, which shows the plain background. The UI comes afterwards, so it
    // is drawn at full window resolution and untouched by the colour grading.
    DrawPost(plan);
    if (plan.ui) DrawUi(*plan.ui);
}

// Reads the window's framebuffer, so call it after Draw and before the buffers are swapped, as a
// swap leaves the back buffer undefined.
void GlDevice::ReadPixels(Image& out) {
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL rows run bottom to top; pictures top to bottom.
    const size_t row = static_cast<size_t>(width_) * 4;
    // Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while the middle
    // row stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(out.rgba.begin() + y * row, out.rgba.begin() + (y + 1) * row,
                         out.rgba.begin() + (height_ - 1 - y) * row);
    // Blending leaves arbitrary alpha in the window, which would make the saved picture partly
    // see-through.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    out.version++;
}

} // namespace platform
