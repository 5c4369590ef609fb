/*
 * Steps an Animator by hand on a small four-object body and checks the local transforms, state
 * names and log lines that result. A test usually builds an AnimatorController in code or from the
 * JSON in kDefinition, hands it over with SetController, then plays states or sets parameters and
 * calls Step. Time moves only by those Step calls and adds up within a test, so the rows of most
 * tables depend on the rows before them. Names are matched as text throughout: pieces against
 * object names, states and parameters against the controller.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/PartClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace {

using namespace platform;
using json = nlohmann::json;

/// A small body: a root with a "Neck" that holds a "Head", and a "Tail".
class AnimatorTest : public ::testing::Test {
  protected:
    // Time is global, so it is reset before each test. Head and Tail get rest positions away from
    // zero so that a clip's offset can be told from an absolute place: Head rests at (0, 2, 1),
    // and a key of z 1 must bring it to z 2, not 1.
    void SetUp() override {
        Time::Reset();
        scene = std::make_unique<Scene>();
        body = scene->CreateObject("Wolf");
        neck = scene->CreateObject("Neck", &body->transform);
        head = scene->CreateObject("Head", &neck->transform);
        tail = scene->CreateObject("Tail", &body->transform);
        head->transform.SetLocalPosition(vec3(0, 2, 1));
        tail->transform.SetLocalPosition(vec3(0, 1, -2));
        animator = body->AddComponent<Animator>();
    }

    // One track with two keys, no rotation at time 0 and `rotationAtEnd` at `length`. Only the
    // rotation flag is raised; the zero position and unit scale in the keys are neutral filler.
    static std::shared_ptr<PartClip> Clip(const char* name, const char* piece, float length, bool loop,
                                          vec3 rotationAtEnd) {
        auto c = std::make_shared<PartClip>();
        c->name = name;
        c->duration = length;
        c->looping = loop;
        PartTrack t;
        t.piece = piece;
        t.rotation = true;
        t.keys = {{0, vec3(0), vec3(0), vec3(1)}, {length, vec3(0), rotationAtEnd, vec3(1)}};
        c->tracks.push_back(t);
        return c;
    }

    /// A clip that holds one pose.
    static std::shared_ptr<PartClip> Pose(const char* name, const char* piece, vec3 rotation) {
        // A length of 0 would leave two keys at the same time 0, so the list made by Clip is
        // replaced with a single key. The clip has no duration and its pose does not depend on the
        // time played.
        auto c = Clip(name, piece, 0, false, rotation);
        c->tracks[0].keys = {{0, vec3(0), rotation, vec3(1)}};
        return c;
    }

    // Owns the objects the raw pointers below refer to; they are good only as long as this scene
    // lives.
    std::unique_ptr<Scene> scene;
    GameObject *body, *neck, *head, *tail;
    Animator* animator;
};

// Position and scale share one track here and rise and fall together, so a single expected number
// per step checks both.
TEST_F(AnimatorTest, PartClipMovesPiecesFromTheirRestPose) {
    auto clip = std::make_shared<PartClip>();
    clip->name = "breath";
    clip->duration = 2;
    PartTrack t;
    t.piece = "Head"; // found below the Neck
    t.position = t.scale = true;
    t.keys = {
        {0, vec3(0), vec3(0), vec3(1)}, {1, vec3(0, 0, 1), vec3(0), vec3(2)}, {2, vec3(0), vec3(0), vec3(1)}};
    clip->tracks.push_back(t);
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("breath", clip);
    // With a default state the first Step already plays the clip; no Play call is needed.
    c->layers[0].defaultState = "breath";
    animator->SetController(c);

    // The steps add up to 0.5, 1, 2 and 3.5 s on a 2 s clip. At 2 s the loop is back at its start,
    // offset 0, and 3.5 s is 1.5 s into the second pass, half way down from the middle key.
    const std::pair<float, float> cases[] = {
        {0.5f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.5f, 0.5f}}; // step, z
    for (auto [step, z] : cases) {
        animator->Step(step);
        EXPECT_NEAR(head->transform.localPosition().z, 1 + z, 1e-5f) << "after " << step;
        // The scale keys multiply a rest scale of 1 and run from 1 to 2, which gives the same 1 +
        // z as the position.
        EXPECT_NEAR(head->transform.localScale().x, 1 + z, 1e-5f);
        EXPECT_NEAR(head->transform.localPosition().y, 2, 1e-6f); // offsets, not absolute places
    }
    EXPECT_FALSE(animator->finished()); // a loop never finishes
}

// The layer has no default state, so the current state is the empty string until Play names one.
TEST_F(AnimatorTest, PlayByNameAndUnknownNamesReportOnce) {
    auto c = std::make_shared<AnimatorController>();
    auto& base = c->AddLayer("Base");
    base.AddState("idle", Clip("idle", "Head", 1, true, vec3(10, 0, 0)));
    base.AddState("die", Clip("die", "Neck", 0.5f, false, vec3(90, 0, 0)));
    animator->SetController(c);
    EXPECT_EQ(animator->currentState(), "");
    animator->Play("die");
    EXPECT_EQ(animator->currentState(), "die");
    // Two seconds on a 0.5 s clip that does not loop: the state finishes and stays current.
    animator->Step(2);
    EXPECT_TRUE(animator->finished());
    EXPECT_NEAR(neck->transform.localEulerAngles().x, 90, 1e-3f); // held at the last key
    // The arguments after the name are the layer and the normalized start time, so idle begins
    // half way through.
    animator->Play("idle", 0, 0.5f);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-6f);

    LogCapture log;
    animator->Play("fly");
    animator->Play("fly");
    animator->SetBool("angry", true);
    EXPECT_EQ(animator->GetInteger("angry"), 0);
    EXPECT_EQ(animator->currentState(), "idle");
    // Two errors for four bad uses: one for \"fly\", asked for twice, and one for \"angry\", both
    // set and read. The bad names change nothing, so idle is still playing and the unknown integer
    // reads 0.
    EXPECT_EQ(log.CountErrors(), 2);
}

// `set` is a plain function pointer, so the lambdas in the table cannot capture; the animator
// comes in as the argument.
struct TransitionCase {
    const char* name;
    void (*set)(Animator&);
    const char* expected;
};

// The rows run on one animator in order, one 0.1 s step each, so every row starts in the state the
// row before it reached. Moving or removing a row changes what the later ones mean.
TEST_F(AnimatorTest, TransitionsFollowParameters) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("battle", ParameterType::Int);
    c->AddParameter("moving", ParameterType::Bool);
    c->AddParameter("speed", ParameterType::Float);
    c->AddParameter("attack", ParameterType::Trigger);
    auto& base = c->AddLayer("Base");
    for (const char* s : {"idle", "walk", "run", "battle", "attack"})
        base.AddState(s, Clip(s, "Head", 1, false, vec3(1)));
    base.defaultState = "idle";
    base.AddTransition("idle", "walk").conditions = {{"moving", TransitionCondition::Mode::If, 0}};
    base.AddTransition("walk", "run").conditions = {{"speed", TransitionCondition::Mode::Greater, 2}};
    // \"*\" as the source lets the transition start from any state except its own target, which a
    // later row checks by stepping again while battle is still 2.
    base.AddTransition("*", "battle").conditions = {{"battle", TransitionCondition::Mode::Equals, 2}};
    base.AddTransition("*", "attack").conditions = {{"attack", TransitionCondition::Mode::If, 0}};
    // The way back has no condition, only an exit time. It is counted in clip lengths, so 1 means
    // the end of the attack clip.
    auto& back = base.AddTransition("attack", "idle");
    back.hasExitTime = true;
    back.exitTime = 1;

    // Greater is strict: a speed of exactly 2 stays in walk and 2.5 moves on to run.
    const TransitionCase cases[] = {
        {"nothing set stays", [](Animator&) {}, "idle"},
        {"bool", [](Animator& a) { a.SetBool("moving", true); }, "walk"},
        {"float below threshold", [](Animator& a) { a.SetFloat("speed", 2); }, "walk"},
        {"float above threshold", [](Animator& a) { a.SetFloat("speed", 2.5f); }, "run"},
        {"int from any state", [](Animator& a) { a.SetInteger("battle", 2); }, "battle"},
        {"any state does not re-enter itself", [](Animator&) {}, "battle"},
        {"trigger",
         [](Animator& a) {
             // Battle has to be cleared first. Left at 2, its any-state transition would hold
             // again as soon as attack is current and pull the animator out of it on a later step.
             a.SetInteger("battle", 0);
             a.SetTrigger("attack");
         },
         "attack"},
    };
    animator->SetController(c);
    for (const auto& tc : cases) {
        tc.set(*animator);
        animator->Step(0.1f);
        EXPECT_EQ(animator->currentState(), tc.expected) << tc.name;
    }
    EXPECT_FALSE(animator->GetBool("attack"));            // used up by its transition
    // The step that takes a transition does not advance the new state: its 0.1 s is not counted,
    // so attack starts at 0.
    EXPECT_NEAR(animator->normalizedTime(), 0.0f, 1e-6f); // entered fresh
    // Attack is now 0.5 s into its 1 s clip, short of the exit time. The next step brings it to
    // 1.1 s and lets it return to idle.
    animator->Step(0.5f);
    EXPECT_EQ(animator->currentState(), "attack");
    animator->Step(0.6f); // past the end of the clip
    EXPECT_EQ(animator->currentState(), "idle");
}

// Single-key poses keep both ends of the fade still, so the yaw shows the blend weight alone.
TEST_F(AnimatorTest, CrossFadeBlendsTheOldStateIntoTheNew) {
    // Two poses held still: the neck bowed 40 and turned 80.
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("attack", ParameterType::Trigger);
    auto& base = c->AddLayer("Base");
    base.AddState("bow", Pose("bow", "Neck", vec3(0, 40, 0)));
    base.AddState("turn", Pose("turn", "Neck", vec3(0, 80, 0)));
    auto& t = base.AddTransition("bow", "turn");
    t.conditions = {{"attack", TransitionCondition::Mode::If, 0}};
    t.duration = 0.4f;
    animator->SetController(c);

    animator->Play("bow");
    animator->Step(0.1f);
    animator->SetTrigger("attack");
    // The fade lasts 0.4 s. The step of 0 takes the transition and leaves the yaw at 40; 0.1 s is
    // a quarter of the way, 50; 0.3 s is three quarters, 70; 0.5 s is past the end and holds 80.
    const std::pair<float, float> steps[] = {{0.0f, 40}, {0.1f, 50}, {0.2f, 70}, {0.2f, 80}, {1.0f, 80}};
    for (auto [step, yaw] : steps) {
        animator->Step(step);
        EXPECT_EQ(animator->currentState(), "turn"); // the new state is current from the start
        EXPECT_NEAR(neck->transform.localEulerAngles().y, yaw, 0.05f) << "after " << step;
    }
    // By name, and a fade into the state already playing is no fade at all.
    animator->CrossFade("bow", 0.2f);
    // Half of the 0.2 s fade, so half way from 80 back to 40.
    animator->Step(0.1f);
    EXPECT_NEAR(neck->transform.localEulerAngles().y, 60, 0.05f);
    // The fade into bow is still half done here, and asking for bow again ends it at once. Had it
    // run on, 0.11 of 0.2 s would give about 58 instead of 40.
    animator->CrossFade("bow", 5.0f);
    animator->Step(0.01f);
    EXPECT_NEAR(neck->transform.localEulerAngles().y, 40, 0.05f);
}

// Layers 0 and 1 both turn the Head, so the weight of layer 1 decides how far its 80 replaces the
// base's 40.
TEST_F(AnimatorTest, UpperLayerBlendsOverTheBaseByItsWeight) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("look", Clip("look", "Head", 1, false, vec3(0, 40, 0)));
    c->AddLayer("Turn", 0).AddState("turn_right", Clip("turn", "Head", 1, false, vec3(0, 80, 0)));
    c->AddLayer("Tail", 1).AddState("wag", Clip("wag", "Tail", 1, false, vec3(0, 0, 60)));
    animator->SetController(c);
    animator->Play("look");
    // Play gets no layer here and still finds the state on the layer that holds it. The name is
    // the state's: its clip is called \"turn\".
    animator->Play("turn_right");
    animator->Play("wag");
    EXPECT_EQ(animator->currentState(1), "turn_right");
    EXPECT_EQ(animator->GetLayerIndex("Tail"), 2);

    // Weight 0.5 gives 40 + 0.5 × (80 - 40) = 60. Weights outside 0 to 1 are clamped, so 7 acts as
    // 1 and -1 as 0.
    const std::pair<float, float> cases[] = {{0, 40}, {0.5f, 60}, {1, 80}, {7, 80}, {-1, 40}}; // weight, yaw
    for (auto [w, yaw] : cases) {
        animator->SetLayerWeight(1, w);
        animator->SetLayerWeight(2, 0.5f);
        // One step of 1 s reaches the end of all three clips. They do not loop, so later passes
        // see the same poses and only the weight changes.
        animator->Step(1);
        EXPECT_NEAR(head->transform.localEulerAngles().y, yaw, 0.01f) << "weight " << w;
        // Only the upper layer moves the tail: half way from its rest.
        EXPECT_NEAR(tail->transform.localEulerAngles().z, 30, 0.01f);
    }
    animator->SetLayerWeight(0, 0.2f);
    EXPECT_EQ(animator->GetLayerWeight(0), 1.0f); // the base layer always counts fully
    // The last row set -1, which reads back as the clamped 0.
    EXPECT_EQ(animator->GetLayerWeight(1), 0.0f);
}

// The controller is set before the copy is made, so the copy must come with it and bind to the
// pieces below its own root. Only the copy is played; if it still drove the original's pieces, the
// first Head would turn too.
TEST_F(AnimatorTest, CopiesAnimateTheirOwnPieces) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("nod", Clip("nod", "Head", 1, false, vec3(30, 0, 0)));
    animator->SetController(c);
    GameObject* copy = scene->Instantiate(*body);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    copied->Play("nod");
    copied->Step(1);
    EXPECT_NEAR(copy->FindChild("Neck/Head")->transform.localEulerAngles().x, 30, 1e-3f);
    EXPECT_NEAR(head->transform.localEulerAngles().x, 0, 1e-3f);
}

// Shared base of the JSON tests. They patch it by position, such as states 1 for walk or clips 0
// for idle, so reordering its entries changes what those tests touch.
const char* kDefinition = R"({
  "parameters": [{"name": "moving", "type": "bool", "default": false}, {"name": "battle", "type": "int"}],
  "clips": [
    {"name": "idle", "length": 1, "loop": true,
     "tracks": [{"piece": "Head", "keys": [{"time": 0, "rotation": [0, 0, 0]}, {"time": 1, "rotation": [0, 0, 0]}]}]},
    {"name": "walk", "length": 0.8, "loop": true,
     "tracks": [{"piece": "Neck/Head", "keys": [{"time": 0, "position": [0, 0, 0]}, {"time": 0.8, "position": [0, 0.8, 0]}]}]}
  ],
  "layers": [{"name": "Base", "default": "idle",
              "states": [{"name": "idle", "clip": "idle"}, {"name": "walk", "clip": "walk", "speed": 2}],
              "transitions": [{"from": "idle", "to": "walk", "conditions": [{"parameter": "moving", "mode": "if"}]},
                              {"from": "walk", "to": "idle", "conditions": [{"parameter": "moving", "mode": "ifnot"}]}]}]
})";

TEST_F(AnimatorTest, DefinitionFileBuildsAPlayableController) {
    std::string error;
    auto c = AnimatorController::FromJson(json::parse(kDefinition), "Boss/Wolf.json", error);
    ASSERT_NE(c, nullptr) << error;
    animator->SetController(c);
    EXPECT_EQ(animator->currentState(), "idle");
    animator->SetBool("moving", true);
    animator->Step(0.1f);
    EXPECT_EQ(animator->currentState(), "walk");
    // The step before only entered walk, so the clip time is 0.2 × 2 = 0.4 s. Its y offset rises
    // 0.8 over 0.8 s, which puts the Head 0.4 above its rest height of 2.
    animator->Step(0.2f); // speed 2: 0.4 s into the clip
    EXPECT_NEAR(head->transform.localPosition().y, 2 + 0.4f, 1e-4f);
    animator->SetBool("moving", false);
    animator->Step(0.1f);
    EXPECT_EQ(animator->currentState(), "idle");
}

// `message` is a fragment that must occur in the error, not the whole line.
struct BadCase {
    const char* pointer; // JSON pointer of the value to replace
    json value;
    const char* message; // expected in the error
};

TEST_F(AnimatorTest, BadDefinitionsNameTheFileKeyAndProblem) {
    const BadCase cases[] = {
        {"/layers/0/states/1/clip", "gallop", "layers[0].states[1].clip: unknown clip \"gallop\""},
        {"/layers/0/default", "sleep", "layers[0].default: unknown state \"sleep\""},
        {"/layers/0/transitions/0/to", "fly", "layers[0].transitions[0].to: unknown state \"fly\""},
        {"/layers/0/transitions/0/conditions/0/parameter", "angry", "unknown parameter \"angry\""},
        {"/layers/0/transitions/0/conditions/0/mode", "maybe", "unknown mode \"maybe\""},
        {"/parameters/1/type", "string", "parameters[1].type: unknown type \"string\""},
        {"/clips/1/tracks/0/keys/1/time", 0.9, "keys[1].time: must rise and stay within 0..length"},
        {"/clips/1/tracks/0/keys/1/position", json::array({0, 1}),
         "keys[1].position: expected three numbers"},
        {"/clips/0/length", -1, "length: expected a number of seconds >= 0"},
        {"/layers", json::array(), "layers: expected a non-empty list"},
        {"/layers/0/weight", 3, "layers[0].weight: must be 0..1"},
        {"/layers/0/transitions/0/duration", -0.5, "transitions[0].duration: must be 0 or more seconds"},
        {"/layers/0/states/0/events", json::array({{{"time", -1}, {"function", "Step"}}}),
         "states[0].events[0].time: must be 0 or more seconds"},
        {"/layers/0/states/0/events", json::array({{{"time", 0.5}}}), "states[0].events[0].function: missing"},
        {"/layers/0/states/0/events", json::array({{{"time", 0.5}, {"function", ""}}}),
         "states[0].events[0].function: must name a handler"},
        {"/layers/0/states/0/events", "Step", "states[0].events: expected a list"},
    };
    for (const auto& bc : cases) {
        // Parsed anew for each case, so that every definition has exactly one thing wrong with it.
        json j = json::parse(kDefinition);
        // Indexing by JSON pointer creates a member that is not there. That is how the rows for
        // weight, duration and events work, since kDefinition has none of them.
        j[json::json_pointer(bc.pointer)] = bc.value;
        std::string error;
        EXPECT_EQ(AnimatorController::FromJson(j, "Boss/Wolf.json", error), nullptr) << bc.pointer;
        EXPECT_NE(error.find("Boss/Wolf.json"), std::string::npos) << error;
        EXPECT_NE(error.find(bc.message), std::string::npos) << "got: " << error;
    }
    // A missing piece binds what it can and says which piece.
    json j = json::parse(kDefinition);
    // A piece no body has is not a definition error: FromJson knows no body, so the controller
    // loads and the name is only reported once it meets one.
    j["clips"][0]["tracks"][0]["piece"] = "Horn";
    std::string error;
    auto c = AnimatorController::FromJson(j, "Boss/Wolf.json", error);
    ASSERT_NE(c, nullptr);
    LogCapture log;
    animator->SetController(c);
    animator->Step(0.1f);
    // One line in total, although the controller was both set and stepped.
    EXPECT_EQ(log.Count("no piece \"Horn\""), 1);
}

// Animation events: a call at a clip time, in state time (so the state's speed counts), once
// per pass of a looping clip, also at the very time a state is entered, never without a handler.
TEST_F(AnimatorTest, EventsCallTheirHandlerWhenTheClipReachesTheirTime) {
    // kDefinition has no events; both states get theirs here.
    json j = json::parse(kDefinition);
    j["layers"][0]["states"][0]["events"] = json::array({{{"time", 0}, {"function", "Start"}}, {{"time", 0.5}, {"function", "Step"}}});
    j["layers"][0]["states"][1]["events"] = json::array({{{"time", 0.4}, {"function", "Step"}}, {{"time", 0.6}, {"function", "Nobody"}}});
    std::string error;
    auto c = AnimatorController::FromJson(j, "Boss/Wolf.json", error);
    ASSERT_NE(c, nullptr) << error;
    ASSERT_EQ(c->layers[0].states[0].events.size(), 2u);
    EXPECT_EQ(c->layers[0].states[1].events[0].function, "Step");
    // Running totals for the whole idle part; the rows below give the totals expected after each
    // step, not the calls made by that step.
    int starts = 0, steps = 0;
    animator->SetController(c);
    animator->SetEventHandler("Start", [&] { ++starts; });
    animator->SetEventHandler("Step", [&] { ++steps; });
    struct Row {
        float seconds;
        int starts, steps;
    };
    // idle loops over 1 s: "Start" at 0 (and at every new pass), "Step" half way.
    const Row idle[] = {{0.25f, 1, 0}, {0.25f, 1, 1}, {0.4f, 1, 1}, {0.2f, 2, 1}, {2.0f, 4, 3}};
    // Play time goes 0.25, 0.5, 0.9, 1.1, 3.1 s. The 2 s step crosses the pass starts at 2 and 3 s
    // and the half marks at 1.5 and 2.5 s, so it makes two calls of each: no pass is skipped in a
    // long step.
    for (const Row& r : idle) {
        animator->Step(r.seconds);
        EXPECT_EQ(starts, r.starts) << "after " << r.seconds;
        EXPECT_EQ(steps, r.steps) << "after " << r.seconds;
    }
    // walk plays at speed 2 over a 0.8 s clip: its "Step" at 0.4 s of clip is 0.2 s of play.
    animator->SetBool("moving", true);
    // With moving already true, the \"ifnot\" transition back to idle cannot take walk away on the
    // next step.
    animator->Play("walk");
    steps = 0;
    // 0.15 s is 0.3 s of clip, before the event at 0.4; the next step brings it to 0.5 s, past it.
    animator->Step(0.15f);
    EXPECT_EQ(steps, 0);
    animator->Step(0.1f);
    EXPECT_EQ(steps, 1);
    // A removed handler is no longer called; the event without one passes quietly.
    animator->SetEventHandler("Step", nullptr);
    LogCapture log;
    // Two more seconds of clip pass the 0.4 and 0.6 marks again, yet the count stays and nothing
    // is logged.
    animator->Step(1.0f);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(log.CountErrors(), 0);
}

} // namespace
