// The mini-bosses: the set, the spawn schedule and its end, flight speed-up, and the return
// to the set.
#include "LevelsWorld.h"
#include "boss/MiniBoss.h"
#include "boss/MiniBossControl.h"
#include "boss/MiniBossTemplates.h"
#include "voxel/SetupVoxels.h"
#include "voxel/VoxelBody.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Drives the mini-boss control in simulated time and checks who is out after so many seconds. The
// control builds its set from templates in the shared resource registry, StartActive begins the
// spawn schedule, and each spawn wakes a resting member that returns to the set after its burst or
// on InactiveAll. This fixture supplies simple templates and a one-second interval for the
// schedule tests, while the later ones use a hand-built voxel body, the shipped templates and
// broken JSON. A world must be in game and its control awake before StartActive.
struct MiniBossWorld : LevelsWorld {
    MiniBossControl* control = nullptr;

    MiniBossWorld() {
        for (const char* kind : {"Mini Boss/Bomb", "Mini Boss/Ghost"}) {
            // The registry is static and outlasts one world, so a kind registered by an earlier
            // test stays and is not registered twice.
            if (platform::Resources::Has(kind)) continue;
            platform::Resources::Register(kind, [kind](platform::Scene& s, platform::Transform* holder) {
                platform::GameObject* root = s.CreateObject(kind, holder);
                root->AddComponent<MiniBoss>()->speed = 4;
                s.CreateObject("model", &root->transform);
                return root;
            });
        }
        // Created inactive so that the scene data and the intervals below are in place before the
        // component wakes; the single frame after SetActive lets it set itself up.
        platform::GameObject* object = scene.CreateInactive("MiniBossControl");
        control = object->AddComponent<MiniBossControl>();
        std::string error;
        EXPECT_TRUE(control->LoadSceneData(MiniBossControl::DefaultDataPath(), kLevels, error)) << error;
        // Equal bounds take the randomness out of the interval: spawns fall at 1, 2, 3 seconds and
        // so on, which the tests count on.
        control->timeCreateFrom[0] = 1;
        control->timeCreateTo[0] = 1;
        object->SetActive(true);
        Frames(1);
        data->ingame = true;
    }
    // Mini-bosses on their way to the player. One that is bursting stays active for a moment with
    // `die` already set, so the active flag alone would count it too.
    std::set<MiniBoss*> Flying() const {
        std::set<MiniBoss*> out;
        for (MiniBoss* m : control->miniBoss)
            if (m->gameObject()->activeSelf() && !m->die) out.insert(m);
        return out;
    }
};

TEST(MiniBossControl, TheSetAlternatesBombsAndGhostsAllResting) {
    MiniBossWorld w;
    ASSERT_EQ(w.control->miniBoss.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        MiniBoss* m = w.control->miniBoss[i];
        EXPECT_EQ(m->gameObject()->name, i % 2 == 0 ? "Mini Boss/Bomb" : "Mini Boss/Ghost");
        EXPECT_FALSE(m->gameObject()->activeSelf());
        EXPECT_TRUE(m->die);
        EXPECT_EQ(m->transform()->position(), platform::vec3(0, 1000, 0));
        // The flight speed varies around the template's 4, by at most one unit either way.
        EXPECT_GE(m->tempSpeed, 3.0f);
        EXPECT_LE(m->tempSpeed, 5.0f);
    }
}

// Spawns at seconds 1 to 4 empty the set and the one at second 5 finds nobody. The burst member is
// back by about 5.6, so the spawn at second 6 can only pick that one.
TEST(MiniBossControl, FourSpawnsWakeFourDifferentOnesThenSpawnsSkipUntilOneReturns) {
    MiniBossWorld w;
    w.control->StartActive();
    for (int spawn = 1; spawn <= 4; ++spawn) {
        w.Seconds(1);
        EXPECT_EQ(w.Flying().size(), static_cast<size_t>(spawn));
    }
    // With no player to turn to they fly along +z, so x and y still show where they woke.
    for (MiniBoss* m : w.control->miniBoss) {
        const platform::vec3 p = m->transform()->position();
        EXPECT_LE(std::abs(p.x), w.control->posX + 1e-3f);
        EXPECT_GE(p.y, w.control->posY[0] - 1e-3f);
        EXPECT_LE(p.y, w.control->posY[1] + 1e-3f);
    }
    w.Seconds(1); // everyone is out: this spawn is skipped, the schedule goes on
    EXPECT_EQ(w.control->ActiveCount(), 4);
    MiniBoss* burst = w.control->miniBoss[2];
    burst->Explosion();
    w.Seconds(0.6);
    EXPECT_FALSE(burst->gameObject()->activeSelf());
    w.Seconds(0.5);
    EXPECT_EQ(w.Flying().size(), 4u);
    EXPECT_TRUE(burst->gameObject()->activeSelf());
}

