/*
 * Stages a single boss fight from command line flags, optionally with automatic fire and a picture
 * of the boss before and after it. Parse fills the options, and Build puts a test object with its
 * own camera into the scene, keeps it across scene loads and loads the game scene. From then on
 * FightTest::Update starts the level once, closes the home panels and steps through the pictures,
 * while LateUpdate keeps the camera on the boss. The gunner aims and pulls an injected trigger as
 * long as its `stopAt` allows, and FightTest sets that time so that firing and pictures follow
 * each other.
 */
#include "game/FightTest.h"

#include "boss/BossControl.h"
#include "boss/BossHealthbar.h"
#include "boss/BossHealthbarUI.h"
#include "boss/BossTemplates.h"
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "economy/SpinHome.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Canvas.h"
#include "player/PlayerControl.h"
#include "player/RocketWeapon.h"
#include "player/WeaponControl.h"
#include "voxel/SetupVoxels.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace game {

using platform::GameObject;
using platform::vec2;
using platform::vec3;

namespace {

std::vector<std::string> RosterNames() {
    std::vector<std::string> names;
    // Cuts the folder prefix off each path, leaving the bare monster name that the flag and the
    // level list use.
    for (const std::string& path : platform::Resources::List(BossTemplates::kResourceFolder))
        names.push_back(path.substr(std::string(BossTemplates::kResourceFolder).size()));
    return names;
}

BossHealthbar* HealthOf(GameObject& boss) {
    auto* control = boss.GetComponent<BossControl>();
    return control ? control->bossHealthbar : nullptr;
}

bool Drawn(const SetupVoxels& part) {
    const GameObject& object = *part.gameObject();
    // Pieces moved to the fragment layer no longer count as body, so neither the aim nor the
    // camera framing follows debris.
    if (object.layer == platform::Layers::Fragment) return false;
    const auto* renderer = object.GetComponent<platform::MeshRenderer>();
    return renderer && renderer->enabled();
}

/// Calls visit(part, voxel, world position) for every present voxel of the drawn parts.
template <typename Visit> void ForEachPresentVoxel(GameObject& boss, Visit&& visit) {
    BossHealthbar* health = HealthOf(boss);
    if (!health) return;
    for (GameObject* part : health->parts) {
        auto* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body || !Drawn(*body)) continue;
        const platform::mat4 toWorld = body->transform()->localToWorldMatrix();
        for (const platform::Transform* v : body->voxels)
            if (v->gameObject()->activeSelf()) visit(*body, *v, vec3(toWorld * platform::vec4(v->localPosition(), 1.0f)));
    }
}

// "out.png" with view "idle" gives "out.png.idle.png", so the two side pictures never overwrite
// the final one.
std::string SideFile(const std::string& picture, const char* view) { return picture + "." + view + ".png"; }

} // namespace

// --- Options ---

bool FightTestOptions::Parse(const platform::CommandLine& flags, FightTestOptions& out, int& exitCode) {
    // Set first so that each early return below reports 2; only the end of the function changes it
    // to 0.
    exitCode = 2;
    out.monster = flags.Get("fight-test", "");
    bool ok = true;
    const long long level = flags.GetInt("level", 0, &ok);
    // Without the flag the value is 0, which is allowed; a 0 that was typed in is refused.
    if (!ok || (flags.Has("level") && (level < 1 || level > kMaxLevel))) {
        platform::Log::Errorf("--level takes a level number, 1 to {}", kMaxLevel);
        return false;
    }
    // Stored from zero: "--level 3" becomes 2, and no flag becomes -1, which tells StartLevel to
    // look the level up by monster name.
    out.level = static_cast<int>(level) - 1;
    const std::string fire = flags.Get("fire", "0");
    if (fire == "all") {
        // Any negative time means firing without an end.
        out.fireSeconds = -1;
    } else {
        out.fireSeconds = flags.GetDouble("fire", 0, &ok);
        // Written as !(x >= 0) so that a NaN is refused too.
        if (!ok || !(out.fireSeconds >= 0) || out.fireSeconds > 3600) {
            platform::Log::Error("--fire takes game seconds (0 to 3600) or \"all\"");
            return false;
        }
    }
    out.picture = flags.Get("fight-picture", "");
    // A picture needs some fire for its second half, so a time of 0 is replaced here, even one
    // given on the command line.
    if (!out.picture.empty() && out.fireSeconds == 0) out.fireSeconds = FightTest::kPictureFireSeconds;
    exitCode = 0;
    return true;
}

