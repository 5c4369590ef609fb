// The held weapon models and the player's scene values: what the shipped files give, and one
// clear line for each kind of damage to them.
#include "platform/render/Mesh.h"
#include "platform/storage/Files.h"
#include "player/HeldWeapons.h"
#include "player/PlayerTuning.h"
#include "player/WeaponTable.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using nlohmann::json;
using platform::vec3;
namespace fs = std::filesystem;

// Passed to PlayerTuning::Load, which requires exactly one home point for each level.
constexpr int kLevels = 30;
constexpr float kVoxel = 0.015f; // edge of a held model's voxel in the shipped list

// Starts inside out, so the first point sets both corners. A mesh without points keeps lo above
// hi.
struct Bounds {
    vec3 lo{1e9f}, hi{-1e9f};
};

/// Bounds of a mesh drawn at `at`.
Bounds BoundsOf(const platform::Mesh& mesh, vec3 at) {
    Bounds b;
    for (const vec3& p : mesh.positions) {
        b.lo = glm::min(b.lo, p + at);
        b.hi = glm::max(b.hi, p + at);
    }
    return b;
}

TEST(HeldWeapons, EveryWeaponIsHeldByItsGripWithTheMuzzleAtTheFront) {
    HeldWeaponModels held;
    std::string error;
    ASSERT_TRUE(HeldWeaponModels::Load(HeldWeaponModels::DefaultPath(), WeaponTable::Shipped(), vec3(0.3f), held,
                                       error))
        << error;
    // Ids run from 0 to 26. This must hold before going on, because the rotary gun is fetched by
    // index further down.
    ASSERT_EQ(held.models.size(), 27u);
    for (const HeldWeaponModel& m : held.models) {
        SCOPED_TRACE(m.id);
        ASSERT_TRUE(m.body);
        EXPECT_TRUE(m.body->Validate().empty());
        const Bounds body = BoundsOf(*m.body, vec3(0.0f));
        // The grip is the origin: inside the model, barrel ahead of it.
        EXPECT_LT(body.lo.z, 0.0f);
        EXPECT_GT(body.hi.z, 0.1f);
        EXPECT_LT(body.lo.y, 0.0f);
        // The loaded round and the barrels are meshes of their own, placed at their markers. They
        // are joined with the body so that the muzzle is compared with the front of the whole
        // weapon; weapons lacking a part skip it.
        Bounds all = body;
        for (auto [mesh, at] : {std::pair{m.loaded, m.loadedRound}, std::pair{m.barrels, m.spinCentre}})
            if (mesh) {
                const Bounds b = BoundsOf(*mesh, at);
                all.lo = glm::min(all.lo, b.lo);
                all.hi = glm::max(all.hi, b.hi);
            }
        // Three voxels are 0.045, the slack for a marker that does not lie exactly on the
        // outermost face.
        EXPECT_NEAR(m.muzzle.z, all.hi.z, 3 * kVoxel) << "the muzzle is the front end";
        EXPECT_GT(m.sight.y, m.muzzle.y) << "the sight sits above the barrel";
        // Launchers are ids 21 to 26. Only they carry a loaded round, and it must leave from the
        // muzzle itself.
        const bool launcher = m.id >= 21;
        EXPECT_EQ(m.loaded != nullptr, launcher);
        if (launcher) {
            EXPECT_NEAR(glm::distance(m.launch, m.muzzle), 0.0f, 1e-4f);
            const Bounds round = BoundsOf(*m.loaded, m.loadedRound);
            // Compares the middle of the round's box with its marker. The diagonal check below
            // would catch a mesh that took in parts of the launcher as well.
            EXPECT_LT(glm::distance((round.lo + round.hi) * 0.5f, m.loadedRound), 3 * kVoxel)
                << "the loaded round sits on its marker";
            EXPECT_LT(glm::length(round.hi - round.lo), 0.3f) << "one round, not the launcher";
        }
    }
    // The rotary gun's barrels spin apart from the body, reaching the muzzle.
    const HeldWeaponModel& rotary = held.models[7];
    // Fetching by index 7 relies on the models being in id order. The loop at the end confirms
    // that id 7 is the one weapon with barrels.
    ASSERT_TRUE(rotary.barrels);
    const Bounds barrels = BoundsOf(*rotary.barrels, rotary.spinCentre);
    EXPECT_NEAR(barrels.hi.z, rotary.muzzle.z, 2 * kVoxel);
    // The body has to end where the barrels begin; barrel voxels left in the body would stand
    // still inside the spinning ones.
    EXPECT_LE(BoundsOf(*rotary.body, vec3(0.0f)).hi.z, barrels.lo.z + 1e-4f);
    EXPECT_NEAR((barrels.lo.x + barrels.hi.x) * 0.5f, rotary.spinCentre.x, kVoxel) << "they spin about their middle";
    for (const HeldWeaponModel& m : held.models) EXPECT_EQ(m.barrels != nullptr, m.id == 7) << m.id;
}

