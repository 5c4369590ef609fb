/*
 * Reads the pool settings from JSON, checks them against the weapon table and copies them into the
 * two pool managers. Load stops at the first problem and fills a local value that replaces `out`
 * only at the end. List positions carry meaning: a weapon's bulletID[0] indexes the projectile
 * names, and an effect's id indexes the effects. ApplyTo keeps both orders when it fills the
 * managers.
 */
#include "player/PoolTuning.h"

#include "platform/core/JsonText.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/Files.h"
#include "player/FxManagement.h"
#include "player/PlayerBulletManagement.h"
#include "player/WeaponTable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

std::string PoolTuning::DefaultPath() { return platform::AssetFolder::File("player/pools.json"); }

bool PoolTuning::Load(const std::string& path, const WeaponTable& weapons, PoolTuning& out, std::string& error) {
    using nlohmann::json;
    // Returns false so that a check can report its problem and leave Load in one statement.
    auto fail = [&](std::string_view key, std::string_view problem) {
        error = fmt::format("{}: \"{}\": {}", path, key, problem);
        return false;
    };
    std::string why;
    auto text = platform::Files::Read(path, &why);
    if (!text) {
        error = fmt::format("{}: {}", path, why);
        return false;
    }
    json root = platform::JsonText::Parse(*text);
    if (root.is_discarded() || !root.is_object()) {
        error = fmt::format("{}: must hold one JSON object", path);
        return false;
    }
    // Unknown keys are refused before any value is read, so a misspelt key is named itself rather
    // than reported as a missing one.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "playerBullets" && it.key() != "fx" && it.key() != "speedTrail" && it.key() != "distanceToOff")
            return fail(it.key(), "unknown key");

    PoolTuning t;
    // The contains test comes first because operator[] on a non-const JSON object would insert a
    // null entry for a missing key.
    const json* bullets = root.contains("playerBullets") ? &root["playerBullets"] : nullptr;
    if (!bullets || !bullets->is_array() || bullets->empty()) return fail("playerBullets", "must be a list of names");
    for (size_t i = 0; i < bullets->size(); ++i) {
        const json& n = (*bullets)[i];
        if (!n.is_string() || n.get<std::string>().empty())
            return fail(fmt::format("playerBullets[{}]", i), "must be a non-empty name");
        t.playerBullets.push_back(n.get<std::string>());
    }
    const json* fx = root.contains("fx") ? &root["fx"] : nullptr;
    // The size must equal kEffects exactly: a shorter list would leave an effect id without an
    // entry, and a longer one would hold entries with no id.
    if (!fx || !fx->is_array() || fx->size() != kEffects)
        return fail("fx", fmt::format("must list the {} effects in id order", kEffects));
    for (size_t i = 0; i < fx->size(); ++i) {
        const json& e = (*fx)[i];
        const std::string key = fmt::format("fx[{}]", i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
            return fail(key, "needs a non-empty \"name\"");
        // The range is tested on the wide integer, so a huge number cannot wrap into 1..1000 when
        // it is narrowed to int below.
        if (!e.contains("amount") || !e["amount"].is_number_integer() || e["amount"].get<long long>() < 1 ||
            e["amount"].get<long long>() > 1000)
            return fail(key, "needs an \"amount\" of 1 to 1000 copies");
        // Both keys are known to be present by now, so any size other than 2 means an extra key.
        if (e.size() != 2) return fail(key, "holds only \"name\" and \"amount\"");
        t.fx.push_back({e["name"].get<std::string>(), e["amount"].get<int>()});
    }
    auto number = [&](const char* key, float& v) {
        if (!root.contains(key) || !root[key].is_number() || !(root[key].get<double>() > 0))
            return fail(key, "must be a number above 0");
        v = root[key].get<float>();
        return true;
    };
    // The || stops at the first failure, so `error` keeps the message of the first bad key.
    if (!number("speedTrail", t.speedTrail) || !number("distanceToOff", t.distanceToOff)) return false;
    // Only launchers draw projectiles from this list, so other weapons' bulletID is not checked.
    // With two names, entries 0 and 1 pass, while 2 or -1 is reported with the weapon's id.
    for (const WeaponStats& w : weapons.weapons)
        if (w.launcher() && (w.bulletID[0] < 0 || w.bulletID[0] >= static_cast<int>(t.playerBullets.size())))
            return fail("playerBullets",
                        fmt::format("has no entry {} for weapon {}", w.bulletID[0], w.id));
    out = std::move(t);
    return true;
}

// Both lists are replaced by fresh entries, so nothing from an earlier fill remains. The
// projectile entries get their names before SizeFrom sets the amounts from the weapon table.
void PoolTuning::ApplyTo(PlayerBulletManagement& bullets, FxManagement& effects, const WeaponTable& weapons) const {
    bullets.bullets.assign(playerBullets.size(), {});
    for (size_t i = 0; i < playerBullets.size(); ++i) bullets.bullets[i].name = playerBullets[i];
    bullets.SizeFrom(weapons);
    effects.fx.assign(fx.size(), {});
    for (size_t i = 0; i < fx.size(); ++i) {
        effects.fx[i].name = fx[i].name;
        effects.fx[i].amount = fx[i].amount;
    }
    effects.speedTrail = speedTrail;
    effects.distanceToOff = distanceToOff;
}
