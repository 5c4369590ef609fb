// The push-out pool: its objects, requests, the shrinking lifetime and its tuning file.
#include "VoxelWorld.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform;

namespace {

// Builds a pool inside a VoxelWorld and plays its caller by hand. EmptyObject names a free object,
// AddVoxel registers it with a creation time, and SetActive(true) is what marks it as taken.
// Expiry is checked without running frames: the tests set Time::time themselves and call
// FixedUpdate directly, one call being one step. The tuning tests need no pool; they write small
// JSON files and check what PushOutTuning::Load accepts, what it reports and what it leaves
// untouched.
TEST(PushOutPool, ObjectsAreMadeOnceInactiveAndHandedOutInIndexOrder) {
    VoxelWorld w(5);
    ASSERT_EQ(w.pool->empty.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        GameObject* o = w.pool->empty[i];
        EXPECT_EQ(o->name, "Voxel Push Out " + std::to_string(i));
        EXPECT_EQ(o->layer, Layers::Fragment);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform.parent(), w.pool->transform());
        EXPECT_NE(o->GetComponent<MeshFilter>(), nullptr);
        EXPECT_NE(o->GetComponent<MeshRenderer>(), nullptr);
        EXPECT_NE(o->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(o->GetComponent<BoxCollider>(), nullptr);
    }
    // Not activated by the request itself.
    EXPECT_EQ(w.pool->EmptyObject(), w.pool->empty[0]);
    // A second request gives the same object, because only activation takes an object out of the
    // free ones.
    EXPECT_EQ(w.pool->EmptyObject(), w.pool->empty[0]);
    for (size_t i = 0; i < 5; ++i)
        w.pool->empty[i]->SetActive(true);
    // Object 3 is now the only free one. If InactiveAll did nothing, the request below would
    // return object 3 instead of object 1.
    w.pool->empty[3]->SetActive(false);
    w.pool->InactiveAll();
    w.pool->empty[0]->SetActive(true);
    EXPECT_EQ(w.pool->EmptyObject(), w.pool->empty[1]);
    for (auto* o : w.pool->empty)
        o->SetActive(true);
    // With all five objects active the request yields null, and skippedThrows counts that one
    // failed request.
    EXPECT_EQ(w.pool->EmptyObject(), nullptr);
    EXPECT_EQ(w.pool->skippedThrows, 1u);
}

// A throw reads the pooled object's components from the pool's note of them: the note must
// follow the object's components as they change, and any other object is searched.
TEST(PushOutPool, PiecesFollowTheObjectsComponents) {
    VoxelWorld w(3);
    GameObject* o = w.pool->empty[1];
    GameObject* stranger = w.scene.CreateObject("not pooled");
    stranger->AddComponent<BoxCollider>();
    struct Case {
        const char* what;
        GameObject* object;
        std::function<void()> change;
    } cases[] = {
        {"as made", o, [] {}},
        {"a hull added, as a fragment gets one", o, [&] { o->AddComponent<MeshCollider>(); }},
        {"its box removed", o, [&] { o->RemoveComponent(o->GetComponent<BoxCollider>()); }},
        {"an object not of the pool", stranger, [] {}},
    };
    // The cases build on each other: the box is removed from the object that already gained a
    // hull, so their order matters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // The frame is ended between the change and the lookup, so both sides are compared as they
        // stand after it.
        w.scene.EndFrame();
        // The expected values come from GetComponent, so a component the object lacks must be null
        // in the piece too.
        const VoxelsPushOut::Piece& piece = w.pool->PieceOf(c.object);
        EXPECT_EQ(piece.filter, c.object->GetComponent<MeshFilter>());
        EXPECT_EQ(piece.renderer, c.object->GetComponent<MeshRenderer>());
        EXPECT_EQ(piece.body, c.object->GetComponent<Rigidbody>());
        EXPECT_EQ(piece.box, c.object->GetComponent<BoxCollider>());
        EXPECT_EQ(piece.hull, c.object->GetComponent<MeshCollider>());
    }
    // A voxel thrown from an object that flew as a fragment flies on its box, not its hull.
    GameObject* fragment = w.pool->empty[2];
    auto* hull = fragment->AddComponent<MeshCollider>();
    // AddVoxel has to switch the hull off, make sure the box is on, and rename the object.
    w.pool->AddVoxel(fragment, 0.0);
    EXPECT_FALSE(hull->enabled());
    EXPECT_TRUE(fragment->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(fragment->name, "voxel");
}

TEST(PushOutPool, LifetimeShrinksWithTheNumberInTheAir) {
    // Both ends of the bands are listed, which pins the limits as inclusive: 200 in the air still
    // gives 1.0, and 201 gives 0.9.
    const std::pair<size_t, float> table[] = {
        {1, 1.0f},    {200, 1.0f},  {201, 0.9f},   {400, 0.9f},    {401, 0.6f},  {600, 0.6f},
        {601, 0.4f},  {800, 0.4f},  {801, 0.3f},   {1000, 0.3f},   {1001, 0.2f}, {1500, 0.2f},
        {1501, 0.1f}, {2000, 0.1f}, {2001, 0.05f}, {50000, 0.05f},
    };
    for (auto [n, factor] : table)
        EXPECT_FLOAT_EQ(VoxelsPushOut::LifetimeFactor(n), factor) << n;
}

TEST(PushOutPool, TheOldestExpiresAfterTheLifetimeOnePerStep) {
    struct Case {
        size_t registered;
        double lifetime;
    };
    // Each lifetime is the base of 10 seconds times the factor for the count: 150 gives 10 × 1.0,
    // 450 gives 10 × 0.6 = 6, and 3000 gives 10 × 0.05 = 0.5.
    for (Case c : {Case{150, 10.0}, Case{450, 6.0}, Case{3000, 0.5}}) {
        SCOPED_TRACE(c.registered);
        VoxelWorld w(3000, 10.0f);
        for (size_t i = 0; i < c.registered; ++i) {
            // The object must be activated before the next turn of the loop, or EmptyObject would
            // hand out the same one again.
            GameObject* o = w.pool->EmptyObject();
            o->GetComponent<MeshFilter>()->mesh = w.cube;
            w.pool->AddVoxel(o, 0.0);
            o->SetActive(true);
        }
        // One millisecond before the limit, a step must remove nothing.
        Time::time = c.lifetime - 0.001;
        w.pool->FixedUpdate();
        EXPECT_EQ(w.pool->voxels.size(), c.registered);

        Time::time = c.lifetime + 0.001;
        // Taken before the step, since afterwards the front of the list is the next voxel.
        GameObject* oldest = w.pool->voxels.front();
        w.pool->FixedUpdate();
        EXPECT_EQ(w.pool->voxels.size(), c.registered - 1);
        EXPECT_EQ(w.pool->timeCreate.size(), c.registered - 1);
        EXPECT_FALSE(oldest->activeSelf());
        EXPECT_EQ(oldest->transform.parent(), nullptr);
        EXPECT_EQ(oldest->GetComponent<MeshFilter>()->mesh, nullptr);
        // The first object registered was the first handed out, so the oldest is index 0.
        EXPECT_EQ(oldest, w.pool->empty[0]);
        // All entries share creation time 0 and are overdue, yet each step takes only one: 1 + 3
        // steps leave the count 4 lower. No case drops into another lifetime band on the way.
        for (int step = 0; step < 3; ++step)
            w.pool->FixedUpdate();
        EXPECT_EQ(w.pool->voxels.size(), c.registered - 4);
        EXPECT_EQ(w.ActivePooled(), c.registered - 4);
    }
}

TEST(PushOutPool, ClearingEmptiesTheListsSoNoStaleEntrySwitchesOffAReusedObject) {
    VoxelWorld w(4, 10.0f);
    for (int i = 0; i < 3; ++i) {
        GameObject* o = w.pool->EmptyObject();
        w.pool->AddVoxel(o, 0.0);
        o->SetActive(true);
    }
    w.pool->InactiveAll();
    EXPECT_EQ(w.ActivePooled(), 0u);
    for (auto* o : w.pool->empty)
        EXPECT_EQ(o->transform.parent(), nullptr);
    EXPECT_TRUE(w.pool->voxels.empty());
    EXPECT_TRUE(w.pool->timeCreate.empty());

    // Handed out again (as a fragment, never registered): nothing of the last fight takes it back.
    GameObject* reused = w.pool->EmptyObject();
    reused->SetActive(true);
    // Past the 10 second lifetime of the three entries made at time 0. Had one been left in the
    // lists, this step would expire it and switch off object 0, which is the reused one.
    Time::time = 10.5;
    w.pool->FixedUpdate();
    EXPECT_TRUE(reused->activeSelf());
}

TEST(PushOutPool, ClearingAFullPoolDetachesEveryObjectAndHandsEachOutAgainInOrder) {
    const size_t size = 300;
    VoxelWorld w(size, 10.0f);
    // Half still under the pool as made, half handed out and flying.
    for (size_t i = 0; i < size / 2; ++i) {
        GameObject* o = w.pool->EmptyObject();
        w.pool->AddVoxel(o, 0.0);
        o->SetActive(true);
    }
    w.pool->InactiveAll();
    EXPECT_EQ(w.ActivePooled(), 0u);
    // Both halves must be detached, the objects that never left the pool as well as the flying
    // ones.
    EXPECT_EQ(w.pool->transform()->childCount(), 0u);
    for (GameObject* o : w.pool->empty) EXPECT_EQ(o->transform.parent(), nullptr);
    for (size_t i = 0; i < size; ++i) {
        GameObject* o = w.pool->EmptyObject();
        // Stops at the first wrong object, as the later indices would then be off as well.
        ASSERT_EQ(o, w.pool->empty[i]) << i;
        o->SetActive(true);
    }
    EXPECT_EQ(w.pool->EmptyObject(), nullptr);
}

// --- Tuning file ---

std::string WriteFile(const std::string& name, const std::string& text) {
    // The process id keeps test runs going on at the same time from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() / ("cs_pushout_" + std::to_string(::getpid()) + "_" + name + ".json");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path) << text;
    return path.string();
}

TEST(PushOutTuningFile, TheShippedFileLoads) {
    PushOutTuning t;
    std::string error;
    ASSERT_TRUE(PushOutTuning::Load(std::string(CUBESLAYER_ASSET_DIR) + "/tuning/push_out.json", t, error))
        << error;
    // Only lower bounds are checked, so the shipped values can be retuned without touching this
    // test.
    EXPECT_GE(t.poolSize, 1000);
    EXPECT_GT(t.timeInActive, 0.0f);
}

TEST(PushOutTuningFile, BadFilesAreRefusedWithOneLineAndChangeNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"timeInActive": 3})", "poolSize"},
        {R"({"poolSize": 100})", "timeInActive"},
        {R"({"poolSize": 0, "timeInActive": 3})", "poolSize"},
        {R"({"poolSize": 12.5, "timeInActive": 3})", "poolSize"},
        {R"({"poolSize": "many", "timeInActive": 3})", "poolSize"},
        {R"({"poolSize": 100, "timeInActive": 0})", "timeInActive"},
        {R"({"poolSize": 100, "timeInActive": -2})", "timeInActive"},
        {R"({"poolSize": 100, "timeInActive": 3, "poolSise": 5})", "poolSise"},
        {R"({"poolSize": 100, )", ""},
        {R"([1, 2])", ""},
    };
    // Numbers the files, giving each case a path of its own to look for in the error.
    int n = 0;
    for (auto [text, key] : cases) {
        SCOPED_TRACE(text);
        const std::string path = WriteFile(std::to_string(n++), text);
        // Neither 7 nor 1.5 occurs in the cases, so a partly applied file would show up in the
        // checks below.
        PushOutTuning t{7, 1.5f};
        std::string error;
        EXPECT_FALSE(PushOutTuning::Load(path, t, error));
        EXPECT_EQ(error.find('\n'), std::string::npos);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(key), std::string::npos) << error;
        EXPECT_EQ(t.poolSize, 7);
        EXPECT_EQ(t.timeInActive, 1.5f);
        std::filesystem::remove(path);
    }
    // A file that does not exist is refused the same way, with its path in the error.
    PushOutTuning t;
    std::string error;
    EXPECT_FALSE(PushOutTuning::Load("/nonexistent/push_out.json", t, error));
    EXPECT_NE(error.find("/nonexistent/push_out.json"), std::string::npos);
}

} // namespace
