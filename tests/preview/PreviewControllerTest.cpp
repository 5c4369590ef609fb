// The 24 preview controllers under scripted keys, mouse buttons and axes: the animator values
// each frame writes, the run speeds of the battle kinds, and how each movement order turns,
// walks and falls on a fixed frame time.
#include "PreviewRig.h"

#include "boss/preview/Centaur_ctrl.h"
#include "boss/preview/Demon_ctrl.h"
#include "boss/preview/imp_ctrl.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace preview_test {
namespace {

// One scripted input. Key events use `name`, clicks use `button`, and axis events use `name` and
// `value`; the other fields keep their defaults and are ignored by Apply.
struct Event {
    enum Kind { KeyDown, KeyUp, Click, Axis } kind;
    const char* name = "";
    int button = 0;
    float value = 0;
};
Event Down(const char* key) {
    return {Event::KeyDown, key};
}
Event Up(const char* key) {
    return {Event::KeyUp, key};
}
// The empty name only fills the place before `button` in the aggregate.
Event Click(int button) {
    return {Event::Click, "", button};
}
Event Axis(const char* axis, float value) {
    return {Event::Axis, axis, 0, value};
}
using Frame = std::vector<Event>;

// Injects one frame's events in the order listed and must run before the rig's frame that is to
// see them. A key stays down until a KeyUp names it. A failed ASSERT leaves only this function, so
// the calling test carries on with its frame, though it is already marked as failed.
void Apply(const Frame& frame) {
    for (const Event& e : frame) {
        switch (e.kind) {
        case Event::KeyDown:
            ASSERT_TRUE(Input::InjectKey(std::string_view(e.name), true)) << e.name;
            break;
        case Event::KeyUp:
            ASSERT_TRUE(Input::InjectKey(std::string_view(e.name), false)) << e.name;
            break;
        case Event::Click:
            // Press and release are injected together, so the click belongs to this frame and the
            // button is not still held in the next one.
            Input::InjectMouseButton(e.button, true, vec2(10));
            Input::InjectMouseButton(e.button, false, vec2(10));
            break;
        case Event::Axis:
            Input::SetAxisOverride(e.name, e.value);
            break;
        }
    }
}

/// What the last frame should leave; unset fields are not checked.
struct Expect {
    // The fields are optional because 0 and false are real expectations here, such as `moving`
    // returning to 0, and must differ from "not checked".
    std::optional<int> moving{}, battle{};
    std::optional<float> runSpeed{};
    std::optional<int> battleState{};
    /// "moving" is one of this pair, the one the generator's next 0-or-1 draw picks (1: first).
    std::optional<std::pair<int, int>> randomPair{};
    // `flag3` is the animator bool that the failure messages call "parameter 3".
    std::optional<bool> turnLeft{}, turnRight{}, armed{}, flag3{};
    std::optional<float> turnLayerWeight{};
    /// The only debug line the last frame writes.
    std::optional<std::string> log{};
};

// One scripted run of one controller. Every entry of `frames` is played as one frame, but only the
// state after the last one is compared, so earlier entries serve to set the scene.
struct Case {
    const char* monster;
    const char* what;
    std::vector<Frame> frames;
    Expect expect;
    // A value above 0 is written through the pointer from MouseClass(), so it may be given only
    // for controllers that return one.
    int mouseClass = 0;    // 0: the controller's own
    // The marker is -1 because 0 is itself a battle state a case might want to preset.
    int presetBattle = -1; // battle_state before Start; -1: the controller's own
};

// The table is built once, on the first call, and handed out by reference, so callers may keep
// references to its cases for the whole test.
const std::vector<Case>& Cases() {
    using P = std::pair<int, int>;
    // Keys carry over between frames, so {Down("2")}, {Up("2"), Down("1")} means that 2 is let go
    // as 1 is pressed, and an empty {} is a frame without new input. Within a frame the later
    // write wins: for Wolf, up alone gives 1 and the middle button alone 6, but up, middle button
    // and m together give 5. In a pair such as P{11, 10}, a draw of 1 means 11 and a draw of 0
    // means 10. Turn flags expected true are ones the controller left untouched, as the test
    // raises both first.
    static const std::vector<Case> cases = {
        // The plain family and "later writes win".
        {"Wolf",
         "battle run",
         {{Down("2"), Down("up")}},
         {.moving = 2, .battle = 1, .runSpeed = 3.5f, .battleState = 1}},
        {"Wolf", "walk", {{Down("up")}}, {.moving = 1, .runSpeed = 1, .battleState = 0}},
        {"Wolf", "1 leaves battle", {{Down("2")}, {Up("2"), Down("1")}}, {.battle = 0, .battleState = 0}},
        {"Wolf", "mouse over walking", {{Down("up"), Click(0)}}, {.moving = 3}},
        {"Wolf", "key over mouse", {{Down("up"), Click(2), Down("m")}}, {.moving = 5}},
        {"Wolf", "right button", {{Click(1)}}, {.moving = 4}},
        {"Wolf", "middle button", {{Click(2)}}, {.moving = 6}},
        {"Wolf", "space", {{Down("space")}}, {.moving = 7}},
        {"Wolf", "o and i in order", {{Down("o"), Down("i")}}, {.moving = 13}},
        {"Wolf", "u", {{Down("u")}}, {.randomPair = P{11, 10}}},
        {"Wolf", "a one-shot lasts its frame", {{Down("o")}, {}}, {.moving = 0}},
        {"Wolf", "held key writes once", {{Down("space"), Down("up")}, {}}, {.moving = 1}},
        {"Angry_Flower", "battle run", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 2.6f}},
        {"Angry_Flower", "walk", {{Down("up")}}, {.moving = 1, .runSpeed = 1}},
        {"Angry_Flower", "m", {{Down("m")}}, {.moving = 5}},
        {"Ape_beast", "battle run at r_sp", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 3}},
        {"Ape_beast", "walk at w_sp", {{Down("up")}}, {.moving = 1, .runSpeed = 1}},
        {"Ape_beast", "jump held on the ground", {{Down("space")}}, {.moving = 7}},
        {"Ape_beast", "space released", {{Down("space")}, {Up("space")}}, {.moving = 20}},
        {"Ape_beast", "p pressed", {{Down("p")}}, {.moving = 8}},
        {"Ape_beast", "p released", {{Down("p")}, {Up("p")}}, {.moving = 9}},
        {"Ape_beast", "c", {{Down("c")}}, {.moving = 16}},
        {"Arachnid", "battle run", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 2.6f}},
        {"Arachnid", "x", {{Down("x")}}, {.moving = 14}},
        {"Arachnid", "l", {{Down("l")}}, {.moving = 5}},
        {"Arachnid", "space", {{Down("space")}}, {.moving = 7}},
        {"Frogman_b", "l", {{Down("l")}}, {.moving = 6}},
        {"Frogman_b", "middle button", {{Click(2)}}, {.moving = 5}},
        {"Frogman_b", "p released", {{Down("p")}, {Up("p")}}, {.moving = 9}},
        {"MR", "space", {{Down("space")}}, {.moving = 7}},
        {"MR", "middle button", {{Click(2)}}, {.moving = 5}},
        {"Ent", "u", {{Down("u")}}, {.randomPair = P{10, 9}}},
        {"Ent", "p pressed", {{Down("p")}}, {.moving = 11}},
        {"Ent", "p released", {{Down("p")}, {Up("p")}}, {.moving = 12}},
        {"Ent", "j", {{Down("j")}}, {.moving = 7}},
        {"Ent", "o", {{Down("o")}}, {.moving = 13}},
        {"Golem", "k", {{Down("k")}}, {.moving = 8}},
        {"Golem", "l", {{Down("l")}}, {.moving = 6}},
        {"Golem", "walk", {{Down("up")}}, {.moving = 1, .runSpeed = 1}},
        {"Demon", "battle run at r_sp", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 3}},
        {"Demon", "z", {{Down("z")}}, {.moving = 14}},
        {"Demon", "x", {{Down("x")}}, {.moving = 15}},
        {"Demon", "y", {{Down("y")}}, {.moving = 19}},
        {"Demon", "v pressed", {{Down("v")}}, {.moving = 17}},
        {"Demon", "v released", {{Down("v")}, {Up("v")}}, {.moving = 18}},
        {"WereWolf", "battle run at r_sp", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 3}},
        {"WereWolf", "walk at 1", {{Down("up")}}, {.moving = 1, .runSpeed = 1}},
        {"WereWolf", "3 is the second stance", {{Down("3")}}, {.battle = 2, .battleState = 1}},
        {"WereWolf", "x", {{Down("x")}}, {.moving = 5}},
        {"WereWolf", "space released", {{Down("space")}, {Up("space")}}, {.moving = 20}},
        {"Raptor", "no middle button", {{Click(2)}}, {.moving = 0}},
        {"Raptor", "jump held on the ground", {{Down("space")}}, {.moving = 7}},
        {"Raptor", "battle run", {{Down("2"), Down("up")}}, {.moving = 2, .runSpeed = 3}},
        {"Raptor",
         "turn flags every frame, with layer weight",
         {{Axis("Horizontal", 1)}},
         {.turnLeft = false, .turnRight = true, .turnLayerWeight = 1}},
        {"Dragon",
         "3 then run",
         {{Down("3"), Down("up")}},
         {.moving = 2, .battle = 2, .runSpeed = 3, .battleState = 1}},
        {"Dragon", "down walks back slowly", {{Down("down")}}, {.moving = 8, .runSpeed = 0.8f}},
        {"Dragon", "x released", {{Down("x")}, {Up("x")}}, {.moving = 6}},
        {"Dragon", "middle button", {{Click(2)}}, {.moving = 5}},
        {"Dragon", "i", {{Down("i")}}, {.moving = 12}},
        {"Dragon",
         "turn flags and the horizontal log",
         {{Axis("Horizontal", -1)}},
         {.turnLeft = true, .turnRight = false, .turnLayerWeight = 1, .log = "-1"}},
        {"suc", "down walks back", {{Down("down")}}, {.moving = 3, .runSpeed = 1}},
        {"suc", "class 1 left button", {{Click(0)}}, {.moving = 4}, 1},
        {"suc", "class 2 left button", {{Click(0)}}, {.moving = 7}, 2},
        {"suc", "l", {{Down("l")}}, {.moving = 11}},
        {"suc", "u", {{Down("u")}}, {.randomPair = P{13, 12}}},
        {"iguana", "class 1 middle button", {{Click(2)}}, {.moving = 5}, 1},
        {"iguana", "class 2 left button", {{Click(0)}}, {.moving = 6}, 2},
        {"iguana", "class 2 middle button", {{Click(2)}}, {.moving = 4}, 2},
        {"iguana", "space", {{Down("space")}}, {.moving = 11}},
        {"iguana", "u", {{Down("u")}}, {.randomPair = P{8, 12}}},
        {"Ogre", "class 1 left button", {{Click(0)}}, {.moving = 3}, 1},
        {"Ogre", "class 2 right button", {{Click(1)}}, {.moving = 6}, 2},
        {"Ogre", "class 2 middle button", {{Click(2)}}, {.moving = 7}, 2},
        {"Ogre", "class 3 middle button", {{Click(2)}}, {.moving = 5}, 3},
        {"Ogre", "p", {{Down("p")}}, {.moving = 9}},
        {"goblin", "class 1 has no middle button", {{Click(2)}}, {.moving = 0}, 1},
        {"goblin", "class 1 p", {{Down("p")}}, {.moving = 9}, 1},
        {"goblin", "class 2 middle button", {{Click(2)}}, {.moving = 3}, 2},
        {"goblin", "class 3 p released", {{Down("p")}, {Up("p")}}, {.moving = 12}, 3},
        {"goblin", "class 3 left button", {{Click(0)}}, {.moving = 7}, 3},
        {"goblin", "r", {{Down("r")}}, {.battle = 2}},
        {"goblin", "walk keeps runSpeed 1", {{Down("up")}}, {.moving = 1, .runSpeed = 1}},
        {"goblin", "u", {{Down("u")}}, {.randomPair = P{16, 15}}},

        // Battle kind 2.
        {"Bat", "start", {{}}, {.runSpeed = 1, .battleState = 0}, 0, 1},
        {"Bat",
         "2 then up",
         {{Down("2"), Down("up")}},
         {.moving = 1, .battle = 1, .runSpeed = 3, .battleState = 1}},
        {"Bat", "1 back to runSpeed 1", {{Down("2")}, {Up("2"), Down("1")}}, {.battle = 0, .runSpeed = 1}},
        {"Bat",
         "down held",
         {{Down("2")}, {Up("2"), Down("down")}},
         {.moving = 12, .runSpeed = 1, .turnLeft = false, .turnRight = false}},
        {"Bat",
         "down released in battle",
         {{Down("2")}, {Up("2"), Down("down")}, {Up("down")}},
         {.moving = 0, .runSpeed = 3}},
        {"Bat", "down released in peace", {{Down("down")}, {Up("down")}}, {.runSpeed = 1}},
        {"Bat",
         "left button straightens",
         {{Click(0)}},
         {.moving = 2, .turnLeft = false, .turnRight = false}},
        {"Bat", "o straightens", {{Down("o")}}, {.moving = 14, .turnLeft = false, .turnRight = false}},
        {"Bat", "middle button", {{Click(2)}}, {.moving = 4}},
        {"THC7",
         "k with battle 1",
         {{Down("k")}},
         {.moving = 15, .battle = 1, .runSpeed = 3, .battleState = 1}},
        {"THC7", "y with battle 1", {{Down("y")}}, {.moving = 5, .battle = 1, .battleState = 1}},
        {"THC7", "u with battle 1", {{Down("u")}}, {.battle = 1, .runSpeed = 3, .randomPair = P{8, 9}}},
        {"THC7", "x", {{Down("x")}}, {.moving = 10, .battleState = 0}},
        {"THC7", "down held", {{Down("down")}}, {.moving = 12}},
        {"THC7", "middle button", {{Click(2)}}, {.moving = 4}},
        {"FC3", "x raises parameter 3", {{Down("x")}}, {.moving = 10, .flag3 = true}},
        {"FC3",
         "y with battle 1",
         {{Down("y")}},
         {.moving = 5, .battle = 1, .runSpeed = 3, .battleState = 1}},
        {"FC3", "no middle button", {{Click(2)}}, {.moving = 0}},
        {"FC3", "right button", {{Click(1)}}, {.moving = 3}},
        {"FC3",
         "turn flags every frame, no layer weight",
         {{Axis("Horizontal", -1)}},
         {.turnLeft = true, .turnRight = false, .turnLayerWeight = 0}},
        {"Dog",
         "u with battle 1, straightened",
         {{Down("u")}},
         {.battle = 1,
          .runSpeed = 3,
          .battleState = 1,
          .randomPair = P{8, 9},
          .turnLeft = false,
          .turnRight = false}},
        {"Dog", "space straightens", {{Down("space")}}, {.moving = 6, .turnLeft = false, .turnRight = false}},
        {"Dog", "left button", {{Click(0)}}, {.moving = 2, .turnLeft = false}},
        {"Dog",
         "turn flags while walking",
         {{Axis("Vertical", 1), Axis("Horizontal", -1)}},
         {.turnLeft = true, .turnRight = false, .turnLayerWeight = 0, .log = "1"}},
        {"Dog",
         "turn flags left alone standing",
         {{Axis("Vertical", 0.3f), Axis("Horizontal", -1)}},
         {.turnLeft = true, .turnRight = true, .log = "0.3"}},
        {"Centaur", "2 arms", {{Down("2")}}, {.battle = 1, .runSpeed = 3, .armed = true}},
        {"Centaur", "q while armed", {{Down("q")}, {Up("q")}}, {.armed = true}},
        {"Centaur",
         "q again puts the weapon away",
         {{Down("2")}, {Up("2")}, {Down("q")}, {Up("q")}, {Down("q")}, {Up("q")}},
         {.battle = 0, .runSpeed = 1, .battleState = 0, .armed = false}},
        {"Centaur",
         "u with battle 1",
         {{Down("u")}},
         {.battle = 1, .runSpeed = 3, .battleState = 1, .randomPair = P{8, 9}}},
        {"Centaur",
         "o clears the turn flags",
         {{Down("o")}},
         {.moving = 14, .turnLeft = false, .turnRight = false}},
        {"Centaur", "c does not", {{Down("c")}}, {.moving = 7, .turnLeft = true, .turnRight = true}},
        {"Centaur", "p pressed", {{Down("p")}}, {.moving = 11}},
        {"Centaur", "middle button", {{Click(2)}}, {.moving = 6}},
        {"Centaur",
         "turn flags with layer weight",
         {{Axis("Vertical", -0.5f), Axis("Horizontal", 1)}},
         {.turnLeft = false, .turnRight = true, .turnLayerWeight = 1, .log = "0.5"}},
        {"Centaur",
         "no turn flags standing",
         {{Axis("Vertical", 0.2f), Axis("Horizontal", 1)}},
         {.turnLayerWeight = 0, .log = "0.2"}},

        // Battle kind 3.
        {"Cyclops", "keeps its battle state at start", {{}}, {.runSpeed = 1, .battleState = 1}, 0, 1},
        {"Cyclops", "logs runSpeed while walking", {{Down("up")}}, {.moving = 1, .runSpeed = 1, .log = "1"}},
        {"Cyclops",
         "logs the battle runSpeed",
         {{Down("2"), Down("up")}},
         {.moving = 1, .runSpeed = 3, .log = "3"}},
        {"Cyclops", "down held", {{Down("down")}}, {.moving = 2, .runSpeed = 1}},
        {"Cyclops", "space released", {{Down("space")}, {Up("space")}}, {.moving = 20}},
        {"Demon_B", "l pressed", {{Down("l")}}, {.moving = 5}},
        {"Demon_B", "l released", {{Down("l")}, {Up("l")}}, {.moving = 7}},
        {"Demon_B", "c", {{Down("c")}}, {.moving = 16}},
        {"imp", "no middle button in peace", {{Click(2)}}, {.moving = 0}},
        {"imp", "middle button in battle", {{Down("2")}, {Click(2)}}, {.moving = 6}},
        {"imp", "down held", {{Down("down")}}, {.moving = 2}},
        {"imp", "o", {{Down("o")}}, {.moving = 12}},
    };
    return cases;
}