// Gives each test a scratch folder with copies of the shipped .vox models. A list written there
// finds its models beside it, and the shipped files stay untouched.
class HeldWeaponsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Per process: other builds of the suite may run the same test at the same time.
        folder = fs::temp_directory_path() /
                 ("cs-held-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an aborted run with the same process id would otherwise mix its files
        // into this one.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& e : fs::directory_iterator(fs::path(HeldWeaponModels::DefaultPath()).parent_path()))
            if (e.path().extension() == ".vox") fs::copy_file(e.path(), folder / e.path().filename());
    }
    // The framework calls this after a failed assertion too, so no scratch folder stays behind.
    void TearDown() override { fs::remove_all(folder); }
    // Replaces any earlier file of that name. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before the path is returned and loaded.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::trunc) << text;
        return (folder / name).string();
    }

    fs::path folder;
};

// One way to spoil a valid document. The damage function edits a copy, and expected is only the
// start of the message after the file name.
struct BadCase {
    const char* what;
    std::function<void(json&)> damage;
    const char* expected; // after "<file>: "
};

// Finds an entry by its id and not by its position, and returns a reference so that the caller
// edits the document in place. An unknown id throws, which fails the test instead of damaging
// nothing.
json& Entry(json& doc, int id) {
    for (auto& e : doc["weapons"])
        if (e["id"] == id) return e;
    throw std::runtime_error("no entry");
}

TEST_F(HeldWeaponsFile, ABadModelListGivesOneLineNamingWeaponAndField) {
    const json good = json::parse(*platform::Files::Read(HeldWeaponModels::DefaultPath()));
    // erase(5) counts positions while Entry looks up ids; the two agree because the shipped list
    // is in id order. Changing id 3 to 2 also leaves weapon 3 missing, yet the duplicate is the
    // error that must be reported.
    const BadCase cases[] = {
        {"a weapon without a model", [](json& d) { d["weapons"].erase(5); }, "weapon 5: \"id\": missing"},
        {"listed twice", [](json& d) { Entry(d, 3)["id"] = 2; }, "weapon 2: \"id\": listed twice"},
        {"unknown id", [](json& d) { Entry(d, 26)["id"] = 40; }, "weapon 40: \"id\": the weapon table has no"},
        {"kind disagrees with the table", [](json& d) { Entry(d, 12)["kind"] = "machine_gun"; },
         "weapon 12: \"kind\": is \"machine_gun\" but the weapon table makes it shotgun"},
        {"path out of the folder", [](json& d) { Entry(d, 4)["model"] = "../weapon_04.vox"; },
         "weapon 4: \"model\": must be a file name"},
        {"model file missing", [](json& d) { Entry(d, 4)["model"] = "nothing.vox"; }, "weapon 4: \"model\": "},
        {"no muzzle", [](json& d) { Entry(d, 0).erase("muzzle"); }, "weapon 0: \"muzzle\": missing"},
        {"a marker that is not a point", [](json& d) { Entry(d, 0)["aim"] = json::array({1, 2}); },
         "weapon 0: \"aim\": must be three numbers"},
        {"launcher without its round", [](json& d) { Entry(d, 24).erase("loadedRocket"); },
         "weapon 24: \"loadedRocket\": missing"},
        {"launch point on a rifle", [](json& d) { Entry(d, 9)["launch"] = json::array({0, 0, 0}); },
         "weapon 9: \"launch\": only launchers"},
        {"voxels of no size", [](json& d) { Entry(d, 1)["voxelSize"] = 0; }, "weapon 1: \"voxelSize\": 0 is outside"},
        {"not a list", [](json& d) { d["weapons"] = "all"; }, "must hold one JSON object with a \"weapons\" list"},
    };
    for (const auto& c : cases) {
        // Every case starts from the good list again, so damage from one case cannot hide or cause
        // the error of the next.
        json doc = good;
        c.damage(doc);
        const std::string path = Write("weapons.json", doc.dump(1));
        HeldWeaponModels held;
        // A single model with an id outside the table shows up both a list that was cleared and
        // one that was partly filled before the error.
        held.models.resize(1);
        held.models[0].id = 99; // must survive a failed load
        std::string error;
        EXPECT_FALSE(HeldWeaponModels::Load(path, WeaponTable::Shipped(), vec3(0.3f), held, error)) << c.what;
        // rfind with position 0 can match only at the very start, so this is a prefix test. The
        // rest of the message, such as the allowed range, may change freely.
        EXPECT_EQ(error.rfind(path + ": " + c.expected, 0), 0u) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        ASSERT_EQ(held.models.size(), 1u) << c.what;
        EXPECT_EQ(held.models[0].id, 99) << c.what;
    }
    // A damaged model file is named by the model's own reader.
    Write("weapon_06.vox", "VOX nothing here");
    HeldWeaponModels held;
    std::string error;
    // The loop left a damaged weapons.json behind, so the good list is written back first. That
    // leaves the broken model file as the only cause of failure.
    EXPECT_FALSE(HeldWeaponModels::Load(Write("weapons.json", good.dump()), WeaponTable::Shipped(), vec3(0.3f), held,
                                        error));
    EXPECT_NE(error.find("weapon 6: \"model\": "), std::string::npos) << error;
    EXPECT_NE(error.find("weapon_06.vox"), std::string::npos) << error;
}

