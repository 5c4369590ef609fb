#include "game/Icons.h"

#include "boss/BossDefinition.h"
#include "platform/core/Image.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "voxel/VoxFile.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace game {
namespace {

constexpr int kIconSize = 128;

struct Cell {
    glm::ivec3 cell;
    VoxColor color;
};

// An orthographic view along one axis: each voxel is a square, the nearest one wins its pixels;
// the top faces of voxels with nothing above are lit a little to give the shape volume.
// `across`, `up` and `depth` pick the axes (0 x, 1 y, 2 z); `nearIsLow` looks from the low side.
platform::Image Paint(const std::vector<Cell>& cells, int across, int up, int depth, bool nearIsLow, bool flip) {
    platform::Image img;
    img.width = img.height = kIconSize;
    img.rgba.assign(static_cast<size_t>(kIconSize * kIconSize * 4), 0);
    if (cells.empty()) return img;
    glm::ivec3 lo(INT_MAX), hi(INT_MIN);
    for (const Cell& c : cells) lo = glm::min(lo, c.cell), hi = glm::max(hi, c.cell);
    const int w = hi[across] - lo[across] + 1, h = hi[up] - lo[up] + 1;
    const float scale = 0.9f * kIconSize / static_cast<float>(std::max(w, h));
    const float offX = (kIconSize - w * scale) * 0.5f, offY = (kIconSize - h * scale) * 0.5f;

    // Nearest voxel per column of the view, and the highest cell of each (across, depth) line,
    // in grids over the bounding box.
    const int d = hi[depth] - lo[depth] + 1;
    std::vector<const Cell*> front(static_cast<size_t>(w) * h, nullptr);
    std::vector<int> topOf(static_cast<size_t>(w) * d, INT_MIN);
    for (const Cell& c : cells) {
        const int a = c.cell[across] - lo[across], u = c.cell[up] - lo[up], z = c.cell[depth] - lo[depth];
        const Cell*& f = front[static_cast<size_t>(a) * h + u];
        if (!f || (nearIsLow ? c.cell[depth] < f->cell[depth] : c.cell[depth] > f->cell[depth])) f = &c;
        int& top = topOf[static_cast<size_t>(a) * d + z];
        top = std::max(top, c.cell[up]);
    }
    for (int column = 0; column < w; ++column)
        for (int u = 0; u < h; ++u) {
            const Cell* c = front[static_cast<size_t>(column) * h + u];
            if (!c) continue;
            // A top face shows where nothing lies above.
            const float shade = topOf[static_cast<size_t>(column) * d + c->cell[depth] - lo[depth]] == c->cell[up] ? 1.0f : 0.82f;
            const int a = flip ? w - 1 - column : column;
            const int x0 = static_cast<int>(offX + a * scale), x1 = static_cast<int>(offX + (a + 1) * scale);
            const int row = h - 1 - u;
            const int y0 = static_cast<int>(offY + row * scale), y1 = static_cast<int>(offY + (row + 1) * scale);
            const uint8_t rgba[4] = {static_cast<uint8_t>(c->color.r * shade), static_cast<uint8_t>(c->color.g * shade),
                                     static_cast<uint8_t>(c->color.b * shade), 255};
            for (int y = std::max(0, y0); y < std::min(kIconSize, std::max(y1, y0 + 1)); ++y)
                for (int x = std::max(0, x0); x < std::min(kIconSize, std::max(x1, x0 + 1)); ++x)
                    std::copy(rgba, rgba + 4, &img.rgba[static_cast<size_t>((y * kIconSize + x) * 4)]);
        }
    return img;
}

// --- Voxel icons ---
// Every interface icon is a small voxel relief, drawn the way the game shows its models: cubes
// seen from the front, a little from above and from the right, each face shaded by its side,
// with a dark outline so it reads on any background.

struct Voxel {
    glm::ivec3 cell; // x right, y up, z away from the viewer
    VoxColor color;
};

constexpr int kSupersample = 3;

VoxColor Rgb(uint32_t hex) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8), static_cast<uint8_t>(hex), 255};
}