// --- Gunner ---

void FightTestGunner::Hold(bool on) {
    // Injects only when the state changes. Both sticks stay at rest; the last value is the
    // trigger.
    if (on == firing_) return;
    firing_ = on;
    platform::Input::InjectGamepad(vec2(0.0f), vec2(0.0f), on ? 1.0f : 0.0f);
}

// Without this the injected trigger would stay pulled after the gunner is switched off.
void FightTestGunner::OnDisable() { Hold(false); }

// Scans every present voxel twice, which is why Update repeats it only at intervals while a target
// is held.
void FightTestGunner::Retarget(GameObject& boss) {
    nextRetarget_ = platform::Time::time + kRetargetSeconds;
    target_ = nullptr;
    // The middle of the body's mass, then the present voxel nearest to it: a point on the body
    // that holds voxels, high above the debris on the ground.
    vec3 sum(0.0f);
    size_t present = 0;
    ForEachPresentVoxel(boss, [&](SetupVoxels&, const platform::Transform&, vec3 at) {
        sum += at;
        ++present;
    });
    // With nothing left to aim at, the target stays empty and Update releases the trigger.
    if (present == 0) return;
    const vec3 middle = sum / static_cast<float>(present);
    float nearest = std::numeric_limits<float>::max();
    ForEachPresentVoxel(boss, [&](SetupVoxels& part, const platform::Transform& voxel, vec3 at) {
        const float d2 = glm::dot(at - middle, at - middle);
        if (d2 >= nearest) return;
        nearest = d2;
        // Keeping the part and a local position, not a world point, lets the aim follow the part
        // as it moves until the next scan.
        target_ = &part;
        targetLocal_ = voxel.localPosition();
    });
}

// Returns the pitch in radians needed to hit a point `rise` above and `flat` away from the eye.
// Only a grenade launcher gets an arc; other weapons, or a missing one, get the straight line.
float FightTestGunner::Elevation(float rise, float flat) const {
    const float straight = std::atan2(rise, flat);
    const WeaponControl* weapons = WeaponControl::ins;
    if (!weapons || weapons->idUsed < 0 || weapons->idUsed >= static_cast<int>(weapons->weaponsObject.size()) ||
        !weapons->weaponsObject[weapons->idUsed])
        return straight;
    const auto* launcher = weapons->weaponsObject[weapons->idUsed]->GetComponent<RocketWeapon>();
    const float g = -platform::Physics::gravity().y;
    if (!launcher || !launcher->grenade || launcher->speed <= 0 || g <= 0 || flat < 1e-3f) return straight;
    // The lower of the two arcs through the target; out of reach, the farthest throw.
    const float v2 = launcher->speed * launcher->speed;
    // Negative when the speed cannot reach the point. With speed 20, g 10, flat 20 and rise 0 it
    // is 160000 - 40000 = 120000, and the return below gives atan(53.6 / 200), about 15 degrees.
    // At flat 50 it is -90000, so the throw goes at 45 degrees.
    const float disc = v2 * v2 - g * (g * flat * flat + 2 * rise * v2);
    if (disc < 0) return glm::radians(45.0f);
    return std::atan((v2 - std::sqrt(disc)) / (g * flat));
}

