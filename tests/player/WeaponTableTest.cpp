/*
 * Checks how the weapon table and the pool tuning load from JSON, both for the shipped data and
 * for damaged copies of it. The tests of shipped data load the default paths and compare the
 * result with fixed expectations and with sums worked out here. The tests of damaged data parse
 * the shipped document, break one thing in a fresh copy, write it to the fixture's temporary file
 * and load that, so a refusal has a single cause. A refused load has to return false, start its
 * message with the file path and leave the caller's object as it was.
 */
#include "platform/core/Resources.h"
#include "player/PlayerTemplates.h"
#include "player/PoolTuning.h"
#include "player/WeaponTable.h"

#include "platform/storage/Files.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

namespace {

using nlohmann::json;

json ShippedJson() { return json::parse(*platform::Files::Read(WeaponTable::DefaultPath())); }

// Finds a row by its "id" value, not its position, and returns a reference into `doc`, so edits
// change the document itself. Adding or erasing rows invalidates that reference.
json& Row(json& doc, int id) {
    for (auto& row : doc["weapons"])
        if (row["id"] == id) return row;
    // GoogleTest reports the exception as a failure of the running test, so a wrong id in a case
    // cannot pass unnoticed.
    throw std::runtime_error("no row");
}

class WeaponTableFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests apart, so no two
        // of them write the same file.
        path = (std::filesystem::temp_directory_path() /
                ("cs-weapons-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json"))
                   .string();
    }
    // Removing a file that was never written is not an error, so a test need not call Write.
    void TearDown() override { std::filesystem::remove(path); }
    // Each call replaces the previous text. The temporary stream closes at the end of the
    // statement, so the text is flushed before a following Load reads it.
    void Write(const std::string& text) { std::ofstream(path, std::ios::trunc) << text; }

    std::string path;
};

TEST(WeaponTable, ShippedTableHasEveryWeaponOfItsKind) {
    WeaponTable table;
    std::string error;
    ASSERT_TRUE(WeaponTable::Load(WeaponTable::DefaultPath(), table, error)) << error;
    // This must stop the test on failure, because the loops below index 0 to 26 directly.
    ASSERT_EQ(table.weapons.size(), 27u);
    // The kinds occupy consecutive id ranges: 0-8, 9-11, 12-20, 21-23 and 24-26.
    auto kindOf = [](int id) {
        if (id <= 8) return WeaponKind::MachineGun;
        if (id <= 11) return WeaponKind::HeavyRifle;
        if (id <= 20) return WeaponKind::Shotgun;
        if (id <= 23) return WeaponKind::RocketLauncher;
        return WeaponKind::GrenadeLauncher;
    };
    // Equal tuples collapse in the set, so it reaches 27 entries only if no two weapons share all
    // four values.
    std::set<std::tuple<float, float, int, float>> feels;
    for (int id = 0; id < 27; ++id) {
        const WeaponStats& w = table.weapons[id];
        // A weapon's index must equal its id, which is what lets other code look it up by
        // indexing.
        EXPECT_EQ(w.id, id);
        EXPECT_EQ(w.kind, kindOf(id)) << id;
        // IsReleaseFire is given only the id while launcher() is asked of the loaded row, so the
        // two answers can drift apart when a weapon changes kind.
        EXPECT_EQ(WeaponTable::IsReleaseFire(id), w.launcher()) << id;
        feels.insert({w.radiusHit, w.fireRate, w.bullets, w.cooldown});
        if (w.kind == WeaponKind::Shotgun) {
            EXPECT_GE(w.amount, 1) << id;
        }
    }
    EXPECT_EQ(feels.size(), 27u) << "no two weapons fire alike";
    // Heavy rifles: a wider hit and a slower trigger than any machine gun.
    for (int rifle = 9; rifle <= 11; ++rifle)
        for (int mg = 0; mg <= 8; ++mg) {
            EXPECT_GT(table.weapons[rifle].radiusHit, table.weapons[mg].radiusHit);
            EXPECT_GT(table.weapons[rifle].fireRate, table.weapons[mg].fireRate);
        }
    for (int id : {0, 2, 24}) EXPECT_EQ(table.weapons[id].price, 0) << "first-run weapons are free";
}

