/*
 * Holds the one theme in use, fills it from a strictly checked JSON file and draws the stretchable
 * pictures that boxes, buttons and shadows share. Current loads the default file on first use;
 * Load reads a file and hands its text to Parse, which walks the sections through Section and
 * collects a single problem string. A theme is published only after every check has passed, so a
 * bad file never leaves half of its values behind. The pictures are drawn from fixed constants,
 * not from loaded values, so they stay valid when another theme is loaded.
 */
#include "platform/storage/AssetFolder.h"
#include "platform/core/JsonText.h"
#include "platform/ui/Theme.h"

#include "platform/core/Image.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace platform {
namespace {

using nlohmann::json;

// `loaded` also turns true when the default file fails, so it means "do not try again" and not
// "came from a file".
struct ThemeState {
    Theme theme;
    bool loaded = false;
};
ThemeState& State() {
    static ThemeState s;
    return s;
}

/// "#RRGGBB" or "#RRGGBBAA".
bool ParseColour(const json& v, vec4& out) {
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    vec4 c(1.0f);
    // Each pair of hex digits becomes one channel: "#FF8000" gives 255, 128, 0, so (1, 0.502, 0),
    // and alpha keeps the 1 from above. The work goes into `c`, so `out` is untouched when a later
    // digit is bad.
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int byte = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char ch = s[j];
            const int digit = ch >= '0' && ch <= '9'   ? ch - '0'
                              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                       : -1;
            if (digit < 0) return false;
            byte = byte * 16 + digit;
        }
        c[static_cast<int>(k)] = static_cast<float>(byte) / 255.0f;
    }
    out = c;
    return true;
}

/// Reads one section: every listed key must be there, nothing else may be.
class Section {
  public:
    // Keeps a reference to `problem` and a pointer into `root`, so both must outlive the section.
    // All sections of one file share the same `problem`: once it is set, the remaining reads do
    // nothing.
    Section(const json& root, const std::string& name, std::string& problem) : problem_(problem), name_(name) {
        if (!root.contains(name) || !root[name].is_object()) {
            Fail(name, "needs an object");
            return;
        }
        obj_ = &root[name];
    }
    bool ok() const { return problem_.empty(); }

    void Colour(const char* key, vec4& out) {
        if (const json* v = Take(key); v && !ParseColour(*v, out)) Fail(Key(key), "needs a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    void Number(const char* key, float& out, float min, float max) {
        const json* v = Take(key);
        if (!v) return;
        // Written as a negated "inside the range" so that a NaN, which fails both comparisons, is
        // refused too.
        if (!v->is_number() || !(v->get<double>() >= min && v->get<double>() <= max)) {
            std::ostringstream range;
            range << "needs a number from " << min << " to " << max;
            Fail(Key(key), range.str());
            return;
        }
        out = v->get<float>();
    }
    void Pair(const char* key, vec2& out, float min, float max) {
        const json* v = Take(key);
        if (!v) return;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
            !((*v)[0].get<double>() >= min && (*v)[0].get<double>() <= max) ||
            !((*v)[1].get<double>() >= min && (*v)[1].get<double>() <= max)) {
            std::ostringstream range;
            range << "needs two numbers from " << min << " to " << max;
            Fail(Key(key), range.str());
            return;
        }
        out = vec2((*v)[0].get<float>(), (*v)[1].get<float>());
    }
    /// After every Take: a key nobody asked for is a mistake in the file.
    void NoOthers() {
        if (!ok() || !obj_) return;
        for (auto it = obj_->begin(); it != obj_->end(); ++it)
            if (std::find(taken_.begin(), taken_.end(), it.key()) == taken_.end()) {
                // Reports the full key, such as "text.titel: is not a theme key", and stops at the
                // first one.
                Fail(Key(it.key()), "is not a theme key");
                return;
            }
    }

  private:
    std::string Key(const std::string& key) const { return name_ + "." + key; }
    const json* Take(const char* key) {
        if (!ok() || !obj_) return nullptr;
        // Recorded before the lookup, because NoOthers accepts only the keys noted here.
        taken_.emplace_back(key);
        if (!obj_->contains(key)) {
            Fail(Key(key), "is missing");
            return nullptr;
        }
        return &(*obj_)[key];
    }
    void Fail(const std::string& key, const std::string& what) {
        // The first problem wins, so the message names the earliest fault and not one that follows
        // from it.
        if (problem_.empty()) problem_ = key + ": " + what;
    }
    std::string& problem_;
    std::string name_;
    const json* obj_ = nullptr;
    std::vector<std::string> taken_;
};