/// Draws voxels into a square picture, fitted and centred.
platform::Image PaintVoxels(const std::vector<Voxel>& voxels, float yawDegrees = 22, float pitchDegrees = 24,
                            int size = kIconSize) {
    platform::Image img;
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size * size * 4), 0);
    if (voxels.empty()) return img;

    const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
    const glm::vec3 view(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), view));
    const glm::vec3 up = glm::cross(view, right);

    // Which cells hold a voxel, in a grid over the bounding box grown by one.
    glm::ivec3 cellLo(INT_MAX), cellHi(INT_MIN);
    for (const Voxel& v : voxels) cellLo = glm::min(cellLo, v.cell), cellHi = glm::max(cellHi, v.cell);
    cellLo -= 1, cellHi += 1;
    const glm::ivec3 extent = cellHi - cellLo + 1;
    std::vector<uint8_t> filled(static_cast<size_t>(extent.x) * extent.y * extent.z, 0);
    auto at = [&](glm::ivec3 c) {
        const glm::ivec3 i = c - cellLo;
        return (static_cast<size_t>(i.z) * extent.y + i.y) * extent.x + i.x;
    };
    for (const Voxel& v : voxels) filled[at(v.cell)] = 1;
    auto empty = [&](glm::ivec3 c) { return !filled[at(c)]; };

    struct Face {
        glm::vec2 p0, e1, e2; // projected corner and edges, in cells
        float depth;
        glm::vec3 rgb;
    };
    std::vector<Face> faces;
    glm::vec2 lo(1e9f), hi(-1e9f);
    auto project = [&](glm::vec3 p) { return glm::vec2(glm::dot(p, right), glm::dot(p, up)); };
    // The three sides the camera sees: front (-z), top (+y), right (+x), lit in that order.
    struct Side {
        glm::ivec3 normal;
        glm::vec3 corner, a, b;
        float light;
    };
    const Side sides[3] = {{{0, 0, -1}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.86f},
                           {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, 1.0f},
                           {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0.66f}};
    for (const Voxel& v : voxels)
        for (const Side& side : sides) {
            if (!empty(v.cell + side.normal)) continue;
            const glm::vec3 base = glm::vec3(v.cell) + side.corner;
            Face f;
            f.p0 = project(base);
            f.e1 = project(base + side.a) - f.p0;
            f.e2 = project(base + side.b) - f.p0;
            f.depth = glm::dot(base + (side.a + side.b) * 0.5f, view);
            f.rgb = glm::vec3(v.color.r, v.color.g, v.color.b) / 255.0f * side.light;
            for (glm::vec2 q : {f.p0, f.p0 + f.e1, f.p0 + f.e2, f.p0 + f.e1 + f.e2}) lo = glm::min(lo, q), hi = glm::max(hi, q);
            faces.push_back(f);
        }
    std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });

    // Painted large, then averaged down: smooth edges without a rasteriser's seams.
    const int big = size * kSupersample;
    const float margin = 0.08f * big;
    const float scale = (big - 2 * margin) / std::max(hi.x - lo.x, hi.y - lo.y);
    const glm::vec2 offset = glm::vec2(big) * 0.5f - (lo + hi) * 0.5f * scale * glm::vec2(1, -1);
    auto toPixels = [&](glm::vec2 p) { return glm::vec2(p.x * scale, -p.y * scale) + offset; };
    // Each sample holds the face that covers it: 0 for none, else 2 * index + 1, plus 1 on a seam.
    std::vector<uint32_t> canvas(static_cast<size_t>(big * big), 0);
    for (uint32_t index = 0; index < faces.size(); ++index) {
        const Face& f = faces[index];
        const glm::vec2 p0 = toPixels(f.p0), e1 = f.e1 * scale * glm::vec2(1, -1), e2 = f.e2 * scale * glm::vec2(1, -1);
        const float det = e1.x * e2.y - e1.y * e2.x;
        if (std::fabs(det) < 1e-6f) continue; // seen edge-on
        glm::vec2 fmin = glm::min(glm::min(p0, p0 + e1), glm::min(p0 + e2, p0 + e1 + e2));
        glm::vec2 fmax = glm::max(glm::max(p0, p0 + e1), glm::max(p0 + e2, p0 + e1 + e2));
        const float edgeU = 1.2f / std::max(glm::length(e1), 1e-3f), edgeV = 1.2f / std::max(glm::length(e2), 1e-3f);
        for (int y = std::max(0, static_cast<int>(fmin.y)); y < std::min(big, static_cast<int>(fmax.y) + 1); ++y)
            for (int x = std::max(0, static_cast<int>(fmin.x)); x < std::min(big, static_cast<int>(fmax.x) + 1); ++x) {
                const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - p0;
                const float u = (d.x * e2.y - d.y * e2.x) / det, v = (e1.x * d.y - e1.y * d.x) / det;
                if (u < 0 || u > 1 || v < 0 || v > 1) continue;
                // A fine darker seam round each cube face keeps the voxels readable.
                const bool seam = u < edgeU || u > 1 - edgeU || v < edgeV || v > 1 - edgeV;
                canvas[static_cast<size_t>(y * big + x)] = 2 * index + 1 + (seam ? 1 : 0);
            }
    }

    std::vector<float> alpha(static_cast<size_t>(size * size), 0.0f);
    std::vector<glm::vec3> colour(alpha.size(), glm::vec3(0.0f));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0.0f);
            for (int sy = 0; sy < kSupersample; ++sy)
                for (int sx = 0; sx < kSupersample; ++sx) {
                    const uint32_t c = canvas[static_cast<size_t>((y * kSupersample + sy) * big + x * kSupersample + sx)];
                    if (c == 0) continue;
                    const bool seam = (c - 1) % 2 == 1;
                    sum += glm::vec4(faces[(c - 1) / 2].rgb * (seam ? 0.82f : 1.0f), 1.0f);
                }
            sum /= static_cast<float>(kSupersample * kSupersample);
            const size_t i = static_cast<size_t>(y * size + x);
            alpha[i] = sum.w;
            colour[i] = sum.w > 0 ? glm::vec3(sum) / sum.w : glm::vec3(0.0f);
        }
    // The outline: the shape grown by a few pixels, dark, under the icon.
    const glm::vec3 ink(0.05f, 0.06f, 0.12f);
    constexpr int reach = 3;
    float fall[2 * reach + 1][2 * reach + 1]; // how much of a neighbour's cover reaches this pixel
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            fall[dy + reach][dx + reach] = std::clamp(reach + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y * size + x);
            float grown = 0; // no outline shows under a fully covered pixel
            if (alpha[i] < 1)
                for (int ny = std::max(0, y - reach); ny <= std::min(size - 1, y + reach); ++ny)
                    for (int nx = std::max(0, x - reach); nx <= std::min(size - 1, x + reach); ++nx)
                        grown = std::max(grown, alpha[static_cast<size_t>(ny * size + nx)] * fall[ny - y + reach][nx - x + reach]);
            const float a = alpha[i] + grown * 0.9f * (1 - alpha[i]);
            const glm::vec3 c = a > 0 ? (colour[i] * alpha[i] + ink * grown * 0.9f * (1 - alpha[i])) / a : glm::vec3(0.0f);
            uint8_t* px = &img.rgba[i * 4];
            for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            px[3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return img;
}

