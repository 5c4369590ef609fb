/*
 * Holds the scene's tuning numbers and puts the settings store in order before other components
 * read it. Awake writes the first-run values while the first-open mark is 0, then brings stored
 * counters and flags back into range. LoadTuning is a separate step that fills the arrays from a
 * file; it has to come before Awake for the stored level to get its upper bound, which is taken
 * from the size of cooldownMin.
 */
#include "core/Data.h"

#include "core/TuningFile.h"
#include "platform/core/Log.h"
#include "platform/storage/SettingsStore.h"

#include <algorithm>
#include <climits>

void Data::Awake() {
    ins = this;
    if (platform::SettingsStore::Main().GetInt("first_open_game") == 0) WriteFirstRunValues();
    RepairStoredNumbers();
}

void Data::RepairStoredNumbers() const {
    struct Bounds {
        const char* key;
        int min, max;
    };
    // Thirty levels allow 0 to 29. With no arrays loaded, the size minus one would be -1, below
    // the minimum of 0, and std::clamp needs a minimum not above the maximum; so the level then
    // has no upper limit.
    const int lastLevel = cooldownMin.empty() ? INT_MAX : static_cast<int>(cooldownMin.size()) - 1;
    // The counters the game adds to and the flags it compares; gold, the weapon slots, the
    // quality level and the sensitivity have checks of their own where they are read.
    const Bounds bounds[] = {
        {"level", 0, lastLevel},
        {"random_level", 0, lastLevel},
        {"login_count", 0, kMaxLoginCount},
        {"claim_daily_reward", 0, 1},
        {"free_spin", 0, 1},
        {"first_spin_again", 0, 2},
        {"rate_game", 0, 1},
        {"missions_big_reward", 0, 1},
        {"missions_reset", 0, 1},
    };
    platform::SettingsStore& store = platform::SettingsStore::Main();
    for (const Bounds& b : bounds) {
        // An absent key stays absent, so a repair does not create settings that were never
        // written.
        if (!store.HasKey(b.key)) continue;
        const int v = store.GetInt(b.key);
        if (v >= b.min && v <= b.max) continue;
        // A login_count of -4 becomes 0, and a free_spin of 9 becomes 1.
        const int fixed = std::clamp(v, b.min, b.max);
        platform::Log::Errorf("\"{}\" held {}, outside {}..{}; set to {}", b.key, v, b.min, b.max, fixed);
        store.SetInt(b.key, fixed);
    }
}

void Data::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void Data::WriteFirstRunValues() {
    platform::SettingsStore& store = platform::SettingsStore::Main();
    // Position is the slot and the number is the weapon id: weapon_2 becomes 24, and
    // first_equip_24 is marked below.
    const int startWeapons[] = {0, 2, 24};
    for (int slot = 0; slot < 3; ++slot)
        store.SetInt("weapon_" + std::to_string(slot), startWeapons[slot]);
    // 2: already shown, so the starting weapons carry no new-weapon label.
    for (int id : startWeapons)
        store.SetInt("first_equip_" + std::to_string(id), 2);
    for (const char* toggle : {"vibrate", "music", "sound", "post_processing", "auto_shoot", "show_damage"})
        store.SetInt(toggle, 1);
    store.SetInt("quality_level", 2);
    store.SetFloat("sensitivity", 1.5f);
    // Last, so that a run cut short before this write starts over on the next start.
    store.SetInt("first_open_game", 1);
}

bool Data::LoadTuning(const std::string& path, Data& into, std::string& error) {
    TuningFile file(path);
    int levels = 0;
    file.Read("levelCount", levels, 1, 1000);
    // The locals start from the current values, so an absent optional key changes nothing and the
    // pair is checked as it would end up: a file with only a fragmentForceMin of 3000 fails
    // against a kept maximum of 2500.
    float timeCutout = into.timeCutout, bossRotate = into.bossRotate;
    float forceMin = into.fragmentForceMin, forceMax = into.fragmentForceMax;
    file.Read("timeCutout", timeCutout, 0, 60, TuningFile::Need::Optional);
    file.Read("bossRotate", bossRotate, 0, 3600, TuningFile::Need::Optional);
    file.Read("fragmentForceMin", forceMin, 0, 100000, TuningFile::Need::Optional);
    file.Read("fragmentForceMax", forceMax, 0, 100000, TuningFile::Need::Optional);
    file.Check(forceMin <= forceMax, "fragmentForceMin", "must not be above fragmentForceMax");

    std::vector<float> cooldownMin, cooldownMax;
    std::vector<int> bossDamage, miniBossDamage;
    const size_t n = static_cast<size_t>(levels);
    file.ReadArray("cooldownMin", cooldownMin, n, 0.05f, 120);
    file.ReadArray("cooldownMax", cooldownMax, n, 0.05f, 120);
    // After a failed read an array may not hold n entries, so ok() is tested before each index.
    for (size_t i = 0; file.ok() && i < n; ++i)
        file.Check(cooldownMin[i] <= cooldownMax[i], "cooldownMin[" + std::to_string(i) + "]",
                   "must not be above cooldownMax[" + std::to_string(i) + "]");
    file.ReadArray("bossDamage", bossDamage, n, 0, 100000);
    file.ReadArray("miniBossDamage", miniBossDamage, n, 0, 100000);
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    into.timeCutout = timeCutout;
    into.bossRotate = bossRotate;
    into.fragmentForceMin = forceMin;
    into.fragmentForceMax = forceMax;
    into.cooldownMin = std::move(cooldownMin);
    into.cooldownMax = std::move(cooldownMax);
    into.bossDamage = std::move(bossDamage);
    into.miniBossDamage = std::move(miniBossDamage);
    return true;
}
