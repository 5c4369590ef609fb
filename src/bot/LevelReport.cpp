/*
 * Turns one level's results into single-line JSON and supplies the measurements around it:
 * percentiles of a sample and the process's memory use. Both JSON forms start from the same
 * gameplay object, and the full one then appends frame times.
 */
#include "bot/LevelReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <malloc.h>

namespace bot {

namespace {

/// Rounded to `decimals` places, so the printed number is short.
double Round(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// The ordered JSON type keeps keys in insertion order, so moving a line here changes the output
// text.
nlohmann::ordered_json Gameplay(const LevelReport& r) {
    nlohmann::ordered_json j;
    j["level"] = r.level;
    j["result"] = r.won ? "won" : "lost";
    j["weak_point"] = r.weakPoint;
    j["stars"] = r.stars;
    j["duration"] = Round(r.duration, 2);
    j["gold"] = r.gold;
    j["gold_total"] = r.goldTotal;
    j["shots"] = r.shots;
    j["voxels_removed"] = r.voxelsRemoved;
    j["cuts"] = r.cuts;
    j["mini_bosses"] = r.miniBosses;
    j["revives"] = r.revives;
    j["heals"] = r.heals;
    j["shields"] = r.shields;
    j["weapon_switches"] = r.weaponSwitches;
    j["damage_taken"] = r.damageTaken;
    j["projectiles"] = r.projectiles;
    return j;
}

} // namespace

std::string LevelReport::GameplayJson() const { return Gameplay(*this).dump(); }

std::string LevelReport::ToJson() const {
    nlohmann::ordered_json j = Gameplay(*this);
    j["frame_ms"] = {{"p50", Round(frameP50, 3)}, {"p95", Round(frameP95, 3)}, {"p99", Round(frameP99, 3)}};
    return j.dump();
}

// Nearest-rank percentile: ten values at p = 0.95 give rank ceil(9.5) = 10, so index 9. Reorders
// the caller's vector; an empty one yields 0.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    p = std::clamp(p, 0.0, 1.0);
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    // At p = 0 the rank is 0, and subtracting 1 would wrap the unsigned index.
    const size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

long ResidentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    // Skips the six characters of the label; atol passes over the padding and stops before the
    // unit.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

long HeapInUseKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    // Adds mmapped blocks, which uordblks leaves out.
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#else
    return 0;
#endif
}

} // namespace bot
