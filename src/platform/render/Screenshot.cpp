/*
 * Moves RGBA8 pictures between memory and PNG files through the stb libraries, whose
 * implementations the macros compile into this unit.
 */
#include "platform/render/Screenshot.h"

#include "platform/core/Log.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <cstring>

namespace platform {

bool WritePng(const std::string& path, const Image& image) {
    // The encoder reads height rows of width * 4 bytes whatever the vector holds, so the sizes
    // must agree first: 2 x 3 pixels need exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::Errorf("screenshot '{}' not written: the picture is empty", path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Errorf("screenshot '{}' not written: {}", path, std::strerror(errno));
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, Image& image) {
    int w = 0, h = 0, n = 0;
    // The final 4 forces four channels; n only reports what the file had.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        Log::Errorf("picture '{}' not read: {}", path, stbi_failure_reason());
        return false;
    }
    // A failed read returns earlier, leaving the picture and its version untouched.
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
    image.version++;
    stbi_image_free(data);
    return true;
}

} // namespace platform
