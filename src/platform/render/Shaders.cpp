/*
 * Holds the GLSL bodies of the renderer's passes and joins them to a version header. The bodies
 * carry no version line, so each has to go through ShaderSource before it is compiled. Stages meet
 * by the names of their outputs and inputs: the sky, bright, blur, post and copy fragments read
 * the vUv that kFullscreenVertex writes, while mesh, depth, effect and interface have vertex
 * stages of their own. kMeshVertex and kDepthVertex take the instance matrix at the same locations
 * and share uLightViewProj, which must be equal in both for shadows to line up.
 */
#include "platform/render/Shaders.h"

namespace platform::shaders {

std::string ShaderSource(bool es, const char* body) {
    // GLSL wants the version line before any other code. ES fragment shaders have no default float
    // precision and would not compile without one, and sampler2D would default to lowp, too coarse
    // for depth values.
    std::string s = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
                       : "#version 330 core\n";
    return s + body;
}

// --- Scene meshes ---
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vWorld = world.xyz;
    // Rotation times scale: the inverse transpose divides each axis by its squared scale.
    mat3 m = mat3(model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / scale2);
    vColor = aColor;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform float uVertexColors;
uniform float uLit;
uniform float uFog;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
uniform float uShadows;
uniform sampler2D uShadowMap;
uniform float uShadowTexel;
layout(location = 0) out vec4 fragColor;

float Lightness() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.y < 0.0 || p.x > 1.0 || p.y > 1.0) return 1.0;
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * uShadowTexel;
        lit += (p.z - 0.0015 > texture(uShadowMap, p.xy + o).r) ? 0.0 : 1.0;
    }
    return lit * 0.25;
}

void main() {
    vec4 base = uColor * mix(vec4(1.0), vColor, uVertexColors);
    vec3 c = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        float sun = max(dot(n, -uSunDir), 0.0);
        if (uShadows > 0.5 && sun > 0.0) sun *= Lightness();
        vec3 light = uAmbient + uSunColor * sun;
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPos[i] - vWorld;
            float d = length(toLight);
            float fade = clamp(1.0 - d / uPointRange[i], 0.0, 1.0);
            light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(d, 1e-4)), 0.0);
        }
        c *= light;
    }
    if (uFog > 0.5) {
        float f = clamp((length(vWorld - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        c = mix(c, uFogColor, f);
    }
    fragColor = vec4(c, base.a);
}
)";

// Needs only positions and the instance matrix, whose columns sit at locations 4 to 7 as in
// kMeshVertex, so the same vertex layout serves both.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPos, 1.0);
}
)";

// The constant colour carries no information; what this pass yields is the depth the pipeline
// writes by itself.
const char* const kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// --- Full-screen passes ---
const char* const kFullscreenVertex = R"(
out vec2 vUv;
uniform float uDepth; // 0; 1 puts the triangle on the far plane
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, uDepth, 1.0);
}
)";

// Carries each pixel back to a world point on the far plane and takes the direction from the
// camera to it. The power is 1 / uExponent, so a larger exponent leaves the horizon colour sooner:
// with 1.5, a dir.y of 0.125 is already a quarter of the way to uTop.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    float e = 1.0 / max(uExponent, 0.01);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, e)) : mix(uHorizon, uBottom, pow(-dir.y, e));
    fragColor = vec4(c, 1.0);
}
)";

const char* const kBrightFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uThreshold;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    float b = max(c.r, max(c.g, c.b));
    fragColor = vec4(c * clamp((b - uThreshold) / max(1.0 - uThreshold, 1e-3), 0.0, 1.0), 1.0);
}
)";

// The weights add up to 0.227 + 2 * 0.316 + 2 * 0.070 = 0.999, so brightness is kept. The offsets
// fall between texels, where a linearly filtered source blends two of them in one fetch.
const char* const kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.227;
    c += (texture(uSource, vUv + uStep * 1.38).rgb + texture(uSource, vUv - uStep * 1.38).rgb) * 0.316;
    c += (texture(uSource, vUv + uStep * 3.23).rgb + texture(uSource, vUv - uStep * 3.23).rgb) * 0.070;
    fragColor = vec4(c, 1.0);
}
)";

const char* const kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uGlow;
uniform float uGlowIntensity;
uniform float uVignette;
uniform float uSaturation;
uniform float uContrast;
uniform vec3 uFilter;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 c = texture(uScene, vUv).rgb + texture(uGlow, vUv).rgb * uGlowIntensity;
    c *= uFilter;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, uSaturation);
    c = (c - 0.5) * uContrast + 0.5;
    vec2 d = vUv - 0.5;
    c *= 1.0 - uVignette * smoothstep(0.2, 0.75, length(d) * 1.2);
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Alpha is forced to 1, whatever the scene texture holds in it.
const char* const kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

// --- Particles and trails ---
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Draws a soft round spot: full alpha up to half the radius, half of it at r = 0.75 and none from
// 1.0 on, so the corners of the quad are discarded.
const char* const kEffectFragment = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    float r = length(vUv * 2.0 - 1.0);
    float a = vColor.a * (1.0 - smoothstep(0.5, 1.0, r));
    if (a <= 0.003) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

// --- Interface ---
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// A one-channel texture reads as red with zero green and blue; the mix replaces that by white, so
// vColor alone sets the tint.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uAlphaOnly; // a one-channel picture: white, its channel the alpha
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = mix(t, vec4(1.0, 1.0, 1.0, t.r), uAlphaOnly) * vColor;
}
)";

} // namespace platform::shaders
