/*
 * Loads the weapon data from a JSON file and derives figures from it. Load parses the file, checks
 * the top-level keys with one RowReader, then passes each weapon object to ReadWeapon, which uses
 * another. The first problem found becomes a single message and ends the load, leaving the
 * caller's table alone. Shipped loads the default file on first use and keeps the result for the
 * run. ShotDamage and ProjectilesNeeded compute from rows that are already filled in.
 */
#include "player/WeaponTable.h"

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "player/VoxelHit.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

using nlohmann::json;

struct KindName {
    const char* name;
    WeaponKind kind;
};
// Both lookups, name to kind and kind to name, search this list. The error text in RowReader::Kind
// repeats the names by hand, so a new kind must be added there too.
constexpr KindName kKinds[] = {
    {"machine_gun", WeaponKind::MachineGun},         {"heavy_rifle", WeaponKind::HeavyRifle},
    {"shotgun", WeaponKind::Shotgun},                {"rocket_launcher", WeaponKind::RocketLauncher},
    {"grenade_launcher", WeaponKind::GrenadeLauncher},
};

constexpr float kBig = 1e6f;

/// Reads one weapon object field by field; the first problem is kept and ends the reading.
class RowReader {
  public:
    // The object is held by reference, so it must outlive the reader. The prefix starts each
    // message, as in weapon 3: "price": missing.
    RowReader(const json& row, std::string prefix) : row_(row), prefix_(std::move(prefix)) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    bool Fail(std::string_view key, std::string_view problem) {
        if (error_.empty()) error_ = fmt::format("{}\"{}\": {}", prefix_, key, problem);
        return false;
    }

    // Notes the key as asked for even when it is absent, which is how Finish later tells known
    // keys from unknown ones. A null result means the error is already recorded.
    const json* Find(std::string_view key) {
        read_.emplace(key);
        auto it = row_.find(key);
        if (it == row_.end()) {
            Fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }

    /// A number with `min` < v (when exclusive) or `min` <= v, and v <= `max`.
    void Float(std::string_view key, float& out, float min, float max, bool aboveMin = false) {
        if (!ok()) return;
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number()) {
            Fail(key, fmt::format("must be a number, is {}", platform::JsonText::Excerpt(*v)));
            return;
        }
        // The range is checked as a double, so a number too large for a float is refused before
        // the cast.
        double d = v->get<double>();
        if (aboveMin && !(d > min)) {
            Fail(key, fmt::format("must be above {}, is {}", min, platform::JsonText::Excerpt(*v)));
            return;
        }
        if (!(d >= min && d <= max)) {
            Fail(key, fmt::format("{} is outside {}..{}", platform::JsonText::Excerpt(*v), min, max));
            return;
        }
        out = static_cast<float>(d);
    }

    void Int(std::string_view key, int& out, int min, int max) {
        if (!ok()) return;
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number_integer()) {
            Fail(key, fmt::format("must be a whole number, is {}", platform::JsonText::Excerpt(*v)));
            return;
        }
        // An unsigned value above the long long range would turn negative in the cast. Capping at
        // 2^40 keeps it positive and still above any int limit: 18446744073709551615 becomes
        // 1099511627776 and fails the n > max test.
        long long n = v->is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                                    v->get<unsigned long long>(), 1ULL << 40))
                                              : v->get<long long>();
        if (n < min) {
            Fail(key, min == 1 ? fmt::format("must be above 0, is {}", n)
                               : fmt::format("{} is outside {}..{}", n, min, max));
            return;
        }
        if (n > max) {
            Fail(key, fmt::format("{} is outside {}..{}", n, min, max));
            return;
        }
        out = static_cast<int>(n);
    }

    void Text(std::string_view key, std::string& out) {
        if (!ok()) return;
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string() || v->get<std::string>().empty()) {
            Fail(key, fmt::format("must be a non-empty text, is {}", platform::JsonText::Excerpt(*v)));
            return;
        }
        out = v->get<std::string>();
    }

    void Kind(WeaponKind& out) {
        std::string name;
        Text("kind", name);
        if (!ok()) return;
        for (const auto& k : kKinds)
            if (name == k.name) {
                out = k.kind;
                return;
            }
        Fail("kind", fmt::format("\"{}\" is not one of machine_gun, heavy_rifle, shotgun, rocket_launcher, "
                                 "grenade_launcher",
                                 name));
    }

    /// Keys that were never asked for are misspellings or fields of another kind.
    void Finish() {
        // Finish must come last, since a field not yet asked for would be reported as unknown. A
        // machine gun with an "amount" key fails here, because ReadWeapon asks for that key only
        // for shotguns.
        if (!ok()) return;
        for (auto it = row_.begin(); it != row_.end(); ++it)
            if (!read_.count(it.key())) {
                Fail(it.key(), "unknown key");
                return;
            }
    }

  private:
    const json& row_;
    std::string prefix_;
    std::set<std::string, std::less<>> read_;
    std::string error_;
};