// --- Pictures ---

/// Signed distance (pixels) from a point to a rounded square of half side `half` and radius `r`.
float RoundedDistance(vec2 p, float half, float r) {
    // Shrinks the square by `r` to a core and measures from that, which rounds the corners. With
    // half 34 and r 32 the core reaches 2: the point (34, 0) gives q (32, -2) and distance 0, the
    // corner (34, 34) gives about 13.3, outside, and the centre gives -34. `half` must not be
    // smaller than `r`.
    vec2 q = glm::abs(p) - vec2(half - r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

/// A square picture from a per-pixel function of the pixel centre (origin at the centre,
/// y down) giving premultiplication-free RGBA.
uint32_t MakePicture(const char* name, int side, const std::function<vec4(vec2)>& shade) {
    uint32_t id = ImageRegistry::Find(name);
    // A name alone is not enough: the id must still lead to an image, otherwise the picture is
    // drawn again.
    if (id != 0 && ImageRegistry::Get(id)) return id;
    Image img;
    img.width = img.height = side;
    img.rgba.resize(static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Samples pixel centres: with side 68 the first column is at 0.5 - 34 = -33.5. The
            // clamp keeps the byte conversion below in range, where adding 0.5 rounds to nearest
            // (0.5 becomes 128).
            const vec4 c = glm::clamp(shade(vec2(x + 0.5f, y + 0.5f) - vec2(side * 0.5f)), vec4(0.0f), vec4(1.0f));
            uint8_t* px = &img.rgba[static_cast<size_t>((y * side + x) * 4)];
            for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(c[k] * 255.0f + 0.5f);
        }
    id = ImageRegistry::Add(std::move(img));
    ImageRegistry::Name(name, id);
    return id;
}

// The rounded pictures are the radius on each side plus a small flat middle that stretches.
constexpr int kMiddle = 4;

} // namespace

// Returns a reference to the shared state, so a later successful Load changes the values seen
// through it. A Load that succeeded before the first call keeps the default file from replacing
// its theme.
const Theme& Theme::Current() {
    ThemeState& s = State();
    if (!s.loaded) {
        s.loaded = true; // one attempt: a broken shipped file is reported once
        std::string error;
        if (!Load(DefaultPath(), error)) Log::Error(error);
    }
    return s.theme;
}

std::string Theme::DefaultPath() {
    return platform::AssetFolder::File("ui/theme.json");
}

bool Theme::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Theme theme;
    // Parsed into a local theme; the shared one is assigned only after success.
    if (!Parse(text.str(), path, theme, error)) return false;
    State().theme = theme;
    State().loaded = true;
    return true;
}

bool Theme::Parse(const std::string& text, const std::string& source, Theme& out, std::string& error) {
    const json root = platform::JsonText::Parse(text);
    if (!root.is_object()) {
        error = source + ": not a JSON object";
        return false;
    }
    Theme t;
    std::string problem;
    // Checked before the sections are read, so a misspelled "shape" is reported by that name and
    // not as a missing "shapes".
    for (auto it = root.begin(); it != root.end() && problem.empty(); ++it)
        if (it.key() != "palette" && it.key() != "text" && it.key() != "shapes")
            problem = it.key() + ": is not a theme section";

    Section palette(root, "palette", problem);
    palette.Colour("panel", t.panel);
    palette.Colour("card", t.card);
    palette.Colour("inset", t.inset);
    palette.Colour("primary", t.primary);
    palette.Colour("secondary", t.secondary);
    palette.Colour("accent", t.accent);
    palette.Colour("danger", t.danger);
    palette.Colour("success", t.success);
    palette.Colour("text", t.text);
    palette.Colour("textMuted", t.textMuted);
    palette.Colour("shade", t.shade);
    palette.Colour("shadow", t.shadow);
    palette.NoOthers();

    Section sizes(root, "text", problem);
    sizes.Number("title", t.titleSize, 8, 200);
    sizes.Number("heading", t.headingSize, 8, 200);
    sizes.Number("body", t.bodySize, 8, 200);
    sizes.Number("small", t.smallSize, 8, 200);
    sizes.Number("button", t.buttonTextSize, 8, 200);
    sizes.Number("minimum", t.minimumTextSize, 4, 200);
    sizes.Pair("shadowOffset", t.textShadowOffset, -20, 20);
    sizes.Number("shadowAlpha", t.textShadowAlpha, 0, 1);
    sizes.NoOthers();

    Section shapes(root, "shapes", problem);
    shapes.Number("cornerRadius", t.cornerRadius, 0, 200);
    shapes.Number("smallCornerRadius", t.smallCornerRadius, 0, 200);
    shapes.Pair("shadowOffset", t.shadowOffset, -100, 100);
    shapes.Number("shadowBlur", t.shadowBlur, 0, 200);
    shapes.Number("buttonHeight", t.buttonHeight, 40, 400);
    shapes.Number("smallButtonHeight", t.smallButtonHeight, 40, 400);
    shapes.Number("minimumTouchPixels", t.minimumTouchPixels, 20, 200);
    shapes.NoOthers();

    // Checks across keys run only when each value is fine by itself. A minimum of 30 beside a
    // small size of 26 is refused, since small text would then start below the size at which
    // shrinking stops.
    if (problem.empty() && t.minimumTextSize > std::min({t.smallSize, t.bodySize, t.buttonTextSize}))
        problem = "text.minimum: is larger than the smallest text size";
    if (problem.empty() && t.smallButtonHeight > t.buttonHeight)
        problem = "shapes.smallButtonHeight: is larger than shapes.buttonHeight";
    if (!problem.empty()) {
        error = source + ": " + problem;
        return false;
    }
    // The only write to `out`; on failure the caller's theme keeps its old values.
    out = t;
    return true;
}