// Victory comes at 0.5 seconds, halfway through the first interval. By 1.1 seconds that interval
// has still produced its spawn; the five seconds after it would hold five more if the schedule
// went on.
TEST(MiniBossControl, AfterTheBossDiesTheCurrentIntervalEndsInASpawnAndNoMoreFollow) {
    MiniBossWorld w;
    w.control->StartActive();
    w.Seconds(0.5);
    w.data->victory = true;
    w.Seconds(0.6);
    EXPECT_EQ(w.control->ActiveCount(), 1);
    w.Seconds(5);
    EXPECT_EQ(w.control->ActiveCount(), 1);
}

TEST(MiniBossControl, InactiveAllStopsSpawningAndSendsEveryoneBack) {
    MiniBossWorld w;
    w.control->StartActive();
    // The extra tenth puts the check clearly past the second spawn and well before the third.
    w.Seconds(2.1);
    ASSERT_EQ(w.control->ActiveCount(), 2);
    w.control->InactiveAll();
    EXPECT_EQ(w.control->ActiveCount(), 0);
    w.Seconds(5);
    EXPECT_EQ(w.control->ActiveCount(), 0);
}

TEST(MiniBoss, FlightSpeedsUpByHalfEveryTwentySeconds) {
    MiniBossWorld w;
    w.control->StartActive();
    w.Seconds(1.01);
    // Stops the spawn schedule so that one mini-boss stays alone in flight; its own speed-up does
    // not depend on the control's routines.
    w.control->StopAllRoutines();
    ASSERT_EQ(w.Flying().size(), 1u);
    MiniBoss* m = *w.Flying().begin();
    const float start = m->tempSpeed;
    EXPECT_GE(start, 3.0f);
    EXPECT_LE(start, 5.0f);
    const platform::vec3 from = m->transform()->position();
    w.Seconds(1);
    EXPECT_NEAR(glm::distance(from, m->transform()->position()), start, 0.05f);
    w.Seconds(19.1);
    // About 20.1 seconds into the flight, just past the first step. The steps compound: a start of
    // 4 becomes 6 here and 9 after twenty more seconds.
    EXPECT_FLOAT_EQ(m->tempSpeed, start * 1.5f);
    w.Seconds(20);
    EXPECT_FLOAT_EQ(m->tempSpeed, start * 2.25f);
}

TEST(MiniBossControl, BadSceneDataNamesFileAndKey) {
    TempFolder files;
    // Each text breaks one rule and names the key at fault: a set of 3, a lower bound above its
    // upper one, a reversed height range, and two interval entries where one level is asked for.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"setSize":3,"timeCreateFrom":[1],"timeCreateTo":[2],"posX":1,"posZ":1,"posY":[1,2]})", "setSize"},
        {R"({"setSize":4,"timeCreateFrom":[3],"timeCreateTo":[2],"posX":1,"posZ":1,"posY":[1,2]})", "timeCreateFrom[0]"},
        {R"({"setSize":4,"timeCreateFrom":[1],"timeCreateTo":[2],"posX":1,"posZ":1,"posY":[3,2]})", "posY"},
        {R"({"setSize":4,"timeCreateFrom":[1,1],"timeCreateTo":[2],"posX":1,"posZ":1,"posY":[1,2]})", "timeCreateFrom"},
    };
    for (auto [text, key] : cases) {
        files.Plant("b.json", text);
        MiniBossControl c;
        std::string error;
        EXPECT_FALSE(c.LoadSceneData(files.File("b.json"), 1, error));
        EXPECT_NE(error.find("b.json"), std::string::npos) << error;
        EXPECT_NE(error.find(key), std::string::npos) << error;
        // A refused file leaves no intervals behind in the control.
        EXPECT_TRUE(c.timeCreateFrom.empty());
    }
}

} // namespace

