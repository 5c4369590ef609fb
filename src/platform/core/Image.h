// Pictures in memory (RGBA8) and the registry the renderer uploads them from.
// Interface pictures ("Weapons Image/3"), the font atlas and rendered icons all live here.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba; // width * height * channels, rows top to bottom
    /// Bumped on every change so the renderer knows to upload again.
    uint32_t version = 1;
    /// 4: RGBA8; 1: one alpha byte a pixel over white (font atlases), a quarter of the memory.
    int channels = 4;
};

/// Numbered pictures; id 0 is "none" (a plain white texel, for untextured quads).
class ImageRegistry {
  public:
    static uint32_t Add(Image image);
    static Image* Get(uint32_t id);
    static void Replace(uint32_t id, Image image);
    /// Pictures by resource path; Find returns 0 for an unknown name.
    static void Name(const std::string& path, uint32_t id);
    static uint32_t Find(const std::string& path);
    static size_t Count();
    static void Clear();
};

/// A white square picture of `size` pixels whose alpha at pixel (x, y) is `alpha(x, y)` (0..1),
/// painted the first time and kept under `name`; later calls only look it up.
void PaintMaskOnce(const std::string& name, int size, const std::function<float(int x, int y)>& alpha);

/// Interface geometry of one frame, drawn in one batched pass over the 3D scene.
/// Positions are window pixels, y down; colours are premultiplied-free RGBA8.
struct Vertex2D {
    float x, y;
    float u, v;
    uint32_t rgba;
};
struct DrawCmd2D {
    uint32_t image;      // ImageRegistry id
    uint32_t firstIndex; // into DrawList2D::indices
    uint32_t indexCount;
    float clipX = 0, clipY = 0, clipW = -1, clipH = -1; // scissor in pixels; w < 0: none
};
struct DrawList2D {
    std::vector<Vertex2D> vertices;
    std::vector<uint32_t> indices;
    std::vector<DrawCmd2D> commands;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

} // namespace platform
