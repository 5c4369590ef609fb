// The renderer's shaders, written once in the common subset of GLSL 3.30 and GLSL ES 3.00;
// ShaderSource puts the right version line in front.
#pragma once
#include <string>

namespace platform::shaders {

/// `body` behind "#version 330 core" (desktop) or "#version 300 es" with precisions (phones).
std::string ShaderSource(bool es, const char* body);

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kFullscreenVertex; // a triangle from gl_VertexID, vUv in 0..1
extern const char* const kSkyFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kBrightFragment;  // glow source: bright parts, smaller
extern const char* const kBlurFragment;    // one direction of a separable blur
extern const char* const kPostFragment;    // glow, vignette, colour grading
extern const char* const kCopyFragment;    // the scene picture as it is
extern const char* const kUiVertex;
extern const char* const kUiFragment;

} // namespace platform::shaders