// Compares only when an expectation is set. T is deduced from both arguments, so the optional's
// type must match the value's type exactly. Floats are compared with GoogleTest's small rounding
// tolerance, ints and bools exactly.
template <typename T> void Check(const std::optional<T>& want, T got, const char* what) {
    if (!want) return;
    if constexpr (std::is_floating_point_v<T>) {
        EXPECT_FLOAT_EQ(got, *want) << what;
    } else {
        EXPECT_EQ(got, *want) << what;
    }
}

// Tells which value the controller is about to draw without using up the draw. It takes the number
// from the shared generator and then puts the saved state back, so the controller gets the same
// number. This holds only if nothing else draws between this call and the controller's own draw.
// For P{8, 12} a draw of 1 predicts 8 and a draw of 0 predicts 12.
int PredictPair(std::pair<int, int> pair) {
    const Random::State saved = Random::GetState();
    const int draw = Random::Range(0, 2);
    // Without the restore the controller would receive the number after the predicted one, and the
    // check would fail or pass by chance.
    Random::SetState(saved);
    return draw == 1 ? pair.first : pair.second;
}

// Plays every case on a rig of its own. The order matters: presets go in before Start, the body
// settles on the floor, both turn flags are raised, and only then do the scripted frames run. The
// log and the random prediction are taken at the last frame, as that is the one the case
// describes.
TEST(PreviewControllers, EveryMemberWritesItsValuesInTheFrame) {
    std::vector<std::string> covered;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(c.monster) + ": " + c.what);
        // The model starts just above the floor so that Settle can bring it to rest on it; several
        // expectations, such as the held jump, apply to a grounded body.
        Rig rig(c.monster, vec3(0, 0.01f, 0));
        ASSERT_NE(rig.control, nullptr);
        if (c.mouseClass > 0) *rig.control->MouseClass() = c.mouseClass;
        // Set before Start on purpose, to show what Start does with it: Bat goes back from 1 to 0,
        // while Cyclops keeps its 1.
        if (c.presetBattle >= 0) rig.control->battle_state = c.presetBattle;
        rig.control->Start();
        rig.Settle();
        // Raised beforehand, so that straightening and untouched flags show.
        rig.anim->SetBool("turn_left", true);
        rig.anim->SetBool("turn_right", true);

        // Capturing starts after Start and Settle, so whatever those two write is left out.
        LogCapture log;
        std::optional<int> predicted;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const bool last = i + 1 == c.frames.size();
            // Lines from the earlier frames are dropped, because the expectation covers the last
            // frame only.
            if (last) log.Clear();
            // The prediction is made right before the last frame, since earlier frames may have
            // drawn numbers and moved the generator on.
            if (last && c.expect.randomPair) predicted = PredictPair(*c.expect.randomPair);
            Apply(c.frames[i]);
            rig.Frame();
        }
        const Expect& e = c.expect;
        Check(e.moving, rig.anim->GetInteger("moving"), "moving");
        // `predicted` stays empty unless the case names a pair, so this and the plain "moving"
        // check above do not get in each other's way.
        Check(predicted, rig.anim->GetInteger("moving"), "moving (drawn)");
        Check(e.battle, rig.anim->GetInteger("battle"), "battle");
        Check(e.runSpeed, rig.control->runSpeed, "runSpeed");
        Check(e.battleState, rig.control->battle_state, "battle_state");
        Check(e.turnLeft, rig.anim->GetBool("turn_left"), "turn_left");
        Check(e.turnRight, rig.anim->GetBool("turn_right"), "turn_right");
        Check(e.armed, rig.anim->GetBool("armed"), "armed");
        Check(e.flag3, rig.anim->GetBool("flag3"), "parameter 3");
        Check(e.turnLayerWeight, rig.anim->GetLayerWeight(1), "layer 1 weight");
        // Members with a log line every frame write the idle axis when nothing else is expected.
        const std::string_view monster = c.monster;
        // These three log in every frame, so for them silence would be a failure even when the
        // case names no line.
        const bool logsAxis = monster == "Centaur" || monster == "Dog" || monster == "Dragon";
        if (e.log || logsAxis) {
            // Exactly one line is allowed, and the ASSERT also protects the access to the first
            // line below.
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_EQ(log.Lines()[0].text, e.log.value_or("0"));
        } else {
            // For the other controllers a case without an expected line also demands that nothing
            // was logged.
            EXPECT_EQ(log.Lines().size(), 0u);
        }
        covered.push_back(c.monster);
    }
    // Every registered controller needs at least one case. Adding an entry to PreviewEntries
    // without adding a case to the table makes this fail and names the controller.
    for (const PreviewEntry& entry : PreviewEntries())
        EXPECT_NE(std::find(covered.begin(), covered.end(), entry.monster), covered.end()) << entry.monster;
}

