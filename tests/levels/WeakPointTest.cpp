// The weak-point markers: slots copied from the authored one, placement over the boss and
// emphasis of the nearest, and the ten-second hide that leaving the fight cancels.
#include "LevelsWorld.h"
#include "platform/render/Camera.h"
#include "player/PlayerControl.h"
#include "voxel/ShowWeakPoint.h"

#include <gtest/gtest.h>

namespace {

// The camera and the player stand at the origin looking along +z, so a marker's distance to
// the player is the depth of its point.
struct MarkerWorld : LevelsWorld {
    ShowWeakPoint* markers = nullptr;
    // The marker in slot 0, the one the other slots are copied from.
    platform::GameObject* authored = nullptr;
    std::vector<platform::GameObject*> points;

    MarkerWorld() {
        scene.CreateObject("Camera")->AddComponent<platform::Camera>();
        platform::GameObject* player = scene.CreateObject("Player");
        player->AddComponent<PlayerControl>();
        // The holder stays inactive until its slots are set, so that when it is switched on the
        // component already finds the authored marker in slot 0 and three empty slots to fill.
        platform::GameObject* set = scene.CreateInactive("ShowWeakPoint");
        markers = set->AddComponent<ShowWeakPoint>();
        authored = scene.CreateObject("Marker", &set->transform);
        scene.CreateObject("Image", &authored->transform)->AddComponent<platform::UiImage>();
        authored->SetActive(false);
        markers->weak = {authored, nullptr, nullptr, nullptr};
        set->SetActive(true);
        Frames(1);
    }
    // Puts a target straight ahead on the z axis, so the depth given is also its distance from the
    // player. The scene owns the object; the caller gets only its transform.
    platform::Transform* Point(float depth) {
        platform::GameObject* p = scene.CreateObject("Point");
        p->transform.SetPosition(platform::vec3(0, 0, depth));
        points.push_back(p);
        return &p->transform;
    }
    // Reads the opacity from the marker's first child, so a marker, authored or copied, must have
    // its image there.
    static float Alpha(platform::GameObject* marker) {
        return marker->children()[0]->GetComponent<platform::UiImage>()->color.w;
    }
};

TEST(ShowWeakPoint, EmptySlotsAreFilledWithHiddenCopiesOfTheAuthoredMarker) {
    MarkerWorld w;
    ASSERT_EQ(w.markers->weak.size(), 4u);
    // Starts at 1 because slot 0 holds the authored marker itself.
    for (size_t i = 1; i < 4; ++i) {
        ASSERT_NE(w.markers->weak[i], nullptr);
        EXPECT_NE(w.markers->weak[i], w.authored);
        EXPECT_FALSE(w.markers->weak[i]->activeSelf());
        EXPECT_EQ(w.markers->weak[i]->children().size(), 1u);
        EXPECT_EQ(w.markers->weak[i]->parent(), w.markers->gameObject());
    }
}

TEST(ShowWeakPoint, TheNearestMarkerIsFullAndOthersFadeWithTheCubeOfTheRatio) {
    struct Case {
        const char* name;
        std::vector<float> depths;
        std::vector<float> scales;
    };
    // Each scale is the cube of the nearest distance over the marker's own: with 150 nearest, 300
    // gives 0.5 cubed = 0.125 and 600 gives 0.25 cubed = 0.015625. A lone marker at 2000 is still
    // faded, as if the nearest counted as 1000 at most.
    const Case cases[] = {
        {"one near marker", {500}, {1}},
        {"one marker beyond the farthest", {2000}, {0.125f}},
        {"two markers", {100, 200}, {1, 0.125f}},
        {"three markers", {300, 600, 150}, {0.125f, 0.015625f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so no slot is still shown from the case before.
        MarkerWorld w;
        for (size_t i = 0; i < c.depths.size(); ++i) w.markers->Show(static_cast<int>(i), w.Point(c.depths[i]));
        w.Frames(1);
        for (size_t i = 0; i < c.depths.size(); ++i) {
            platform::GameObject* marker = w.markers->weak[i];
            EXPECT_NEAR(marker->transform.position().z, c.depths[i], 0.01f);
            EXPECT_NEAR(marker->transform.localScale().x, c.scales[i], 1e-4f);
            EXPECT_NEAR(MarkerWorld::Alpha(marker), c.scales[i], 1e-4f);
        }
        // No case has more than three depths, so the last slot must stay hidden.
        EXPECT_FALSE(w.markers->weak[3]->activeSelf());
    }
}

TEST(ShowWeakPoint, MarkersHideTenSecondsAfterTheFightStarts) {
    MarkerWorld w;
    // The countdown runs from this call, and the hide also takes markers shown after it.
    w.markers->InactiveAllDelay();
    w.markers->Show(0, w.Point(50));
    w.markers->Show(1, w.Point(80));
    w.Seconds(9.9);
    EXPECT_EQ(w.markers->ShownCount(), 2);
    w.Seconds(0.2);
    EXPECT_EQ(w.markers->ShownCount(), 0);
}

TEST(ShowWeakPoint, GoingHomeHidesAtOnceAndCancelsThePendingHide) {
    MarkerWorld w;
    w.select->StartPlay();
    w.Seconds(0.1);
    w.markers->InactiveAllDelay();
    w.markers->Show(0, w.Point(50));
    w.Seconds(4);
    w.select->GoHome();
    EXPECT_EQ(w.markers->ShownCount(), 0);
    w.Seconds(1);
    // The next fight shows its markers; the first fight's hide must not cut them short.
    w.select->StartPlay();
    w.Seconds(0.1);
    w.markers->InactiveAllDelay();
    w.markers->Show(0, w.Point(50));
    // The first hide was due 10 s after its call, and about 5.1 s had passed when the second was
    // asked for. Left pending, it would fire about 4.9 s into this wait and the count would be 0.
    w.Seconds(8);
    EXPECT_EQ(w.markers->ShownCount(), 1);
    // 10.1 s after the second call, so the second fight's own hide has run.
    w.Seconds(2.1);
    EXPECT_EQ(w.markers->ShownCount(), 0);
}

} // namespace