// Fills w in place, so after a failure it holds a mix of read values and defaults; Load then drops
// the whole table. Once a read fails, the later ones do nothing, so the calls can follow each
// other without checks.
bool ReadWeapon(const json& row, int id, WeaponStats& w, std::string& error) {
    RowReader r(row, fmt::format("weapon {}: ", id));
    w.id = id;
    // Load has already checked the id; this call marks the key as known so that Finish accepts it.
    r.Find("id");
    r.Text("name", w.name);
    r.Kind(w.kind);
    r.Float("radiusHit", w.radiusHit, 0, 50, true);
    r.Float("fireRate", w.fireRate, 0, 60, true);
    r.Int("bullets", w.bullets, 1, 10000);
    r.Float("cooldown", w.cooldown, 0, 600, true);
    r.Float("forceMin", w.forceMin, 0, kBig);
    r.Float("forceMax", w.forceMax, 0, kBig);
    // The two limits may be equal. The ok test matters because a failed read leaves a default in
    // place, and comparing that would mean nothing.
    if (r.ok() && w.forceMax < w.forceMin) r.Fail("forceMax", "must not be below forceMin");
    r.Float("slowWithGun", w.slowWithGun, 0, 1, true);
    r.Int("price", w.price, 0, 100000000);
    r.Float("recoilX", w.recoilX, -90, 90);
    r.Float("recoilY", w.recoilY, 0, 90);
    r.Float("recoilZ", w.recoilZ, 0, 90);
    r.Float("snappiness", w.snappiness, 0, 1000);
    r.Float("returnSpeed", w.returnSpeed, 0, 1000);
    r.Float("gunRecoilZ", w.gunRecoilZ, -10, 10);
    r.Float("gunRecoilX", w.gunRecoilX, -90, 90);
    r.Float("gunSnappiness", w.gunSnappiness, 0, 1000);
    r.Float("gunReturnSpeed", w.gunReturnSpeed, 0, 1000);
    if (r.ok() && w.kind == WeaponKind::Shotgun) {
        r.Int("amount", w.amount, 1, 100);
        r.Float("ranMin", w.ranMin, 0, 10);
        r.Float("ranMax", w.ranMax, 0, 10);
        if (r.ok() && w.ranMax < w.ranMin) r.Fail("ranMax", "must not be below ranMin");
    }
    if (r.ok() && w.launcher()) {
        r.Float("speed", w.speed, 0, 10000, true);
        if (const json* b = r.ok() ? r.Find("bulletID") : nullptr) {
            // The array and size tests come first because the index accesses rely on them. Both
            // numbers must lie in 0..1000, so the conversion to int below loses nothing.
            if (!b->is_array() || b->size() != 2 || !(*b)[0].is_number_integer() ||
                !(*b)[1].is_number_integer() || (*b)[0].get<long long>() < 0 || (*b)[1].get<long long>() < 0 ||
                (*b)[0].get<long long>() > 1000 || (*b)[1].get<long long>() > 1000)
                r.Fail("bulletID", fmt::format("must be [pool entry, look variant], two whole numbers from 0, is {}",
                                               platform::JsonText::Excerpt(*b)));
            else
                w.bulletID = {(*b)[0].get<int>(), (*b)[1].get<int>()};
        }
    }
    if (r.ok() && WeaponTable::IsReleaseFire(id) && !w.launcher())
        r.Fail("kind", "fires on release of the look control, so it must be rocket_launcher or grenade_launcher");
    r.Finish();
    if (!r.ok()) error = r.error();
    return r.ok();
}

} // namespace

const char* WeaponTable::KindName(WeaponKind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "";
}

std::string WeaponTable::DefaultPath() { return platform::AssetFolder::File("player/weapons.json"); }