// Pins the numbers that the other tests build on. No frame is run, so the values are those left by
// construction and Start alone.
TEST(PreviewControllers, StartSetsTheWalkingAndBattleMultipliers) {
    struct Row {
        const char* monster;
        // The rows are filled by position, so the order of these members must match the columns
        // below.
        float speed, runSpeed, turnSpeed, gravity; // after Start
        float w_sp, r_sp;
    };
    // For Bat, `runSpeed` starts at 1 while `r_sp` holds 3, the value that `runSpeed` takes on
    // once key 2 starts battle. Ape_beast begins with `runSpeed` already at 3, and walking brings
    // it down to its `w_sp` of 1.
    const Row rows[] = {
        {"Wolf", 6, 3, 60, 20, 0, 0},
        {"Angry_Flower", 0, 1.7f, 60, 20, 0, 0},
        {"Ape_beast", 6, 3, 60, 20, 1, 3},
        {"Raptor", 6, 3, 60, 20, 1, 3},
        {"Demon", 6, 3, 60, 20, 1, 3},
        {"Dragon", 6, 3, 60, 20, 1, 3},
        {"WereWolf", 1.5f, 3, 60, 20, 1.5f, 3},
        {"Bat", 6, 1, 60, 20, 6, 3},
        {"Centaur", 6, 1, 60, 20, 6, 3},
        {"Dog", 6, 1, 60, 20, 6, 3},
        {"FC3", 6, 1, 60, 20, 6, 3},
        {"THC7", 6, 1, 60, 20, 6, 3},
        {"imp", 1, 1, 60, 20, 1, 3},
        {"Cyclops", 1, 1, 60, 20, 1, 3},
        {"Demon_B", 1, 1, 60, 20, 1, 3},
        {"suc", 6, 1.7f, 60, 17, 0, 0},
        {"goblin", 6, 1, 60, 20, 0, 0},
        {"Ent", 6, 1.7f, 60, 20, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.monster);
        Rig rig(r.monster, vec3(0));
        rig.control->Start();
        EXPECT_FLOAT_EQ(rig.control->speed, r.speed);
        EXPECT_FLOAT_EQ(rig.control->runSpeed, r.runSpeed);
        EXPECT_FLOAT_EQ(rig.control->turnSpeed, r.turnSpeed);
        EXPECT_FLOAT_EQ(rig.control->gravity, r.gravity);
        EXPECT_FLOAT_EQ(rig.control->w_sp, r.w_sp);
        EXPECT_FLOAT_EQ(rig.control->r_sp, r.r_sp);
        // Start must also have found the animator and the body on the model itself; the comparison
        // is by pointer, so an equal copy would not do.
        EXPECT_EQ(rig.control->anim, rig.anim);
        EXPECT_EQ(rig.control->controller, rig.body);
    }
}

