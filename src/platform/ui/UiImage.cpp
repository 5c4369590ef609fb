/*
 * Draws a picture into a rectangle: whole, in nine sliced parts, or partly filled along an axis or
 * around the centre. Populate fits the rectangle to the picture's proportions if asked, lays the
 * shadow down first, then picks the shape from the type, border and fill amount and leaves the
 * geometry to the helpers. Changing the picture drops the old border and slicing, so set those
 * after the picture.
 */
#include "platform/ui/UiImage.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace platform {
namespace {

constexpr float kTau = 6.283185307179586f;

vec2 UvOf(const Rect& r, vec2 p) {
    // The lower bound keeps an empty rectangle from dividing by zero.
    vec2 t = (p - r.min) / glm::max(r.size, vec2(1e-6f));
    return vec2(t.x, 1.0f - t.y);
}

/// Where the ray from the centre at `angle` leaves the rectangle.
vec2 BoundaryPoint(const Rect& r, float angle) {
    vec2 d(std::cos(angle), std::sin(angle));
    vec2 half = r.size * 0.5f;
    // The ray leaves through whichever side it meets first, hence the smaller distance. A ray
    // parallel to a pair of sides never meets them, so it gets a huge distance: at angle 0 in a
    // 200 x 100 rectangle tx is 100, ty is 1e30, and the point lies 100 right of the centre.
    float tx = std::fabs(d.x) > 1e-6f ? half.x / std::fabs(d.x) : 1e30f;
    float ty = std::fabs(d.y) > 1e-6f ? half.y / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

void PopulateRadial(UiBatch& batch, const RectTransform& rt, uint32_t picture, const Rect& r, float fill,
                    int origin, bool clockwise, vec4 color) {
    static constexpr float kStart[4] = {-kTau / 4, 0, kTau / 4, kTau / 2}; // bottom, right, top, left
    float a0 = kStart[std::clamp(origin, 0, 3)];
    float sign = clockwise ? -1.0f : 1.0f;
    float sweep = fill * kTau;
    // Sweep offsets of the corners, so each triangle spans one straight stretch of the border.
    std::array<float, 6> stops{};
    int n = 0;
    stops[static_cast<size_t>(n++)] = 0;
    vec2 half = r.size * 0.5f;
    std::array<float, 4> corners{};
    int m = 0;
    for (vec2 c :
         {vec2(half.x, half.y), vec2(-half.x, half.y), vec2(-half.x, -half.y), vec2(half.x, -half.y)}) {
        // Angle from the start to the corner, measured in the sweep's direction; the two added
        // turns keep fmod's input positive. In a square swept clockwise from the bottom, the lower
        // left corner is at 45 degrees. At half fill the stops are 0, 45, 135 and 180, which makes
        // three triangles.
        float s = std::fmod((std::atan2(c.y, c.x) - a0) * sign + 2 * kTau, kTau);
        if (s > 1e-5f && s < sweep) corners[static_cast<size_t>(m++)] = s;
    }
    std::sort(corners.begin(), corners.begin() + m);
    for (int i = 0; i < m; ++i)
        stops[static_cast<size_t>(n++)] = corners[static_cast<size_t>(i)];
    stops[static_cast<size_t>(n++)] = sweep;
    vec2 centre = r.center();
    for (int i = 0; i + 1 < n; ++i) {
        vec2 p[3] = {centre, BoundaryPoint(r, a0 + sign * stops[static_cast<size_t>(i)]),
                     BoundaryPoint(r, a0 + sign * stops[static_cast<size_t>(i + 1)])};
        vec2 uv[3] = {UvOf(r, p[0]), UvOf(r, p[1]), UvOf(r, p[2])};
        batch.AddTriangle(rt, picture, p, uv, color);
    }
}

/// Nine parts: the border (picture pixels, scaled to units and shrunk to fit) keeps its size.
void PopulateSliced(UiBatch& batch, const RectTransform& rt, uint32_t picture, const Rect& r, vec4 border,
                    float scale, vec4 color) {
    const Image* img = ImageRegistry::Get(picture);
    // Without a picture size the border cannot be turned into texture coordinates, so the
    // rectangle is drawn in one piece.
    if (!img || img->width <= 0 || img->height <= 0) {
        batch.AddRect(rt, picture, r, vec2(0.0f), vec2(1.0f), color);
        return;
    }
    const vec2 px(static_cast<float>(img->width), static_cast<float>(img->height));
    vec4 units = border * scale;
    // Borders wider than the rectangle shrink in proportion: 30 + 30 in a width of 40 scales by
    // 2/3 to 20 + 20. Each axis is fitted separately.
    const float fitX = units.x + units.z > r.size.x ? r.size.x / std::max(units.x + units.z, 1e-6f) : 1.0f;
    const float fitY = units.y + units.w > r.size.y ? r.size.y / std::max(units.y + units.w, 1e-6f) : 1.0f;
    units *= vec4(fitX, fitY, fitX, fitY);
    const vec2 mx = r.max();
    const float xs[4] = {r.min.x, r.min.x + units.x, mx.x - units.z, mx.x};
    const float ys[4] = {r.min.y, r.min.y + units.y, mx.y - units.w, mx.y};
    // Uses the unscaled border, since texture coordinates depend on picture pixels and not on the
    // drawn size.
    const float us[4] = {0.0f, border.x / px.x, 1.0f - border.z / px.x, 1.0f};
    // Rows run down the picture while y runs up the rectangle.
    const float vs[4] = {1.0f, 1.0f - border.y / px.y, border.w / px.y, 0.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cell{vec2(xs[i], ys[j]), vec2(xs[i + 1] - xs[i], ys[j + 1] - ys[j])};
            // Drops empty cells: with a zero border only the middle one is left, and it covers the
            // whole picture.
            if (cell.size.x <= 1e-4f || cell.size.y <= 1e-4f) continue;
            batch.AddRect(rt, picture, cell, vec2(us[i], vs[j + 1]), vec2(us[i + 1], vs[j]), color);
        }
}

std::set<std::string>& ReportedPaths() {
    static std::set<std::string> reported;
    return reported;
}

} // namespace

uint32_t UiImage::PlaceholderPicture() {
    const char* name = "Interface/missing picture";
    uint32_t id = ImageRegistry::Find(name);
    if (id != 0 && ImageRegistry::Get(id)) return id;
    Image img;
    img.width = img.height = 16;
    img.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool odd = ((x / 4) + (y / 4)) % 2 != 0;
            uint8_t* px = &img.rgba[static_cast<size_t>((y * 16 + x) * 4)];
            px[0] = odd ? 255 : 20;
            px[1] = odd ? 0 : 20;
            px[2] = odd ? 255 : 20;
            px[3] = 255;
        }
    id = ImageRegistry::Add(std::move(img));
    ImageRegistry::Name(name, id);
    return id;
}

