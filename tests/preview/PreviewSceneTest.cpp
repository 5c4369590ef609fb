// The monster preview scene: the names `--preview` accepts, its scene-value file, and every
// monster of the roster built from its definition, standing on the floor, where each of its
// controller's keys and buttons moves its animator out of idle.
#include "boss/preview/PreviewRoster.h"
#include "game/Preview.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace platform;

const std::string kAssets = CUBESLAYER_ASSET_DIR;
constexpr double kFrameSeconds = 1.0 / 60;

// Near misses of a real name must fail too: wrong case, a trailing space, a path that leads to a
// monster, and a controller's name in place of its monster's. Each has to give result 2, one error
// whose text holds every roster name, and a scene still without roots.
TEST(PreviewScene, UnknownNamesListTheMonstersAndBuildNothing) {
    for (const char* name : {"Nope", "wolf", "Wolf ", "../bosses/Wolf", "Wolf_ctrl"}) {
        SCOPED_TRACE(name);
        Scene scene;
        LogCapture log;
        EXPECT_EQ(game::BuildPreview(scene, name), 2);
        // Asserted, not just expected, because the loop reads the first captured line, which would
        // not exist had nothing been logged.
        ASSERT_EQ(log.CountErrors(), 1);
        for (const PreviewEntry& e : PreviewEntries())
            EXPECT_NE(log.Lines()[0].text.find(e.monster), std::string::npos);
        EXPECT_TRUE(scene.roots().empty());
    }
}

// Compares by index, so the order of roster.json counts as well as its contents: the same monsters
// in another order fail. The sizes are asserted first because the loop uses the JSON list's
// indices on the entry table.
TEST(PreviewScene, ControllersMatchTheRoster) {
    auto text = Files::Read(kAssets + "/bosses/roster.json");
    ASSERT_TRUE(text);
    const nlohmann::json roster = nlohmann::json::parse(*text);
    const auto names = roster.at("bosses").get<std::vector<std::string>>();
    ASSERT_EQ(names.size(), PreviewEntries().size());
    std::set<std::string> classes;
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(PreviewEntries()[i].monster, names[i]);
        auto made = PreviewEntries()[i].make();
        EXPECT_EQ(made->ClassName(), PreviewEntries()[i].className);
        classes.insert(PreviewEntries()[i].className);
    }
    // The set drops duplicates, so two monsters sharing one controller class would leave it
    // smaller than the list of names.
    EXPECT_EQ(classes.size(), names.size());
}

