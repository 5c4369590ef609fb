// The player as the game scene builds it: its eye is the scene's camera for the home view and
// the fight, recoil and sway show in that camera, and a gamepad plays like the touch controls.
#include "boss/BossDefinition.h"
#include "boss/BossTemplates.h"
#include "core/Data.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/GunRecoil.h"
#include "player/PlayerControl.h"
#include "player/PlayerRig.h"
#include "player/WeaponControl.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace platform;

// Passed to both loaders and used as the bound of the level loop, where it indexes levelName, so
// the loaded level data must name a boss for each index below it.
constexpr int kLevelCount = 30;

// Builds the player through PlayerSetup and BuildPlayer instead of by hand, so the tests see the
// object tree the scene gets. A test starts with no fight running, and one that needs a weapon in
// hand calls StartFight first.
class PlayerSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Time, Input, the settings and the random seed are global and outlive a test, so they are
        // put in a known state before anything in the scene can read them.
        Time::Reset();
        Input::Reset();
        SettingsStore::Main().Close();
        Random::Seed(5);
        scene = std::make_unique<Scene>();
        engine = std::make_unique<Engine>(*scene);
        Canvas::Install(*engine);
        Canvas::SetScreenSize(Screen::width, Screen::height);
        Physics::Install(*engine);
        data = scene->CreateObject("Data")->AddComponent<Data>();
        missions = scene->CreateObject("MissionLevels")->AddComponent<MissionLevels>();
        levels = scene->CreateObject("SelectLevel")->AddComponent<SelectLevel>();
        GameObject* floor = scene->CreateObject("Floor");
        floor->transform.SetLocalPosition(vec3(0, -0.5f, 0));
        // The box is 1 unit thick and centred at y -0.5, which puts its top face at y 0.
        floor->AddComponent<BoxCollider>()->SetSize(vec3(200, 1, 200));
        std::string error;
        ASSERT_TRUE(PlayerSetup::Load(WeaponTable::DefaultPath(), PoolTuning::DefaultPath(), kLevelCount, setup, error))
            << error;
        // From an empty picture registry, as at start-up, so a picture used before it is made shows.
        ImageRegistry::Clear();
        // Capturing starts before BuildPlayer so that messages logged while the player is built
        // are counted too.
        log = std::make_unique<LogCapture>();
        player = BuildPlayer(*scene, setup);
        wc = WeaponControl::ins;
        Frame();
    }
    void TearDown() override {
        log.reset();
        // The engine was built on a reference to the scene, so it has to go first.
        engine.reset();
        scene.reset();
        Input::Reset();
        SettingsStore::Main().Close();
    }
    // One fixed step of 0.02 s. Frame counts in the tests are times in disguise: 100 frames are 2
    // s and 400 are 8 s.
    void Frame() { engine->RunFrame(0.02); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// The level flow's start of a fight with slot 0 in hand.
    void StartFight() {
        // Has to come before SelectWeapon, which takes nothing in hand outside a fight.
        data->ingame = true;
        player->Setup();
        wc->Setup();
        wc->SelectWeapon(0);
        Frames(100); // lands on the floor; the weapon in hand registers its fire operation
    }

    std::unique_ptr<LogCapture> log;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<Engine> engine;
    // Not owned: these point at components of scene objects and dangle once TearDown has reset the
    // scene.
    Data* data = nullptr;
    MissionLevels* missions = nullptr;
    SelectLevel* levels = nullptr;
    PlayerSetup setup;
    PlayerControl* player = nullptr;
    WeaponControl* wc = nullptr;
};

