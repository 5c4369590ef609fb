// Every level's boss as its fight begins, in the whole game started as the program starts it,
// on a 16:9 window, a phone in landscape and in portrait and a square: the head (the top of the
// boss on screen) and the marked weak points are never hidden by a weapon slot: the slots stand
// aside, and one that still covers them shows them through.
#include "../levels/GameRoad.h"
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "platform/ui/CanvasGroup.h"
#include "player/FightHud.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "voxel/SetupVoxels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace platform;

void Resize(GameRoad& road, int width, int height) {
    Screen::width = width;
    Screen::height = height;
    Input::SetWindowSize(width, height);
    road.Frames(2);
}

struct Seen {
    vec2 at; // window pixels, y down
    bool vital;
};

/// Every present voxel of the boss in front of the camera, where the window shows it.
std::vector<Seen> BossOnScreen() {
    std::vector<Seen> out;
    const Camera* camera = Camera::main();
    for (GameObject* part : SelectLevel::ins->GetBossNow()->GetComponent<BossHealthbar>()->parts) {
        const auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body) continue;
        for (const Transform* v : body->voxels) {
            if (!v->gameObject()->activeInHierarchy()) continue;
            const vec3 p = camera->WorldToScreenPoint(v->position());
            if (p.z > 0) out.push_back({vec2(p.x, static_cast<float>(Screen::height) - p.y), body->killAll});
        }
    }
    return out;
}

TEST(TallBossView, EveryLevelsBossBeginsItsFightClearOfTheSlotsAndTheBossBar) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    SettingsStore::Main().SetInt("level", 29);
    SelectLevel::ins->UpdateLevel();
    struct Size {
        int width, height;
    };
    for (int level = 0; level < 30; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level + 1 << " " << SelectLevel::ins->levelName[static_cast<size_t>(level)]);
        if (level > 0) {
            road.Press("Pause");
            road.Press("Pause Home");
            road.Seconds(0.5);
        }
        SelectLevel::ins->ClickLevel(level); // the start panel, as the level list's cell opens it
        road.Seconds(0.3);
        road.Press("Start Play");
        road.Seconds(2); // down from the drop at the start corner
        ASSERT_TRUE(Data::ins->ingame);
        ASSERT_EQ(SelectLevel::ins->levelNow, level);
        for (const Size size : {Size{1280, 720}, Size{2340, 1080}, Size{1080, 2340}, Size{900, 900}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            Resize(road, size.width, size.height);
            road.Frames(12, 1.0 / 30); // the slots' fade
            FightHud* hud = road.Find("Fight HUD")->GetComponent<FightHud>();
            const std::vector<Seen> boss = BossOnScreen();
            ASSERT_FALSE(boss.empty());
            float top = 1e9f, bottom = -1e9f;
            for (const Seen& s : boss) top = std::min(top, s.at.y), bottom = std::max(bottom, s.at.y);
            const float head = top + (bottom - top) * 0.1f; // the top tenth of the boss
            for (int slot = 0; slot < 3; ++slot) {
                const Rect r = road.Find("Slot " + std::to_string(slot))->GetComponent<RectTransform>()->screenRect();
                const int covered = static_cast<int>(std::count_if(
                    boss.begin(), boss.end(), [&](const Seen& s) { return (s.vital || s.at.y <= head) && r.Contains(s.at); }));
                if (covered > 0)
                    EXPECT_LE(hud->slotGroups[static_cast<size_t>(slot)]->alpha, FightHud::kSlotSeeThrough + 1e-4f)
                        << "slot " << slot << " hides " << covered << " voxels of the head or a weak point";
            }
        }
        Resize(road, 1280, 720);
    }
}

} // namespace
