// Every committed monster: it loads without a problem, and its body is one a fight can use:
// sizes in range, vital parts for the markers, limbs that can be shot through, clips for
// every state the fight and the previews play.
#include "boss/BossDefinition.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = CUBESLAYER_ASSET_DIR;

std::vector<std::string> RosterNames() {
    std::ifstream in(kAssets / "bosses/roster.json");
    if (!in) return {};
    return nlohmann::json::parse(in).at("bosses").get<std::vector<std::string>>();
}

// Voxels per slice the way the cut check slices a part: by whole cells from the joint side.
std::vector<int> SliceCounts(const BossPart& part) {
    const int axis = part.direction / 2;
    // x_left, y_down, z_back start at the smallest coordinate; the others at the largest.
    const bool fromSmallest = part.direction == 0 || part.direction == 3 || part.direction == 5;
    int lo = INT32_MAX, hi = INT32_MIN;
    for (const BossVoxel& v : part.voxels) {
        lo = std::min(lo, v.cell[axis]);
        hi = std::max(hi, v.cell[axis]);
    }
    std::vector<int> counts(size_t(hi - lo + 1), 0);
    for (const BossVoxel& v : part.voxels) ++counts[size_t(fromSmallest ? v.cell[axis] - lo : hi - v.cell[axis])];
    return counts;
}

} // namespace

TEST(Roster, HoldsTheTwentyFourMonsters) {
    const std::vector<std::string> expected = {"Angry_Flower", "Ape_beast", "Arachnid", "Bat",      "Centaur", "Cyclops",
                                               "Demon_B",      "Demon",     "Dog",      "Dragon",   "Ent",     "FC3",
                                               "Frogman_b",    "goblin",    "Golem",    "iguana",   "imp",     "MR",
                                               "Ogre",         "Raptor",    "suc",      "THC7",     "WereWolf", "Wolf"};
    EXPECT_EQ(RosterNames(), expected);
}

TEST(Roster, EveryDefinitionIsValidAndFightable) {
    const auto names = RosterNames();
    ASSERT_EQ(names.size(), 24u);
    const std::set<std::string> requiredStates = {"idle", "move",   "walk", "run",    "attack_1", "attack_2",
                                                  "roar", "breath", "hit",  "death",  "battle",   "jump"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        BossDefinition d;
        std::vector<std::string> problems;
        const bool ok = BossDefinition::Load((kAssets / "bosses" / name / "boss.json").string(), d, problems);
        EXPECT_TRUE(ok) << (problems.empty() ? "" : problems.front());
        if (!ok) continue;
        EXPECT_EQ(d.name, name);

        EXPECT_GE(d.parts.size(), 6u);
        EXPECT_LE(d.parts.size(), 14u);
        EXPECT_GE(d.TotalVoxels(), 3000);
        EXPECT_LE(d.TotalVoxels(), 20000);
        EXPECT_GE(d.VitalPartCount(), 1);
        EXPECT_LE(d.VitalPartCount(), BossDefinition::kMaxVitalParts);
        EXPECT_TRUE(d.parts[size_t(d.FindPart("Head"))].killAll) << "the head is a vital part";
        // Plausible health: about half the body's worth of damage empties the bar.
        EXPECT_GE(d.sumVoxels, d.FullDamage() / 4);
        EXPECT_LE(d.sumVoxels, d.FullDamage() * 3 / 4);

        std::set<VoxColor, bool (*)(const VoxColor&, const VoxColor&)> colours([](const VoxColor& a, const VoxColor& b) {
            return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
        });
        for (const BossPart& p : d.parts) {
            SCOPED_TRACE(p.name);
            for (const BossVoxel& v : p.voxels) colours.insert(v.color);
            // The parts cut out with a part are exactly those hanging from it.
            std::set<int> below;
            for (size_t i = 0; i < d.parts.size(); ++i)
                for (int at = d.parts[i].parentIndex; at >= 0; at = d.parts[size_t(at)].parentIndex)
                    if (at == d.FindPart(p.name)) below.insert(int(i));
            EXPECT_EQ(std::set<int>(p.childIndices.begin(), p.childIndices.end()), below);
            // A limb with parts hanging from it, or a big one, has a cross-section that a shot
            // can clear to cut it (more than 50 voxels in one slice).
            if (!p.parent.empty() && (!below.empty() || p.voxels.size() >= 400)) {
                const auto counts = SliceCounts(p);
                EXPECT_GT(*std::max_element(counts.begin() + (counts.size() > 1 ? 1 : 0), counts.end()), 50);
            }
        }
        EXPECT_GE(colours.size(), 12u) << "a colourful palette";

        ASSERT_FALSE(d.skills.empty());
        for (const BossSkill& s : d.skills) {
            ASSERT_GE(s.launchPointIndex, 0);
            // Launch points sit on the body: within a few cells of a voxel of their part.
            const BossLaunchPoint& lp = d.launchPoints[size_t(s.launchPointIndex)];
            float nearest = 1e9f;
            for (const BossVoxel& v : d.parts[size_t(lp.partIndex)].voxels)
                nearest = std::min(nearest, glm::length(glm::vec3(v.cell) + glm::vec3(0.5f) - lp.position));
            EXPECT_LT(nearest, 4.0f) << lp.name;
        }
        for (const std::string& st : requiredStates) EXPECT_TRUE(d.HasState(st)) << st;
    }
}