// Heading in degrees, measured from +z towards +x: facing +z gives 0 and facing +x gives 90. The
// result lies between -180 and 180, so subtracting two headings works only while the turn does not
// cross that seam, which holds for the small turns tested here.
float Yaw(const Transform& t) {
    const vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Runs exactly one frame per row and compares heading, velocity and position before and after it.
// The letters A to D in the row names stand for the different orders in which controllers turn,
// walk and fall.
TEST(PreviewControllers, MovementTailsTurnWalkAndFall) {
    // NaN marks a column to skip. It is not equal even to itself, so it has to be detected with
    // isnan and not with ==.
    const float kNoCheck = NAN;
    struct Row {
        const char* monster;
        const char* what;
        // Decides the starting height and whether the body is settled before the measured frame.
        bool onGround;
        float scaleZ, vertical, horizontal;
        float yaw;   // degrees turned in the frame
        float moveZ; // moveDirection.z after the frame
        float moveY; // moveDirection.y after the frame
        float dropY; // height lost in the frame
    };
    // The numbers follow from a frame of 0.02 s. Turning is 60 x 0.02 = 1.2 degrees, gravity adds
    // 20 x 0.02 = 0.4 of downward speed (17 x 0.02 = 0.34 for suc), and a fall at that speed loses
    // 0.4 x 0.02 = 0.008 of height. Wolf walks at 0.5 x 6 x 3 = 9, doubled to 18 by the z scale of
    // 2, while Bat on the same scale stays at 0.5 x 6 x 1 = 3. Raptor does not turn at an axis of
    // 0.05, but Dragon does at 0.1.
    const Row rows[] = {
        // In the air: only the default order turns there, and only B, C, D fall in the first frame.
        {"Wolf", "A in the air", false, 1, 1, 1, 1.2f, 0, -0.4f, 0},
        {"Ape_beast", "B in the air", false, 1, 1, 1, 0, 0, -0.4f, 0.008f},
        {"Raptor", "C in the air", false, 1, 1, 1, 0, 0, -0.4f, 0.008f},
        {"Dog", "D in the air", false, 1, 1, 1, 0, 0, -0.4f, 0.008f},
        {"suc", "lighter gravity", false, 1, 0, 0, 0, 0, -0.34f, 0},
        // On the ground.
        {"Wolf", "A walks with the z scale", true, 2, 0.5f, 1, 1.2f, 18, -0.4f, kNoCheck},
        {"Wolf", "A turns standing", true, 1, 0, -1, -1.2f, 0, -0.4f, kNoCheck},
        {"Angry_Flower", "no scale factor", true, 2, 0.5f, 0, 0, 0.5f * 2 * 1.7f, -0.4f, kNoCheck},
        {"imp", "no scale factor", true, 2, 0.5f, 0, 0, 0.5f, -0.4f, kNoCheck},
        {"Bat", "B walks at runSpeed 1", true, 2, 0.5f, 1, 1.2f, 3, -0.4f, kNoCheck},
        {"Ape_beast", "B turns standing", true, 1, 0, 1, 1.2f, 0, -0.4f, kNoCheck},
        {"Raptor", "C: too slow to turn", true, 1, 0.05f, 1, 0, 0.05f * 18, -0.4f, kNoCheck},
        {"Raptor", "C turns walking forward", true, 1, 0.5f, 1, 1.2f, 9, -0.4f, kNoCheck},
        {"Raptor", "C: not walking backwards", true, 1, -0.5f, 1, 0, -9, -0.4f, kNoCheck},
        {"Dragon", "C", true, 1, 0.1f, -1, -1.2f, 1.8f, -0.4f, kNoCheck},
        // Standing on the ground ends the fall of a member that does not walk.
        {"Dog", "D: no walking, not turning slowly", true, 1, 0.2f, 1, 0, 0, -0.4f, kNoCheck},
        {"Dog", "D turns walking backwards", true, 1, -0.5f, 1, 1.2f, 0, -0.4f, kNoCheck},
        {"Centaur", "D walks", true, 1, -0.5f, 1, 1.2f, -3, -0.4f, kNoCheck},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.monster) + ": " + r.what);
        // At a height of 10 the body cannot reach the floor within the single frame, so it stays
        // airborne throughout.
        Rig rig(r.monster, vec3(0, r.onGround ? 0.01f : 10.0f, 0));
        rig.model->transform.SetLocalScale(vec3(1, 1, r.scaleZ));
        // This controller's own speed is 0, which would make the expected walk 0 whatever the
        // formula did. With 2 the row expects 0.5 x 2 x 1.7 = 1.7. Start leaves the value alone,
        // so it can be set beforehand.
        if (std::string_view(r.monster) == "Angry_Flower") rig.control->speed = 2;
        rig.control->Start();
        // Airborne rows must not settle, because that would use up the fall that the row measures.
        if (r.onGround) rig.Settle();
        // The axes are set only after settling; otherwise the model would already walk and turn
        // before the starting values are taken.
        Input::SetAxisOverride("Vertical", r.vertical);
        Input::SetAxisOverride("Horizontal", r.horizontal);
        const float yawBefore = Yaw(rig.model->transform);
        const float yBefore = rig.model->transform.position().y;
        const float zBefore = rig.model->transform.position().z;
        rig.Frame();
        EXPECT_NEAR(Yaw(rig.model->transform) - yawBefore, r.yaw, 1e-3f);
        // `moveDirection` is a velocity, not a step, so it is compared with speeds and not yet
        // multiplied by the frame time.
        EXPECT_NEAR(rig.control->moveDirection.z, r.moveZ, 1e-4f);
        EXPECT_NEAR(rig.control->moveDirection.y, r.moveY, 1e-4f);
        // Grounded rows skip this check, as the floor decides how far the body can still sink.
        if (!std::isnan(r.dropY)) {
            EXPECT_NEAR(yBefore - rig.model->transform.position().y, r.dropY, 1e-4f);
        }
        // The body moved by the frame's velocity (the floor takes only the downward part).
        if (r.onGround) {
            // For the first grounded Wolf row this is 18 x 0.02 = 0.36 of travel along z.
            EXPECT_NEAR(rig.model->transform.position().z - zBefore, r.moveZ * kFrame, 0.02f);
        }
    }
}