TEST(PreviewScene, SettingsFileIsCheckedKeyByKey) {
    PreviewSettings shipped;
    std::string error;
    ASSERT_TRUE(PreviewSettings::Load(PreviewSettings::DefaultPath(), shipped, error)) << error;
    // Stops the test here if the entry is absent, since the at() on the next line would throw.
    ASSERT_TRUE(shipped.controllers.count("Angry_Flower_ctrl"));
    EXPECT_GT(*shipped.controllers.at("Angry_Flower_ctrl").speed, 0);

    // Put into each later case because the flower's speed is required, as the two cases without it
    // show. Were it left out, the message could name that missing speed and not the key the case
    // is about.
    const std::string flower = R"("Angry_Flower_ctrl": {"speed": 2})";
    struct Bad {
        std::string text;
        const char* key;
    };
    // Each text breaks one rule, and its key is the dotted path the message has to name, down to
    // the innermost offending key. Text that isn't JSON has no such path, so "(file)" takes its
    // place.
    const Bad cases[] = {
        {"not json", "(file)"},
        {R"({"controllers": {}})", "controllers.Angry_Flower_ctrl.speed"},
        {R"({"controllers": {"Angry_Flower_ctrl": {}}})", "controllers.Angry_Flower_ctrl.speed"},
        {R"({"controllers": {)" + flower + R"(, "Cat_ctrl": {}}})", "controllers.Cat_ctrl"},
        {R"({"controllers": {)" + flower + R"(, "Wolf_ctrl": {"speed": -1}}})",
         "controllers.Wolf_ctrl.speed"},
        {R"({"controllers": {)" + flower + R"(, "Wolf_ctrl": {"speed": "fast"}}})",
         "controllers.Wolf_ctrl.speed"},
        {R"({"controllers": {)" + flower + R"(, "Wolf_ctrl": {"wolf_class": 1}}})",
         "controllers.Wolf_ctrl.wolf_class"},
        {R"({"controllers": {)" + flower + R"(, "iguana_ctrl": {"iguana_class": 3}}})",
         "controllers.iguana_ctrl.iguana_class"},
        {R"({"controllers": {)" + flower + R"(, "Ogre_control": {"ogre_class": 0}}})",
         "controllers.Ogre_control.ogre_class"},
        {R"({"controllers": {)" + flower + R"(, "goblin_ctrl": {"goblin_class": 1.5}}})",
         "controllers.goblin_ctrl.goblin_class"},
        {R"({"controllers": {)" + flower + R"(}, "axes": {"sensitivity": 0}})", "axes.sensitivity"},
        {R"({"controllers": {)" + flower + R"(}, "axes": {"snap": 1}})", "axes.snap"},
        {R"({"controllers": {)" + flower + R"(}, "colour": 1})", "colour"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.text);
        // Starts from the shipped values, not from an empty object, so that a parse which cleared
        // or filled the output before failing would show up as a changed controller count.
        PreviewSettings out = shipped;
        std::string why;
        EXPECT_FALSE(PreviewSettings::Parse(b.text, "controllers.json", out, why));
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test: the last case must begin "controllers.json: colour: ", followed by any
        // reason.
        EXPECT_EQ(why.rfind(std::string("controllers.json: ") + b.key + ": ", 0), 0u) << why;
        // A refused file leaves what was there.
        EXPECT_EQ(out.controllers.size(), shipped.controllers.size());
    }

    PreviewSettings good;
    ASSERT_TRUE(PreviewSettings::Parse(
        R"({"controllers": {)" + flower +
            R"(, "suc_ctrl": {"suc_class": 2, "gravity": 9}}, "axes": {"snap": false}})",
        "x", good, error))
        << error;
    // Applies the parsed file to a fresh controller. The class and gravity come from the text;
    // speed is not given for suc_ctrl, so the 6 checked below is the value the controller had
    // before.
    auto suc = FindPreviewEntry("suc")->make();
    good.Apply(*suc);
    EXPECT_EQ(*suc->MouseClass(), 2);
    EXPECT_FLOAT_EQ(suc->gravity, 9);
    EXPECT_FLOAT_EQ(suc->speed, 6);
    EXPECT_FALSE(good.axes.snap);
}

/// What one input does to a built preview.
struct Press {
    std::string key; // empty: a mouse button
    int button = 0;
    // Set for keys whose action comes when they are let go; the test must then look at the
    // animator after the release, not while the key is held.
    bool onRelease = false;
};

