// The weak-point markers of a fight started through the level road, at three window sizes:
// the same share of the screen and the same opacity at each, pinned over their vital part,
// and none drawn for a part behind the player's camera.
#include "GameRoad.h"

#include "core/Data.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "player/PlayerControl.h"
#include "voxel/ShowWeakPoint.h"

namespace {

struct Seen {
    float scale = 0;
    float alpha = 0;
    /// The marker image's height as a share of the window's.
    float heightShare = 0;
    /// Pixels between the marker's centre and its point's projection.
    float offPoint = 0;
};

/// The marker drawn fullest, as a player sees it now.
Seen Fullest() {
    Seen best;
    ShowWeakPoint& markers = *ShowWeakPoint::ins;
    for (size_t i = 0; i < markers.weak.size(); ++i) {
        platform::GameObject* marker = markers.weak[i];
        if (!marker->activeSelf() || marker->children().empty()) continue;
        platform::GameObject* image = marker->children()[0].get();
        Seen s;
        s.scale = marker->transform.localScale().x;
        s.alpha = image->GetComponent<platform::Graphic>()->color.w;
        auto* rect = marker->GetComponent<platform::RectTransform>();
        const platform::Rect r = image->GetComponent<platform::RectTransform>()->screenRect();
        s.heightShare = r.size.y / static_cast<float>(platform::Screen::height);
        const platform::vec3 p = platform::Camera::main()->WorldToScreenPoint(markers.target[i]->position());
        s.offPoint = glm::distance(rect->canvasPixelPosition(), platform::vec2(p));
        if (s.scale > best.scale) best = s;
    }
    return best;
}

void Resize(GameRoad& road, int width, int height) {
    platform::Screen::width = width;
    platform::Screen::height = height;
    platform::Input::SetWindowSize(width, height);
    road.Frames(2);
}

TEST(WeakPointRoad, MarkersLookAlikeAtEveryWindowSizeAndHideBehindTheCamera) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    road.Press("Play");
    road.Press("Start Play");
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins->ingame);
    ASSERT_GE(ShowWeakPoint::ins->ShownCount(), 1);

    struct Size {
        int width, height;
    };
    Seen first;
    for (const Size size : {Size{1280, 720}, Size{1920, 1080}, Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Resize(road, size.width, size.height);
        const Seen s = Fullest();
        EXPECT_NEAR(s.scale, 1.0f, 1e-4f);
        EXPECT_NEAR(s.alpha, 1.0f, 1e-4f);
        // A pixel and a half of a 1080-row window, in this window's pixels.
        EXPECT_LT(s.offPoint, 1.5f * static_cast<float>(size.height) / 1080.0f) << "pinned over its part";
        if (first.heightShare == 0) first = s;
        EXPECT_NEAR(s.heightShare, first.heightShare, first.heightShare * 0.02f) << "the same share of the screen";
        EXPECT_GT(s.heightShare, 0.02f);
    }

    // The player turns its back on the boss: the vital parts are behind the camera.
    Resize(road, 1280, 720);
    platform::Transform& body = *PlayerControl::ins->transform();
    body.SetRotation(body.rotation() * platform::math::Euler(0, 180, 0));
    road.Frames(2);
    ASSERT_GE(ShowWeakPoint::ins->ShownCount(), 1);
    for (size_t i = 0; i < ShowWeakPoint::ins->weak.size(); ++i) {
        platform::GameObject* marker = ShowWeakPoint::ins->weak[i];
        if (!marker->activeSelf()) continue;
        ASSERT_LT(platform::Camera::main()->WorldToScreenPoint(ShowWeakPoint::ins->target[i]->position()).z, 0);
        EXPECT_EQ(marker->transform.localScale().x, 0.0f) << "slot " << i;
        EXPECT_EQ(marker->children()[0]->GetComponent<platform::Graphic>()->color.w, 0.0f) << "slot " << i;
    }
}

} // namespace