TEST_F(PlayerSceneTest, TheSceneSeesAndHearsThroughThePlayersEye) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    GameObject* pivot = camera->gameObject();
    EXPECT_EQ(pivot->name, "Recoil Pivot");
    EXPECT_EQ(pivot->transform.parent(), &player->mainCamera->transform) << "under the look pitch";
    EXPECT_EQ(GunRecoil::ins->camera, pivot) << "the recoil kick turns the camera";
    EXPECT_NE(pivot->GetComponent<AudioListener>(), nullptr);
    EXPECT_EQ(PostProcessing::active(), pivot->GetComponent<PostProcessing>());
    EXPECT_EQ(camera->nearClipPlane, setup.tuning.nearClipPlane);
    // The text stops after the folder name, so a missing picture with any name under Interface/ is
    // counted.
    EXPECT_EQ(log->Count("Missing picture \"Interface/"), 0) << "the fight screen's own pictures exist when used";

    // The weapon in hand is drawn in the lower right of the view, its muzzle ahead of the eye.
    StartFight();
    GameObject* muzzle = wc->weaponsObject[0]->FindChild("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    const vec3 onScreen = camera->WorldToScreenPoint(muzzle->transform.position());
    // z is the depth in front of the eye. A muzzle nearer than the near plane would be clipped
    // even with x and y inside the window.
    EXPECT_GT(onScreen.z, camera->nearClipPlane);
    EXPECT_GT(onScreen.x, Screen::width * 0.5f);
    EXPECT_LT(onScreen.x, static_cast<float>(Screen::width));
    EXPECT_GT(onScreen.y, 0.0f);
    EXPECT_LT(onScreen.y, Screen::height * 0.5f) << "below the crosshair (screen y counts up)";
}

// Works out the world box of each boss from its definition file, then parks the eye for each level
// and projects the box's corners. No boss has to be built for this.
TEST_F(PlayerSceneTest, TheParkedEyeFramesEachLevelsBossBehindTheHomeScreen) {
    std::string error;
    ASSERT_TRUE(levels->LoadSceneData(SelectLevel::DefaultDataPath(), kLevelCount, error)) << error;
    std::map<std::string, std::pair<vec3, vec3>> bounds; // boss name: world bounds at rest
    for (const std::string& name : levels->levelName) {
        // Levels can share a boss, so its file is read once per name.
        if (bounds.count(name)) continue;
        BossDefinition def;
        std::vector<std::string> problems;
        ASSERT_TRUE(BossDefinition::Load(BossTemplates::DefaultFolder() + "/" + name + "/boss.json", def, problems))
            << name;
        // Starts inside out, so the first voxel sets both corners whatever its position.
        vec3 lo(1e9f), hi(-1e9f);
        const float edge = def.voxelsSize * def.modelScale;
        for (const BossPart& part : def.parts)
            for (const BossVoxel& v : part.voxels) {
                // A cell index names the voxel's low corner and the high corner is one cell
                // further. With an edge of 0.5, cell 3 spans 1.5 to 2.0.
                lo = glm::min(lo, vec3(v.cell) * edge);
                hi = glm::max(hi, (vec3(v.cell) + 1.0f) * edge);
            }
        lo.y = std::max(lo.y, 0.0f); // below the arena floor nothing shows anyway
        bounds[name] = {lo, hi};
    }
    Camera* camera = Camera::main();
    for (int level = 0; level < kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // Set before InHomeUI so that the eye is parked for this level and not the one before.
        levels->levelNow = level;
        player->InHomeUI();
        Frame(); // the body stands upright again
        // Euler angles read back in the range 0 to 360, so a pitch of -20 degrees shows as 340.
        EXPECT_NEAR(player->mainCamera->transform.localEulerAngles().x, 340.0f, 0.01f) << "looking 20 degrees up";
        const auto [lo, hi] = bounds[levels->levelName[static_cast<size_t>(level)]];
        float top = 0, bottom = 1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner pick low or high for x, y and z. Corner 5 is binary 101 and
            // gives hi.x, lo.y, hi.z.
            const vec3 p(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
            const vec3 s = camera->WorldToScreenPoint(p);
            // Checked along with x and y because a point behind the eye can still project into the
            // window. A box is convex, so eight corners in front and inside mean the whole box is.
            EXPECT_GT(s.z, 0.0f);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, static_cast<float>(Screen::width));
            EXPECT_GE(s.y, 0.0f);
            EXPECT_LE(s.y, static_cast<float>(Screen::height));
            top = std::max(top, s.y);
            bottom = std::min(bottom, s.y);
        }
        // Guards against passing the checks above with a boss that is merely far away. On a window
        // 720 pixels high the box must span more than 324.
        EXPECT_GT(top - bottom, Screen::height * 0.45f) << "the boss fills the view, not a corner of it";
    }
}