uint32_t Theme::RoundedPicture() {
    const float half = kPictureRadius + kMiddle * 0.5f;
    // The side is 2 * 32 + 4 = 68 pixels, so `half` is 34 and the shape reaches the picture's
    // edge.
    return MakePicture("Interface/Rounded", 2 * kPictureRadius + kMiddle, [half](vec2 p) {
        // Turns distance into coverage over one pixel: half a pixel inside is solid, the outline
        // itself is 0.5, and half a pixel outside is clear.
        const float d = RoundedDistance(p, half, kPictureRadius);
        return vec4(1.0f, 1.0f, 1.0f, std::clamp(0.5f - d, 0.0f, 1.0f));
    });
}

uint32_t Theme::ButtonPicture() {
    const float half = kPictureRadius + kMiddle * 0.5f;
    return MakePicture("Interface/Button", 2 * kPictureRadius + kMiddle, [half](vec2 p) {
        const float d = RoundedDistance(p, half, kPictureRadius);
        // y runs down: a soft highlight over the top edge, a darker lip along the bottom.
        const float fromTop = p.y + half, fromBottom = half - p.y;
        // Brightness falls from almost 1 at the top to 0.9 over 25.6 pixels. The lip then replaces
        // it with 0.68 where the pixel centre is less than 11.2 from the bottom, which is the last
        // 11 rows. Being greys, these values shade whatever colour the button is tinted with.
        float light = 0.9f + 0.1f * std::clamp(1.0f - fromTop / (kPictureRadius * 0.8f), 0.0f, 1.0f);
        if (fromBottom < kPictureRadius * 0.35f) light = 0.68f;
        // A thin bright rim just inside the edge gives the shape a crisp outline.
        const float rim = std::clamp(1.0f - std::fabs(d + 2.0f) / 1.5f, 0.0f, 1.0f) * 0.12f;
        return vec4(vec3(std::min(1.0f, light + rim)), std::clamp(0.5f - d, 0.0f, 1.0f));
    });
}

uint32_t Theme::ShadowPicture() {
    const float border = kPictureRadius + kShadowPixels;
    const float half = border + kMiddle * 0.5f, shapeHalf = half - kShadowPixels;
    // The side is 2 * 56 + 4 = 116. The shape's half side is 58 - 24 = 34, as in RoundedPicture,
    // which leaves 24 pixels around it for the blur.
    return MakePicture("Interface/Shadow", static_cast<int>(2 * border) + kMiddle, [shapeHalf](vec2 p) {
        const float d = RoundedDistance(p, shapeHalf, kPictureRadius);
        // A Gaussian edge: half strength on the shape's outline, gone at the picture's border.
        const float sigma = kShadowPixels / 2.5f;
        // erfc makes the falloff: 0.5 on the outline, nearly 1 deep inside, and with sigma 9.6
        // about 0.006 at a distance of 24.
        const float a = 0.5f * std::erfc(d / (sigma * std::sqrt(2.0f)));
        return vec4(0.0f, 0.0f, 0.0f, a);
    });
}

} // namespace platform
