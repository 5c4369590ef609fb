/*
 * Turns a picture file into RGBA pixels in memory, running its checks from cheap to costly so that
 * an unsuitable file is turned away before it is decoded. File type and size come first, then the
 * bytes are read, then the picture's header gives its dimensions, and only then are the pixels
 * unpacked. Each failed step sets the error text and ends the call.
 */
#include "platform/services/PictureFile.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

// Private copy of the decoder: static, so it cannot clash with another module's.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {

namespace {
// Also bounds memory: 4096 x 4096 pixels at 4 bytes each is 64 MiB decoded.
constexpr int kMaxSide = 4096;
}

std::optional<Image> ReadPictureFile(const std::string& path, size_t maxBytes, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "file not found";
        return std::nullopt;
    }
    // Checked before opening, because opening a named pipe, for one, could block. stat follows
    // symbolic links, so a link to a regular file passes.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    if (static_cast<size_t>(st.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested again because the file may have changed since stat. A file that could not
    // be opened shows up here as empty.
    if (bytes.empty() || bytes.size() > maxBytes) {
        error = bytes.empty() ? "empty or unreadable" : "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        error = "not a picture this game can read";
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "wider or taller than 4096 pixels";
        return std::nullopt;
    }
    // The final 4 asks for RGBA whatever the file holds; `channels` still receives the file's own
    // count.
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("damaged picture (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    // Copied so that the decoder's buffer can be freed here. Widening w first keeps the product
    // out of int arithmetic; a 2 x 3 picture takes 24 bytes.
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace platform