// The shop's damage: 2 units per voxel a shot's sphere touches on a flat face of a solid body,
// for each pellet of a volley.
TEST(WeaponTable, ShotDamageCountsTheVoxelsTheSphereTouches) {
    struct Case {
        WeaponKind kind;
        float radius, edge;
        int pellets, damage;
    };
    // With an edge of 0.25 the side neighbours begin 0.125 from the centre of the hit voxel's
    // face. Radius 0.1 stays inside, 1 x 2 = 2; radius 0.13 reaches four more, 5 x 2 = 10. Radius
    // 0.26 also passes the corners at about 0.177 and the layer below at 0.25, giving 10 voxels
    // and 20 damage.
    const Case cases[] = {
        {WeaponKind::MachineGun, 0.1f, 0.25f, 0, 2},     // only the voxel under the hit point
        {WeaponKind::MachineGun, 0.13f, 0.25f, 0, 10},   // and its four side neighbours
        {WeaponKind::HeavyRifle, 0.26f, 0.25f, 0, 20},   // the 3 x 3 at the face and one under its middle
        {WeaponKind::Shotgun, 0.1f, 0.25f, 3, 6},        // every pellet
        {WeaponKind::RocketLauncher, 0.1f, 0.25f, 3, 2}, // pellets only count for shotguns
        {WeaponKind::MachineGun, 0.5f, 0.0f, 0, 0},      // no voxel size: nothing to count
        {WeaponKind::MachineGun, 0.0f, 0.25f, 0, 0},
    };
    for (const Case& c : cases) {
        WeaponStats w;
        w.kind = c.kind;
        w.radiusHit = c.radius;
        w.amount = c.pellets;
        EXPECT_EQ(w.ShotDamage(c.edge), c.damage) << c.radius << " on " << c.edge;
    }
    // A wider shot never does less.
    const WeaponTable& table = WeaponTable::Shipped();
    // Only weapons of the same kind and pellet count are compared, since either difference changes
    // the damage without any change of radius.
    for (const WeaponStats& a : table.weapons)
        for (const WeaponStats& b : table.weapons)
            if (a.kind == b.kind && a.amount == b.amount && a.radiusHit < b.radiusHit)
                EXPECT_LE(a.ShotDamage(0.25f), b.ShotDamage(0.25f)) << a.name << " and " << b.name;
}

TEST(WeaponTable, ProjectilePoolCoversFiveSecondsOfLaunches) {
    WeaponTable table;
    std::string error;
    ASSERT_TRUE(WeaponTable::Load(WeaponTable::DefaultPath(), table, error)) << error;
    for (int entry : {0, 1}) {
        float shortest = 1e9f;
        for (const auto& w : table.weapons)
            if (w.launcher() && w.bulletID[0] == entry) shortest = std::min(shortest, w.fireRate);
        // Without a launcher for this entry `shortest` would stay at 1e9, the count below would be
        // 1 and the check would prove almost nothing. As an example, a lifetime of 5 and an
        // interval of 0.8 give 6 + 1 = 7.
        ASSERT_LT(shortest, 1e9f) << entry;
        // Launches at the shortest interval over one lifetime, both ends included.
        const int inFlight = static_cast<int>(WeaponTable::kProjectileLifetime / shortest) + 1;
        EXPECT_GE(table.ProjectilesNeeded(entry), inFlight) << entry;
    }
    EXPECT_EQ(table.ProjectilesNeeded(7), 0) << "an entry no launcher uses needs nothing";
}

// One way to break a good document. `expected` is compared as a prefix, so it may stop before the
// end of the message.
struct BadCase {
    const char* what;
    std::function<void(json&)> damage;
    const char* expected; // after "<file>: "
};

