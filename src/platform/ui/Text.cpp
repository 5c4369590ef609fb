/*
 * Lays text out as glyph quads from a font atlas and adds them to a UI batch, with optional shadow
 * and outline copies beneath. PopulateAt takes the pixel scale from the transform and asks Laid
 * for the layout, which is rebuilt by LayOut when an input or the atlas picture has changed, and
 * again at smaller sizes while the text must shrink. There is one cache per label, and the size
 * getters and Overflows report whatever layout it holds.
 */
#include "platform/ui/Text.h"

#include "platform/core/Image.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// The end is exclusive. The newline or space at which a line was broken belongs to no line, so it
// adds no width.
struct Line {
    size_t begin, end; // codepoint range
    float width;       // atlas pixels
};

float Advance(const FontAtlas& atlas, const std::vector<uint32_t>& cps, size_t b, size_t e) {
    float w = 0;
    for (size_t i = b; i < e; ++i)
        w += atlas.Get(cps[i]).advance;
    return w;
}

void BreakLines(const FontAtlas& atlas, const std::vector<uint32_t>& cps, bool wrap, float maxWidth,
                std::vector<Line>& lines) {
    lines.clear();
    size_t start = 0;
    // Runs one step past the end to close the last paragraph; a trailing newline therefore gives
    // an empty last line.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        // One paragraph [start, i); break it at spaces when it is too wide.
        size_t lineBegin = start;
        while (wrap && Advance(atlas, cps, lineBegin, i) > maxWidth) {
            size_t cut = i, lastSpace = SIZE_MAX;
            float w = 0;
            for (size_t k = lineBegin; k < i; ++k) {
                if (cps[k] == ' ') lastSpace = k;
                w += atlas.Get(cps[k]).advance;
                if (w > maxWidth) {
                    cut = k;
                    break;
                }
            }
            // Prefers the last space seen before the overflow. With advances of 10 and a limit of
            // 45, "aaa bbb" overflows at index 4 and breaks at the space at 3. A word with no
            // space before it is cut inside, after at least one character, so a glyph wider than
            // the line cannot stall the loop.
            size_t end =
                lastSpace != SIZE_MAX && lastSpace > lineBegin ? lastSpace : std::max(cut, lineBegin + 1);
            lines.push_back({lineBegin, end, Advance(atlas, cps, lineBegin, end)});
            // Drops just the one space at the break; further spaces start the next line.
            lineBegin = end < i && cps[end] == ' ' ? end + 1 : end;
        }
        lines.push_back({lineBegin, i, Advance(atlas, cps, lineBegin, i)});
        start = i + 1;
    }
}

/// The registry may have been cleared since the text was laid out.
bool AtlasStillThere(uint32_t picture, int side) {
    if (picture == 0) return true; // nothing drawn
    const Image* img = ImageRegistry::Get(picture);
    return img && img->width == side && img->height == side;
}

} // namespace

const Text::Cache& Text::Laid(const Rect& rect, float pixelScale) const {
    Cache& c = cache_;
    // Whatever LayOut reads has to be compared here, or a change would keep showing old quads.
    // Colours and the shadow and outline settings are left out because PopulateAt applies them
    // while emitting.
    if (c.text == text && c.fontSize == fontSize && c.lineSpacing == lineSpacing &&
        c.pixelScale == pixelScale && c.bold == bold && c.wrap == wrap && c.shrink == shrinkToFit &&
        c.minSize == minFontSize && c.alignment == alignment && c.rect.min == rect.min &&
        c.rect.size == rect.size && AtlasStillThere(c.picture, c.atlasSide))
        return c;
    c.text = text;
    c.fontSize = fontSize;
    c.lineSpacing = lineSpacing;
    c.pixelScale = pixelScale;
    c.bold = bold;
    c.wrap = wrap;
    c.shrink = shrinkToFit;
    c.minSize = minFontSize;
    c.alignment = alignment;
    c.rect = rect;
    LayOut(c, fontSize);
    if (!shrinkToFit) return c;
    // Smaller until it fits: the block scales with the size, except where wrapping moves words
    // or the baked atlas sizes round differently, so a few steps settle it.
    const float floor = std::min(minFontSize, fontSize);
    // The floor is never above fontSize, so a minimum of 12 does not enlarge text of size 10. At
    // the floor the text may still run over.
    for (int step = 0; step < 8 && c.shownSize > floor; ++step) {
        const float fx = c.widest > rect.size.x ? rect.size.x / c.widest : 1.0f;
        const float fy = c.height > rect.size.y ? rect.size.y / c.height : 1.0f;
        const float f = std::min(fx, fy);
        if (f >= 1.0f) break;
        // Each step takes off at least 3 percent unless the floor stops it: a block twice too wide
        // goes from 40 to 20, while one needing a factor of 0.99 uses 0.97.
        LayOut(c, std::max(floor, c.shownSize * std::min(f, 0.97f)));
    }
    return c;
}

