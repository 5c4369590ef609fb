/*
 * Drives a scene and its engine frame by frame and compares the callbacks that result with an
 * expected list. Recording components append "name.Callback" strings to one shared log, so a
 * single comparison covers order, repeats and absences. Awake and OnEnable are written as soon as
 * a component becomes active, while Start and the steps need a frame; some tests therefore clear
 * the log after the set-up to keep only the calls they are about.
 */
#include "Recording.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

using platform::Engine;
using platform::GameObject;
using platform::Scene;
using testing_support::RecordingComponent;
using Calls = std::vector<std::string>;

namespace {

// The test framework builds a new fixture for each test, so the log, scene and engine start fresh
// every time.
struct World : ::testing::Test {
    // Time is reached through static calls and outlives a fixture, so it is reset here to keep one
    // test's clock out of the next.
    World() { platform::Time::Reset(); }
    Calls log; // before the scene: its end still writes OnDestroy here
    Scene scene;
    Engine engine{scene};
    // 0.02 s frames: exactly one physics step each.
    void Frame() { engine.RunFrame(0.02); }
};

// Overrides Update alone and leaves the other callbacks at their inherited versions.
class UpdateOnly : public platform::Behaviour<UpdateOnly> {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

} // namespace

// Awake and Start appear in the first frame's part only; the second frame adds just the three
// steps. FixedUpdate comes once per frame because the frame is as long as one physics step.
TEST_F(World, CallbacksOfOneFrameComeInEngineOrder) {
    GameObject* g = scene.CreateObject("a");
    g->AddComponent<RecordingComponent>(&log, "a");
    Frame();
    Frame();
    EXPECT_EQ(log, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate",
                        "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(World, ActivationCascadesThroughParents) {
    GameObject* parent = scene.CreateInactive("parent");
    GameObject* child = scene.CreateObject("child", &parent->transform);
    child->AddComponent<RecordingComponent>(&log, "c");
    EXPECT_TRUE(log.empty()) << "nothing awakes under an inactive parent";

    // Awake and OnEnable arrive inside SetActive itself: no frame runs in this test.
    parent->SetActive(true);
    EXPECT_EQ(log, (Calls{"c.Awake", "c.OnEnable"}));
    log.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    child->SetActive(false); // no change in the hierarchy: no callback
    parent->SetActive(true);  // child is off by itself: still no callback
    EXPECT_EQ(log, (Calls{"c.OnDisable"}));
    child->SetActive(true);
    EXPECT_EQ(log, (Calls{"c.OnDisable", "c.OnEnable"})) << "Awake only once";
}

TEST_F(World, DisabledComponentAwakesButDoesNotEnableOrStep) {
    GameObject* g = scene.CreateInactive("g");
    auto* r = g->AddComponent<RecordingComponent>(&log, "r");
    // Switched off while the object is still inactive, so the component is already disabled when
    // it awakes. Start is held back as well, until the first frame after it is enabled.
    r->SetEnabled(false);
    g->SetActive(true);
    Frame();
    EXPECT_EQ(log, (Calls{"r.Awake"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(log, (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

// Object b is created before a, but its component is added after a's. The expected order follows
// the AddComponent calls, not the order of the objects.
TEST_F(World, DispatchFollowsCreationOrderNotHierarchy) {
    GameObject* b = scene.CreateObject("b");
    GameObject* a = scene.CreateObject("a");
    a->AddComponent<RecordingComponent>(&log, "first");
    b->AddComponent<RecordingComponent>(&log, "second");
    log.clear();
    Frame();
    Calls updates;
    for (auto& l : log)
        if (l.find(".Update") != std::string::npos) updates.push_back(l);
    EXPECT_EQ(updates, (Calls{"first.Update", "second.Update"}));
}

TEST_F(World, DestroyDisablesNowAndFreesAtEndOfFrame) {
    GameObject* g = scene.CreateObject("g");
    scene.CreateObject("child", &g->transform)->AddComponent<RecordingComponent>(&log, "c");
    Frame();
    log.clear();
    // Counts g and its child, which is why the number must fall by 2 once the frame has ended.
    size_t before = scene.ObjectCount();
    scene.Destroy(g);
    EXPECT_EQ(log, (Calls{"c.OnDisable"}));
    EXPECT_EQ(scene.ObjectCount(), before) << "still there until the end of the frame";
    Frame();
    // OnDisable came from Destroy itself and is not repeated when the object is freed; the frame
    // adds no step for the disabled component either.
    EXPECT_EQ(log, (Calls{"c.OnDisable", "c.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), before - 2);
    EXPECT_EQ(scene.Find("g"), nullptr);
}

TEST_F(World, ComponentsWithoutAStepAreNotVisited) {
    GameObject* g = scene.CreateObject("g");
    auto* u = g->AddComponent<UpdateOnly>();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(u->updates, 5);
}

TEST_F(World, PauseAndQuitReachActiveComponents) {
    scene.CreateObject("on")->AddComponent<RecordingComponent>(&log, "on");
    scene.CreateInactive("off")->AddComponent<RecordingComponent>(&log, "off");
    // Drops the Awake and OnEnable of the active component. The one on the inactive object has
    // written nothing and must stay silent through pause and quit too.
    log.clear();
    engine.SetPaused(true);
    engine.SetPaused(true); // repeated: no second call
    engine.SetPaused(false);
    engine.SendQuit();
    engine.SendQuit();
    EXPECT_EQ(log, (Calls{"on.Pause", "on.Resume", "on.Quit"}));
}

// Copies a tree whose component points both into the tree and out of it. The inner pointer must
// lead to the copied part, or the copy would act on the original; the outer one has no counterpart
// in the copy and must come back from Remap unchanged.
TEST_F(World, InstantiateCopiesTreeAndRemapsReferences) {
    struct Holder : platform::Behaviour<Holder> {
        GameObject* inside = nullptr;
        GameObject* outside = nullptr;
        void RemapReferences(const platform::CloneMap& m) override {
            inside = m.Remap(inside);
            outside = m.Remap(outside);
        }
    };
    GameObject* outside = scene.CreateObject("outside");
    GameObject* proto = scene.CreateInactive("proto");
    GameObject* part = scene.CreateObject("part", &proto->transform);
    part->layer = 10;
    part->transform.SetLocalPosition({1, 2, 3});
    auto* h = proto->AddComponent<Holder>();
    h->inside = part;
    h->outside = outside;

    // The original is changed before this call, so the layer, position and pointers checked below
    // can only have come across by copying.
    GameObject* copy = scene.Instantiate(*proto);
    ASSERT_EQ(copy->children().size(), 1u);
    GameObject* copiedPart = copy->children()[0].get();
    EXPECT_EQ(copiedPart->name, "part");
    EXPECT_EQ(copiedPart->layer, 10);
    EXPECT_EQ(copiedPart->transform.localPosition(), platform::vec3(1, 2, 3));
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->inside, copiedPart);
    EXPECT_EQ(ch->outside, outside);
    EXPECT_FALSE(copy->activeSelf()) << "a copy keeps the original's own active flag";
}

TEST_F(World, ResourcesBuildTemplatesOnceAndSpawnCopies) {
    int built = 0;
    // The builder captures the counter and the log by reference, so it must not be called after
    // this test has ended.
    platform::Resources::Register("FX/test", [&](Scene& s, platform::Transform* holder) {
        ++built;
        GameObject* g = s.CreateObject("fx", holder);
        g->AddComponent<RecordingComponent>(&log, "fx");
        return g;
    });
    GameObject* a = platform::Resources::Spawn("FX/test");
    GameObject* b = platform::Resources::Spawn("FX/test");
    // Two spawns share one build. The log below agrees: it holds two Awake calls, one for each
    // copy, and a third would mean that the template itself had awoken.
    EXPECT_EQ(built, 1);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(log, (Calls{"fx.Awake", "fx.OnEnable", "fx.Awake", "fx.OnEnable"})) << "the template never awakes";
    // An unknown name gives a null pointer and exactly one logged error, which the capture counts.
    platform::LogCapture capture;
    EXPECT_EQ(platform::Resources::Spawn("FX/missing"), nullptr);
    EXPECT_EQ(capture.CountErrors(), 1);
    // The registry is static and would otherwise carry a builder with references to this test's
    // locals into later tests.
    platform::Resources::ClearAll();
}

TEST_F(World, SceneLoadKeepsPersistentObjects) {
    scene.RegisterScene("Game", [](Scene& s) { s.CreateObject("level"); });
    GameObject* bridge = scene.CreateObject("bridge");
    scene.DontDestroyOnLoad(bridge);
    scene.CreateObject("splash");
    auto op = scene.LoadSceneAsync("Game");
    // The load is only requested here; the swap happens within the next frame. Then "splash" is
    // gone, "bridge" survives because it was marked, and the registered function has created
    // "level".
    EXPECT_FALSE(op->isDone);
    Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(scene.Find("bridge"), nullptr);
    EXPECT_NE(scene.Find("level"), nullptr);
    EXPECT_EQ(scene.Find("splash"), nullptr);
    EXPECT_EQ(scene.activeSceneName(), "Game");
}

TEST(SceneEnd, EveryAwokenComponentHearsOnDestroyOnce) {
    // Declared outside the block so that it outlives the scene, whose destructor writes the
    // OnDestroy entries.
    Calls log;
    {
        Scene scene;
        GameObject* a = scene.CreateObject("a");
        a->AddComponent<RecordingComponent>(&log, "a");
        scene.CreateObject("child", &a->transform)->AddComponent<RecordingComponent>(&log, "child");
        scene.CreateInactive("asleep")->AddComponent<RecordingComponent>(&log, "asleep");
        log.clear();
    }
    // The parent's component is told before the child's, and neither gets an OnDisable first when
    // the whole scene ends.
    EXPECT_EQ(log, (Calls{"a.OnDestroy", "child.OnDestroy"})) << "never-awoken components hear nothing";
}