TEST_F(WeaponTableFile, BadTablesGiveOneLineNamingWeaponAndField) {
    // erase(7) works by position while Row works by id, so the first case relies on the shipped
    // rows being in id order. An id outside the range cannot name its weapon, so that message
    // gives the array position instead.
    const BadCase cases[] = {
        {"missing id", [](json& d) { d["weapons"].erase(7); }, "weapon 7: \"id\": missing"},
        {"zero fire rate", [](json& d) { Row(d, 3)["fireRate"] = 0; }, "weapon 3: \"fireRate\": must be above 0"},
        {"negative fire rate", [](json& d) { Row(d, 3)["fireRate"] = -0.1; },
         "weapon 3: \"fireRate\": must be above 0"},
        {"empty magazine", [](json& d) { Row(d, 12)["bullets"] = 0; }, "weapon 12: \"bullets\": must be above 0"},
        {"negative reload", [](json& d) { Row(d, 25)["cooldown"] = -2; },
         "weapon 25: \"cooldown\": must be above 0"},
        {"release-fire shotgun",
         [](json& d) {
             // The row becomes a complete shotgun, without launcher fields and with pellet fields,
             // so the only thing left to refuse is that id 22 fires on release.
             auto& r = Row(d, 22);
             r["kind"] = "shotgun";
             r.erase("speed");
             r.erase("bulletID");
             r["amount"] = 6;
             r["ranMin"] = 0.01;
             r["ranMax"] = 0.02;
         },
         "weapon 22: \"kind\": fires on release"},
        {"fractional magazine", [](json& d) { Row(d, 1)["bullets"] = 6.5; },
         "weapon 1: \"bullets\": must be a whole number"},
        {"duplicate id", [](json& d) { Row(d, 5)["id"] = 4; }, "weapon 4: \"id\": listed twice"},
        {"id out of range", [](json& d) { Row(d, 26)["id"] = 27; }, "weapons[26]: \"id\": 27 is outside 0..26"},
        {"misspelt field", [](json& d) { Row(d, 0)["fireRat"] = 1; }, "weapon 0: \"fireRat\": unknown key"},
        {"missing field", [](json& d) { Row(d, 9).erase("radiusHit"); }, "weapon 9: \"radiusHit\": missing"},
        {"throw range upside down", [](json& d) { Row(d, 2)["forceMax"] = 1; },
         "weapon 2: \"forceMax\": must not be below forceMin"},
        {"launcher without projectile", [](json& d) { Row(d, 24).erase("bulletID"); },
         "weapon 24: \"bulletID\": missing"},
        {"unknown kind", [](json& d) { Row(d, 8)["kind"] = "laser"; }, "weapon 8: \"kind\": \"laser\" is not one of"},
        {"weapons not a list", [](json& d) { d["weapons"] = 3; }, "\"weapons\": must be an array"},
    };
    for (const auto& c : cases) {
        // A new copy for each case keeps one case's damage out of the next.
        json doc = ShippedJson();
        c.damage(doc);
        Write(doc.dump(2));
        WeaponTable table;
        table.speedScaleWeaponUI = 123; // must survive a failed load
        std::string error;
        EXPECT_FALSE(WeaponTable::Load(path, table, error)) << c.what;
        // rfind with position 0 matches only at the start, so this is a "starts with" test.
        EXPECT_EQ(error.rfind(path + ": " + c.expected, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(table.weapons.empty()) << c.what;
        EXPECT_EQ(table.speedScaleWeaponUI, 123) << c.what;
    }
}

TEST_F(WeaponTableFile, UnreadableFilesAreReportedNotThrown) {
    WeaponTable table;
    std::string error;
    Write("{\"weapons\": [");
    EXPECT_FALSE(WeaponTable::Load(path, table, error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
    // This is valid JSON, so it gets past the parser and has to be refused for its top-level type.
    Write("[1, 2]");
    EXPECT_FALSE(WeaponTable::Load(path, table, error));
    EXPECT_NE(error.find("one JSON object"), std::string::npos) << error;
    EXPECT_FALSE(WeaponTable::Load(path + ".absent", table, error));
    EXPECT_EQ(error.rfind(path + ".absent: ", 0), 0u) << error;
}

} // namespace

namespace {

TEST_F(WeaponTableFile, PoolDataNamesEveryEffectAndEveryLauncherEntry) {
    const WeaponTable& weapons = WeaponTable::Shipped();
    PoolTuning shipped;
    std::string error;
    ASSERT_TRUE(PoolTuning::Load(PoolTuning::DefaultPath(), weapons, shipped, error)) << error;
    EXPECT_EQ(shipped.fx.size(), 5u);
    // The templates must be registered before Has can find them by name.
    RegisterPlayerEffectTemplates();
    for (const auto& e : shipped.fx) EXPECT_TRUE(platform::Resources::Has("FX/" + e.name)) << e.name;
    RegisterPlayerProjectileTemplates();
    for (const auto& name : shipped.playerBullets)
        EXPECT_TRUE(platform::Resources::Has("Player Bullets/" + name)) << name;

    const json good = json::parse(*platform::Files::Read(PoolTuning::DefaultPath()));
    // Removing bullet entry 1 breaks a link between two files: weapon 24 refers to that entry,
    // which is why Load also takes the weapon table.
    const BadCase cases[] = {
        {"launcher entry missing", [](json& d) { d["playerBullets"].erase(1); },
         "\"playerBullets\": has no entry 1 for weapon 24"},
        {"an effect missing", [](json& d) { d["fx"].erase(4); }, "\"fx\": must list the 5 effects"},
        {"no copies", [](json& d) { d["fx"][1]["amount"] = 0; }, "\"fx[1]\": needs an \"amount\""},
        {"tracer that never moves", [](json& d) { d["speedTrail"] = 0; }, "\"speedTrail\": must be a number above 0"},
        {"misspelt key", [](json& d) { d["speedTrial"] = 5; }, "\"speedTrial\": unknown key"},
    };
    for (const auto& c : cases) {
        json doc = good;
        c.damage(doc);
        Write(doc.dump());
        PoolTuning t;
        // A marker value: if it is still 77 after the refusal, Load did not write a half-read
        // result.
        t.speedTrail = 77;
        EXPECT_FALSE(PoolTuning::Load(path, weapons, t, error)) << c.what;
        EXPECT_EQ(error.rfind(path + ": " + c.expected, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(t.speedTrail, 77) << c.what;
    }
}

} // namespace
