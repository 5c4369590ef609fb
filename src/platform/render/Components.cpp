// Registration of the drawn components with their live lists, and the camera's conversions.
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LiveList.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

// --- MeshRenderer ---
MeshRenderer::~MeshRenderer() { LiveList<MeshRenderer>::Remove(this); }
// The destructor takes the renderer out as well, so the live list cannot keep a pointer to a
// destroyed one even if OnDisable did not run first.
void MeshRenderer::OnEnable() { LiveList<MeshRenderer>::Add(this); }
void MeshRenderer::OnDisable() { LiveList<MeshRenderer>::Remove(this); }

const MeshFilter* MeshRenderer::filter() const {
    const GameObject* g = gameObject();
    // The lookup is repeated only when the object's component version has moved on. A null result
    // is cached too, and filterKnown_ forces the first lookup whatever the stored version is.
    if (!filterKnown_ || filterVersion_ != g->componentsVersion()) {
        filter_ = g->GetComponent<MeshFilter>();
        filterVersion_ = g->componentsVersion();
        filterKnown_ = true;
    }
    return filter_;
}

const std::shared_ptr<Material>& MeshRenderer::material() const {
    // Static, so the returned reference stays valid when there are no materials.
    static const std::shared_ptr<Material> none;
    return materials.empty() ? none : materials.front();
}

// --- Light, PostProcessing ---
Light::~Light() { LiveList<Light>::Remove(this); }
void Light::OnEnable() { LiveList<Light>::Add(this); }
void Light::OnDisable() { LiveList<Light>::Remove(this); }

PostProcessing::~PostProcessing() { LiveList<PostProcessing>::Remove(this); }
void PostProcessing::OnEnable() { LiveList<PostProcessing>::Add(this); }
void PostProcessing::OnDisable() { LiveList<PostProcessing>::Remove(this); }
PostProcessing* PostProcessing::active() { return LiveList<PostProcessing>::Earliest(); }

// --- Camera ---
Camera::~Camera() { LiveList<Camera>::Remove(this); }
void Camera::OnEnable() { LiveList<Camera>::Add(this); }
void Camera::OnDisable() { LiveList<Camera>::Remove(this); }

Camera* Camera::main() { return LiveList<Camera>::Earliest(); }

float Camera::aspect() const {
    return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()) : 1.0f;
}

mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Scale is left out, so a scaled camera object does not distort the view.
    mat4 camToWorld = glm::translate(mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(camToWorld);
}

mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * math::Deg2Rad, aspect(), nearClipPlane, farClipPlane);
}

vec3 Camera::WorldToScreenPoint(vec3 world) const {
    const vec4 view = worldToCameraMatrix() * vec4(world, 1.0f);
    const vec4 clip = projectionMatrix() * view;
    // w equals the distance along the forward axis, so 0 means a point in the camera's own plane,
    // which has no pixel.
    if (clip.w == 0.0f) return vec3(0.0f, 0.0f, view.z);
    const vec2 ndc = vec2(clip) / clip.w;
    // From -1..1 to pixels: ndc.x 0.5 on a 1280 wide window gives 0.75 * 1280 = 960. Behind the
    // camera z is negative and x and y come out mirrored.
    return vec3((ndc.x * 0.5f + 0.5f) * pixelWidth(), (ndc.y * 0.5f + 0.5f) * pixelHeight(), view.z);
}

namespace {
// Camera-space direction through a pixel, with z = 1.
vec3 PixelDirection(const Camera& c, vec2 screen) {
    const float tanHalf = std::tan(c.fieldOfView * math::Deg2Rad * 0.5f);
    // At 1280x720 and 60 degrees, pixel (1280, 360) gives nx 1 and ny 0, so the direction is about
    // (1.026, 0, 1).
    const float nx = screen.x / static_cast<float>(c.pixelWidth()) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(c.pixelHeight()) * 2.0f - 1.0f;
    return vec3(nx * tanHalf * c.aspect(), ny * tanHalf, 1.0f);
}
} // namespace

vec3 Camera::ScreenToWorldPoint(vec3 screen) const {
    // The direction has z = 1, so scaling by screen.z gives a point at that forward depth, not at
    // that straight-line distance.
    const vec3 local = PixelDirection(*this, vec2(screen)) * screen.z;
    return transform()->position() + transform()->rotation() * local;
}

CameraRay Camera::ScreenPointToRay(vec2 screen) const {
    const vec3 dir = transform()->rotation() * glm::normalize(PixelDirection(*this, screen));
    return CameraRay{transform()->position(), dir};
}

} // namespace platform