/// A relief: for every cell of a square grid of `side`, a colour (alpha 0 for none) and the
/// depth range it fills; the shape is centred on the grid's middle, y up.
struct Column {
    VoxColor color{};
    int front = 0, back = 2;
};
std::vector<Voxel> Relief(int side, const std::function<Column(float x, float y)>& shape) {
    std::vector<Voxel> out;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const Column c = shape(x + 0.5f - side * 0.5f, y + 0.5f - side * 0.5f);
            if (c.color.a == 0) continue;
            for (int z = c.front; z <= c.back; ++z) out.push_back({{x, y, z}, c.color});
        }
    return out;
}

/// Inside the polygon (corners in order)?
bool InPolygon(float x, float y, const std::vector<glm::vec2>& poly) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > y) != (poly[j].y > y) &&
            x < (poly[j].x - poly[i].x) * (y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

std::vector<glm::vec2> StarCorners(float outer, float inner) {
    std::vector<glm::vec2> poly;
    for (int k = 0; k < 10; ++k) {
        const float a = glm::radians(90.0f + 36.0f * k), r = k % 2 == 0 ? outer : inner;
        poly.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return poly;
}

// Colours of the icons.
const VoxColor kGold = Rgb(0xFFC93C), kGoldDark = Rgb(0xD8901C), kGoldLight = Rgb(0xFFE58A);
const VoxColor kSteel = Rgb(0xB9C3D8), kSteelDark = Rgb(0x7D88A3), kRed = Rgb(0xE8474C), kRedDark = Rgb(0xB02F3A);
const VoxColor kWhite = Rgb(0xF4F6FB), kBlue = Rgb(0x3A86F5), kBlueDark = Rgb(0x2357B8), kGreen = Rgb(0x35C46A);
const VoxColor kWood = Rgb(0xA8682F), kInk = Rgb(0x2A3147), kGrey = Rgb(0x59627F), kPurple = Rgb(0x8C5CF0);

std::vector<Voxel> CoinShape(float radius, int side) {
    return Relief(side, [radius](float x, float y) -> Column {
        const float r = std::hypot(x, y);
        if (r > radius) return {};
        if (r > radius - 1.6f) return {kGoldDark, 0, 2};
        if (std::fabs(r - radius * 0.62f) < 0.8f) return {kGoldLight, -1, 2}; // the raised ring
        if (std::fabs(x) < 1.2f && std::fabs(y) < radius * 0.3f) return {kGoldLight, -1, 2}; // the mark
        return {kGold, 0, 2};
    });
}

std::vector<Voxel> StarShape(VoxColor body, VoxColor raised) {
    const auto outer = StarCorners(11.5f, 5.6f), inner = StarCorners(6.0f, 2.6f);
    return Relief(26, [&](float x, float y) -> Column {
        if (!InPolygon(x, y + 0.8f, outer)) return {};
        if (InPolygon(x, y + 0.8f, inner)) return {raised, -1, 2};
        return {body, 0, 2};
    });
}

std::vector<Voxel> LockShape() {
    return Relief(24, [](float x, float y) -> Column {
        const float shackle = std::hypot(x, y - 2.0f);
        if (y < 3 && y > -11 && std::fabs(x) < 9) { // the body
            if (std::hypot(x, y + 2.5f) < 2.0f || (std::fabs(x) < 0.9f && y < -2.5f && y > -7.5f)) return {kInk, 1, 4};
            return {std::fabs(x) > 7.5f || y < -9.5f ? kGoldDark : kGold, 0, 4};
        }
        if (y >= 3 && shackle < 7.5f && shackle > 4.5f) return {kSteel, 1, 3};
        if (y >= 0 && y < 3 && std::fabs(std::fabs(x) - 6.0f) < 1.5f) return {kSteel, 1, 3};
        return {};
    });
}

std::vector<Voxel> GearShape() {
    return Relief(26, [](float x, float y) -> Column {
        const float r = std::hypot(x, y);
        const float a = std::atan2(y, x);
        const float tooth = std::fabs(std::remainder(a, glm::two_pi<float>() / 8.0f)) * r; // across a tooth
        if (r < 3.2f) return {};
        if (r < 5.5f) return {kSteelDark, -1, 3};
        if (r < 8.5f) return {kSteel, 0, 3};
        if (r < 11.5f && tooth < 2.2f) return {kSteel, 0, 3};
        return {};
    });
}

std::vector<Voxel> ShopShape() {
    return Relief(24, [](float x, float y) -> Column {
        const float handle = std::hypot(x, y - 4.0f);
        if (y < 5 && y > -11 && std::fabs(x) < 9.5f - (y + 11) * 0.08f) { // the bag
            if (y > 2.5f) return {kRedDark, 0, 3};
            if (std::fabs(y + 3) < 1.0f) return {kWhite, -1, 3}; // a stripe
            return {kRed, 0, 3};
        }
        if (y >= 5 && handle < 5.8f && handle > 3.8f) return {kInk, 1, 2};
        return {};
    });
}

std::vector<Voxel> MissionShape() {
    return Relief(24, [](float x, float y) -> Column {
        if (std::fabs(x) < 4 && y > 8 && y < 11) return {kSteel, -1, 2};          // the clip
        if (std::fabs(x) > 9.5f || y > 10 || y < -11.5f) return {};
        if (std::fabs(x) > 7.5f || y > 8 || y < -9.5f) return {kWood, 0, 2};     // the board
        // Three lines, each with a green tick box in front.
        for (float row : {4.5f, -0.5f, -5.5f}) {
            if (std::fabs(y - row) < 1.3f && x > -5.5f && x < -2.5f) return {kGreen, -1, 2};
            if (std::fabs(y - row) < 0.8f && x > -1 && x < 6) return {kGrey, -1, 2};
        }
        return {kWhite, 0, 2};
    });
}

std::vector<Voxel> GiftShape() {
    return Relief(24, [](float x, float y) -> Column {
        const bool ribbon = std::fabs(x) < 1.6f;
        if (y > 4 && y < 7.5f && std::fabs(x) < 10.5f) return {ribbon ? kGold : kRedDark, -1, 5}; // the lid
        if (y <= 4 && y > -10.5f && std::fabs(x) < 9) return {ribbon || std::fabs(y + 3) < 1.4f ? kGold : kRed, 0, 4};
        const float left = std::hypot(x + 3.2f, y - 9.5f), right = std::hypot(x - 3.2f, y - 9.5f); // the bow
        if (y >= 7.5f && ((left < 3.2f && left > 1.2f) || (right < 3.2f && right > 1.2f))) return {kGold, 1, 3};
        return {};
    });
}

/// Six coloured segments in a gold rim; `first` is where the first boundary lies (degrees
/// from +x, counter-clockwise); with `pointer` a red tip over the top.
std::vector<Voxel> WheelShape(int side, float first, bool pointer) {
    const float radius = side * 0.46f;
    return Relief(side, [=](float x, float y) -> Column {
        const float r = std::hypot(x, y) / radius; // 1 at the rim's edge
        if (pointer && y > radius * 0.8f && std::fabs(x) < (radius * 1.13f - y) * 0.7f) return {kRed, -2, 1};
        if (r > 1) return {};
        if (r > 0.87f) {
            // Lights round the rim, one in the middle of each segment and one on each boundary.
            const float a = std::atan2(y, x) - glm::radians(first);
            const float along = std::fabs(std::remainder(a, glm::two_pi<float>() / 12)) * radius;
            return {along < radius * 0.05f && std::fabs(r - 0.935f) < 0.045f ? kGoldLight : kGoldDark, 0, 3};
        }
        if (r < 0.19f) return {r < 0.1f ? kGoldLight : kGold, -1, 3};
        const float a = std::atan2(y, x) - glm::radians(first);
        const int segment = static_cast<int>(std::floor(std::fmod(a + 4 * glm::two_pi<float>(), glm::two_pi<float>()) / (glm::two_pi<float>() / 6)));
        static const VoxColor colours[3] = {kBlue, kPurple, kGreen};
        return {segment % 2 == 0 ? kWhite : colours[(segment / 2) % 3], 0, 3};
    });
}

std::vector<Voxel> PointerShape() {
    return Relief(20, [](float x, float y) -> Column {
        if (y > 8 || y < -8 || std::fabs(x) > (y + 8) * 0.55f) return {};
        return {std::fabs(x) > (y + 8) * 0.55f - 1.5f || y > 6.5f ? kRedDark : kRed, 0, 3};
    });
}

/// Soft light rays from the middle, for the glow that turns behind the boss.
platform::Image Rays(int side, int count) {
    platform::Image img;
    img.width = img.height = side;
    img.rgba.assign(static_cast<size_t>(side * side * 4), 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
            const float r = std::hypot(dx, dy);
            const float wave = 0.5f + 0.5f * std::cos(std::atan2(dy, dx) * static_cast<float>(count));
            const float ray = std::clamp((wave - 0.35f) / 0.4f, 0.0f, 1.0f);
            const float fade = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 1.4f);
            img.rgba[static_cast<size_t>((y * side + x) * 4 + 3)] =
                static_cast<uint8_t>(std::clamp(ray * fade + 0.35f * fade * fade, 0.0f, 1.0f) * 255.0f);
        }
    return img;
}

std::vector<Voxel> HealShape() {
    return Relief(24, [](float x, float y) -> Column {
        // A heart: two discs and a point, with a white cross on it.
        const bool heart = std::hypot(x + 4.6f, y - 3.5f) < 6.2f || std::hypot(x - 4.6f, y - 3.5f) < 6.2f ||
                           (y <= 3.5f && y > -10.5f && std::fabs(x) < (y + 10.5f) * 0.78f);
        if (!heart) return {};
        if ((std::fabs(x) < 1.3f && std::fabs(y - 1) < 4.5f) || (std::fabs(y - 1) < 1.3f && std::fabs(x) < 4.5f))
            return {kWhite, -1, 3};
        return {y > 5 && x < -3 ? Rgb(0xF47A7E) : kRed, 0, 3};
    });
}

std::vector<Voxel> ShieldShape() {
    return Relief(24, [](float x, float y) -> Column {
        const float halfWidth = y > -1 ? 9.5f : 9.5f * std::sqrt(std::max(0.0f, (y + 11.5f) / 10.5f));
        if (y > 10 || y < -11.5f || std::fabs(x) > halfWidth) return {};
        if (std::fabs(x) > halfWidth - 1.6f || y > 8.4f) return {kSteel, 0, 3}; // the rim
        if (std::fabs(x) < 1.4f || std::fabs(y - 2) < 1.4f) return {kWhite, -1, 3};
        return {(x < 0) == (y > 2) ? kBlue : kBlueDark, 0, 3};
    });
}

std::vector<Voxel> CrosshairShape() {
    return Relief(26, [](float x, float y) -> Column {
        const float r = std::hypot(x, y);
        if (r < 1.6f) return {kRed, -1, 1};
        if (std::fabs(r - 8.5f) < 1.1f) return {kWhite, 0, 1};
        if ((std::fabs(x) < 0.9f || std::fabs(y) < 0.9f) && r > 4 && r < 12.5f) return {kWhite, 0, 1};
        return {};
    });
}

std::vector<Voxel> PlayShape() {
    return Relief(24, [](float x, float y) -> Column {
        if (x < -7 || x > 9 || std::fabs(y) > (9 - x) * 0.62f) return {};
        return {kGreen, 0, 2};
    });
}

std::vector<Voxel> AdvertShape() {
    return Relief(24, [](float x, float y) -> Column {
        // A screen with a play mark: "watch a video".
        if (std::fabs(x) > 11 || y > 8 || y < -9) return y < -9 && y > -11.5f && std::fabs(x) < 4 ? Column{kSteelDark, 0, 2} : Column{};
        if (std::fabs(x) > 9.5f || y > 6.5f || y < -7.5f) return {kSteelDark, 0, 3};
        if (x > -3.5f && x < 5 && std::fabs(y + 0.5f) < (5 - x) * 0.6f) return {kGold, -1, 3};
        return {kInk, 1, 3};
    });
}

std::vector<Voxel> CloseShape() {
    return Relief(24, [](float x, float y) -> Column {
        if (std::hypot(x, y) > 11.5f) return {};
        if ((std::fabs(x - y) < 2.0f || std::fabs(x + y) < 2.0f) && std::hypot(x, y) < 7) return {kWhite, -1, 2};
        return {kRed, 0, 2};
    });
}

std::vector<Voxel> BackShape() {
    return Relief(24, [](float x, float y) -> Column {
        const bool head = x < -1 && x > -10 && std::fabs(y) < (x + 10) * 0.95f;
        const bool shaft = x >= -1.5f && x < 9 && std::fabs(y) < 2.5f;
        return head || shaft ? Column{kWhite, 0, 2} : Column{};
    });
}

/// Several voxel shapes side by side, each moved by a cell offset.
std::vector<Voxel> Together(std::initializer_list<std::pair<std::vector<Voxel>, glm::ivec3>> parts) {
    std::vector<Voxel> out;
    for (const auto& [voxels, offset] : parts)
        for (const Voxel& v : voxels) out.push_back({v.cell + offset, v.color});
    return out;
}

/// Runs work(0) to work(count - 1), spread over the machine's cores; each call must touch only
/// its own results. The first exception thrown in any call is thrown again here.
void InParallel(size_t count, const std::function<void(size_t)>& work) {
    const size_t threads = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::atomic<size_t> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    auto run = [&] {
        for (size_t i = next++; i < count; i = next++) try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (!failure) failure = std::current_exception();
            }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
}

void Register(const std::string& path, platform::Image img) {
    uint32_t id = platform::ImageRegistry::Find(path);
    if (id) platform::ImageRegistry::Replace(id, std::move(img));
    else platform::ImageRegistry::Name(path, platform::ImageRegistry::Add(std::move(img)));
}

bool PaintWeapons(const std::string& folder) {
    const std::string listPath = folder + "/weapons.json";
    std::string why;
    auto text = platform::Files::Read(listPath, &why);
    nlohmann::json root = text ? platform::JsonText::Parse(*text) : nlohmann::json();
    if (!root.is_object() || !root.contains("weapons") || !root["weapons"].is_array()) {
        platform::Log::Error(fmt::format("{}: {}", listPath, text ? "needs a \"weapons\" list" : why));
        return false;
    }
    for (const auto& w : root["weapons"]) {
        if (!w.is_object() || !w.contains("id") || !w["id"].is_number_integer() || !w.contains("model") ||
            !w["model"].is_string()) {
            platform::Log::Error(fmt::format("{}: each weapon needs \"id\" and \"model\"", listPath));
            return false;
        }
        VoxFile vox;
        if (!VoxFile::Load(folder + "/" + w["model"].get<std::string>(), vox, why) || vox.models.empty()) {
            platform::Log::Error(why.empty() ? listPath + ": empty weapon model" : why);
            return false;
        }
        std::vector<Cell> cells;
        for (const VoxVoxel& v : vox.models[0].voxels) cells.push_back({VoxFile::ToGameCell(v), vox.palette[v.colorIndex]});
        // Barrel along +z: seen from the right side, muzzle to the right.
        Register(fmt::format("Weapons Image/{}", w["id"].get<int>()), Paint(cells, 2, 1, 0, false, false));
    }
    return true;
}

} // namespace

