// The boss definition loader: a small valid boss loads with every reference resolved, and each
// kind of broken definition is reported as one "file: key: problem" line.
#include "boss/BossDefinition.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A cube of cells in file axes with one colour.
VoxFile Block(int sx, int sy, int sz) {
    // The palette is left alone, so colour index 7 later resolves through the default one.
    VoxFile f;
    VoxModel m{sx, sy, sz, {}};
    // Fills every cell, so a block holds sx * sy * sz voxels. The coordinates are stored in one
    // byte each, which limits an edge to 256 cells.
    for (int z = 0; z < sz; ++z)
        for (int y = 0; y < sy; ++y)
            for (int x = 0; x < sx; ++x) m.voxels.push_back({uint8_t(x), uint8_t(y), uint8_t(z), 7});
    f.models.push_back(m);
    return f;
}

// Gives each test a folder with four real .vox models and a valid definition in memory. A test
// edits a copy of the definition and passes it to LoadProblems, so a reported problem comes from
// that edit alone.
class BossDefinitionFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the folder, so tests running at the same time don't overwrite
        // each other's models. The folder stays after the run, which is why it is emptied first.
        dir_ = fs::path(CUBESLAYER_TEST_BIN_DIR) / ("boss_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "parts");
        std::string error;
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a
        // half-written folder.
        ASSERT_TRUE(Block(10, 10, 10).Save((dir_ / "parts/Body.vox").string(), error)) << error;
        ASSERT_TRUE(Block(6, 6, 6).Save((dir_ / "parts/Head.vox").string(), error)) << error;
        ASSERT_TRUE(Block(4, 4, 12).Save((dir_ / "parts/Arm.vox").string(), error)) << error;
        ASSERT_TRUE(Block(4, 4, 6).Save((dir_ / "parts/Hand.vox").string(), error)) << error;
        // The parts touch without sharing a cell. In boss cells the body fills 0 to 9 on each
        // axis, the head y 10 to 15, the arm x 10 to 13 with y 0 to 11, and the hand y -6 to -1.
        // Changing a size or an offset here also changes the totals and positions expected below.
        // Only the body states its voxel count, which shows that the key is optional.
        base_ = json::parse(R"({
          "name": "Tester", "voxelsSize": 0.25, "modelScale": 1.0, "sumVoxels": 1500,
          "moveAnim": "move", "body": "Body",
          "parts": [
            {"name": "Body", "model": "parts/Body.vox", "parent": "", "pivot": [5, 0, 5], "offset": [0, 0, 0],
             "direction": 3, "killAll": false, "childParts": [], "voxels": 1000},
            {"name": "Head", "model": "parts/Head.vox", "parent": "Body", "pivot": [5, 10, 5], "offset": [2, 10, 2],
             "direction": 3, "killAll": true, "childParts": []},
            {"name": "Arm", "model": "parts/Arm.vox", "parent": "Body", "pivot": [10, 10, 5], "offset": [10, 0, 3],
             "direction": 2, "killAll": false, "childParts": ["Hand"]},
            {"name": "Hand", "model": "parts/Hand.vox", "parent": "Arm", "pivot": [10, 0, 5], "offset": [10, -6, 3],
             "direction": 2, "killAll": false, "childParts": []}
          ],
          "launchPoints": [{"name": "Mouth", "part": "Head", "position": [5, 13, 8], "rotation": [0, 0, 0]}],
          "skills": [{"id": 0, "anim": "attack", "pos": "Mouth", "delay": 0.5},
                     {"id": 3, "anim": "attack", "pos": "Mouth", "delay": 2.0}],
          "animator": {
            "parameters": [{"name": "moving", "type": "int"}],
            "clips": [
              {"name": "idle", "length": 2, "loop": true, "tracks": [
                {"piece": "Head", "keys": [{"time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0]},
                                           {"time": 2, "position": [0, 0.25, 0], "rotation": [5, 0, 0]}]}]},
              {"name": "swing", "length": 1, "loop": false, "tracks": [
                {"piece": "Arm", "keys": [{"time": 0, "rotation": [-90, 0, 0]}]}]}
            ],
            "layers": [{"name": "Base", "weight": 1, "default": "idle",
                        "states": [{"name": "idle", "clip": "idle"}, {"name": "move", "clip": "idle", "speed": 0.5},
                                   {"name": "attack", "clip": "swing"}],
                        "transitions": [{"from": "attack", "to": "idle", "exitTime": 1}]}]
          }
        })");
    }

    // Writes `def` and loads it; returns the problems.
    std::vector<std::string> LoadProblems(const json& def, BossDefinition* out = nullptr) {
        // The file lies beside the parts folder because model paths are relative to the
        // definition's own folder.
        const fs::path path = dir_ / "boss.json";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before Load opens it.
        std::ofstream(path) << def.dump(2);
        BossDefinition d;
        std::vector<std::string> problems;
        const bool ok = BossDefinition::Load(path.string(), d, problems);
        // Success and an empty problem list must go together: neither a silent failure nor a
        // success with complaints is accepted.
        EXPECT_EQ(ok, problems.empty());
        if (out) *out = d;
        return problems;
    }

    fs::path dir_;
    // Tests copy this before they break it, so one case's edit can't reach the next.
    json base_;
};

} // namespace