TEST_F(PlayerSceneTest, RecoilAndSwayMoveWhatTheCameraShows) {
    StartFight();
    Camera* camera = Camera::main();
    // A reference, so later reads give the current pose. The camera hangs below this transform on
    // the recoil pivot, so the angle between the two forward vectors is the kick alone, without
    // the look pitch.
    const Transform& eye = player->mainCamera->transform;
    GameObject* weapon = wc->weaponsObject[0];
    const vec3 restView = camera->transform()->forward();
    const vec3 restWeapon = weapon->transform.position() - eye.position();
    ASSERT_NEAR(glm::dot(restView, eye.forward()), 1.0f, 1e-5f);

    for (int shot = 0; shot < 3; ++shot) {
        // Waits for the fire interval but gives up after 100 frames, so a weapon that stays
        // blocked fails the checks below instead of hanging the test.
        for (int i = 0; i < 100 && !wc->canFire; ++i) Frame();
        wc->Attack();
    }
    Frames(3);
    // A dot product of 0.9999 is an angle of about 0.8 degrees. The check after the long wait uses
    // the same margin for "back at rest".
    EXPECT_LT(glm::dot(camera->transform()->forward(), eye.forward()), 0.9999f) << "the kick tilts the view";
    EXPECT_GT(glm::distance(weapon->transform.position() - eye.position(), restWeapon), 0.005f)
        << "the held weapon is pushed";
    Frames(400);
    EXPECT_NEAR(glm::dot(camera->transform()->forward(), eye.forward()), 1.0f, 1e-4f) << "and eases back";

    // Turning with the look control swings the weapon behind the view.
    const vec3 restLocal = glm::inverse(eye.rotation()) * (weapon->transform.position() - eye.position());
    // Pressed in the right half of the window, then dragged 8 pixels a frame to 80 in all. The
    // release below uses the same end point, so it adds no movement of its own.
    Input::InjectPointer(PointerEvent::Kind::Down, 1, vec2(Screen::width * 0.75f, Screen::height * 0.5f));
    for (int i = 1; i <= 10; ++i) {
        Input::InjectPointer(PointerEvent::Kind::Move, 1,
                             vec2(Screen::width * 0.75f + 8.0f * i, Screen::height * 0.5f));
        Frame();
    }
    // Measured in the eye's own space, as restLocal was. In world space the offset would change
    // from the turn alone and prove nothing about sway.
    const vec3 local = glm::inverse(eye.rotation()) * (weapon->transform.position() - eye.position());
    EXPECT_LT(local.x, restLocal.x - 0.005f) << "swayed against the turn";
    Input::InjectPointer(PointerEvent::Kind::Up, 1, vec2(Screen::width * 0.75f + 80.0f, Screen::height * 0.5f));
    Frame();
}