bool WeaponTable::Load(const std::string& path, WeaponTable& out, std::string& error) {
    std::string why;
    auto text = platform::Files::Read(path, &why);
    if (!text) {
        error = fmt::format("{}: {}", path, why);
        return false;
    }
    const json root = platform::JsonText::Parse(*text, &why);
    if (root.is_discarded()) {
        error = fmt::format("{}: not valid JSON: {}", path, why);
        return false;
    }
    auto fail = [&](std::string_view problem) {
        error = fmt::format("{}: {}", path, problem);
        return false;
    };
    if (!root.is_object()) return fail("the file must hold one JSON object");

    WeaponTable table;
    RowReader top(root, "");
    top.Float("speedScaleWeaponUI", table.speedScaleWeaponUI, 0, 10, true);
    top.Float("speedRotateWhenShoot", table.speedRotateWhenShoot, -3600, 3600);
    const json* rows = top.ok() ? top.Find("weapons") : nullptr;
    // A null rows means Find has failed, and then ok is false, so the pointer is not followed.
    if (top.ok() && !rows->is_array()) top.Fail("weapons", "must be an array of weapon objects");
    top.Finish();
    if (!top.ok()) return fail(top.error());

    // Rows are placed by id, not by position, so the file may list weapons in any order. The seen
    // flags tell a filled slot from one still at its defaults.
    table.weapons.resize(kWeaponCount);
    std::vector<bool> seen(kWeaponCount, false);
    for (size_t i = 0; i < rows->size(); ++i) {
        const json& row = (*rows)[i];
        auto id = row.is_object() ? row.find("id") : row.end();
        if (!row.is_object() || id == row.end() || !id->is_number_integer())
            return fail(fmt::format("weapons[{}]: \"id\": missing or not a whole number", i));
        long long n = id->get<long long>();
        if (n < 0 || n >= kWeaponCount)
            return fail(fmt::format("weapons[{}]: \"id\": {} is outside 0..{}", i, n, kWeaponCount - 1));
        if (seen[n]) return fail(fmt::format("weapon {}: \"id\": listed twice", n));
        seen[n] = true;
        std::string rowError;
        if (!ReadWeapon(row, static_cast<int>(n), table.weapons[n], rowError)) return fail(rowError);
    }
    for (int id = 0; id < kWeaponCount; ++id)
        if (!seen[id]) return fail(fmt::format("weapon {}: \"id\": missing", id));
    out = std::move(table);
    return true;
}

int WeaponStats::ShotDamage(float voxelEdge) const {
    if (!(voxelEdge > 0) || !(radiusHit > 0)) return 0;
    // The hit point is the middle of a face on the body's surface (z = 0, the body below it):
    // count the cubes whose nearest point lies within the radius.
    const float e = voxelEdge, r2 = radiusHit * radiusHit;
    // Reach goes one cube beyond the radius, so the loops cover each cube that could count. With
    // radius 1 and edge 1 it is 2, and the count is 9: the 3 by 3 block in the surface layer. The
    // second layer lies at depth exactly 1, and the strict comparison leaves it out.
    const int reach = static_cast<int>(std::ceil(radiusHit / e)) + 1;
    int voxels = 0;
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j)
            for (int k = 0; k <= reach; ++k) {
                // Sideways distance to the nearest side of the cube. The middle cube would give
                // -e/2, which squaring would turn into a real distance, so it is clamped to 0.
                const float dx = std::max(0.0f, std::abs(i) * e - e / 2), dy = std::max(0.0f, std::abs(j) * e - e / 2);
                const float dz = k * e;
                if (dx * dx + dy * dy + dz * dz < r2) ++voxels;
            }
    // A volley is counted as if each pellet removed the same number of voxels: 6 pellets at 9
    // voxels give 54 times the normal damage.
    const int pellets = kind == WeaponKind::Shotgun ? std::max(1, amount) : 1;
    return voxels * VoxelHit::kNormalDamage * pellets;
}

const WeaponTable& WeaponTable::Shipped() {
    // Built once, on the first call. If Load fails, t keeps its defaults and weapons is empty, so
    // check the size before indexing by id.
    static const WeaponTable table = [] {
        WeaponTable t;
        std::string error;
        if (!Load(DefaultPath(), t, error)) platform::Log::Error(error);
        return t;
    }();
    return table;
}

int WeaponTable::ProjectilesNeeded(int entry) const {
    float shortest = std::numeric_limits<float>::infinity();
    for (const auto& w : weapons)
        if (w.launcher() && w.bulletID[0] == entry) shortest = std::min(shortest, w.fireRate);
    if (!std::isfinite(shortest)) return 0;
    // With a shortest interval of 2 seconds and a lifetime of 5, the quotient 2.5 rounds down to 2
    // and the result is 4: launches at 0, 2 and 4 seconds can be in flight together, plus the
    // spare one.
    return static_cast<int>(std::floor(kProjectileLifetime / shortest)) + 2;
}