TEST_F(BossDefinitionFixture, ValidDefinitionLoadsWithReferencesResolved) {
    BossDefinition d;
    const auto problems = LoadProblems(base_, &d);
    // Has to stop the test on a failure, since the checks below index into parts and skills.
    ASSERT_TRUE(problems.empty()) << problems.front();
    ASSERT_EQ(d.parts.size(), 4u);
    // Names become indices into parts in file order: Hand (3) hangs from Arm (2), and Arm's
    // childParts lead back to 3.
    EXPECT_EQ(d.parts[3].parentIndex, 2);
    EXPECT_EQ(d.parts[2].childIndices, std::vector<int>{3});
    // Body 10 * 10 * 10, head 6 * 6 * 6, arm 4 * 4 * 12 and hand 4 * 4 * 6 make 1504 voxels.
    EXPECT_EQ(d.TotalVoxels(), 1000 + 216 + 192 + 96);
    EXPECT_EQ(d.VitalPartCount(), 1);
    // A voxel counts 2, or 4 in a vital part, and the head is the only vital one: 1288 * 2 + 216 *
    // 4 = 3440. The sumVoxels cases of the fault table rest on this number.
    EXPECT_EQ(d.FullDamage(), (1000 + 192 + 96) * 2 + 216 * 4);
    EXPECT_EQ(d.skills[1].launchPointIndex, 0);
    ASSERT_TRUE(d.animator);
    // States are looked up here, not clips: "move" is a state that plays the "idle" clip, and no
    // clip has its name.
    EXPECT_TRUE(d.HasState("move"));
    EXPECT_FALSE(d.HasState("walk"));
    // A file cell (x, y, z) lands at boss cell offset + (x, z, y): the arm is 12 cells tall.
    int topY = -100;
    // The arm's offset has y 0, so its 12 layers end at 11. Without the swap of y and z the top
    // would be 3.
    for (const BossVoxel& v : d.parts[2].voxels) topY = std::max(topY, v.cell.y);
    EXPECT_EQ(topY, 11);
    EXPECT_EQ(d.parts[1].voxels.front().color, VoxFile::DefaultPalette()[7]);
    // Positions: the head's origin sits 10 cells above the body's, voxels are centred in their cells.
    EXPECT_EQ(d.PartLocalPosition(1), glm::vec3(0.0f, 2.5f, 0.0f));
    // The cell equals the head's pivot, so only the half cell to its centre is left: 0.5 * 0.25 =
    // 0.125 on each axis.
    EXPECT_EQ(d.VoxelLocalPosition(d.parts[1], BossVoxel{{5, 10, 5}, {}}), glm::vec3(0.125f, 0.125f, 0.125f));
}

