/*
 * Stores pictures for the whole process in one vector, a picture's id being its index, beside a
 * map from path to id. Slot 0 is filled with a white texel at construction and after each reset,
 * so 0 can also mean an unknown name. Masks are painted once into a new picture and afterwards
 * found by name.
 */
#include "platform/core/Image.h"

#include <map>

namespace platform {
namespace {
struct Registry {
    std::vector<Image> images;
    std::map<std::string, uint32_t> names;
    Registry() { Reset(); }
    void Reset() {
        images.clear();
        names.clear();
        Image white;
        white.width = white.height = 1;
        white.rgba = {255, 255, 255, 255};
        images.push_back(std::move(white));
    }
};
Registry& Reg() {
    static Registry r;
    return r;
}
} // namespace

uint32_t ImageRegistry::Add(Image image) {
    Reg().images.push_back(std::move(image));
    return static_cast<uint32_t>(Reg().images.size() - 1);
}

// The pointer aims into the vector, so it must not be kept across an Add, which may move the
// pictures.
Image* ImageRegistry::Get(uint32_t id) { return id < Reg().images.size() ? &Reg().images[id] : nullptr; }

void ImageRegistry::Replace(uint32_t id, Image image) {
    if (id == 0 || id >= Reg().images.size()) return;
    // Read before the assignment overwrites it: replacing version 3 gives 4, whatever version the
    // new image carries.
    uint32_t version = Reg().images[id].version + 1;
    Reg().images[id] = std::move(image);
    Reg().images[id].version = version;
}

void ImageRegistry::Name(const std::string& path, uint32_t id) { Reg().names[path] = id; }

uint32_t ImageRegistry::Find(const std::string& path) {
    auto it = Reg().names.find(path);
    return it == Reg().names.end() ? 0 : it->second;
}

size_t ImageRegistry::Count() { return Reg().images.size(); }
void ImageRegistry::Clear() { Reg().Reset(); }

void PaintMaskOnce(const std::string& name, int size, const std::function<float(int x, int y)>& alpha) {
    if (uint32_t id = ImageRegistry::Find(name); id != 0 && ImageRegistry::Get(id)) return;
    Image img;
    img.width = img.height = size;
    // White everywhere; the loop rewrites only the alpha bytes, where 0.5 becomes 128 (127.5 +
    // 0.5, truncated).
    img.rgba.assign(static_cast<size_t>(size * size * 4), 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.rgba[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<uint8_t>(alpha(x, y) * 255.0f + 0.5f);
    ImageRegistry::Name(name, ImageRegistry::Add(std::move(img)));
}

} // namespace platform