void FightTestGunner::Update() {
    const Data* data = Data::ins;
    const bool fighting = data && data->ingame && !data->victory && !data->defeat;
    // A negative `stopAt` never runs out, while 0 has already passed, which is how StartLevel
    // holds the fire back until the idle picture.
    const bool timeLeft = stopAt < 0 || platform::Time::time < stopAt;
    GameObject* boss = SelectLevel::ins ? SelectLevel::ins->GetBossNow() : nullptr;
    PlayerControl* player = PlayerControl::ins;
    // The fight can end or the boss vanish in any frame; dropping the target forces a fresh scan
    // when firing resumes.
    if (!fighting || !timeLeft || !boss || !boss->activeInHierarchy() || !player || !player->mainCamera) {
        target_ = nullptr;
        Hold(false);
        return;
    }
    if (!target_ || platform::Time::time >= nextRetarget_) Retarget(*boss);
    if (!target_) {
        Hold(false);
        return;
    }
    // Yaw on the body and pitch on the camera, as the look control turns them.
    const vec3 aim = target_->transform()->TransformPoint(targetLocal_);
    platform::Transform& eye = player->mainCamera->transform;
    const vec3 d = aim - eye.position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Yaw is measured from +z towards +x, so a target straight along +x gives 90 degrees.
    const float yaw = std::atan2(d.x, d.z), up = Elevation(d.y, flat);
    const vec3 wanted(std::sin(yaw) * std::cos(up), std::sin(up), std::cos(yaw) * std::cos(up));
    auto face = [&](vec3 dir) {
        player->transform()->SetEulerAngles(vec3(0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f));
        // Rounding can push a unit vector's y just past 1, where asin would return NaN.
        const float pitch = std::asin(std::clamp(dir.y, -1.0f, 1.0f));
        // Pitch is negated because a positive turn about x tips the view down.
        eye.SetLocalEulerAngles(vec3(-glm::degrees(pitch), 0.0f, 0.0f));
    };
    face(wanted);
    // Shots follow the recoil's kick of the view, as a player's crosshair does: aim so that
    // the kicked view, not the eye, points at the target.
    if (const WeaponControl* weapons = WeaponControl::ins; weapons && weapons->direction) {
        const vec3 kicked = weapons->direction->transform.position() - eye.position();
        // Read after face(wanted), so the kick is measured against the view just set.
        const vec3 from = eye.forward();
        const vec3 axis = glm::dot(kicked, kicked) > 1e-8f ? glm::cross(from, glm::normalize(kicked)) : vec3(0.0f);
        // The axis has no length when the kicked view already matches the eye, or when `direction`
        // sits at the eye; the first aim then stands.
        if (glm::length(axis) > 1e-6f) {
            const float angle = std::acos(std::clamp(glm::dot(from, glm::normalize(kicked)), -1.0f, 1.0f));
            // Turns the aim by the kick's angle the opposite way. If the kick lifts the view by 2
            // degrees, the eye is set 2 degrees lower and the kicked view lands on the target.
            face(glm::normalize(glm::angleAxis(-angle, glm::normalize(axis)) * wanted));
        }
    }
    Hold(true);
}

// --- The scene ---

int FightTest::Build(platform::Scene& scene, platform::Renderer* renderer, FightTestOptions options) {
    const std::vector<std::string> names = RosterNames();
    // An unknown name is refused before any object is created, and the message lists the valid
    // ones.
    if (!options.monster.empty() && std::find(names.begin(), names.end(), options.monster) == names.end()) {
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        platform::Log::Error(fmt::format("--fight-test: no monster \"{}\"; the monsters are: {}", options.monster, list));
        return 2;
    }
    // The picture's presence at the end is what tells the run it was written.
    if (!options.picture.empty()) std::remove(options.picture.c_str());
    GameObject* root = scene.CreateObject("Fight Test");
    // The camera is a child of this object and the gunner a component on it, so this one call
    // carries all of them into the game scene.
    scene.DontDestroyOnLoad(root);
    // Created before the game scene, so it is the main camera there.
    GameObject* view = scene.CreateObject("Fight Test Camera", &root->transform);
    view->AddComponent<platform::Camera>()->farClipPlane = 500.0f;
    auto* test = root->AddComponent<FightTest>();
    // `options` is moved from here, so the lines below read `test->options`.
    test->options = std::move(options);
    test->renderer = renderer;
    test->spectator = view;
    // Also true for -1, the endless fire. Without fire there is no gunner, and later code tests
    // for that.
    if (test->options.fireSeconds != 0) test->gunner = root->AddComponent<FightTestGunner>();
    scene.LoadScene("Game");
    return 0;
}

