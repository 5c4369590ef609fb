// The first fight's tips in the whole game as the program starts it, played through its
// buttons, pads and keys: each tip shows in the first level-1 fight, worded for the input in
// use, and goes as soon as the player has done what it says; the settings switch, a won
// level 1 and a new start of the program keep them off; level 2 has none; the tip's box sits
// clear of the fight's controls on four shapes of window; a damaged tips file stops the start.
#include "FightRoad.h"
#include "../storage/TempFolder.h"
#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "economy/MainUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/core/Image.h"
#include "platform/core/Time.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "player/FightHud.h"
#include "player/FightTips.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/ui/Text.h"
#include "voxel/SetupVoxels.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Collider.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace platform;
using namespace fight_road;

FightTips& Tips(GameRoad& road) { return *road.Find("Fight Tips")->GetComponent<FightTips>(); }

/// The tip on screen: its box fully shown, with its text; "" while none shows.
std::string ShownTip(GameRoad& road) {
    GameObject* box = road.Find("Fight Tip");
    if (!Active(box) || box->GetComponent<CanvasGroup>()->alpha < 0.99f) return "";
    return road.TextOf("Fight Tip Text");
}



/// Whether the eye sees `point` with nothing but boss voxels on the way (a mushroom of the
/// arena may stand between).
bool InSight(vec3 eye, vec3 point) {
    RaycastHit hit;
    return Physics::Raycast(eye, glm::normalize(point - eye), hit, glm::distance(eye, point) + 1) &&
           hit.collider->gameObject()->layer == Layers::Voxel;
}

/// The present voxel in sight nearest the eye, of a vital part or of a normal one.
vec3 BossVoxel(bool vital) {
    GameObject* boss = SelectLevel::ins->GetBossNow();
    const vec3 eye = PlayerControl::ins->mainCamera->transform.position();
    vec3 best = boss->transform.position();
    float nearest = 1e30f;
    for (GameObject* part : boss->GetComponent<BossHealthbar>()->parts)
        if (auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr; body && body->killAll == vital && body->Hittable())
            for (Transform* v : body->voxels) {
                const float d = glm::distance(v->position(), eye);
                if (v->gameObject()->activeSelf() && d < nearest && InSight(eye, v->position())) {
                    nearest = d;
                    best = v->position();
                }
            }
    return best;
}

/// Holds a finger still on the look pad, the eye kept on a boss voxel, until `done` or
/// `seconds`; automatic fire shoots whatever the crosshair meets.
template <class Done> void HoldLookPad(GameRoad& road, bool vital, double seconds, Done done) {
    const vec2 at = CentreOf(PlayerControl::ins->joytLook->gameObject());
    Input::InjectPointer(PointerEvent::Kind::Down, 3, at);
    for (int i = 0; i < static_cast<int>(seconds * 30) && !done(); ++i) {
        FaceTowards(BossVoxel(vital));
        road.Frames(1);
    }
    Input::InjectPointer(PointerEvent::Kind::Up, 3, at);
    road.Frames(1);
}

/// Waits up to `seconds` for a tip (or none, with "") to be fully shown.
bool WaitForTip(GameRoad& road, const std::string& text, double seconds = 3) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
        if (ShownTip(road) == text) return true;
        road.Frames(1);
    }
    return ShownTip(road) == text;
}

