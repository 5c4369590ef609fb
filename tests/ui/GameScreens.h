// The real game in a fresh data folder, brought to each of its screens in turn through the
// components' own operations, and a check of the laid-out widget tree of whatever is on
// screen: everything visible inside the window, sibling buttons apart, no text running over
// its box, buttons at least a finger tall. The layout test runs it headless; the window test
// draws the same screens.
#pragma once
#include "core/Data.h"
#include "economy/DailyReward.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/SpinHome.h"
#include "game/GameRuntime.h"
#include "game/Scenes.h"
#include "levels/DefeatedUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "player/FightTips.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/CommandLine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/WindowControl.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace screens_test {

using namespace platform;
namespace fs = std::filesystem;

class GameScreens {
  public:
    /// Headless, or with the renderer's output going to a window opened later.
    explicit GameScreens(bool headless) {
        folder_ = fs::temp_directory_path() / ("cubeslayer-screens-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        Log::SetConsoleLevel(LogLevel::Error);
        std::vector<std::string> args{"--data-dir", folder_.string(), "--ads", "off", "--analytics", "off", "--seed", "3"};
        if (headless) args.insert(args.begin(), "--headless");
        int code = 0;
        game_ = game::GameRuntime::Create(CommandLine(args), code);
    }
    ~GameScreens() {
        game_.reset();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    bool ok() const { return game_ != nullptr; }
    game::GameRuntime& game() { return *game_; }

    /// From the splash to the settled home screen (the first day's reward panel closed).
    bool Boot() {
        game_->scene().LoadScene(game::kFirstScene);
        Frame();
        if (!RunUntil([this] { return game_->scene().activeSceneName() != game::kFirstScene; }, 400)) return false;
        if (!RunUntil([] { return SelectLevel::ins && MainUI::ins && DailyReward::ins; }, 200)) return false;
        Run(20);
        ToHome();
        return true;
    }

    void Frame() {
        if (beforeFrame) beforeFrame();
        game_->engine().RunFrame(kFrame);
        if (afterFrame) afterFrame();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) Frame();
    }
    template <class Done> bool RunUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    /// Hooks around each frame (the window test polls and presents there).
    std::function<void()> beforeFrame, afterFrame;

    // --- The screens ---

    struct Screen {
        const char* name;
        std::function<void(GameScreens&)> open;
        std::function<bool()> shown; // the screen's own panel says it is up
    };
    /// Every screen in the order a player meets them; each starts from the home screen or,
    /// for the last ones, from the fight the one before it started.
    static const std::vector<Screen>& All() {
        static const std::vector<Screen> screens = {
            {"home", [](GameScreens&) {}, [] { return Open(MainUI::ins->homeUI); }},
            {"shop", [](GameScreens&) { MainUI::ins->OpenShopWeapons(true); }, [] { return Open(MainUI::ins->shopWeaponsUI); }},
            {"missions", [](GameScreens&) { MainUI::ins->OpenMissions(true); }, [] { return Open(MainUI::ins->missionsUI); }},
            {"daily", [](GameScreens&) { DailyReward::ins->SetupReward(); }, [] { return Open(DailyReward::ins->anim); }},
            {"wheel", [](GameScreens&) { SpinHome::ins->OpenThis(); }, [] { return Open(SpinHome::ins->anim); }},
            // The wheel at rest after a spin, the prize named on the panel.
            {"won",
             [](GameScreens& g) {
                 SpinHome::ins->OpenThis();
                 const int claims = SpinHome::ins->claims;
                 SpinHome::ins->Spin();
                 g.RunUntil([claims] { return SpinHome::ins->claims > claims; }, 4000);
             },
             [] { return Open(SpinHome::ins->anim) && SpinHome::ins->claims > 0; }},
            {"settings", [](GameScreens&) { MainUI::ins->OpenSeting(true); }, [] { return Open(MainUI::ins->settingUI); }},
            {"gold", [](GameScreens&) { MainUI::ins->OpenShopGold(true); }, [] { return Open(MainUI::ins->shopGoldUI); }},
            {"levels", [](GameScreens&) { MainUI::ins->OpenLevels(true); }, [] { return Open(MainUI::ins->selectLevelsUI); }},
            {"mission", [](GameScreens&) { SelectLevel::ins->PlayNow(); }, [] { return Open(MissionLevels::ins->anim); }},
            {"fight", [](GameScreens& g) { g.StartFight(); }, [] { return Data::ins->ingame; }},
            // The same fight a few seconds on: the first fight's first tip.
            {"tips", [](GameScreens&) {}, [] { return FightTips::ins && FightTips::ins->shown() != FightTips::kNone; }},
            // The same fight with the grenade launcher in hand, the view lifted to lob: its arc.
            {"grenade",
             [](GameScreens&) {
                 WeaponControl::ins->SelectWeapon(2);
                 PlayerControl::ins->mainCamera->transform.SetLocalEulerAngles(vec3(-8, 0, 0));
             },
             [] { return Data::ins->ingame; }},
            // Turned away from the boss: the arrow at the edge points the way back.
            {"arrow",
             [](GameScreens& g) {
                 g.Run(220); // past the first 10 s, when the weak-point markers go
                 Transform* body = PlayerControl::ins->transform();
                 body->SetEulerAngles(vec3(0, body->eulerAngles().y + 120, 0));
             },
             [] { return Data::ins->ingame; }},
            // The window lost the focus: "Paused" over the fight.
            {"paused", [](GameScreens&) { WindowControl::FocusChanged(false); }, [] { return WindowControl::pausedByFocus(); }},
            {"pause",
             [](GameScreens&) {
                 WindowControl::FocusChanged(true);
                 MainUI::ins->OpenSeting(true);
             },
             [] { return Open(MainUI::ins->settingUI); }},
            {"victory",
             [](GameScreens&) {
                 MainUI::ins->OpenSeting(false);
                 VictoryUI::ins->Begin();
             },
             [] { return Open(VictoryUI::ins->anim); }},
            // The board once its prize is drawn: the frame on the prize, "spin again" offered.
            {"draw", [](GameScreens& g) { g.RunUntil(SpinAgainOffered, 600); }, SpinAgainOffered},
            {"defeat",
             [](GameScreens& g) {
                 g.ToHome();
                 g.StartFight();
                 DefeatedUI::ins->Begin();
             },
             [] { return Open(DefeatedUI::ins->anim); }},
        };
        return screens;
    }

    /// Opens a screen, waits for it to come up and lets its panels finish opening.
    void Show(const Screen& screen) {
        const std::string name = screen.name;
        if (name != "tips" && name != "grenade" && name != "arrow" && name != "paused" && name != "pause" && name != "victory" && name != "draw" && name != "defeat") ToHome();
        screen.open(*this);
        RunUntil(screen.shown, 300); // the victory board waits for the boss's last pieces to fall
        Run(kSettleFrames);
    }

    /// Every panel closed but the home panel; out of a fight first.
    void ToHome() {
        if (Data::ins && Data::ins->ingame) {
            if (VictoryUI::ins) VictoryUI::ins->End();
            if (DefeatedUI::ins) DefeatedUI::ins->End();
            SelectLevel::ins->GoHome();
            RunUntil([] { return !Data::ins->ingame; }, 200);
        }
        MainUI* m = MainUI::ins;
        for (Animator* panel : {m->shopWeaponsUI, m->selectWeaponUI, m->missionsUI, m->settingUI, m->shopGoldUI,
                                m->rateGameUI, m->selectLevelsUI, DailyReward::ins->anim, SpinHome::ins->anim,
                                MissionLevels::ins ? MissionLevels::ins->anim : nullptr})
            if (panel && !panel->IsInState("close")) panel->Play("close", 0, 1);
        if (m->homeUI) m->homeUI->Play("open", 0, 1);
        Run(kSettleFrames);
    }

    void StartFight() {
        SelectLevel::ins->ClickLevel(0);
        Run(5);
        SelectLevel::ins->StartPlay();
        RunUntil([] { return Data::ins && Data::ins->ingame; }, 300);
        Run(kSettleFrames);
    }

    static bool Open(Animator* panel) { return panel && !panel->IsInState("close"); }
    static bool SpinAgainOffered() {
        return Open(VictoryUI::ins->anim) && VictoryUI::ins->spinAgainButton && VictoryUI::ins->spinAgainButton->activeInHierarchy();
    }

    /// What opens beside a screen's panel and may draw over it: the shop's slot row.
    static const GameObject* CompanionOf(const std::string& screen) {
        return screen == "shop" && MainUI::ins->selectWeaponUI ? MainUI::ins->selectWeaponUI->gameObject() : nullptr;
    }
    /// The panel a screen opens, which nothing of another screen may draw over; null for the
    /// home and fight screens.
    static const GameObject* PanelOf(const std::string& screen) {
        MainUI* m = MainUI::ins;
        Animator* panel = screen == "shop"       ? m->shopWeaponsUI
                          : screen == "missions" ? m->missionsUI
                          : screen == "daily"    ? DailyReward::ins->anim
                          : screen == "wheel" || screen == "won" ? SpinHome::ins->anim
                          : screen == "settings" || screen == "pause" ? m->settingUI
                          : screen == "gold"     ? m->shopGoldUI
                          : screen == "levels"   ? m->selectLevelsUI
                          : screen == "mission"  ? MissionLevels::ins->anim
                          : screen == "victory" || screen == "draw" ? VictoryUI::ins->anim
                          : screen == "defeat"   ? DefeatedUI::ins->anim
                                                 : nullptr;
        return panel ? panel->gameObject() : nullptr;
    }

    static constexpr double kFrame = 1.0 / 20.0;
    static constexpr int kSettleFrames = 12; // the panels' opening is 0.3 s of real time

  private:
    std::unique_ptr<game::GameRuntime> game_;
    fs::path folder_;
};

// --- The layout check ---

struct Seen {
    const Graphic* graphic;
    const RectTransform* rt;
    Rect rect; // window pixels, cut to its clipping masks
    std::string path;
};

inline Rect Cut(const Rect& a, const Rect& b) {
    vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    return Rect{lo, glm::max(hi - lo, vec2(0.0f))};
}

/// The graphics a player sees after `Canvas::BuildDrawList` at this size: live, not faded out
/// by their groups, not clipped away by a mask.
inline void CollectVisible(GameObject& obj, float alpha, bool clipped, Rect clip, const std::string& path,
                           std::vector<Seen>& out) {
    if (!obj.activeInHierarchy()) return;
    if (auto* group = obj.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) alpha *= group->alpha;
    if (alpha < 0.02f) return;
    const std::string here = path.empty() ? obj.name : path + "/" + obj.name;
    auto* rt = obj.GetComponent<RectTransform>();
    if (rt) {
        const Rect own = rt->screenRect();
        if (auto* mask = obj.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) {
            clip = clipped ? Cut(clip, own) : own;
            clipped = true;
        }
        for (auto& c : obj.components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || !g->isActiveAndEnabled() || g->color.w * g->tint.w * alpha < 0.02f) continue;
            const Rect r = clipped ? Cut(own, clip) : own;
            if (r.size.x < 0.5f || r.size.y < 0.5f) continue;
            out.push_back({g, rt, r, here});
        }
    }
    for (auto& child : obj.children()) CollectVisible(*child, alpha, clipped, clip, here, out);
}