void FightTest::StartLevel() {
    SelectLevel& levels = *SelectLevel::ins;
    const int count = static_cast<int>(levels.levelName.size());
    int level = options.level;
    if (level < 0) {
        const auto it = std::find(levels.levelName.begin(), levels.levelName.end(), options.monster);
        // A monster that no level names is fought on the first level, where the swap below puts it
        // in place of the usual boss.
        level = it == levels.levelName.end() ? 0 : static_cast<int>(it - levels.levelName.begin());
    }
    if (level >= count || level >= static_cast<int>(levels.bosses.size())) {
        platform::Log::Error(fmt::format("--level: the game has levels 1 to {}", count));
        if (platform::Engine* engine = platform::Engine::Get()) engine->Quit();
        // Marks the start as handled even though no level runs; otherwise Update would come back
        // here every frame until the engine has quit.
        startedAt_ = platform::Time::time;
        return;
    }
    const auto slot = static_cast<size_t>(level);
    if (!options.monster.empty() && levels.levelName[slot] != options.monster) {
        // The home screen may already have made this level's usual boss: park it and forget it.
        if (GameObject* shown = levels.bosses[slot]) {
            if (auto* control = shown->GetComponent<BossControl>()) control->InActiveThis();
            levels.bosses[slot] = nullptr;
        }
        levels.levelName[slot] = options.monster;
    }
    // From here on both options hold real values, whichever of the two flags was given.
    options.monster = levels.levelName[slot];
    options.level = level;
    levels.levelNow = level;
    levels.StartPlay();
    startedAt_ = platform::Time::time;
    // With pictures to take, the fire waits for the idle view.
    if (gunner) gunner->stopAt = !options.picture.empty() ? 0 : options.fireSeconds < 0 ? -1 : startedAt_ + options.fireSeconds;
    platform::Log::Debug(fmt::format("fight test: {} on level {}", options.monster, level + 1));
}

void FightTest::Update() {
    if (startedAt_ < 0) {
        // The level list exists only once the game scene has woken up, so the start is retried
        // each frame until then.
        if (SelectLevel::ins) StartLevel();
        return;
    }
    // Repeated each frame because the panels may open some time after the level has started.
    CloseHomePanels();
    if (!boss_ && SelectLevel::ins) boss_ = SelectLevel::ins->GetBossNow();
    const Data* data = Data::ins;
    if (endedAt_ < 0 && data && (data->victory || data->defeat)) {
        endedAt_ = platform::Time::time;
        platform::Log::Debug(fmt::format("fight test: {} after {:.2f} s", data->victory ? "victory" : "defeat",
                                         endedAt_ - startedAt_));
    }
    if (!options.picture.empty()) TakePictures();
}

void FightTest::CloseHomePanels() {
    // The start of the game scene opens the day's reward and wheel over the home screen; here
    // the home screen is skipped, and they would cover the fight. They stay unclaimed.
    auto open = [](const platform::Animator* a) { return a && a->IsInState("open"); };
    // The state test sends the close call only while a panel is open, so a closing animation is
    // not restarted every frame.
    if (DailyReward::ins && open(DailyReward::ins->anim)) DailyReward::ins->ExitThis();
    if (SpinHome::ins && open(SpinHome::ins->anim)) SpinHome::ins->CloseThis();
}

void FightTest::TakePictures() {
    if (!renderer) return;
    // The pictures are of the monster: no interface drawn over it. The widgets stay live, so
    // the fire button still takes the trigger.
    for (const auto& object : scene()->roots())
        if (auto* canvas = object->GetComponent<platform::Canvas>()) canvas->SetEnabled(false);
    const double t = platform::Time::time - startedAt_;
    // With 2 s of fire and the idle view taken at 3 s, the second picture is due at 5.1 s. Endless
    // fire counts as 0 here, so it is due 0.1 s after the idle view.
    const double shotAt = idleAt_ + std::max(0.0, options.fireSeconds) + 0.1;
    // A slow window runs few frames per game second: the idle view also waits for the drawn body.
    if (picturesAsked_ == 0 && t >= kIdlePictureAt && framedFrames_ >= kFramedFramesBeforePicture) {
        // The baseline is taken before the first request. Failed pictures count as well, so a
        // failure ends the wait below instead of blocking it for ever.
        picturesBefore_ = renderer->screenshotsWritten() + renderer->screenshotsFailed();
        renderer->RequestScreenshot(SideFile(options.picture, "idle"));
        picturesAsked_ = 1;
        idleAt_ = t;
        // Fire starts now, with its full time counted from the idle picture and not from the start
        // of the level.
        if (gunner) gunner->stopAt = options.fireSeconds < 0 ? -1 : platform::Time::time + options.fireSeconds;
    } else if (picturesAsked_ == 1 && t >= shotAt) {
        renderer->RequestScreenshot(SideFile(options.picture, "shot"));
        picturesAsked_ = 2;
        if (BossHealthbarUI::ins)
            platform::Log::Debug(fmt::format("fight test: shot apart after {:.2f} s of fire, health {:.3f}",
                                             t - idleAt_, BossHealthbarUI::ins->Health()));
    } else if (picturesAsked_ == 2 &&
               renderer->screenshotsWritten() + renderer->screenshotsFailed() >= picturesBefore_ + 2) {
        // Moves past the last stage first, so the join runs once even if further frames follow
        // before the engine quits.
        picturesAsked_ = 3;
        if (!ComposePicture())
            platform::Log::Error(fmt::format("--fight-picture: {} was not written", options.picture));
        if (platform::Engine* engine = platform::Engine::Get()) engine->Quit();
    }
}