TEST(FightTips, TheFirstFightTeachesEachTipUntilThePlayerHasDoneIt) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    EXPECT_TRUE(FightTips::SwitchOn()) << "on from the first start";
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    const FightTipsData& data = Tips(road).data;
    EXPECT_EQ(ShownTip(road), "") << "the boss's name first";
    EXPECT_TRUE(Active(road.Find("Boss Name")));

    // Aim and fire, on touch with automatic fire: stays, unlike a timed hint, until the player fires.
    road.Seconds(data.firstDelay + 0.5);
    ASSERT_EQ(ShownTip(road), data.aimTouch);
    road.Seconds(6);
    EXPECT_EQ(ShownTip(road), data.aimTouch) << "still there: the player has not fired yet";
    HoldLookPad(road, false, 5, [] { return MissionLevels::ins->damage >= 40; });
    EXPECT_TRUE(FightTips::Done(FightTips::kAim));
    EXPECT_TRUE(WaitForTip(road, "", 1)) << "gone once the shots have struck the boss";

    // The weak point next, gone when a shot takes voxels off a vital part.
    ASSERT_TRUE(WaitForTip(road, data.weakPoint));
    HoldLookPad(road, false, 1, [] { return false; });
    EXPECT_EQ(ShownTip(road), data.weakPoint) << "hits on the body do not count";
    HoldLookPad(road, true, 5, [] { return FightTips::Done(FightTips::kWeakPoint); });
    EXPECT_TRUE(FightTips::Done(FightTips::kWeakPoint));
    EXPECT_TRUE(WaitForTip(road, "", 1));

    // Heal and shield: nothing while healing would not help, then once health is low.
    SettingsStore::Main().SetInt("gold", 5000);
    PlayerControl& player = *PlayerControl::ins;
    player.TakeDamge(player.healthMax / 8);
    road.Seconds(3);
    if (player.health > data.lowHealth + 0.05f) // unless the boss has hit the player meanwhile
        EXPECT_EQ(ShownTip(road), "") << "while a heal would waste most of itself";
    player.TakeDamge(player.healthMax / 2);
    ASSERT_TRUE(WaitForTip(road, data.healTouch));
    road.Press("Heal");
    EXPECT_TRUE(WaitForTip(road, "", 1));
    EXPECT_TRUE(FightTips::Done(FightTips::kHeal));
    EXPECT_EQ(SettingsStore::Main().GetInt(FightTips::kDoneKey), 0b111);

    player.TakeDamge(player.healthMax / 2);
    road.Seconds(3);
    EXPECT_EQ(ShownTip(road), "") << "each tip once";
}

TEST(FightTips, TheAimTipNamesTheInputInUse) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    road.Press("Settings");
    road.Seconds(0.5);
    road.Press("Auto shoot");
    MainUI::ins->OpenSeting(false);
    road.Seconds(0.5);
    ASSERT_TRUE(MainUI::ins->ManualFire());
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    const FightTipsData& data = Tips(road).data;
    struct Case {
        const char* input;
        std::function<void()> use;
        std::string text;
    };
    const Case cases[] = {
        {"touch, manual fire", [] {}, data.aimTouchManual},
        {"locked mouse", [] { Input::SetMouseLocked(true); }, data.aimMouse},
        {"gamepad", [] { Input::SetMouseLocked(false); Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f); }, data.aimGamepad},
    };
    road.Seconds(data.firstDelay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        c.use();
        EXPECT_TRUE(WaitForTip(road, c.text, 1));
    }
    Input::InjectGamepadDisconnect();
    road.Frames(2);
    EXPECT_EQ(ShownTip(road), data.aimTouchManual);

    // Fired with the fire button, the tip goes.
    const vec2 fire = CentreOf(road.Find("Fire"));
    Input::InjectPointer(PointerEvent::Kind::Down, 4, fire);
    for (int i = 0; i < 150 && MissionLevels::ins->damage < data.aimDamage; ++i) {
        FaceTowards(BossVoxel(false));
        road.Frames(1);
    }
    Input::InjectPointer(PointerEvent::Kind::Up, 4, fire);
    EXPECT_TRUE(WaitForTip(road, "", 1));
    EXPECT_TRUE(FightTips::Done(FightTips::kAim));
}