// Each case makes one edit to the valid definition and names a piece of the line it must cause. A
// new check in the loader gets its row here.
TEST_F(BossDefinitionFixture, EveryKindOfFaultIsReportedAsOneLine) {
    struct Case {
        const char* name;
        // Edits the definition in place, so it must be given a copy of base_.
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    // The expected text is matched as a substring, so a row may leave out the path or the end of
    // the line. Several rows depend on the base's numbers: the head moved to y 4 fills y 4 to 9
    // inside the body, and sumVoxels 100 is below a tenth of 3440, which is 344. In the parent
    // loop Arm and Hand hang from each other while Body stays the only root, so the root count
    // can't be what fails. The breath row edits skills[1] because its id 3 is the fire breath.
    const std::vector<Case> cases = {
        {"missing key", [](json& j) { j.erase("sumVoxels"); }, "boss.json: sumVoxels: missing"},
        {"unknown key", [](json& j) { j["sumVoxel"] = 3; }, "sumVoxel: unknown key"},
        {"wrong type", [](json& j) { j["voxelsSize"] = "big"; }, "voxelsSize: must be a number"},
        {"zero voxel edge", [](json& j) { j["voxelsSize"] = 0; }, "voxelsSize: must be above 0"},
        {"direction out of range", [](json& j) { j["parts"][2]["direction"] = 6; }, "parts[2].direction: must be 0 to 5 (is 6)"},
        {"negative direction", [](json& j) { j["parts"][0]["direction"] = -1; }, "parts[0].direction: must be 0 to 5"},
        {"unknown parent", [](json& j) { j["parts"][3]["parent"] = "Leg"; }, "parts[3].parent: no part is named 'Leg'"},
        {"two roots", [](json& j) { j["parts"][3]["parent"] = ""; }, "parts: exactly one part must have no parent (found 2)"},
        {"parent loop", [](json& j) { j["parts"][2]["parent"] = "Hand"; }, "parts[2].parent: the parents form a loop"},
        {"duplicate name", [](json& j) { j["parts"][3]["name"] = "Arm"; }, "parts[3].name: 'Arm' is used by an earlier part"},
        {"child part not hanging", [](json& j) { j["parts"][2]["childParts"] = {"Head"}; },
         "parts[2].childParts[0]: 'Head' does not hang from 'Arm'"},
        {"child part unknown", [](json& j) { j["parts"][2]["childParts"] = {"Claw"}; }, "no part is named 'Claw'"},
        {"model missing", [](json& j) { j["parts"][1]["model"] = "parts/Nope.vox"; }, "parts[1].model: "},
        {"model escapes the folder", [](json& j) { j["parts"][1]["model"] = "../parts/Head.vox"; },
         "parts[1].model: '../parts/Head.vox' must be a relative path inside the boss folder"},
        {"absolute model path", [](json& j) { j["parts"][1]["model"] = "/etc/passwd.vox"; }, "must be a relative path"},
        {"voxel count disagrees", [](json& j) { j["parts"][0]["voxels"] = 999; },
         "parts[0].voxels: says 999 but 'parts/Body.vox' holds 1000"},
        {"parts overlap", [](json& j) { j["parts"][1]["offset"] = {2, 4, 2}; }, "is also taken by another part"},
        {"no vital part", [](json& j) { j["parts"][1]["killAll"] = false; }, "parts: must have 1 to 3 vital parts (killAll), has 0"},
        {"too many vital parts",
         [](json& j) {
             // All four parts become vital, one more than the three allowed.
             for (auto& p : j["parts"]) p["killAll"] = true;
         },
         "has 4"},
        {"skill kind", [](json& j) { j["skills"][0]["id"] = 4; }, "skills[0].id: must be 0 to 3 (is 4)"},
        {"skill launch point", [](json& j) { j["skills"][0]["pos"] = "Tail"; }, "skills[0].pos: no launch point is named 'Tail'"},
        {"skill state", [](json& j) { j["skills"][1]["anim"] = "bite"; }, "skills[1].anim: no state is named 'bite'"},
        {"breath without duration", [](json& j) { j["skills"][1]["delay"] = 0; }, "skills[1].delay: a fire breath needs a duration"},
        {"launch point on no part", [](json& j) { j["launchPoints"][0]["part"] = "Wing"; },
         "launchPoints[0].part: no part is named 'Wing'"},
        {"move state", [](json& j) { j["moveAnim"] = "walk"; }, "moveAnim: no state is named 'walk'"},
        {"body part", [](json& j) { j["body"] = "Torso"; }, "body: no part is named 'Torso'"},
        {"animator missing", [](json& j) { j.erase("animator"); }, "boss.json: animator: missing"},
        {"animator fault", [](json& j) { j["animator"]["clips"][0]["length"] = -1; }, "boss.json: animator: clips[0]"},
        {"state clip", [](json& j) { j["animator"]["layers"][0]["states"][2]["clip"] = "slash"; },
         "animator: layers[0].states[2].clip: unknown clip"},
        {"track on no part", [](json& j) { j["animator"]["clips"][0]["tracks"][0]["piece"] = "Wing"; },
         "animator: clip 'idle': tracks[0].piece: no part is named 'Wing'"},
        {"no start state", [](json& j) { j["animator"]["layers"][0].erase("default"); },
         "animator: layers[0].default: the base layer needs a state to start in"},
        {"short vector", [](json& j) { j["parts"][0]["pivot"] = {1, 2}; }, "parts[0].pivot: must be an array of 3 numbers"},
        {"sumVoxels zero", [](json& j) { j["sumVoxels"] = 0; }, "sumVoxels: must be above 0"},
        {"sumVoxels beyond the body", [](json& j) { j["sumVoxels"] = 100000; },
         "sumVoxels: 100000 is more than the 3440 the whole body can lose"},
        {"sumVoxels too small", [](json& j) { j["sumVoxels"] = 100; }, "is below a tenth"},
        {"parts not an array", [](json& j) { j["parts"] = 3; }, "parts: must be an array"},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.name);
        json def = base_;
        c.breakIt(def);
        const auto problems = LoadProblems(def);
        // Ends the whole test, not just this row, because front() below needs at least one
        // problem.
        ASSERT_FALSE(problems.empty());
        bool found = false;
        for (const std::string& p : problems) {
            // Any line may match, since one edit can break several things: renaming Hand to Arm
            // also leaves Arm's childParts naming a part that no longer exists.
            found = found || p.find(c.expected) != std::string::npos;
            EXPECT_EQ(p.find('\n'), std::string::npos);
            // rfind from position 0 can only match at the very start, so this demands that each
            // line begins with the full path of the definition.
            EXPECT_EQ(p.rfind((dir_ / "boss.json").string(), 0), 0u) << p;
        }
        EXPECT_TRUE(found) << "first problem: " << problems.front();
    }
}