// The fight plays states by name and the previews drive the same animator by parameters; the
// two must not get in each other's way.
TEST(Roster, AnimatorsServeTheFightAndThePreviews) {
    using namespace platform;
    for (const std::string& name : RosterNames()) {
        SCOPED_TRACE(name);
        BossDefinition d;
        std::vector<std::string> problems;
        if (!BossDefinition::Load((kAssets / "bosses" / name / "boss.json").string(), d, problems)) {
            ADD_FAILURE() << problems.front();
            continue;
        }
        Scene scene;
        GameObject* root = scene.CreateObject(name);
        std::vector<GameObject*> objects;
        for (const BossPart& p : d.parts)
            objects.push_back(scene.CreateObject(p.name, p.parentIndex < 0 ? &root->transform : &objects[size_t(p.parentIndex)]->transform));
        Animator* anim = root->AddComponent<Animator>();
        anim->SetController(d.animator);
        LogCapture log;
        auto run = [&](float seconds) {
            for (float t = 0; t < seconds; t += 0.1f) anim->Step(0.1f);
        };

        // Fight: a skill's state plays to its end although "moving" stays 0, then idles.
        run(0.1f);
        EXPECT_EQ(anim->currentState(), "idle");
        anim->Play(d.moveAnim);
        run(3.0f);
        EXPECT_EQ(anim->currentState(), d.moveAnim) << "the move state loops until a skill";
        anim->Play(d.skills[0].anim);
        run(0.3f);
        EXPECT_EQ(anim->currentState(), d.skills[0].anim);
        run(3.0f);
        EXPECT_EQ(anim->currentState(), "idle");
        anim->Play("death");
        run(6.0f);
        EXPECT_EQ(anim->currentState(), "death") << "the dead stay down in a fight";

        // Preview: every value of "moving" shows something, one-shots play out, then idle.
        anim->SetBool("preview", true);
        run(4.0f);
        EXPECT_EQ(anim->currentState(), "idle");
        const std::map<int, std::string> expected = {{1, "walk"}, {2, "run"}, {3, "attack_1"}, {12, "death"}};
        for (int v = 0; v <= 20; ++v) {
            anim->SetInteger("moving", v);
            anim->Step(0.02f);
            EXPECT_FALSE(anim->currentState().empty()) << "moving " << v;
            if (expected.count(v)) {
                EXPECT_EQ(anim->currentState(), expected.at(v)) << "moving " << v;
            }
            anim->SetInteger("moving", 0); // the controllers write one-shot values for one frame
            run(4.0f);
            EXPECT_EQ(anim->currentState(), "idle") << "after moving " << v;
        }
        anim->SetInteger("battle", 1);
        run(0.1f);
        EXPECT_EQ(anim->currentState(), "battle");
        anim->SetBool("turn_left", true);
        run(0.1f);
        EXPECT_EQ(anim->currentState(anim->GetLayerIndex("Turn")), "turn_left");
        anim->SetBool("turn_left", false);
        run(0.1f);
        EXPECT_EQ(anim->currentState(anim->GetLayerIndex("Turn")), "none");
        EXPECT_EQ(log.CountErrors(), 0) << "no unknown state or parameter";
    }
}

TEST(Roster, MonstersDifferFromEachOther) {
    // No two monsters share the same body: part lists and sizes differ.
    std::map<std::pair<size_t, int>, std::string> seen;
    for (const std::string& name : RosterNames()) {
        BossDefinition d;
        std::vector<std::string> problems;
        if (!BossDefinition::Load((kAssets / "bosses" / name / "boss.json").string(), d, problems)) continue;
        const auto key = std::make_pair(d.parts.size(), d.TotalVoxels());
        EXPECT_EQ(seen.count(key), 0u) << name << " matches " << seen[key];
        seen[key] = name;
    }
}