void UiImage::ForgetBorder() {
    // The border is the old picture's: a new one draws whole until given its own.
    border = vec4(0.0f);
    if (type == Type::Sliced) type = Type::Simple;
}

bool UiImage::SetPicture(const std::string& path) {
    picturePath_ = path;
    // An empty path counts as known and means no picture, id 0.
    const uint32_t found = path.empty() ? 0 : ImageRegistry::Find(path);
    const bool known = path.empty() || found != 0;
    const uint32_t id = known ? found : PlaceholderPicture();
    // Setting the picture already shown keeps its border and slicing.
    if (id != picture) ForgetBorder();
    picture = id;
    // The insert succeeds only the first time, so a missing path is logged once however many
    // images ask for it.
    if (!known && ReportedPaths().insert(path).second) Log::Errorf("Missing picture \"{}\"", path);
    return known;
}

void UiImage::SetPicture(uint32_t id) {
    picturePath_.clear();
    // Id 0 stays as it is, while an id without a picture shows the placeholder.
    const uint32_t shown = id == 0 || ImageRegistry::Get(id) ? id : PlaceholderPicture();
    if (shown != picture) ForgetBorder();
    picture = shown;
}

void UiImage::SetFillAmount(float f) {
    // NaN needs its own test because clamp would pass it through.
    fillAmount_ = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

void UiImage::SetNativeSize() {
    const Image* img = ImageRegistry::Get(picture);
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!img || !rt) return;
    // With both anchors together, sizeDelta alone gives the size, one unit per picture pixel.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = vec2(static_cast<float>(img->width), static_cast<float>(img->height));
}

