/*
 * Turns shapes given in a rectangle's local units into screen-space vertices and indices at the
 * end of a shared draw list. The shape methods all end in one emitter, which first opens or
 * extends a draw command and then appends the geometry that command counts. The clip set last
 * holds for whatever is added after it.
 */
#include "platform/ui/UiBatch.h"

#include <algorithm>

namespace platform {

uint32_t PackColor(vec4 c) {
    // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

void UiBatch::SetClip(const Rect& clip, bool enabled) {
    clip_ = clip;
    clipped_ = enabled;
}

void UiBatch::Begin(uint32_t image, uint32_t indexCount) {
    auto& cmds = list_.commands;
    float cx = clipped_ ? clip_.min.x : 0, cy = clipped_ ? clip_.min.y : 0;
    float cw = clipped_ ? clip_.size.x : -1, ch = clipped_ ? clip_.size.y : -1;
    // Only the last command may grow, since its index range ends where the list ends; joining an
    // earlier one would also change the drawing order.
    if (!cmds.empty()) {
        DrawCmd2D& last = cmds.back();
        if (last.image == image && last.clipX == cx && last.clipY == cy && last.clipW == cw &&
            last.clipH == ch) {
            last.indexCount += indexCount;
            return;
        }
    }
    DrawCmd2D cmd;
    cmd.image = image;
    // Read before Emit appends its indices, so the command starts exactly at them.
    cmd.firstIndex = static_cast<uint32_t>(list_.indices.size());
    cmd.indexCount = indexCount;
    cmd.clipX = cx;
    cmd.clipY = cy;
    cmd.clipW = cw;
    cmd.clipH = ch;
    cmds.push_back(cmd);
}

void UiBatch::Emit(const RectTransform& rt, uint32_t image, const vec2* p, const vec2* uv, uint32_t count,
                   std::initializer_list<uint32_t> order, vec4 color) {
    // Must stay ahead of Begin, or a command would count indices that are never appended.
    if (color.w <= 0) return;
    Begin(image, static_cast<uint32_t>(order.size()));
    // `order` counts from the shape's own first corner, so this offset turns its entries into list
    // positions.
    uint32_t base = static_cast<uint32_t>(list_.vertices.size());
    uint32_t rgba = PackColor(color);
    for (uint32_t i = 0; i < count; ++i) {
        vec2 s = rt.LocalToScreen(p[i]);
        list_.vertices.push_back({s.x, s.y, uv[i].x, uv[i].y, rgba});
    }
    for (uint32_t i : order)
        list_.indices.push_back(base + i);
}

void UiBatch::AddTriangle(const RectTransform& rt, uint32_t image, const vec2 p[3], const vec2 uv[3],
                          vec4 color) {
    Emit(rt, image, p, uv, 3, {0u, 1u, 2u}, color);
}

void UiBatch::AddQuad(const RectTransform& rt, uint32_t image, const vec2 p[4], const vec2 uv[4],
                      vec4 color) {
    Emit(rt, image, p, uv, 4, {0u, 1u, 2u, 0u, 2u, 3u}, color);
}

void UiBatch::AddRect(const RectTransform& rt, uint32_t image, const Rect& local, vec2 uvMin, vec2 uvMax,
                      vec4 color) {
    vec2 mx = local.max();
    const vec2 p[4] = {local.min, vec2(mx.x, local.min.y), mx, vec2(local.min.x, mx.y)};
    // Pictures are stored top row first, so the bottom of the rectangle takes the larger v.
    const vec2 uv[4] = {vec2(uvMin.x, uvMax.y), uvMax, vec2(uvMax.x, uvMin.y), uvMin};
    AddQuad(rt, image, p, uv, color);
}

} // namespace platform
