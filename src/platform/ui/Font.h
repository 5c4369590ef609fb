// Glyph atlases baked from the DejaVu fonts with stb_truetype, one per pixel size, kept in
// the ImageRegistry so the renderer draws text like any other picture.
#pragma once
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Glyph {
    vec2 uvMin{0.0f}, uvMax{0.0f};         // v down
    vec2 offsetMin{0.0f}, offsetMax{0.0f}; // pixels from the pen on the baseline, y down
    float advance = 0;
};

struct FontAtlas {
    int pixelSize = 0;
    int side = 0;                               // the atlas picture is side x side pixels
    uint32_t picture = 0;                       // ImageRegistry id
    float ascent = 0, descent = 0, lineGap = 0; // pixels, descent negative
    std::vector<Glyph> glyphs;                  // codepoints kFirst..kLast
    static constexpr int kFirst = 32, kLast = 255;
    const Glyph& Get(uint32_t codepoint) const;
};

class Font {
  public:
    /// The regular or bold face; nullptr (and one error line) if its file cannot be read.
    static Font* Get(bool bold);
    /// Where the faces are read from (tests point this elsewhere to see the failure path).
    static void SetFontFiles(std::string regular, std::string bold);
    /// Back to the faces shipped in the build's data.
    static void UseShippedFontFiles();
    /// Drops the loaded faces and atlases (after ImageRegistry::Clear).
    static void Unload();

    /// The atlas of the nearest baked size at or above `pixels` (the largest if beyond).
    const FontAtlas& AtlasFor(float pixels);

    /// Codepoints of UTF-8 text; anything beyond Latin-1 becomes '?'.
    static void Decode(std::string_view utf8, std::vector<uint32_t>& out);

    ~Font();

  private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