void UiImage::Populate(UiBatch& batch, const RectTransform& rt, float alpha) const {
    Rect r = rt.rect();
    if (preserveAspect) {
        if (const Image* img = ImageRegistry::Get(picture); img && img->width > 0 && img->height > 0) {
            float aspect = static_cast<float>(img->width) / static_cast<float>(img->height);
            vec2 size = r.size;
            // Shrinks the side that is too long: a 2:1 picture in 300 x 100 becomes 200 x 100,
            // centred.
            if (size.x / std::max(size.y, 1e-6f) > aspect)
                size.x = size.y * aspect;
            else
                size.y = size.x / aspect;
            r = Rect{r.center() - size * 0.5f, size};
        }
    }
    vec4 c = DrawColor(alpha);
    // Drawn first so it lies underneath, and around the full rectangle whatever the fill amount.
    // Its alpha is multiplied by the image's, so both fade together.
    if (shadow.picture != 0 && c.w > 0) {
        const Rect s{r.min - vec2(shadow.spread) + shadow.offset, r.size + vec2(2 * shadow.spread)};
        PopulateSliced(batch, rt, shadow.picture, s, vec4(shadow.border), shadow.borderScale,
                       vec4(vec3(shadow.color), shadow.color.w * c.w));
    }
    const bool hasBorder = border != vec4(0.0f);
    // A full bar with a border is sliced just like a partial one, so its ends don't change shape
    // on reaching 1.
    if (type == Type::Sliced || (type == Type::Filled && fillAmount_ >= 1.0f && hasBorder)) {
        PopulateSliced(batch, rt, picture, r, border, borderScale, c);
        return;
    }
    if (type == Type::Simple || fillAmount_ >= 1.0f) {
        batch.AddRect(rt, picture, r, vec2(0.0f), vec2(1.0f), c);
        return;
    }
    if (fillAmount_ <= 0) return;
    // Comes before the border case, so a radial fill ignores the border until it is full.
    if (fillMethod == FillMethod::Radial360) {
        PopulateRadial(batch, rt, picture, r, fillAmount_, fillOrigin, fillClockwise, c);
        return;
    }
    Rect part = r;
    vec2 uvMin(0.0f), uvMax(1.0f);
    if (hasBorder) { // a rounded bar shortens with its ends kept round
        if (fillMethod == FillMethod::Horizontal) {
            part.size.x *= fillAmount_;
            if (fillOrigin == 1) part.min.x = r.max().x - part.size.x;
        } else {
            part.size.y *= fillAmount_;
            if (fillOrigin == 1) part.min.y = r.max().y - part.size.y;
        }
        PopulateSliced(batch, rt, picture, part, border, borderScale, c);
        return;
    }
    if (fillMethod == FillMethod::Horizontal) {
        part.size.x *= fillAmount_;
        if (fillOrigin == 1) part.min.x = r.max().x - part.size.x;
        // Crops the picture by the same share as the rectangle, so it is uncovered and not
        // squeezed. At fill 0.25 from the right, u runs from 0.75 to 1.
        uvMin.x = (part.min.x - r.min.x) / r.size.x;
        uvMax.x = (part.max().x - r.min.x) / r.size.x;
    } else {
        part.size.y *= fillAmount_;
        if (fillOrigin == 1) part.min.y = r.max().y - part.size.y;
        // v runs down the picture while y runs up the rectangle.
        uvMin.y = 1.0f - (part.max().y - r.min.y) / r.size.y;
        uvMax.y = 1.0f - (part.min.y - r.min.y) / r.size.y;
    }
    batch.AddRect(rt, picture, part, uvMin, uvMax, c);
}

} // namespace platform