bool FightTest::ComposePicture() const {
    platform::Image idle, shot;
    const std::string idlePath = SideFile(options.picture, "idle"), shotPath = SideFile(options.picture, "shot");
    const bool read = platform::ReadPng(idlePath, idle) && platform::ReadPng(shotPath, shot);
    // The side pictures are removed whether or not they could be read, so a failed run leaves none
    // behind.
    std::remove(idlePath.c_str());
    std::remove(shotPath.c_str());
    // Rows are joined one to one, so the heights must match; the widths may differ.
    if (!read || idle.height != shot.height) return false;
    platform::Image both;
    both.width = idle.width + shot.width;
    both.height = idle.height;
    both.rgba.resize(static_cast<size_t>(both.width) * both.height * 4);
    for (int y = 0; y < both.height; ++y) {
        // Four bytes per pixel. With two 800 wide pictures, row 1 starts at byte 6400 and its
        // right half 3200 bytes later.
        uint8_t* row = &both.rgba[static_cast<size_t>(y) * both.width * 4];
        std::copy_n(&idle.rgba[static_cast<size_t>(y) * idle.width * 4], idle.width * 4, row);
        std::copy_n(&shot.rgba[static_cast<size_t>(y) * shot.width * 4], shot.width * 4, row + idle.width * 4);
    }
    return platform::WritePng(options.picture, both);
}

bool FightTest::Frame() {
    // The bounds of the drawn body, once, so the view does not breathe with the animation.
    vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    size_t present = 0;
    ForEachPresentVoxel(*boss_, [&](SetupVoxels&, const platform::Transform&, vec3 at) {
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
        ++present;
    });
    // With no voxel drawn yet `frameReach_` stays unset, and LateUpdate tries again next frame.
    if (present == 0) return false;
    // Kept relative to the boss's position, so the camera follows when the boss walks.
    frameCentre_ = (lo + hi) * 0.5f - boss_->transform.position();
    // Radius of the sphere around the bounds: a 6 by 2 by 3 box has a diagonal of 7, so 3.5. The
    // minimum of 1 also keeps the value above 0, which is how LateUpdate knows the framing is
    // done.
    frameReach_ = std::max(1.0f, glm::length(hi - lo) * 0.5f);
    return true;
}

void FightTest::LateUpdate() {
    if (!spectator || !boss_ || !boss_->activeInHierarchy() || !PlayerControl::ins) return;
    if (frameReach_ <= 0 && !Frame()) return;
    // TakePictures waits for enough of these frames before the idle picture.
    ++framedFrames_;
    // The boss's middle seen from the player's side, a little round to its left so that the
    // body shows its length, far enough back for the sphere around it.
    const vec3 centre = boss_->transform.position() + frameCentre_;
    vec3 toPlayer = PlayerControl::ins->transform()->position() - centre;
    toPlayer.y = 0;
    // A player straight above or below the boss leaves no flat direction to normalize, so a fixed
    // one is used.
    toPlayer = glm::dot(toPlayer, toPlayer) > 1e-6f ? glm::normalize(toPlayer) : vec3(0, 0, -1);
    toPlayer = platform::math::Euler(vec3(0, kViewTurn, 0)) * toPlayer;
    const auto* camera = spectator->GetComponent<platform::Camera>();
    const float halfView = glm::radians(camera ? camera->fieldOfView * 0.5f : 30.0f);
    // The edge of the view touches a sphere at radius / sin(half angle), and 1.15 leaves some room
    // around it. A reach of 3.5 with a half angle of 30 degrees gives 3.5 * 1.15 / 0.5 = 8.05.
    const float distance = frameReach_ * 1.15f / std::sin(halfView);
    platform::Transform& t = spectator->transform;
    // Raised by 0.4 of the reach; LookAt comes after the move so that it tilts the view back down
    // to the middle.
    t.SetPosition(centre + toPlayer * distance + vec3(0, frameReach_ * 0.4f, 0));
    t.LookAt(centre);
}

} // namespace game