// Follows one flare from the click to darkness: the middle button in battle starts the flame and
// the light, the light brightens until `lig_on` drops, then fades until the component is disabled.
// The flame and light are built by hand on a child of the model and handed to the controller
// before Start.
TEST(PreviewControllers, ImpFlameLightFlaresAndDiesDown) {
    Rig rig("imp", vec3(0, 0.01f, 0));
    // The rig holds the controller by its base type, and the flame and light members belong to
    // `imp_ctrl`.
    auto* imp = dynamic_cast<imp_ctrl*>(rig.control);
    ASSERT_NE(imp, nullptr);
    GameObject* fx = rig.scene->CreateObject("Flame", &rig.model->transform);
    imp->flame = fx->AddComponent<ParticleSystem>(ParticleKind::FireBreath);
    // The flame is kept silent and the light dark at first, so that finding them on later can only
    // be the result of the click.
    imp->flame->playOnEnable = false;
    imp->flame->Stop(true);
    imp->lig = fx->AddComponent<Light>();
    imp->lig->intensity = 0;
    imp->lig->SetEnabled(false);
    imp->Start();
    rig.Settle();
    EXPECT_FALSE(imp->flame->isPlaying());

    // Battle has to be entered in a frame of its own first, since the middle button does nothing
    // for this controller in peace.
    Apply({Down("2")});
    rig.Frame();
    Apply({Click(2)});
    rig.Frame();
    EXPECT_TRUE(imp->flame->isPlaying());
    EXPECT_TRUE(imp->lig_on);
    EXPECT_TRUE(imp->lig->enabled());
    // The first step closes the fraction 2.2 x 0.02 = 0.044 of the gap between 0 and 2.4, which
    // gives 0.1056.
    EXPECT_NEAR(imp->lig->intensity, 2.4f * 2.2f * kFrame, 1e-5f);

    // Starts at 1 because the click's own frame has already brightened the light once.
    int rising = 1;
    // The limit of 500 frames keeps a light that never peaks from hanging the test; the check
    // after the loop then fails instead.
    while (imp->lig_on && rising < 500) {
        const float before = imp->lig->intensity;
        rig.Frame();
        // The light must also grow in the frame where `lig_on` drops, so the fade begins no
        // earlier than the frame after.
        EXPECT_GT(imp->lig->intensity, before);
        ++rising;
    }
    EXPECT_FALSE(imp->lig_on);
    // The peak counts as reached from 2.36 on. An ease towards 2.4 gets closer with every step
    // without arriving, so waiting for 2.4 itself could go on indefinitely.
    EXPECT_GE(imp->lig->intensity, 2.36f);
    EXPECT_LT(imp->lig->intensity, 2.4f);
    int falling = 0;
    // Here the end is the light component switching itself off, which is expected at an intensity
    // of 0.1 or less and not at exactly 0.
    while (imp->lig->enabled() && falling < 500) {
        rig.Frame();
        ++falling;
    }
    EXPECT_FALSE(imp->lig->enabled());
    EXPECT_LE(imp->lig->intensity, 0.1f);
    // Eases down faster than it rose.
    EXPECT_LT(falling, rising);
}