constexpr const char* kWalletCounter = "Gold Text";
constexpr const char* kWalletEffects = "MoneyFX"; // the fly-in coins
constexpr const char* kPausedOverlay = "Paused Canvas";

/// Every rule broken on the screen as it is drawn at `width` x `height`, one line each;
/// `buttonsSeen` counts the visible buttons checked.
inline std::vector<std::string> LayoutProblems(Scene& scene, int width, int height, size_t* buttonsSeen = nullptr,
                                               const GameObject* panel = nullptr, const GameObject* companion = nullptr) {
    Canvas::SetScreenSize(width, height);
    DrawList2D list;
    Canvas::BuildDrawList(list, width, height); // lays out every rectangle and every text
    // In drawing order: canvases by sorting order, then depth first.
    std::vector<Canvas*> canvases;
    for (auto& root : scene.roots())
        if (auto* canvas = root->GetComponent<Canvas>()) canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Seen> seen;
    for (Canvas* canvas : canvases) CollectVisible(*canvas->gameObject(), 1.0f, false, Rect{}, "", seen);

    std::vector<std::string> problems;
    const float slack = 1.0f;
    // The touch target of a 720-line window, scaled as the 16:9 frame that fits the window.
    const float minimum = Theme::Current().minimumTouchPixels *
                          std::min(static_cast<float>(height) / 720.0f, static_cast<float>(width) / 1280.0f);
    auto where = [](const Rect& r) {
        return " at (" + std::to_string(static_cast<int>(r.min.x)) + ", " + std::to_string(static_cast<int>(r.min.y)) +
               ") size " + std::to_string(static_cast<int>(r.size.x)) + " x " + std::to_string(static_cast<int>(r.size.y));
    };
    for (const Seen& s : seen) {
        const Rect& r = s.rect;
        // Shades and backdrops that cover the whole window are meant to reach past it.
        const bool coversScreen = r.min.x <= 0 && r.min.y <= 0 && r.max().x >= width && r.max().y >= height;
        if (!coversScreen && (r.min.x < -slack || r.min.y < -slack || r.max().x > width + slack || r.max().y > height + slack))
            problems.push_back(s.path + " is cut off by the window" + where(r));
        if (auto* text = dynamic_cast<const Text*>(s.graphic); text && !text->text.empty() && text->Overflows())
            problems.push_back(s.path + " \"" + text->text + "\" runs over its box" + where(r));
    }
    // The wallet's counter stays readable on every screen: nothing but the wallet's own parts
    // and its fly-in coins draws over it, not even a panel's shade.
    std::string walletPath = "\x01"; // no path starts with it
    auto walletPart = [&](const Seen& s) {
        return s.path.rfind(walletPath, 0) == 0 || s.path.find("/" + std::string(kWalletEffects) + "/") != std::string::npos;
    };
    for (size_t k = 0; k < seen.size(); ++k) {
        if (seen[k].graphic->gameObject()->name != kWalletCounter) continue;
        walletPath = seen[k].path.substr(0, seen[k].path.rfind('/') + 1);
        for (size_t j = k + 1; j < seen.size(); ++j) {
            // The "Paused" overlay stands over the whole game, wallet included, while it waits.
            if (walletPart(seen[j]) || seen[j].path.rfind(kPausedOverlay, 0) == 0) continue;
            const Rect both = Cut(seen[k].rect, seen[j].rect);
            if (both.size.x > slack && both.size.y > slack)
                problems.push_back(seen[j].path + " draws over the wallet's counter" + where(seen[j].rect));
        }
    }
    // The open panel's box: nothing drawn after it but its own widgets and the wallet covers it
    // (the pause menu over the fight screen, say).
    auto under = [](const GameObject* g, const GameObject* top) {
        for (; g && g != top; g = g->parent()) {}
        return top && g;
    };
    if (panel) {
        // Its shade or backdrop covers the whole window, whatever the window's shape.
        bool shaded = false;
        for (const Seen& s : seen) {
            const Rect& r = s.rect;
            shaded |= under(s.graphic->gameObject(), panel) && r.min.x <= 0 && r.min.y <= 0 && r.max().x >= width &&
                      r.max().y >= height;
        }
        if (!shaded) problems.push_back(panel->name + " leaves part of the window unshaded behind it");
        size_t box = seen.size();
        for (size_t k = 0; k < seen.size(); ++k) {
            if (!under(seen[k].graphic->gameObject(), panel)) continue;
            const Rect& r = seen[k].rect;
            const bool coversScreen = r.min.x <= 0 && r.min.y <= 0 && r.max().x >= width && r.max().y >= height;
            if (coversScreen) continue; // its shade
            if (box == seen.size() || r.size.x * r.size.y > seen[box].rect.size.x * seen[box].rect.size.y) box = k;
        }
        for (size_t j = box + 1; j < seen.size(); ++j) {
            const GameObject* g = seen[j].graphic->gameObject();
            if (under(g, panel) || under(g, companion) || walletPart(seen[j])) continue;
            const Rect both = Cut(seen[box].rect, seen[j].rect);
            if (both.size.x > slack && both.size.y > slack)
                problems.push_back(seen[j].path + " draws over the open panel " + panel->name + where(seen[j].rect));
        }
    }
    // Buttons: tall enough, and apart from their sibling buttons.
    std::vector<const Seen*> buttons;
    for (const Seen& s : seen)
        if (auto* b = s.graphic->gameObject()->GetComponent<Button>(); b && b->targetGraphic == s.graphic)
            buttons.push_back(&s);
    if (buttonsSeen) *buttonsSeen = buttons.size();
    for (const Seen* b : buttons) {
        const Rect full = b->rt->screenRect();
        if (full.size.y + 0.5f < minimum)
            problems.push_back(b->path + " is " + std::to_string(full.size.y) + " px tall, under " + std::to_string(minimum));
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            if (buttons[i]->graphic->gameObject()->parent() != buttons[j]->graphic->gameObject()->parent()) continue;
            const Rect both = Cut(buttons[i]->rect, buttons[j]->rect);
            if (both.size.x > slack && both.size.y > slack)
                problems.push_back(buttons[i]->path + " overlaps " + buttons[j]->graphic->gameObject()->name);
        }
    return problems;
}

} // namespace screens_test