void Text::LayOut(Cache& c, float size) const {
    const Rect& rect = c.rect;
    // Reset before the early return below, so empty text or a missing font leaves a valid layout
    // that draws nothing.
    c.quads.clear();
    c.picture = 0;
    c.widest = 0;
    c.height = 0;
    c.shownSize = size;
    Font* font = Font::Get(bold);
    if (!font || text.empty() || size <= 0) return;

    const FontAtlas& atlas = font->AtlasFor(size * c.pixelScale);
    c.picture = atlas.picture;
    c.atlasSide = atlas.side;
    // The atlas is asked for at window pixel size, and its own pixelSize is what counts here: size
    // 32 from a 64 pixel atlas gives 0.5.
    const float k = size / static_cast<float>(atlas.pixelSize); // atlas pixels to local units
    Font::Decode(text, c.codepoints);
    std::vector<Line> lines;
    // Advances are in atlas pixels, so the width limit is converted to them.
    BreakLines(atlas, c.codepoints, wrap, rect.size.x / k, lines);

    const float lineHeight = (atlas.ascent - atlas.descent + atlas.lineGap) * k * lineSpacing;
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    c.height = blockHeight - atlas.lineGap * k * lineSpacing; // no gap under the last line
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float top = row == 0   ? rect.max().y
                : row == 1 ? rect.center().y + blockHeight * 0.5f
                           : rect.min.y + blockHeight;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float width = line.width * k;
        c.widest = std::max(c.widest, width);
        float x = col == 0 ? rect.min.x : col == 1 ? rect.center().x - width * 0.5f : rect.max().x - width;
        float baseline = top - static_cast<float>(li) * lineHeight - atlas.ascent * k * lineSpacing;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas.Get(c.codepoints[i]);
            // A glyph without width, such as a blank, gets no quad but still moves x along.
            if (g.offsetMax.x > g.offsetMin.x) {
                // Glyph offsets run y down while local y runs up, so offsetMax.y gives the lower
                // edge.
                vec2 lo(x + g.offsetMin.x * k, baseline - g.offsetMax.y * k);
                vec2 hi(x + g.offsetMax.x * k, baseline - g.offsetMin.y * k);
                c.quads.push_back({Rect{lo, hi - lo}, g.uvMin, g.uvMax});
            }
            x += g.advance * k;
        }
    }
}

bool Text::Overflows() const {
    if (cache_.quads.empty()) return false;
    const float slack = 1.0f;
    return cache_.widest > cache_.rect.size.x + slack || cache_.height > cache_.rect.size.y + slack;
}

float Text::PreferredWidth() const {
    // So wide that wrapping leaves ordinary text alone. The result replaces the cached layout, so
    // the size getters describe this rectangle until the next drawing.
    Rect wide{vec2(-1e6f, -fontSize), vec2(2e6f, 2 * fontSize)};
    return Laid(wide, 1.0f).widest;
}

void Text::Populate(UiBatch& batch, const RectTransform& rt, float alpha) const {
    PopulateAt(batch, rt, rt.rect(), alpha);
}

void Text::PopulateAt(UiBatch& batch, const RectTransform& rt, const Rect& local, float alpha) const {
    const glm::mat3& m = rt.matrix();
    // The length of the matrix's first column is the horizontal scale, whatever the rotation. The
    // lower limit of 0.01 below keeps a panel scaled to zero from asking for an atlas of size 0.
    float pixelScale = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]);
    const Cache& c = Laid(local, std::max(pixelScale, 0.01f));
    if (c.quads.empty()) return;
    auto emit = [&](vec2 offset, vec4 col) {
        for (const Quad& q : c.quads) {
            Rect r{q.local.min + offset, q.local.size};
            // Glyph uvs are stored with v down already, matching the picture's rows.
            vec2 mx = r.max();
            const vec2 p[4] = {r.min, vec2(mx.x, r.min.y), mx, vec2(r.min.x, mx.y)};
            const vec2 uv[4] = {vec2(q.uvMin.x, q.uvMax.y), q.uvMax, vec2(q.uvMax.x, q.uvMin.y), q.uvMin};
            batch.AddQuad(rt, c.picture, p, uv, col);
        }
    };
    // The shadow goes in first, then the outline, then the text, so that the text ends up on top.
    // Multiplying by the text's own alpha lets the copies fade with it.
    if (shadowColor.w > 0) emit(shadowOffset, vec4(vec3(shadowColor), shadowColor.w * color.w * tint.w * alpha));
    if (outline && outlineWidth > 0) {
        vec4 oc(vec3(outlineColor), outlineColor.w * color.w * tint.w * alpha);
        // 0.7071 is one over the square root of two, so the eight copies lie on a circle: width 2
        // puts the diagonal ones at 1.414 on each axis.
        const float d = outlineWidth, e = outlineWidth * 0.7071f;
        for (vec2 o : {vec2(d, 0), vec2(-d, 0), vec2(0, d), vec2(0, -d), vec2(e, e), vec2(-e, e), vec2(e, -e),
                       vec2(-e, -e)})
            emit(o, oc);
    }
    emit(vec2(0.0f), DrawColor(alpha));
}

} // namespace platform
