// Bosses built from their definition files: the "Boss/<name>" templates of the roster, their
// prepared parts, skills and animator, a fight with a copy, and bad rosters.
#include "BossWorld.h"

#include "boss/BossControl.h"
#include "boss/BossDefinition.h"
#include "boss/BossTemplates.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Builds bosses from definition files and compares them with the same definition loaded
// separately. Copies come by two routes: RegisterRoster() followed by
// Resources::Spawn("Boss/<name>"), or BossTemplates::Build() straight from a definition. Both give
// an inactive or not yet fighting boss that a test activates inside a BossWorld, whose managers it
// then reports to. The breath look belongs to BossTemplates and not to a world, so it must be
// loaded before the Build() that should use it and put back afterwards. The failure tests write
// their own small files to the temporary folder.
const std::string kFlower = "Angry_Flower"; // the smallest monster, with a fire breath

// Uses EXPECT because the fatal ASSERT macros need a function returning void. After a failed load
// the test is marked failed but goes on with whatever the definition then holds.
BossDefinition LoadDefinition(const std::string& name) {
    BossDefinition d;
    std::vector<std::string> problems;
    EXPECT_TRUE(
        BossDefinition::Load(BossTemplates::DefaultFolder() + "/" + name + "/boss.json", d, problems));
    return d;
}

// Checks names only. Registering does not need a readable definition, as the "Nowhere" case
// further down shows, so a broken boss.json would not be noticed here.
TEST(BossTemplates, EveryRosterNameIsRegisteredUnderTheBossFolder) {
    std::vector<std::string> problems;
    EXPECT_EQ(BossTemplates::RegisterRoster(BossTemplates::DefaultFolder(), problems), 24);
    EXPECT_TRUE(problems.empty());
    for (const char* name : {"Wolf", "Dragon", "Golem", "Arachnid", "Angry_Flower"})
        EXPECT_TRUE(Resources::Has(std::string("Boss/") + name)) << name;
}

TEST(BossTemplates, ACopyOfATemplateIsAPreparedBossLaidOutAsTheFightExpects) {
    BossWorld w;
    std::vector<std::string> problems;
    BossTemplates::RegisterRoster(BossTemplates::DefaultFolder(), problems);
    // The expected values come from the file itself, so the test keeps holding when the monster's
    // data is retuned.
    const BossDefinition d = LoadDefinition(kFlower);
    GameObject* boss = Resources::Spawn("Boss/" + kFlower);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(boss->activeSelf());
    auto* control = boss->GetComponent<BossControl>();
    auto* health = boss->GetComponent<BossHealthbar>();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(control->bossHealthbar, health);
    EXPECT_EQ(health->bossControl, control);

    // The model has to be the boss's first child. It carries the definition's scale and is the
    // object the control moves as its body.
    GameObject* model = boss->transform.GetChild(0)->gameObject();
    EXPECT_FLOAT_EQ(model->transform.localScale().x, d.modelScale);
    EXPECT_EQ(control->body, model);
    ASSERT_NE(control->anim, nullptr);
    EXPECT_NE(control->anim->controller(), nullptr);
    // The walking animation must name a state that the definition has.
    EXPECT_TRUE(d.HasState(control->moveAnim));

    EXPECT_EQ(health->sumVoxels, d.sumVoxels);
    EXPECT_FLOAT_EQ(health->voxelsSize, d.voxelsSize);
    // Fatal on a mismatch, because the loop below indexes the boss's lists with the definition's
    // part numbers.
    ASSERT_EQ(health->parts.size(), d.parts.size());
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const BossPart& part = d.parts[i];
        SCOPED_TRACE(part.name);
        GameObject* body = health->parts[i];
        // A part is two nested objects: a joint bearing the part's own name, and under it a body
        // bearing the BodyName() form, which holds the voxels. Merging them or swapping their
        // names would leave the clips without the object they turn.
        EXPECT_EQ(body->name, BossTemplates::BodyName(part.name));
        EXPECT_EQ(body->transform.parent()->gameObject()->name, part.name); // the joint the clips turn
        auto* voxels = body->GetComponent<SetupVoxels>();
        ASSERT_NE(voxels, nullptr);
        EXPECT_EQ(voxels->voxels.size(), part.voxels.size());
        EXPECT_EQ(voxels->killAll, part.killAll);
        EXPECT_EQ(voxels->direction, part.direction);
        // The id is the part's position in health->parts, so the two must stay in the same order.
        EXPECT_EQ(voxels->id, static_cast<int>(i));
        EXPECT_EQ(voxels->bossHealthbar, health); // remapped into the copy
        // The definition links parts by number, the boss by object. If childIndices holds 2, the
        // matching entry must be parts[2] of this same copy.
        ASSERT_EQ(health->childs[i].child.size(), part.childIndices.size());
        for (size_t c = 0; c < part.childIndices.size(); ++c)
            EXPECT_EQ(health->childs[i].child[c], health->parts[static_cast<size_t>(part.childIndices[c])]);
        // A voxel sits where the definition puts it, in the part's local space.
        EXPECT_LT(glm::distance(voxels->voxels[0]->localPosition(), d.VoxelLocalPosition(part, part.voxels[0])),
                  1e-4f);
    }
    ASSERT_EQ(control->skill.size(), d.skills.size());
    for (size_t i = 0; i < d.skills.size(); ++i) {
        const BossControl::Skill& s = control->skill[i];
        EXPECT_EQ(s.id, d.skills[i].id);
        EXPECT_EQ(s.anim, d.skills[i].anim);
        EXPECT_FLOAT_EQ(s.delay, d.skills[i].delay);
        // The definition gives the skill's point by name; the built boss must have resolved it to
        // a transform of that name.
        ASSERT_NE(s.pos, nullptr);
        EXPECT_EQ(s.pos->gameObject()->name, d.skills[i].pos);
        // Skill 3 is the fire breath, which needs its particle system on the first child of the
        // skill's point.
        if (s.id == 3) {
            ASSERT_GT(s.pos->childCount(), 0u);
            EXPECT_NE(s.pos->GetChild(0)->gameObject()->GetComponent<ParticleSystem>(), nullptr);
        }
    }
}

