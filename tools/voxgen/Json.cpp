// Stable, compact-where-short JSON printing for the generator.
#include "Json.h"

#include <cmath>

namespace voxgen {

// Rounds numbers and prints JSON so that short values stay on one line and long ones are split
// over indented lines. Pretty starts the recursive Write at indent 0 and ends the text with a
// newline.
double Round3(double v) {
    double r = std::round(v * 1000.0) / 1000.0;
    return r == 0.0 ? 0.0 : r; // no "-0.0"
}

Json Vec(glm::vec3 v) { return Json::array({Round3(v.x), Round3(v.y), Round3(v.z)}); }
Json IVec(glm::ivec3 v) { return Json::array({v.x, v.y, v.z}); }

namespace {
void Write(const Json& j, int indent, std::string& out) {
    const std::string flat = j.dump();
    // The limit counts the indent but not a preceding key or a trailing comma: at indent 4, 96
    // characters stay flat and 97 are split. Scalars and empty containers never split.
    if (flat.size() + size_t(indent) <= 100 || !(j.is_object() || j.is_array()) || j.empty()) {
        out += flat;
        return;
    }
    const std::string pad(size_t(indent + 2), ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (j.is_object()) out += Json(it.key()).dump() + ": ";
        Write(*it, indent + 2, out);
    }
    out += "\n" + std::string(size_t(indent), ' ') + (j.is_object() ? "}" : "]");
}
} // namespace

std::string Pretty(const Json& j) {
    std::string out;
    Write(j, 0, out);
    out += "\n";
    return out;
}

} // namespace voxgen