TEST(FightTips, NoTipsWithTheSwitchOffAfterAWonLevelOneOnLevelTwoOrAfterANewStart) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    // Switched off in the settings: the switch shows it, the first fight has no tip.
    road.Press("Settings");
    road.Seconds(0.5);
    GameObject* on = MainUI::ins->settingButton[2 * 6];
    EXPECT_TRUE(Active(on));
    road.Press("Fight tips");
    EXPECT_FALSE(Active(on));
    EXPECT_EQ(SettingsStore::Main().GetInt(FightTips::kSwitchKey, -1), 0);
    MainUI::ins->OpenSeting(false);
    road.Seconds(0.5);
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    const double firstDelay = Tips(road).data.firstDelay;
    road.Seconds(firstDelay + 3);
    EXPECT_EQ(ShownTip(road), "") << "switched off";

    // Switched on again from the pause menu: every tip again.
    road.Press("Pause");
    road.Seconds(0.3);
    road.Press("Fight tips");
    road.Press("Pause Resume");
    EXPECT_TRUE(WaitForTip(road, Tips(road).data.aimTouch)) << "on again, in the fight it was switched on in";

    // Won: off for good, the switch says so, and level 2 has none.
    auto* health = SelectLevel::ins->GetBossNow()->GetComponent<BossHealthbar>();
    health->ChangeHealth(health->sumVoxels);
    road.Frames(2);
    EXPECT_TRUE(Data::ins->victory);
    EXPECT_EQ(ShownTip(road), "") << "nothing over the boss's end";
    EXPECT_FALSE(FightTips::SwitchOn()) << "a won level 1 switches the tips off";
    EXPECT_FALSE(Active(on));
    road.Seconds(Data::ins->timeCutout + 5 + 4);
    road.Press("Victory Continue");
    road.Seconds(0.3);
    road.Press("End Next");
    road.Seconds(0.5);
    ASSERT_EQ(SelectLevel::ins->levelNow, 1);
    SettingsStore::Main().SetInt(FightTips::kSwitchKey, 1); // even with the switch on
    road.Seconds(firstDelay + 3);
    EXPECT_EQ(ShownTip(road), "") << "level 2 teaches nothing";

    // A new start of the program: the stored switch holds, level 1 again has no tips.
    SettingsStore::Main().SetInt(FightTips::kSwitchKey, 0);
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    EXPECT_FALSE(FightTips::SwitchOn());
    road.Press("Levels");
    road.Press("Level Cell 0");
    road.Seconds(0.3);
    road.Press("Start Play");
    road.Seconds(firstDelay + 3);
    ASSERT_TRUE(Data::ins->ingame);
    ASSERT_EQ(SelectLevel::ins->levelNow, 0);
    EXPECT_EQ(ShownTip(road), "");
}

TEST(FightTips, TipsDoneInALostFightStayDoneAfterANewStart) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    const FightTipsData data = Tips(road).data;
    road.Seconds(data.firstDelay + 0.5);
    HoldLookPad(road, false, 5, [] { return MissionLevels::ins->damage >= 40; });
    ASSERT_TRUE(FightTips::Done(FightTips::kAim));
    PlayerControl::ins->TakeDamge(PlayerControl::ins->healthMax);
    road.Seconds(0.5);
    ASSERT_TRUE(Data::ins->defeat);
    EXPECT_EQ(ShownTip(road), "") << "nothing over the defeat screen";
    road.Press("Defeat Home");
    road.Seconds(0.5);
    ASSERT_FALSE(Data::ins->ingame);

    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    EXPECT_TRUE(FightTips::SwitchOn()) << "a lost fight leaves the tips on";
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    road.Seconds(data.firstDelay + 0.5);
    EXPECT_TRUE(WaitForTip(road, data.weakPoint)) << "aiming was learnt: the next tip comes first";
}