TEST(BossTemplates, ABuiltBossEntersAFightWholeMarkedAndAnimated) {
    BossWorld w;
    const BossDefinition d = LoadDefinition(kFlower);
    // Capture starts before the build, so errors logged while building count as well as those of
    // the fight.
    LogCapture log;
    GameObject* boss = BossTemplates::Build(w.scene, nullptr, d);
    boss->SetActive(true);
    w.RunSeconds(0.1);
    EXPECT_EQ(w.markers->ShownCount(), d.VitalPartCount());
    auto* health = boss->GetComponent<BossHealthbar>();
    // The world also holds its own boss, which stays inactive here; the bar display must have
    // taken up the built one.
    EXPECT_EQ(w.ui->bossHealthbar, health);
    // After a few frames the parts must have a mesh to draw.
    for (GameObject* part : health->parts) {
        auto* holder = part->GetComponent<MeshFilter>();
        ASSERT_NE(holder, nullptr) << part->name;
        EXPECT_NE(holder->mesh, nullptr) << part->name;
    }
    w.RunSeconds(3.0);
    EXPECT_EQ(log.CountErrors(), 0);
    // The fight ran: at least one skill started and made its sound.
    EXPECT_FALSE(w.sounds.Plays().empty());
}

// The breath's flames come from the shipped look file (fewer and smaller than the engine's
// preset, so that a close breath does not fill the view); a bad file changes nothing.
TEST(BossTemplates, TheFireBreathTakesItsLookFromTheBreathFile) {
    // Finds the breath's particle system through skill 3 and its point's first child, the layout
    // checked in the copy test. Returns null for a boss without that skill.
    auto flames = [](GameObject* boss) -> ParticleSystem* {
        for (const BossControl::Skill& s : boss->GetComponent<BossControl>()->skill)
            if (s.id == 3) return s.pos->GetChild(0)->gameObject()->GetComponent<ParticleSystem>();
        return nullptr;
    };
    std::string error;
    // Loaded before the first build, since a boss takes the breath look current when it is built.
    ASSERT_TRUE(BossTemplates::LoadBreath(BossTemplates::DefaultBreathPath(), error)) << error;
    const ParticleSettings preset = ParticleSystem::Preset(ParticleKind::FireBreath);
    BossWorld w;
    const BossDefinition d = LoadDefinition(kFlower);
    ParticleSystem* shipped = flames(BossTemplates::Build(w.scene, nullptr, d));
    ASSERT_NE(shipped, nullptr);
    EXPECT_LT(shipped->settings.maxParticles, preset.maxParticles);
    // The larger start size times the growth factor gives the widest flame. With the file written
    // below that would be 0.3 * 2 = 0.6.
    EXPECT_LT(shipped->settings.size.y * shipped->settings.endSize, preset.size.y * preset.endSize);

    const std::string path =
        (std::filesystem::temp_directory_path() / ("cs-breath-" + std::to_string(getpid()) + ".json")).string();
    // Lacks the size and the braces, so that the good file and the bad cases can each add their
    // own ending.
    const std::string good = R"("rate": 50, "maxParticles": 60, "endSize": 2, "speed": [10, 12], "lifetime": [0.4, 0.6])";
    std::ofstream(path) << "{" << good << R"(, "size": [0.2, 0.3]})";
    ASSERT_TRUE(BossTemplates::LoadBreath(path, error)) << error;
    // A second boss in the same world takes the new look, so the settings are read per build.
    EXPECT_EQ(flames(BossTemplates::Build(w.scene, nullptr, d))->settings.maxParticles, 60);
    struct Case {
        std::string json;
        const char* key;
    };
    // In order: a size range with its ends reversed, one with a single end, an unknown key, a file
    // lacking maxParticles, and text that does not parse.
    const Case cases[] = {
        {"{" + good + R"(, "size": [0.5, 0.2]})", "size"},
        {"{" + good + R"(, "size": [0.2]})", "size"},
        {"{" + good + R"(, "size": [0.2, 0.3], "colour": 1})", "colour"},
        {R"({"rate": 50})", "maxParticles"},
        {"not json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::ofstream(path) << c.json;
        error.clear();
        EXPECT_FALSE(BossTemplates::LoadBreath(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_EQ(flames(BossTemplates::Build(w.scene, nullptr, d))->settings.maxParticles, 60);
    }
    std::filesystem::remove(path);
    // The loaded look outlives this test's world, so the shipped one is restored for tests that
    // run later in the same process.
    ASSERT_TRUE(BossTemplates::LoadBreath(BossTemplates::DefaultBreathPath(), error)) << error;
}

TEST(BossTemplates, ABadRosterIsReportedAndABadDefinitionYieldsNoTemplate) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("cs-boss-roster-" + std::to_string(getpid()));
    // Clears what an interrupted run may have left: the first check needs a folder without a
    // roster.json.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> problems;
    EXPECT_EQ(BossTemplates::RegisterRoster(folder.string(), problems), 0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("roster.json"), std::string::npos);

    struct Case {
        const char* roster;
        int registered;
        size_t problems;
    };
    // In the first roster only "Nowhere" is accepted; the two names with a slash, the number and
    // the empty name give four problems. One bad entry does not stop the rest. A "bosses" value
    // that is not a list, or text cut short, gives a single problem and registers nothing.
    const Case cases[] = {
        {R"({"bosses": ["../etc", "Nowhere", 5, "a/b", ""]})", 1, 4},
        {R"({"bosses": "Wolf"})", 0, 1},
        {R"({"bosses": ["Wolf")", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roster);
        std::ofstream(folder / "roster.json") << c.roster;
        // Emptied so that the count below belongs to this case alone.
        problems.clear();
        EXPECT_EQ(BossTemplates::RegisterRoster(folder.string(), problems), c.registered);
        EXPECT_EQ(problems.size(), c.problems);
        for (const std::string& p : problems)
            EXPECT_NE(p.find("roster.json: bosses"), std::string::npos) << p;
    }
    // "Nowhere" was registered but has no definition: loading it logs the file and builds nothing.
    BossWorld w;
    std::ofstream(folder / "roster.json") << R"({"bosses": ["Nowhere"]})";
    problems.clear();
    ASSERT_EQ(BossTemplates::RegisterRoster(folder.string(), problems), 1);
    LogCapture log;
    // A missing definition shows up only when the template is spawned, and then as a null result
    // plus a logged error, which callers must be ready for.
    EXPECT_EQ(Resources::Spawn("Boss/Nowhere"), nullptr);
    EXPECT_GE(log.CountErrors(), 1);
    EXPECT_GE(log.Count("Nowhere/boss.json"), 1);
    std::filesystem::remove_all(folder);
}

} // namespace

namespace {

// Every monster of the roster builds, enters a fight and fights a few seconds without a
// single error line: the clips find their parts, the skills their points. Slow (every
// boss is built); run with CUBESLAYER_LONG_TESTS=1.
TEST(BossTemplates, EveryRosterMonsterFightsWithoutAnError) {
    if (!std::getenv("CUBESLAYER_LONG_TESTS")) GTEST_SKIP() << "set CUBESLAYER_LONG_TESTS=1";
    std::vector<std::string> problems;
    BossTemplates::RegisterRoster(BossTemplates::DefaultFolder(), problems);
    // The listed paths already include the folder, so they go to Spawn() as they are.
    for (const std::string& path : Resources::List(BossTemplates::kResourceFolder)) {
        SCOPED_TRACE(path);
        // A new world per monster, so that sounds, markers and errors of one fight are not counted
        // for the next.
        BossWorld w;
        LogCapture log;
        GameObject* boss = Resources::Spawn(path);
        ASSERT_NE(boss, nullptr);
        boss->SetActive(true);
        w.RunSeconds(3.0);
        EXPECT_EQ(log.CountErrors(), 0);
        // The world supplies three markers, so only the lower limit is checked here; the exact
        // count is checked for the flower alone.
        EXPECT_GE(w.markers->ShownCount(), 1);
        EXPECT_FALSE(w.sounds.Plays().empty());
    }
}

} // namespace
