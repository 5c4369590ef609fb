// Appends interface triangles to one DrawList2D, merging runs that share a picture and a clip.
#pragma once
#include "platform/core/Image.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <initializer_list>

namespace platform {

/// RGBA8 packed as the renderer reads it (r in the low byte).
uint32_t PackColor(vec4 c);

class UiBatch {
  public:
    explicit UiBatch(DrawList2D& list) : list_(list) {}

    /// Scissor in window pixels for what follows; a negative width means none.
    void SetClip(const Rect& clip, bool enabled);
    /// A triangle in local units of `rt`, with texture coordinates.
    void AddTriangle(const RectTransform& rt, uint32_t image, const vec2 p[3], const vec2 uv[3], vec4 color);
    /// A quad in local units of `rt`, corners counter-clockwise from bottom-left.
    void AddQuad(const RectTransform& rt, uint32_t image, const vec2 p[4], const vec2 uv[4], vec4 color);
    /// Axis-aligned local rectangle with the picture's uv rectangle (v down in the picture).
    void AddRect(const RectTransform& rt, uint32_t image, const Rect& local, vec2 uvMin, vec2 uvMax,
                 vec4 color);

  private:
    void Begin(uint32_t image, uint32_t indexCount);
    void Emit(const RectTransform& rt, uint32_t image, const vec2* p, const vec2* uv, uint32_t count,
              std::initializer_list<uint32_t> order, vec4 color);
    DrawList2D& list_;
    Rect clip_;
    bool clipped_ = false;
};

} // namespace platform