void RegisterInterfaceIcons() {
    // Each picture once, under every name it is shown by; painted side by side.
    struct Picture {
        std::vector<const char*> paths;
        std::function<platform::Image()> paint;
    };
    const std::vector<Picture> pictures = {
        {{"Icons/Coin", "Weapons Image/100"}, [] { return PaintVoxels(CoinShape(11.5f, 24)); }},
        {{"Icons/Star"}, [] { return PaintVoxels(StarShape(kGold, kGoldLight)); }},
        {{"Icons/Star Empty"}, [] { return PaintVoxels(StarShape(kGrey, Rgb(0x6E7894))); }},
        {{"Icons/Lock", "Interface/Lock"}, [] { return PaintVoxels(LockShape()); }},
        {{"Icons/Settings"}, [] { return PaintVoxels(GearShape()); }},
        {{"Icons/Shop"}, [] { return PaintVoxels(ShopShape()); }},
        {{"Icons/Mission"}, [] { return PaintVoxels(MissionShape()); }},
        {{"Icons/Gift"}, [] { return PaintVoxels(GiftShape()); }},
        {{"Icons/Wheel"}, [] { return PaintVoxels(WheelShape(26, 0, true)); }},
        {{"Icons/Heal"}, [] { return PaintVoxels(HealShape()); }},
        {{"Icons/Shield"}, [] { return PaintVoxels(ShieldShape()); }},
        {{"Icons/Crosshair"}, [] { return PaintVoxels(CrosshairShape()); }},
        {{"Icons/Play"}, [] { return PaintVoxels(PlayShape()); }},
        {{"Icons/Advert"}, [] { return PaintVoxels(AdvertShape()); }},
        {{"Icons/Close"}, [] { return PaintVoxels(CloseShape()); }},
        {{"Icons/Back"}, [] { return PaintVoxels(BackShape()); }},
        // The spin panel's wheel, face on, its boundaries between the prizes laid at 60 k degrees
        // from the top; its pointer; the rays behind the boss on the home screen.
        {{"Interface/Wheel Board"}, [] { return PaintVoxels(WheelShape(64, 30, false), 0, 0, 320); }},
        {{"Interface/Wheel Pointer"}, [] { return PaintVoxels(PointerShape()); }},
        {{"Interface/Rays"}, [] { return Rays(256, 12); }},
        // The level screens' star, white, tinted gold or dim there.
        {{"Interface/Star"}, [] { return PaintVoxels(StarShape(kWhite, Rgb(0xFFFFFF))); }},
        // The second gold prize: a small pile of coins.
        {{"Weapons Image/200"},
         [] {
             const std::vector<Voxel> coin = CoinShape(8.5f, 18);
             return PaintVoxels(Together({{coin, {0, 0, 4}}, {coin, {10, 3, 0}}, {coin, {4, 10, 2}}}));
         }},
    };
    std::vector<platform::Image> painted(pictures.size());
    InParallel(pictures.size(), [&](size_t i) { painted[i] = pictures[i].paint(); });
    for (size_t i = 0; i < pictures.size(); ++i)
        for (const char* path : pictures[i].paths) Register(path, painted[i]);
}

