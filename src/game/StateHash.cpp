/*
 * Turns the running game into a plain GameState value, folds that value into one 64-bit number and
 * prints both as a JSON line. CaptureGameState is the step that reads the live components, through
 * their static ins pointers, and each one that is absent leaves its fields at their defaults.
 * HashOf and StateLine work from the captured value alone, so a state can be kept and hashed later
 * with the same result. StateLine calls HashOf itself, so the printed hash always belongs to the
 * fields beside it.
 */
#include "game/StateHash.h"

#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "core/Data.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "player/PlayerControl.h"
#include "voxel/SetupVoxels.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstring>

namespace game {

namespace {

// Running FNV-1a: each byte is xored in, then the sum is multiplied, wrapping modulo 2^64. The
// result depends on the order of the calls as well as on their values.
class Fnv {
  public:
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ull;
        }
    }
    // Every integer and flag is widened to eight bytes here, so changing a field from int to
    // int64_t leaves the hash alone. The bytes go in as they lie in memory, so hashes compare only
    // between machines of the same byte order.
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Int(bits);
    }
    // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
    // hashes differently from "a" then "bc".
    void Text(const std::string& s) {
        Int(static_cast<int64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

  private:
    uint64_t h_ = 14695981039346656037ull;
};

// The part is tested through its parents but each voxel only by its own flag, so a part that is
// switched off counts 0 even when its voxels' flags are still on.
int PresentVoxels(const platform::GameObject& part) {
    const auto* body = part.GetComponent<SetupVoxels>();
    if (!body || !part.activeInHierarchy()) return 0;
    int n = 0;
    for (const platform::Transform* v : body->voxels)
        if (v && v->gameObject()->activeSelf()) ++n;
    return n;
}

} // namespace

GameState CaptureGameState() {
    GameState s;
    s.frame = platform::Time::frameCount;
    Fnv random;
    const platform::Random::State r = platform::Random::GetState();
    random.Bytes(r.s, sizeof r.s);
    s.random = random.value();
    // Frame and random are already filled in at this point; the rest keeps its defaults.
    if (!Data::ins) return s; // not the game scene

    s.gold = MoneyFX::Balance();
    s.unlockedLevel = SelectLevel::UnlockedLevel();
    s.inFight = Data::ins->ingame;
    s.victory = Data::ins->victory;
    s.defeat = Data::ins->defeat;
    // Each level becomes one number: first and third star earned gives 1 | 0 << 1 | 1 << 2 = 5.
    if (MissionLevels::ins)
        for (const auto& level : MissionLevels::ins->infor)
            s.stars.push_back(int(level.stars[0]) | int(level.stars[1]) << 1 | int(level.stars[2]) << 2);
    // The ids come out in ascending order, whatever order the weapons were bought in, so equal
    // collections hash equally.
    if (ShopWeapons::ins)
        for (size_t id = 0; id < ShopWeapons::ins->infor.size(); ++id)
            if (ShopWeapons::ins->infor[id].bought) s.ownedWeapons.push_back(static_cast<int>(id));
    if (BossHealthbarUI::ins) s.bossHealth = BossHealthbarUI::ins->Health();
    if (SelectLevel::ins) {
        s.level = SelectLevel::ins->levelNow;
        if (const platform::GameObject* boss = SelectLevel::ins->GetBossNow()) {
            s.boss = boss->name;
            if (const auto* health = boss->GetComponent<BossHealthbar>())
                for (const platform::GameObject* part : health->parts)
                    if (part) s.bossParts.push_back({part->name, PresentVoxels(*part)});
        }
    }
    if (PlayerControl::ins) {
        s.playerHealth = PlayerControl::ins->health;
        s.playerPosition = PlayerControl::ins->gameObject()->transform.position();
        s.playerYaw = PlayerControl::ins->gameObject()->transform.eulerAngles().y;
    }
    return s;
}

// The sequence of calls is part of the result: moving, adding or dropping one changes the hashes,
// and those recorded earlier no longer match.
uint64_t HashOf(const GameState& s) {
    Fnv h;
    h.Int(s.frame);
    h.Int(static_cast<int64_t>(s.random));
    h.Int(s.gold);
    h.Int(s.level);
    h.Int(s.unlockedLevel);
    // The size before each list marks where it ends. Stars {1} with no weapons feeds 1, 1, 0,
    // while no stars and weapon 1 feeds 0, 1, 1.
    h.Int(static_cast<int64_t>(s.stars.size()));
    for (int v : s.stars) h.Int(v);
    h.Int(static_cast<int64_t>(s.ownedWeapons.size()));
    for (int v : s.ownedWeapons) h.Int(v);
    h.Int(s.inFight);
    h.Int(s.victory);
    h.Int(s.defeat);
    h.Text(s.boss);
    h.Float(s.bossHealth);
    h.Int(static_cast<int64_t>(s.bossParts.size()));
    for (const auto& p : s.bossParts) {
        h.Text(p.name);
        h.Int(p.voxels);
    }
    h.Float(s.playerHealth);
    for (int i = 0; i < 3; ++i) h.Float(s.playerPosition[i]);
    return h.value();
}

std::string StateLine(const GameState& s) {
    nlohmann::ordered_json j;
    // Written as hex text because many JSON readers keep numbers as doubles, which are exact only
    // up to 2^53.
    j["hash"] = fmt::format("{:016x}", HashOf(s));
    j["frame"] = s.frame;
    j["random"] = fmt::format("{:016x}", s.random);
    j["gold"] = s.gold;
    j["level"] = s.level;
    j["unlockedLevel"] = s.unlockedLevel;
    j["stars"] = s.stars;
    j["ownedWeapons"] = s.ownedWeapons;
    j["inFight"] = s.inFight;
    j["victory"] = s.victory;
    j["defeat"] = s.defeat;
    j["boss"] = s.boss;
    j["bossHealth"] = s.bossHealth;
    // Made an array explicitly so that a state without boss parts prints [] and not null. Each
    // part is added as a pair, such as ["arm", 12].
    nlohmann::ordered_json parts = nlohmann::ordered_json::array();
    for (const auto& p : s.bossParts) parts.push_back({p.name, p.voxels});
    j["bossParts"] = parts;
    j["playerHealth"] = s.playerHealth;
    j["playerPosition"] = {s.playerPosition.x, s.playerPosition.y, s.playerPosition.z};
    j["playerYaw"] = s.playerYaw;
    return j.dump();
}

} // namespace game
