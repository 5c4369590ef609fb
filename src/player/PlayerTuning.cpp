/*
 * Loads the player's settings from a JSON file into a local copy that starts with the struct's
 * defaults, and hands it over only when the whole file has passed. TuningFile does the reading and
 * holds the problem found, so the single reads need not be tested one by one; Finish gives the
 * verdict at the end. Points go through ReadPoint, which applies one limit to all three axes.
 */
#include "player/PlayerTuning.h"

#include "core/TuningFile.h"
#include "platform/core/JsonText.h"
#include "platform/storage/AssetFolder.h"

#include <fmt/format.h>

namespace {

/// Three numbers each within ±limit; false (with the file's problem set) otherwise.
bool ReadPoint(TuningFile& file, const nlohmann::json& v, const std::string& key, float limit, platform::vec3& out) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        return file.Check(false, key, "must be three numbers [x, y, z]");
    const platform::vec3 p(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    // The test is written as a negated "inside" so that a NaN, which fails both comparisons, is
    // rejected too.
    for (int a = 0; a < 3; ++a)
        if (!(p[a] >= -limit && p[a] <= limit))
            return file.Check(false, key, fmt::format("{} is outside -{}..{}", platform::JsonText::Excerpt(v), limit, limit));
    // Written only after all three axes pass, so a bad point leaves the caller's default in place.
    out = p;
    return true;
}

} // namespace

std::string PlayerTuning::DefaultPath() { return platform::AssetFolder::File("player/player.json"); }

bool PlayerTuning::Load(const std::string& path, int levelCount, PlayerTuning& out, std::string& error) {
    TuningFile file(path);
    PlayerTuning v;
    file.Read("fieldOfView", v.fieldOfView, 20, 120);
    file.Read("nearClipPlane", v.nearClipPlane, 0.001f, 1);
    file.Read("farClipPlane", v.farClipPlane, 10, 100000);
    file.Read("eyeHeight", v.eyeHeight, 0, 2);
    if (const nlohmann::json* hold = file.Value("weaponHold")) ReadPoint(file, *hold, "weaponHold", 2, v.weaponHold);
    if (const nlohmann::json* c = file.Value("loadedGrenadeColor")) {
        ReadPoint(file, *c, "loadedGrenadeColor", 1, v.loadedGrenadeColor);
        // ReadPoint's limit of 1 still lets -1..0 through, and this narrows each channel to 0..1.
        // After a failed ReadPoint the default colour is tested here, which passes and adds no
        // second problem.
        file.Check(v.loadedGrenadeColor.x >= 0 && v.loadedGrenadeColor.y >= 0 && v.loadedGrenadeColor.z >= 0,
                   "loadedGrenadeColor", "colour channels are 0..1");
    }
    if (const nlohmann::json* homes = file.Value("inHomePosition")) {
        // The count must match exactly, since entry i belongs to level i. With 3 levels, a list of
        // 2 or 4 points is refused.
        if (!homes->is_array() || static_cast<int>(homes->size()) != levelCount)
            file.Check(false, "inHomePosition",
                       fmt::format("must list {} points (one per level), has {}", levelCount,
                                   homes->is_array() ? homes->size() : 0));
        else
            for (size_t i = 0; i < homes->size() && file.ok(); ++i) {
                platform::vec3 p;
                // Inside the arena's flat middle, so the parked camera never looks out of a wall.
                if (ReadPoint(file, (*homes)[i], fmt::format("inHomePosition[{}]", i), 34, p))
                    v.inHomePosition.push_back(p);
            }
    }
    file.Read("healthMax", v.healthMax, 1, 100000);
    file.Read("healthSpeed", v.healthSpeed, 0.01f, 100);
    file.Read("healCooldownTime", v.healCooldownTime, 0.02f, 3600);
    file.Read("shieldCooldownTime", v.shieldCooldownTime, 0.02f, 3600);
    file.Read("mouseDegreesPerCount", v.mouseDegreesPerCount, 0.001f, 10);
    file.Read("lookPadTravel", v.lookPadTravel, 20, 2000);
    // Problems from all the reads above surface here, before `out` is touched.
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    out = std::move(v);
    return true;
}
