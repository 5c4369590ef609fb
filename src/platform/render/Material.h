// How a surface looks: a colour, whether vertex colours tint it, lit or unlit; and the
// gradient sky materials.
#pragma once
#include "platform/core/Math.h"

#include <memory>
#include <string>

namespace platform {

struct Material {
    std::string name;
    vec4 color{1.0f};
    /// Multiply by the mesh's vertex colours (the voxel palette).
    bool vertexColors = true;
    /// Lit by the sun, point lights and ambient; unlit draws the colour as it is.
    bool lit = true;
    /// Fog applies to this surface.
    bool fog = true;

    static std::shared_ptr<Material> Create(std::string name, vec4 color = vec4(1.0f), bool lit = true) {
        auto m = std::make_shared<Material>();
        m->name = std::move(name);
        m->color = color;
        m->lit = lit;
        return m;
    }
};

/// A sky drawn behind everything: bottom → horizon → top by the height of the view direction.
struct SkyMaterial {
    std::string name;
    vec3 topColor{0.25f, 0.45f, 0.85f};
    vec3 horizonColor{0.75f, 0.85f, 0.95f};
    vec3 bottomColor{0.45f, 0.45f, 0.5f};
    /// Above 1 keeps the horizon colour lower; 1 is a straight blend.
    float exponent = 1.0f;
};

} // namespace platform
