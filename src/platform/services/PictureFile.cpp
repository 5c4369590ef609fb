#include "platform/services/PictureFile.h"

#include <sys/stat.h>

#include <algorithm>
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
constexpr int kMaxSide = 4096;

/// Whether a JPEG declares a Huffman table of more than 256 codes, which the decoder would
/// write past its tables for. Walks the markers as the decoder reads them: segments by their
/// lengths, scan data up to the next marker.
bool HasOversizedHuffmanTable(const std::vector<unsigned char>& b) {
    // The start marker, after any number of fill bytes.
    size_t i = 0;
    while (i < b.size() && b[i] == 0xFF)
        ++i;
    if (i == 0 || i == b.size() || b[i] != 0xD8) return false;
    ++i;
    auto at = [&](size_t k) -> unsigned { return k < b.size() ? b[k] : 0; }; // the decoder reads 0 past the end
    while (i + 1 < b.size()) {
        const unsigned m = b[i + 1];
        if (b[i] != 0xFF || m == 0xFF) {
            ++i; // scan data or a fill byte
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD9)) {
            i += 2; // a stuffed byte or a marker without a length
            continue;
        }
        const size_t length = at(i + 2) << 8 | at(i + 3);
        if (m == 0xC4) {
            long left = static_cast<long>(length) - 2;
            for (size_t p = i + 4; left > 0;) {
                unsigned codes = 0;
                for (size_t k = 1; k <= 16; ++k)
                    codes += at(p + k);
                if (codes > 256) return true;
                p += 17 + codes;
                left -= 17 + static_cast<long>(codes);
            }
        }
        i += 2 + length;
    }
    return false;
}
/// Takes out the PNG data chunks that hold no bytes: they add nothing to the picture, and the
/// decoder copies from an empty one into a buffer it has not made yet.
void DropEmptyPngData(std::vector<unsigned char>& b) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), b.begin())) return;
    for (size_t at = 8; at + 12 <= b.size();) {
        const size_t length = size_t{b[at]} << 24 | size_t{b[at + 1]} << 16 | size_t{b[at + 2]} << 8 | b[at + 3];
        if (length == 0 && std::equal(b.begin() + at + 4, b.begin() + at + 8, "IDAT")) {
            b.erase(b.begin() + at, b.begin() + at + 12);
            continue;
        }
        if (length > b.size() - at - 12) return; // cut short: the decoder says so
        at += 12 + length;
    }
}
} // namespace

std::optional<Image> ReadPictureFile(const std::string& path, size_t maxBytes, std::string& error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = "file not found";
        return std::nullopt;
    }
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
    if (bytes.empty() || bytes.size() > maxBytes) {
        error = bytes.empty() ? "empty or unreadable" : "larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }
    DropEmptyPngData(bytes);
    if (HasOversizedHuffmanTable(bytes)) {
        error = "damaged picture (a Huffman table of more than 256 codes)";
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
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) {
        // The decoder's reason may quote bytes of the file (an unknown chunk's name): kept printable.
        std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "no reason given";
        for (char& c : reason)
            if (c < 0x20 || c > 0x7e) c = '?';
        error = "damaged picture (" + reason + ")";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace platform