TEST_F(HeldWeaponsFile, ThePlayersValuesNeedOneHomePerLevelInsideTheArena) {
    PlayerTuning shipped;
    std::string error;
    ASSERT_TRUE(PlayerTuning::Load(PlayerTuning::DefaultPath(), kLevels, shipped, error)) << error;
    EXPECT_EQ(shipped.inHomePosition.size(), static_cast<size_t>(kLevels));

    const json good = json::parse(*platform::Files::Read(PlayerTuning::DefaultPath()));
    // erase(29) drops the last of the 30 homes, as levels count from zero. The misspelt key is
    // added while the correct one stays, so an unknown key must be refused even when nothing is
    // missing.
    const BadCase cases[] = {
        {"a level without a home", [](json& d) { d["inHomePosition"].erase(29); },
         "\"inHomePosition\": must list 30 points (one per level), has 29"},
        {"a home outside the arena", [](json& d) { d["inHomePosition"][3] = json::array({0, 1, 60}); },
         "\"inHomePosition[3]\": [0,1,60] is outside"},
        {"a home that is no point", [](json& d) { d["inHomePosition"][0] = 5; },
         "\"inHomePosition[0]\": must be three numbers"},
        {"a camera that sees nothing near", [](json& d) { d["nearClipPlane"] = 0; },
         "\"nearClipPlane\": 0 is outside"},
        {"no lens", [](json& d) { d.erase("fieldOfView"); }, "\"fieldOfView\": missing"},
        {"a fish eye", [](json& d) { d["fieldOfView"] = 170; }, "\"fieldOfView\": 170 is outside"},
        {"misspelt key", [](json& d) { d["eyeHeigth"] = 1; }, "\"eyeHeigth\": unknown key"},
        {"a player who cannot be hit", [](json& d) { d["healthMax"] = 0; }, "\"healthMax\": 0 is outside"},
        {"a fractional health", [](json& d) { d["healthMax"] = 2.5; }, "\"healthMax\": must be a whole number"},
    };
    for (const auto& c : cases) {
        json doc = good;
        c.damage(doc);
        const std::string path = Write("player.json", doc.dump());
        PlayerTuning values;
        values.eyeHeight = 1.25f; // must survive a failed load
        EXPECT_FALSE(PlayerTuning::Load(path, kLevels, values, error)) << c.what;
        EXPECT_EQ(error.rfind(path + ": " + c.expected, 0), 0u) << c.what << ": " << error;
        // A failed load must leave the caller's values whole, including fields that were read
        // correctly before the bad one.
        EXPECT_EQ(values.eyeHeight, 1.25f) << c.what;
        EXPECT_TRUE(values.inHomePosition.empty()) << c.what;
    }
}

} // namespace
