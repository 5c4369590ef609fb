/*
 * Loads a regular and a bold face on demand, bakes glyph atlases from them at fixed sizes and
 * decodes UTF-8 text. Get reads a font file and keeps the result in a shared table; AtlasFor packs
 * the glyphs with stb_truetype on first use of a size and registers the picture. Unload destroys
 * the fonts with their atlases, so pointers and references handed out earlier end there.
 */
#include "platform/ui/Font.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"

// Static, so another module baking its own glyphs cannot clash with these symbols.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <array>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// Must stay ascending: AtlasFor takes the first size not below the request, so 30 gives 32, and
// anything above 96 gives 96.
constexpr int kSizes[] = {12, 16, 20, 24, 32, 40, 48, 64, 80, 96};

// The build's own copies (cmake/Fonts.cmake), not a system path.
constexpr const char* kShipped[2] = {CUBESLAYER_FONT_DIR "/DejaVuSans.ttf", CUBESLAYER_FONT_DIR "/DejaVuSans-Bold.ttf"};

struct Faces {
    std::string files[2] = {kShipped[0], kShipped[1]};
    std::unique_ptr<Font> fonts[2];
    bool failed[2] = {false, false};
};
Faces& F() {
    static Faces f;
    return f;
}

} // namespace

struct Font::Impl {
    std::vector<unsigned char> data;
    // Points into data, which must therefore stay in place and unchanged while info is used.
    stbtt_fontinfo info{};
    std::array<std::unique_ptr<FontAtlas>, std::size(kSizes)> atlases;
};

Font::~Font() = default;

const Glyph& FontAtlas::Get(uint32_t cp) const {
    if (cp < kFirst || cp > kLast) cp = '?';
    return glyphs[cp - kFirst];
}

void Font::SetFontFiles(std::string regular, std::string bold) {
    Unload();
    F().files[0] = std::move(regular);
    F().files[1] = std::move(bold);
}

void Font::UseShippedFontFiles() {
    SetFontFiles(kShipped[0], kShipped[1]);
}

void Font::Unload() {
    for (int i = 0; i < 2; ++i) {
        F().fonts[i].reset();
        // Lets the next Get try the file again; until then a failed face returns null without a
        // second error line.
        F().failed[i] = false;
    }
}

Font* Font::Get(bool bold) {
    Faces& f = F();
    int i = bold ? 1 : 0;
    if (f.fonts[i]) return f.fonts[i].get();
    if (f.failed[i]) return nullptr;
    std::ifstream in(f.files[i], std::ios::binary);
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = std::unique_ptr<Font>(new Font());
    font->impl_ = std::make_unique<Impl>();
    font->impl_->data = std::move(data);
    const unsigned char* bytes = font->impl_->data.data();
    // A missing file ends here too, as its data is empty. That test comes first, so stb is not
    // handed an empty buffer.
    if (font->impl_->data.empty() || stbtt_GetFontOffsetForIndex(bytes, 0) < 0 ||
        !stbtt_InitFont(&font->impl_->info, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
        f.failed[i] = true;
        Log::Errorf("Font file \"{}\" could not be read; text will not show", f.files[i]);
        return nullptr;
    }
    f.fonts[i] = std::move(font);
    return f.fonts[i].get();
}

const FontAtlas& Font::AtlasFor(float pixels) {
    size_t slot = std::size(kSizes) - 1;
    for (size_t i = 0; i < std::size(kSizes); ++i)
        if (static_cast<float>(kSizes[i]) >= pixels) {
            slot = i;
            break;
        }
    auto& atlas = impl_->atlases[slot];
    // Still in the registry? Tests and scene resets may have cleared it.
    if (atlas) {
        const Image* img = ImageRegistry::Get(atlas->picture);
        if (img && img->width == atlas->side && img->height == atlas->side) return *atlas;
        // Rebuilt below; references to the old atlas end here.
        atlas.reset();
    }

    const int px = kSizes[slot];
    const int count = FontAtlas::kLast - FontAtlas::kFirst + 1;
    std::vector<stbtt_packedchar> packed(count);
    std::vector<unsigned char> coverage;
    int side = 256;
    for (;; side *= 2) {
        // Blank for each try, so glyphs from one that ran out of room do not remain. The side
        // doubles from 256 to 4096 at most, stopping once everything fits.
        coverage.assign(static_cast<size_t>(side * side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, coverage.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&pc, 1, 1);
        int ok = stbtt_PackFontRange(&pc, impl_->data.data(), 0, static_cast<float>(px), FontAtlas::kFirst,
                                     count, packed.data());
        stbtt_PackEnd(&pc);
        if (ok || side >= 4096) break;
    }

    atlas = std::make_unique<FontAtlas>();
    atlas->pixelSize = px;
    atlas->side = side;
    // Uses the same pixel height as the packing above, so the line metrics, which stb gives in
    // font units, match the glyphs.
    float scale = stbtt_ScaleForPixelHeight(&impl_->info, static_cast<float>(px));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    atlas->ascent = ascent * scale;
    atlas->descent = descent * scale;
    atlas->lineGap = gap * scale;
    atlas->glyphs.resize(count);
    const float inv = 1.0f / static_cast<float>(side);
    for (int i = 0; i < count; ++i) {
        const stbtt_packedchar& p = packed[static_cast<size_t>(i)];
        Glyph& g = atlas->glyphs[static_cast<size_t>(i)];
        g.uvMin = vec2(p.x0, p.y0) * inv;
        g.uvMax = vec2(p.x1, p.y1) * inv;
        g.offsetMin = vec2(p.xoff, p.yoff);
        g.offsetMax = vec2(p.xoff2, p.yoff2);
        g.advance = p.xadvance;
    }
    Image img;
    img.width = img.height = side;
    // With one channel, rgba holds a single coverage byte per pixel.
    img.channels = 1;
    img.rgba = std::move(coverage);
    atlas->picture = ImageRegistry::Add(std::move(img));
    return *atlas;
}

void Font::Decode(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1Fu;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0Fu;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07u;
            len = 4;
        } else {
            out.push_back('?');
            ++i;
            continue;
        }
        // A sequence cut short by the end of the text becomes one '?', and nothing is read past
        // the end.
        if (i + len > s.size()) {
            out.push_back('?');
            break;
        }
        bool valid = true;
        for (size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // C3 A9 gives 3 * 64 + 41 = 233 and is kept; E2 82 AC gives 8364, above 255, so a single
        // '?' replaces it.
        out.push_back(valid && (cp == '\n' || (cp >= 32 && cp <= 255)) ? cp : '?');
        // After a broken sequence only the lead byte is skipped, so in C3 41 the 'A' still comes
        // through.
        i += valid ? len : 1;
    }
}

} // namespace platform