// Calls Jump_st directly and runs no frame, so gravity has not yet changed the upward speed when
// it is read.
TEST(PreviewControllers, DemonJumpThrowsUpAndLogs) {
    Rig rig("Demon", vec3(0, 0.01f, 0));
    auto* demon = dynamic_cast<Demon_ctrl*>(rig.control);
    ASSERT_NE(demon, nullptr);
    demon->Start();
    LogCapture log;
    demon->Jump_st();
    EXPECT_FLOAT_EQ(demon->moveDirection.y, 600);
    // Checked before the second call, which is free to add a line of its own.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "600");
    // A power of 10 gives 40, a factor of four. The result also shows that the jump replaces the
    // vertical speed: adding to the earlier 600 would give 640.
    demon->jump_power = 10;
    demon->Jump_st();
    EXPECT_FLOAT_EQ(demon->moveDirection.y, 40);
}

// A controller attached to an object with neither an animator nor a body must get through Start
// and Update without touching either. The frame is driven by hand because the usual rig supplies
// both.
TEST(PreviewControllers, NoAnimatorOrBodyMeansNothingHappens) {
    Scene scene;
    GameObject* bare = scene.CreateObject("Wolf");
    // Uses the registered entry's own `add` function, so the controller is attached by the same
    // route the preview list offers.
    MonsterPreviewControl* control = FindPreviewEntry("Wolf")->add(*bare);
    // Input is shared by the whole process, so keys or axes left over from an earlier test are
    // cleared first.
    Input::Reset();
    control->Start();
    // Both the walk key and a full forward axis are given, so a controller that could move would
    // have a reason to.
    Input::InjectKey("up", true);
    Input::SetAxisOverride("Vertical", 1);
    // The injected input has to be in place before the frame begins, and the frame has to begin
    // before Update reads it.
    Input::BeginFrame();
    control->Update();
    EXPECT_EQ(control->anim, nullptr);
    EXPECT_EQ(control->controller, nullptr);
    // Exact equality is fine here: the object was never moved, so there is no rounding to allow
    // for.
    EXPECT_EQ(bare->transform.position(), vec3(0));
    // Releases the held key and the axis override so that they do not leak into the tests that
    // follow.
    Input::Reset();
}

} // namespace
} // namespace preview_test