// The loader must carry on after a fault, so that one run shows an author everything to mend. The
// three edits lie in separate sections: a direction above 5, a skill id above 3 and a launch point
// on an unknown part.
TEST_F(BossDefinitionFixture, ManyFaultsAreAllReported) {
    json def = base_;
    def["parts"][0]["direction"] = 9;
    def["skills"][0]["id"] = 7;
    def["launchPoints"][0]["part"] = "Tail";
    // A lower bound, so extra lines that follow from the same faults are allowed.
    EXPECT_GE(LoadProblems(def).size(), 3u);
}

TEST_F(BossDefinitionFixture, UnreadableFilesGiveOneLine) {
    std::vector<std::string> problems;
    BossDefinition d;
    EXPECT_FALSE(BossDefinition::Load((dir_ / "absent.json").string(), d, problems));
    // With no readable document there is no key to name, so "(file)" takes its place and nothing
    // else may be reported.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("absent.json: (file): cannot open"), std::string::npos);

    std::ofstream(dir_ / "bad.json") << "{\"name\": \"x\",";
    // Emptied so that the count of one below covers the second load alone.
    problems.clear();
    EXPECT_FALSE(BossDefinition::Load((dir_ / "bad.json").string(), d, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("bad.json: (file): not valid JSON"), std::string::npos);

    // A damaged part model is reported with the .vox reader's own line.
    std::ofstream(dir_ / "parts/Head.vox", std::ios::binary | std::ios::trunc) << "VOX ";
    // The definition itself is still valid; only the head's model was cut to 4 bytes, so the first
    // line must be about parts[1].
    const auto lines = LoadProblems(base_);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("parts[1].model: "), std::string::npos);
    EXPECT_NE(lines[0].find("too short for the 8-byte header"), std::string::npos) << lines[0];
}

TEST_F(BossDefinitionFixture, OversizedInputIsRefused) {
    // A definition file beyond the size limit is not read at all.
    {
        // The inner block closes the stream, so the file has its full size before Load sees it.
        std::ofstream big(dir_ / "big.json");
        big << base_.dump();
        // Trailing spaces are valid JSON, so size is the only fault. Together with the
        // definition's own text the file is sure to exceed the limit.
        big << std::string(size_t(BossDefinition::kMaxFileBytes), ' ');
    }
    std::vector<std::string> problems;
    BossDefinition d;
    EXPECT_FALSE(BossDefinition::Load((dir_ / "big.json").string(), d, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("big.json: (file): larger than"), std::string::npos) << problems[0];

    // A model that takes the boss past the voxel limit is refused before it is unpacked.
    std::string error;
    // Replaces the body from SetUp with 1,010,000 voxels. The edges stay small enough for one-byte
    // coordinates, so the model file is well formed and only its size counts.
    ASSERT_TRUE(Block(101, 100, 100).Save((dir_ / "parts/Body.vox").string(), error)) << error;
    json def = base_;
    // The stated count of 1000 would no longer fit the new model and would be a second fault.
    def["parts"][0].erase("voxels");
    const auto lines = LoadProblems(def);
    bool found = false;
    // The line's place in the list is left open, so all of them are searched.
    for (const std::string& p : lines) found = found || p.find("parts[0].model: 'parts/Body.vox' takes the boss past") != std::string::npos;
    EXPECT_TRUE(found);
}