bool RegisterIcons(const std::vector<std::string>& levelBosses) {
    RegisterInterfaceIcons();
    bool ok = PaintWeapons(platform::AssetFolder::File("weapons"));

    // Each monster read and painted once, side by side; registered in level order, up to the
    // first that cannot be read.
    std::vector<std::string> names;
    for (const std::string& name : levelBosses)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    struct BossPicture {
        bool read = false;
        std::vector<std::string> problems;
        platform::Image image;
    };
    std::vector<BossPicture> bosses(names.size());
    InParallel(names.size(), [&](size_t i) {
        BossDefinition def;
        const std::string path = fmt::format("{}/bosses/{}/boss.json", platform::AssetFolder::Path(), names[i]);
        bosses[i].read = BossDefinition::Load(path, def, bosses[i].problems);
        if (!bosses[i].read) return;
        std::vector<Cell> cells;
        for (const BossPart& part : def.parts)
            for (const BossVoxel& v : part.voxels) cells.push_back({v.cell, v.color});
        // Monsters face +z: seen from the front.
        bosses[i].image = Paint(cells, 0, 1, 2, false, true);
    });
    for (size_t level = 0; level < levelBosses.size(); ++level) {
        const BossPicture& boss = bosses[static_cast<size_t>(
            std::find(names.begin(), names.end(), levelBosses[level]) - names.begin())];
        if (!boss.read) {
            // The first problem only, and once: later levels with the same monster would repeat it.
            if (!boss.problems.empty()) platform::Log::Error(boss.problems.front());
            return false;
        }
        Register(fmt::format("Level Images/{}", level + 1), boss.image); // the number the player sees
    }
    return ok;
}

} // namespace game