TEST(PreviewScene, EveryMonsterStandsAndEachInputMovesItsAnimator) {
    for (const PreviewEntry& entry : PreviewEntries()) {
        SCOPED_TRACE(entry.monster);
        // Input, time and render settings are static and outlive the scene, so each monster starts
        // by clearing what the previous one left.
        Input::Reset();
        Time::Reset();
        RenderSettings::Reset();
        Scene scene;
        Engine engine(scene);
        Input::Install(engine);
        Physics::Install(engine);
        ASSERT_TRUE(game::PreviewScene::BuildMonster(scene, entry.monster, kAssets + "/bosses",
                                                     PreviewSettings::DefaultPath()));
        EXPECT_NE(RenderSettings::skybox, nullptr);
        GameObject* model = scene.Find(entry.monster);
        ASSERT_NE(model, nullptr);
        auto* anim = model->GetComponent<Animator>();
        auto* control = model->GetComponent<MonsterPreviewControl>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->ClassName(), entry.className);
        EXPECT_FALSE(model->GetComponentsInChildren<MeshRenderer>().empty());
        // Twenty frames, a third of a second, let the body come to rest before the grounded,
        // height and idle checks.
        for (int i = 0; i < 20; ++i)
            engine.RunFrame(kFrameSeconds);
        EXPECT_TRUE(control->controller->isGrounded());
        EXPECT_NEAR(model->transform.position().y, 0, 0.05f);
        EXPECT_TRUE(anim->IsInState("idle"));

        // "up" is tried on every monster; the rest of the list comes from the controller itself,
        // so a newly added key is covered without a change here.
        std::vector<Press> presses = {{"up"}};
        // A negative mouse value marks a button without an action, which would leave the animator
        // in idle and fail the check.
        for (int b = 0; b < 3; ++b)
            if (control->MouseValues()[b] >= 0) presses.push_back({"", b});
        for (const PreviewKey& k : control->Keys())
            presses.push_back({k.key, 0, k.edge == KeyEdge::Released});
        for (const Press& p : presses) {
            SCOPED_TRACE(p.key.empty() ? "mouse " + std::to_string(p.button) : p.key);
            if (p.key.empty()) {
                Input::InjectMouseButton(p.button, true, vec2(10));
                engine.RunFrame(kFrameSeconds);
                // Checked while the button is still down; the release is only queued afterwards
                // and takes effect in the frame at the end of the loop.
                EXPECT_FALSE(anim->IsInState("idle"));
                Input::InjectMouseButton(p.button, false, vec2(10));
            } else {
                Input::InjectKey(std::string_view(p.key), true);
                // The press gets a frame of its own and idle is then forced again, so that only
                // the release can account for leaving idle in the next frame.
                if (p.onRelease) {
                    engine.RunFrame(kFrameSeconds);
                    anim->Play("idle", 0);
                    Input::InjectKey(std::string_view(p.key), false);
                }
                engine.RunFrame(kFrameSeconds);
                EXPECT_FALSE(anim->IsInState("idle"));
                if (!p.onRelease) Input::InjectKey(std::string_view(p.key), false);
            }
            // Lets the release take effect before idle is forced, then runs one more frame, so the
            // next input starts from idle with nothing held.
            engine.RunFrame(kFrameSeconds);
            anim->Play("idle", 0);
            engine.RunFrame(kFrameSeconds);
        }
    }
    Input::Reset();
}

// The demon's jump clip calls Jump_st through an animation event at the bottom of its crouch,
// and the model leaves the floor and comes down again.
TEST(PreviewScene, TheDemonsJumpRisesFromItsAnimationEvent) {
    Input::Reset();
    Time::Reset();
    RenderSettings::Reset();
    Scene scene;
    Engine engine(scene);
    Input::Install(engine);
    Physics::Install(engine);
    ASSERT_TRUE(game::PreviewScene::BuildMonster(scene, "Demon", kAssets + "/bosses", PreviewSettings::DefaultPath()));
    GameObject* model = scene.Find("Demon");
    ASSERT_NE(model, nullptr);
    auto* anim = model->GetComponent<Animator>();
    auto* control = model->GetComponent<MonsterPreviewControl>();
    for (int i = 0; i < 20; ++i)
        engine.RunFrame(kFrameSeconds);
    ASSERT_TRUE(control->controller->isGrounded());
    const float floor = model->transform.position().y;
    // Capturing starts after the settling frames, so the count below covers only lines logged from
    // the key press on.
    LogCapture log;
    // "Jump" (the space bar) held on the ground: "moving" 7, the jump state.
    Input::InjectKey(std::string_view("space"), true);
    engine.RunFrame(kFrameSeconds);
    Input::InjectKey(std::string_view("space"), false);
    EXPECT_TRUE(anim->IsInState("jump"));
    float highest = floor;
    bool landed = false;
    // 180 frames at 1/60 s give three seconds for the whole jump, crouch and landing included.
    for (int i = 0; i < 180; ++i) {
        engine.RunFrame(kFrameSeconds);
        highest = std::max(highest, model->transform.position().y);
        // The body is still grounded during the crouch, so being grounded counts as a landing only
        // once the peak has passed half a unit above the floor.
        if (highest > floor + 0.5f && control->controller->isGrounded()) landed = true;
    }
    int jumps = 0;
    // Only a line that is exactly "10" counts, so a longer message containing that number is
    // ignored. An event firing twice in one clip would give 2 and fail.
    for (const auto& line : log.Lines()) jumps += line.text == "10" ? 1 : 0;
    EXPECT_EQ(jumps, 1) << "one Jump_st call, which logs jump_power x 4";
    EXPECT_GT(highest, floor + 1.0f) << "the jump rises";
    EXPECT_TRUE(landed) << "and comes down again";
    Input::Reset();
}

} // namespace