TEST(FightTips, TheTipSitsClearOfTheFightControlsOnEveryShapeOfWindow) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot({"--ads", "off"}));
    road.Press("Settings");
    road.Seconds(0.5);
    road.Press("Auto shoot"); // the fire buttons show too
    MainUI::ins->OpenSeting(false);
    road.Seconds(0.5);
    ASSERT_NO_FATAL_FAILURE(StartFight(road));
    road.Seconds(Tips(road).data.firstDelay + 0.5);
    ASSERT_NE(ShownTip(road), "");
    // Everything the fight screen shows for good, and what shows at its start or on a launcher.
    GameObject* shownAtTimes[] = {WeaponControl::ins->release, road.Find("Fight HUD")->GetComponent<FightHud>()->bossName->gameObject()};
    const char* controls[] = {"Move Hint", "Fire", "Fire 2", "Heal", "Shield", "Slot 0", "Slot 1", "Slot 2",
                              "Healthbar", "Health", "Health Back", "Health Icon", "Pause", "Crosshair Group",
                              "Release", "Boss Name", "Gold"};
    const vec2 screen = Canvas::screenSize();
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1080, 2340}, std::pair{900, 900}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        for (GameObject* g : shownAtTimes) g->SetActive(true);
        Canvas::SetScreenSize(w, h);
        DrawList2D list;
        Canvas::BuildDrawList(list, w, h); // lays every rectangle out at this size
        const Rect tip = road.Find("Fight Tip")->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(tip.min.x, 0);
        EXPECT_GE(tip.min.y, 0);
        EXPECT_LE(tip.max().x, w);
        EXPECT_LE(tip.max().y, h);
        EXPECT_GT(tip.min.y, h * 0.5f) << "in the lower half, under the boss";
        EXPECT_FALSE(road.Find("Fight Tip Text")->GetComponent<Text>()->Overflows()) << "the text fits its box";
        for (const char* name : controls) {
            GameObject* g = road.Find(name);
            ASSERT_NE(g, nullptr) << name;
            const Rect r = g->GetComponent<RectTransform>()->screenRect();
            const vec2 lo = glm::max(tip.min, r.min), hi = glm::min(tip.max(), r.max());
            EXPECT_FALSE(hi.x > lo.x && hi.y > lo.y) << "the tip overlaps " << name;
        }
        for (GameObject* g : shownAtTimes) g->SetActive(false);
    }
    Canvas::SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    road.Frames(2);
    // A thumb that lands on the tip still steers the look pad under it.
    const Rect tip = road.Find("Fight Tip")->GetComponent<RectTransform>()->screenRect();
    const vec2 onTip(tip.max().x - 10, tip.min.y + tip.size.y * 0.5f);
    ASSERT_TRUE(PlayerControl::ins->joytLook->gameObject()->GetComponent<RectTransform>()->screenRect().Contains(onTip));
    Input::InjectPointer(PointerEvent::Kind::Down, 9, onTip);
    road.Frames(1);
    EXPECT_TRUE(PlayerControl::ins->joytLook->held()) << "the tip takes no touch";
    Input::InjectPointer(PointerEvent::Kind::Up, 9, onTip);
    road.Frames(1);
}

TEST(FightTipsData, ADamagedFileIsOneLineAndChangesNothing) {
    TempFolder dir;
    std::ifstream shipped(FightTipsData::DefaultPath());
    ASSERT_TRUE(shipped) << "the shipped file";
    nlohmann::json good = nlohmann::json::parse(shipped);
    FightTipsData read;
    std::string error;
    ASSERT_TRUE(FightTipsData::Load(FightTipsData::DefaultPath(), read, error)) << error;
    EXPECT_EQ(read.level, 1);
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> damage;
        const char* key;
    };
    const Case cases[] = {
        {"missing text", [](nlohmann::json& j) { j.erase("weakPoint"); }, "weakPoint"},
        {"empty text", [](nlohmann::json& j) { j["healTouch"] = ""; }, "healTouch"},
        {"text not a text", [](nlohmann::json& j) { j["aimMouse"] = 3; }, "aimMouse"},
        {"health share out of range", [](nlohmann::json& j) { j["lowHealth"] = 1.5; }, "lowHealth"},
        {"negative delay", [](nlohmann::json& j) { j["firstDelay"] = -1; }, "firstDelay"},
        {"unknown key", [](nlohmann::json& j) { j["aimTuoch"] = "x"; }, "aimTuoch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json bad = good;
        c.damage(bad);
        const std::string path = dir.File("fight_tips.json");
        std::ofstream(path) << bad.dump();
        FightTipsData out = read;
        out.weakPoint = "kept";
        error.clear();
        EXPECT_FALSE(FightTipsData::Load(path, out, error));
        EXPECT_NE(error.find("fight_tips.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.key), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
        EXPECT_EQ(out.weakPoint, "kept") << "nothing applied";
    }
    std::ofstream(dir.File("fight_tips.json")) << "{ not json";
    EXPECT_FALSE(FightTipsData::Load(dir.File("fight_tips.json"), read, error));
    EXPECT_FALSE(error.empty());
}

} // namespace