// Feeds stick and trigger values in place of pointers and checks that they arrive at the same
// joysticks and fire trigger the touch controls use.
TEST_F(PlayerSceneTest, AGamepadWalksLooksAndFires) {
    StartFight();
    const vec3 start = player->transform()->position();
    const float yaw = player->transform()->eulerAngles().y;
    const int ammunition = wc->bullets[wc->idUsed];

    // Left stick forward, right stick to the right, trigger pulled.
    for (int i = 0; i < 40; ++i) {
        // Left stick, right stick and trigger, given anew before each of the 40 frames, 0.8 s in
        // all.
        Input::InjectGamepad(vec2(0, 1), vec2(1, 0), 1.0f);
        Frame();
    }
    EXPECT_TRUE(player->joytMove->held());
    EXPECT_TRUE(wc->trigger->held()) << "the trigger fires whether or not the fire buttons show";
    EXPECT_GT(glm::distance(player->transform()->position(), start), 3.0f);
    // The difference is wrapped so that passing 360 does not count as a big turn: from 350 to 20
    // degrees it is 30, not -330.
    EXPECT_GT(std::abs(math::WrapAngle(player->transform()->eulerAngles().y - yaw)), 10.0f);
    EXPECT_LT(wc->bullets[wc->idUsed], ammunition);
    EXPECT_GT(missions->bullets, 0);

    // Let go: the player stops firing and stands still.
    for (int i = 0; i < 30; ++i) {
        Input::InjectGamepad(vec2(0.0f), vec2(0.0f), 0.0f);
        Frame();
    }
    EXPECT_FALSE(wc->joystick->held());
    EXPECT_FALSE(wc->attacking);
    // Taken after 30 frames with the sticks at rest, so any slowing down is over before the ten
    // frames in which the player must not move.
    const vec3 still = player->transform()->position();
    Frames(10);
    EXPECT_LT(glm::distance(player->transform()->position(), still), 0.01f);
}

} // namespace

namespace {

TEST_F(PlayerSceneTest, TheSecondLookAreaStrokesTheLookControl) {
    // The rig's second look area, in the upper left of the screen above the move pad.
    ASSERT_NE(player->joytLook2, nullptr);
    StartFight();
    const float yaw = player->transform()->eulerAngles().y;
    // Pointer positions count y down from the top, unlike WorldToScreenPoint, so 0.2 of the height
    // is near the upper edge.
    const vec2 from(Screen::width * 0.2f, Screen::height * 0.2f);
    Input::InjectPointer(PointerEvent::Kind::Down, 3, from);
    Frame();
    // bbb is 1 while the second area is pressed and 0 after the release, as the end of the test
    // checks.
    EXPECT_EQ(player->bbb, 1);
    EXPECT_TRUE(player->joytLook->held()) << "forwarded as a press";
    for (int i = 1; i <= 5; ++i) {
        Input::InjectPointer(PointerEvent::Kind::Move, 3, from + vec2(10.0f * i, 0));
        Frame();
    }
    EXPECT_GT(player->joytLook->Direction().x, 0.0f) << "and its drags";
    // No absolute value here, unlike the gamepad test: a drag to the right must turn the body to
    // the right.
    EXPECT_GT(math::WrapAngle(player->transform()->eulerAngles().y - yaw), 1.0f) << "so the body turns right";
    Input::InjectPointer(PointerEvent::Kind::Up, 3, from + vec2(50, 0));
    Frames(2);
    EXPECT_EQ(player->bbb, 0);
    EXPECT_FALSE(player->joytLook->held()) << "and the release";
}

TEST_F(PlayerSceneTest, TheHealthBarEasesToTheHealthLeft) {
    StartFight();
    player->healthSpeed = 1;
    player->healthMax = 100;
    player->TakeDamge(40);
    // health is a fraction of healthMax: 40 of 100 lost leaves 0.6. It drops at once, while the
    // bar follows frame by frame.
    EXPECT_NEAR(player->health, 0.6f, 1e-6f);
    Frame();
    EXPECT_NEAR(player->healthbar->fillAmount(), 1.0f - 0.02f, 1e-4f) << "one frame's step of healthSpeed";
    // At 0.02 a frame the way from 1 to 0.6 takes 20 frames. With the one above, 26 have run,
    // enough for a bar that did not stop at the target to show.
    Frames(25);
    EXPECT_NEAR(player->healthbar->fillAmount(), 0.6f, 1e-4f) << "and no further";
}

} // namespace