namespace {

// A mini-boss built like the shipped ones, with a body of exactly 200 voxels.
struct SmallBodyWorld : LevelsWorld {
    MiniBoss* mini = nullptr;
    SetupVoxels* body = nullptr;
    SmallBodyWorld() {
        platform::GameObject* root = scene.CreateObject("Mini Boss");
        mini = root->AddComponent<MiniBoss>();
        platform::GameObject* model = scene.CreateObject("Model", &root->transform);
        std::vector<VoxelBody::Voxel> cells;
        // 10 x 10 x 2 cells give the 200 voxels that the burst threshold is worked out from.
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                for (int z = 0; z < 2; ++z) cells.push_back({glm::ivec3(x, y, z), VoxColor{200, 60, 60, 255}});
        mini->allVoxels = VoxelBody::Build(scene, "Body", &model->transform, cells, mini->voxelsSize);
        mini->SetupParts();
        body = mini->allVoxels->GetComponent<SetupVoxels>();
        // No control wakes this mini-boss, so the fixture clears `die` itself before setting it up
        // for a flight.
        mini->die = false;
        mini->SetupAgain();
        Frames(5);
    }
    // Switches off the first `count` voxels still present, then has the body check itself once, so
    // a whole batch counts as one shot. Voxels already gone are skipped, which makes calls add up:
    // 20 and then 1 leave 179 of 200.
    void Shoot(size_t count) {
        size_t done = 0;
        for (platform::Transform* v : body->voxels) {
            if (done == count) break;
            if (!v->gameObject()->activeSelf()) continue;
            v->gameObject()->SetActive(false);
            ++done;
        }
        body->CheckCutOut();
    }
};

// Nine tenths of 200 is 180. Exactly 180 is not fewer, so the mini-boss survives; 179 bursts it
// and adds one to the mission's count.
TEST(MiniBoss, BurstsOnTheShotThatLeavesFewerThanNineTenthsOfItsVoxels) {
    SmallBodyWorld w;
    ASSERT_EQ(w.body->voxels.size(), 200u);
    EXPECT_TRUE(w.body->killAll);
    EXPECT_EQ(w.body->miniBoss, w.mini);
    w.Shoot(20); // 180 present
    EXPECT_FALSE(w.mini->die);
    EXPECT_EQ(w.missions->miniBoss, 0);
    w.Shoot(1); // 179 present
    EXPECT_TRUE(w.mini->die);
    EXPECT_EQ(w.missions->miniBoss, 1);
    w.Seconds(0.6);
    EXPECT_FALSE(w.mini->gameObject()->activeSelf());
}

TEST(MiniBossTemplates, TheShippedBombAndGhostMakeASetThatFlies) {
    std::string error;
    // Registered before the control wakes, since its set is made from these templates. A plain
    // LevelsWorld is used because MiniBossWorld would shorten the first interval to one second.
    ASSERT_TRUE(MiniBossTemplates::Register(MiniBossTemplates::DefaultFolder(), error)) << error;
    LevelsWorld w;
    platform::GameObject* object = w.scene.CreateInactive("MiniBossControl");
    auto* control = object->AddComponent<MiniBossControl>();
    ASSERT_TRUE(control->LoadSceneData(MiniBossControl::DefaultDataPath(), LevelsWorld::kLevels, error)) << error;
    object->SetActive(true);
    w.Frames(1);
    ASSERT_EQ(control->miniBoss.size(), 4u);
    EXPECT_EQ(control->miniBoss[0]->id, 0);
    EXPECT_EQ(control->miniBoss[1]->id, 1);
    for (MiniBoss* m : control->miniBoss) {
        ASSERT_NE(m->allVoxels, nullptr);
        auto* body = m->allVoxels->GetComponent<SetupVoxels>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->miniBoss, m); // the copy points at its own mini-boss
        EXPECT_GT(body->voxels.size(), 1000u);
    }
    w.data->ingame = true;
    control->StartActive();
    // The shipped intervals are kept here, so the test asks only for at least one flyer after
    // twenty seconds, not an exact number.
    w.Seconds(20);
    EXPECT_GE(control->ActiveCount(), 1);
}

// The model path climbs out of the folder. The test pins the entry's index in the message, not the
// wording of the reason.
TEST(MiniBossTemplates, ABadListNamesTheEntry) {
    TempFolder files;
    files.Plant("minibosses.json", R"({"miniBosses":[{"name":"Bomb","resource":"Mini Boss/Bomb","model":"../x.vox",)"
                                   R"("id":0,"voxelsSize":0.07,"origin":[1,1,1],"speed":4,"speedRotate":90,"radius":0.5}]})");
    std::string error;
    EXPECT_FALSE(MiniBossTemplates::Register(files.path(), error));
    EXPECT_NE(error.find("miniBosses[0]"), std::string::npos) << error;
}

} // namespace

namespace {

TEST(MiniBossTemplates, AnApproachOutOfRangeOrMissingNamesTheEntry) {
    // Left open inside the entry's object: each approach starts with a comma to continue it, and
    // the "}]}" added below closes the entry, the list and the document.
    const std::string head = R"({"miniBosses":[{"name":"Bomb","resource":"Mini Boss/Bomb","model":"Bomb.vox",)"
                             R"("id":0,"voxelsSize":0.07,"origin":[1,1,1],"speed":4,"speedRotate":90,"radius":0.5)";
    // A negative share, a closing distance of 500, and an entry without flankDistance.
    for (const char* approach : {R"(,"flankDistance":4,"flankShare":-0.5,"closeIn":6)",
                                 R"(,"flankDistance":4,"flankShare":0.5,"closeIn":500)",
                                 R"(,"flankShare":0.5,"closeIn":6)"}) {
        SCOPED_TRACE(approach);
        TempFolder files;
        files.Plant("minibosses.json", head + approach + "}]}");
        std::string error;
        EXPECT_FALSE(MiniBossTemplates::Register(files.path(), error));
        EXPECT_NE(error.find("miniBosses[0]"), std::string::npos) << error;
    }
}

} // namespace
