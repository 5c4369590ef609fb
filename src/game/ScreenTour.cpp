/*
 * Walks the running game through its screens in a fixed order and checks how each is laid out at a
 * given window size. The tour drives the engine frame by frame: booting brings it to the home
 * screen, a table pairs each screen's opening action with a test that it is up, and the check
 * visits the table from top to bottom. Each visited screen is flattened into a list of visible
 * graphics in drawing order, and the layout rules compare entries of that list. Booting must
 * succeed first, because later steps use the components' `ins` pointers, mostly without a test.
 * The fight entries lean on the state the entry before them left.
 */
#include "game/ScreenTour.h"

#include "core/Data.h"
#include "economy/DailyReward.h"
#include "economy/MainUI.h"
#include "economy/SpinHome.h"
#include "game/GameRuntime.h"
#include "game/Scenes.h"
#include "levels/DefeatedUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/WindowControl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "player/FightTips.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>

namespace game {

using namespace platform;

namespace {

// Counts as open in whatever state is not "close", so a panel still moving in already passes; a
// null panel counts as closed.
bool Open(Animator* panel) { return panel && !panel->IsInState("close"); }
bool SpinAgainOffered() {
    return Open(VictoryUI::ins->anim) && VictoryUI::ins->spinAgainButton && VictoryUI::ins->spinAgainButton->activeInHierarchy();
}

} // namespace

// False means a wait ran out, and the other steps must not follow, since they use the pointers
// awaited here. Leaving the splash is not enough by itself: the next scene may be "Loading", so a
// second wait looks for the game scene's own components.
bool ScreenTour::Boot() {
    game_.scene().LoadScene(kFirstScene);
    // One frame before the wait lets the load take effect; while another scene's name is active,
    // the test for having left the splash would pass at once.
    Frame();
    if (!RunUntil([this] { return game_.scene().activeSceneName() != kFirstScene; }, 400)) return false;
    if (!RunUntil([] { return SelectLevel::ins && MainUI::ins && DailyReward::ins; }, 200)) return false;
    Run(20);
    ToHome();
    return true;
}

// The tour's waits and runs all come through here, so the two hooks see each frame, and the equal
// time step makes a frame count stand for a length of game time.
void ScreenTour::Frame() {
    if (beforeFrame) beforeFrame();
    game_.engine().RunFrame(kFrame);
    if (afterFrame) afterFrame();
}

void ScreenTour::Run(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

// Tests before each frame, so a condition that already holds costs no frame, and once more after
// the last, so one met by the final frame still counts. With `maxFrames` 0 it only tests.
bool ScreenTour::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

// Built once, on first use. The actions read the `ins` pointers when called, not when the table is
// made. The names are also keys in Show, PanelOf and CompanionOf, so a renamed or added screen
// must be matched there; the order matters because entries from "tips" to "draw" continue the
// fight begun by "fight".
const std::vector<ScreenTour::Screen>& ScreenTour::All() {
    static const std::vector<Screen> screens = {
        {"home", [](ScreenTour&) {}, [] { return Open(MainUI::ins->homeUI); }},
        {"shop", [](ScreenTour&) { MainUI::ins->OpenShopWeapons(true); }, [] { return Open(MainUI::ins->shopWeaponsUI); }},
        {"missions", [](ScreenTour&) { MainUI::ins->OpenMissions(true); }, [] { return Open(MainUI::ins->missionsUI); }},
        {"daily", [](ScreenTour&) { DailyReward::ins->SetupReward(); }, [] { return Open(DailyReward::ins->anim); }},
        {"wheel", [](ScreenTour&) { SpinHome::ins->OpenThis(); }, [] { return Open(SpinHome::ins->anim); }},
        // The wheel at rest after a spin, the prize named on the panel.
        {"won",
         [](ScreenTour& g) {
             SpinHome::ins->OpenThis();
             // Read before the spin, so that a claim left from an earlier spin cannot end the wait
             // below.
             const int claims = SpinHome::ins->claims;
             SpinHome::ins->Spin();
             g.RunUntil([claims] { return SpinHome::ins->claims > claims; }, 4000);
         },
         [] { return Open(SpinHome::ins->anim) && SpinHome::ins->claims > 0; }},
        {"settings", [](ScreenTour&) { MainUI::ins->OpenSeting(true); }, [] { return Open(MainUI::ins->settingUI); }},
        {"gold", [](ScreenTour&) { MainUI::ins->OpenShopGold(true); }, [] { return Open(MainUI::ins->shopGoldUI); }},
        {"levels", [](ScreenTour&) { MainUI::ins->OpenLevels(true); }, [] { return Open(MainUI::ins->selectLevelsUI); }},
        {"mission", [](ScreenTour&) { SelectLevel::ins->PlayNow(); }, [] { return Open(MissionLevels::ins->anim); }},
        {"fight", [](ScreenTour& g) { g.StartFight(); }, [] { return Data::ins->ingame; }},
        // The same fight a few seconds on: the first fight's first tip.
        {"tips", [](ScreenTour&) {}, [] { return FightTips::ins && FightTips::ins->shown() != FightTips::kNone; }},
        // The same fight with the grenade launcher in hand, the view lifted to lob: its arc.
        {"grenade",
         [](ScreenTour&) {
             WeaponControl::ins->SelectWeapon(2);
             PlayerControl::ins->mainCamera->transform.SetLocalEulerAngles(vec3(-8, 0, 0));
         },
         [] { return Data::ins->ingame; }},
        // Turned away from the boss: the arrow at the edge points the way back.
        {"arrow",
         [](ScreenTour& g) {
             g.Run(220); // past the first 10 s, when the weak-point markers go
             Transform* body = PlayerControl::ins->transform();
             // Adds to the present heading, so 30 degrees becomes 150, and levels the body's other
             // two angles.
             body->SetEulerAngles(vec3(0, body->eulerAngles().y + 120, 0));
         },
         [] { return Data::ins->ingame; }},
        // The window lost the focus: "Paused" over the fight.
        {"paused", [](ScreenTour&) { WindowControl::FocusChanged(false); }, [] { return WindowControl::pausedByFocus(); }},
        {"pause",
         [](ScreenTour&) {
             // Gives back the focus the "paused" entry took away, before the settings open as the
             // pause menu.
             WindowControl::FocusChanged(true);
             MainUI::ins->OpenSeting(true);
         },
         [] { return Open(MainUI::ins->settingUI); }},
        {"victory",
         [](ScreenTour&) {
             // Closes the pause menu left by the entry before, as Show does not go home ahead of
             // this one.
             MainUI::ins->OpenSeting(false);
             VictoryUI::ins->Begin();
         },
         [] { return Open(VictoryUI::ins->anim); }},
        // The board once its prize is drawn: the frame on the prize, "spin again" offered.
        {"draw", [](ScreenTour& g) { g.RunUntil(SpinAgainOffered, 600); }, SpinAgainOffered},
        {"defeat",
         [](ScreenTour& g) {
             // The victory board is still up from the entries before, so this one goes home itself
             // and needs a fresh fight to lose.
             g.ToHome();
             g.StartFight();
             DefeatedUI::ins->Begin();
         },
         [] { return Open(DefeatedUI::ins->anim); }},
    };
    return screens;
}

// Screens not named in the condition start from home. The named ones keep the current state, so
// showing one alone, without its forerunners, finds no fight to build on; "defeat" is named
// because its own action goes home.
void ScreenTour::Show(const Screen& screen) {
    const std::string name = screen.name;
    if (name != "tips" && name != "grenade" && name != "arrow" && name != "paused" && name != "pause" && name != "victory" &&
        name != "draw" && name != "defeat")
        ToHome();
    screen.open(*this);
    // A wait that runs out is not reported here; the caller has to ask `shown` again, as CheckAll
    // does.
    RunUntil(screen.shown, 300); // the victory board waits for the boss's last pieces to fall
    Run(kSettleFrames);
}

// Leaves a running fight first, ending whichever result board may be up, and then shuts the panels
// by their animators instead of through their owners' methods. It can be called from home too,
// where it only resets the panels.
void ScreenTour::ToHome() {
    if (Data::ins && Data::ins->ingame) {
        if (VictoryUI::ins) VictoryUI::ins->End();
        if (DefeatedUI::ins) DefeatedUI::ins->End();
        SelectLevel::ins->GoHome();
        RunUntil([] { return !Data::ins->ingame; }, 200);
    }
    MainUI* m = MainUI::ins;
    // Null entries are skipped, and so are panels already in "close", which need no replay.
    for (Animator* panel : {m->shopWeaponsUI, m->selectWeaponUI, m->missionsUI, m->settingUI, m->shopGoldUI,
                            m->rateGameUI, m->selectLevelsUI, DailyReward::ins->anim, SpinHome::ins->anim,
                            MissionLevels::ins ? MissionLevels::ins->anim : nullptr})
        if (panel && !panel->IsInState("close")) panel->Play("close", 0, 1);
    if (m->homeUI) m->homeUI->Play("open", 0, 1);
    Run(kSettleFrames);
}

// Takes the first level and returns even if the fight has not begun after 300 frames; the "fight"
// entry's test on `ingame` reveals that.
void ScreenTour::StartFight() {
    SelectLevel::ins->ClickLevel(0);
    Run(5);
    SelectLevel::ins->StartPlay();
    RunUntil([] { return Data::ins && Data::ins->ingame; }, 300);
    Run(kSettleFrames);
}

// The shop has a second panel beside its own, which may draw over it without being a fault. Other
// screens have none, and null then exempts nothing.
const GameObject* ScreenTour::CompanionOf(const std::string& screen) {
    return screen == "shop" && MainUI::ins->selectWeaponUI ? MainUI::ins->selectWeaponUI->gameObject() : nullptr;
}

// Null for "home", "fight", "tips", "grenade", "arrow" and "paused", which have no panel of their
// own here; LayoutProblems then leaves out its panel rules.
const GameObject* ScreenTour::PanelOf(const std::string& screen) {
    MainUI* m = MainUI::ins;
    Animator* panel = screen == "shop"                          ? m->shopWeaponsUI
                      : screen == "missions"                    ? m->missionsUI
                      : screen == "daily"                       ? DailyReward::ins->anim
                      : screen == "wheel" || screen == "won"    ? SpinHome::ins->anim
                      : screen == "settings" || screen == "pause" ? m->settingUI
                      : screen == "gold"                        ? m->shopGoldUI
                      : screen == "levels"                      ? m->selectLevelsUI
                      : screen == "mission"                     ? MissionLevels::ins->anim
                      : screen == "victory" || screen == "draw" ? VictoryUI::ins->anim
                      : screen == "defeat"                      ? DefeatedUI::ins->anim
                                                                : nullptr;
    return panel ? panel->gameObject() : nullptr;
}

// Prints one JSON line per screen and a closing total, which is also the result: 0 when every
// screen came up and no rule was broken. The size is set before the first screen opens, so the
// frames that open it already run at that size.
int ScreenTour::CheckAll(int width, int height) {
    Canvas::SetScreenSize(width, height);
    int faults = 0;
    for (const Screen& screen : All()) {
        Show(screen);
        size_t buttons = 0;
        const bool shown = screen.shown();
        const std::vector<std::string> problems =
            LayoutProblems(game_.scene(), width, height, &buttons, PanelOf(screen.name), CompanionOf(screen.name));
        // A screen that never came up is a fault in itself: with two layout problems as well it
        // adds 3.
        faults += static_cast<int>(problems.size()) + (shown ? 0 : 1);
        const nlohmann::json line = {{"layout", screen.name}, {"width", width},     {"height", height},
                                     {"shown", shown},        {"buttons", buttons}, {"problems", problems}};
        std::fprintf(stdout, "%s\n", line.dump().c_str());
    }
    std::fprintf(stdout, "{\"layout_screens\":%zu,\"layout_problems\":%d}\n", All().size(), faults);
    std::fflush(stdout);
    return faults;
}

// --- The layout check ---

namespace {

// Borrows its pointers from the scene, so it is good only while the scene's objects stay as they
// are, within one check.
struct Seen {
    const Graphic* graphic;
    const RectTransform* rt;
    Rect rect; // window pixels, cut to its clipping masks
    std::string path;
};

// The shared part of two rectangles. Ranges that miss each other give size 0, not a negative one:
// 0 to 10 against 20 to 30 gives 10 - 20 = -10, raised to 0. The other axis may still have a size,
// so callers test both.
Rect Cut(const Rect& a, const Rect& b) {
    vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    return Rect{lo, glm::max(hi - lo, vec2(0.0f))};
}

/// The graphics a player sees after `Canvas::BuildDrawList` at this size: live, not faded out
/// by their groups, not clipped away by a mask.
void CollectVisible(GameObject& obj, float alpha, bool clipped, Rect clip, const std::string& path, std::vector<Seen>& out) {
    if (!obj.activeInHierarchy()) return;
    // Group fading multiplies down the tree: 0.5 inside 0.5 leaves 0.25. Below 0.02 the whole
    // branch is dropped, children included.
    if (auto* group = obj.GetComponent<CanvasGroup>(); group && group->isActiveAndEnabled()) alpha *= group->alpha;
    if (alpha < 0.02f) return;
    const std::string here = path.empty() ? obj.name : path + "/" + obj.name;
    auto* rt = obj.GetComponent<RectTransform>();
    if (rt) {
        const Rect own = rt->screenRect();
        if (auto* mask = obj.GetComponent<RectMask>(); mask && mask->isActiveAndEnabled()) {
            // A mask inside a mask keeps only their common part. `clip` and `clipped` are copies,
            // so the cut reaches this object's graphics and its children but not its siblings.
            clip = clipped ? Cut(clip, own) : own;
            clipped = true;
        }
        for (auto& c : obj.components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            // The graphic's own colour counts only for itself; a transparent parent graphic is
            // left out while its children are still visited.
            if (!g || !g->isActiveAndEnabled() || g->color.w * g->tint.w * alpha < 0.02f) continue;
            const Rect r = clipped ? Cut(own, clip) : own;
            if (r.size.x < 0.5f || r.size.y < 0.5f) continue;
            out.push_back({g, rt, r, here});
        }
    }
    // Children follow their parent's graphics, so a later place in `out` means drawn on top. The
    // covering rules in LayoutProblems depend on this.
    for (auto& child : obj.children()) CollectVisible(*child, alpha, clipped, clip, here, out);
}

} // namespace

std::vector<std::string> LayoutProblems(Scene& scene, int width, int height, size_t* buttonsSeen, const GameObject* panel,
                                        const GameObject* companion) {
    Canvas::SetScreenSize(width, height);
    // The list itself is not read afterwards; building it is what brings the rectangles and text
    // measures up to date for this size.
    DrawList2D list;
    Canvas::BuildDrawList(list, width, height); // lays out every rectangle and every text
    // In drawing order: canvases by sorting order, then depth first.
    std::vector<Canvas*> canvases;
    for (auto& root : scene.roots())
        if (auto* canvas = root->GetComponent<Canvas>()) canvases.push_back(canvas);
    // Stable, so canvases with equal sorting orders keep the order of the scene's roots.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Seen> seen;
    for (Canvas* canvas : canvases) CollectVisible(*canvas->gameObject(), 1.0f, false, Rect{}, "", seen);

    std::vector<std::string> problems;
    // Pixels of overhang or overlap forgiven as rounding: in a 1280 wide window a right edge at
    // 1280.8 passes and one at 1281.5 is reported.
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
        // The rectangle is already cut to its masks, so the hidden part of a scrolled list does
        // not count as leaving the window.
        if (!coversScreen && (r.min.x < -slack || r.min.y < -slack || r.max().x > width + slack || r.max().y > height + slack))
            problems.push_back(s.path + " is cut off by the window" + where(r));
        if (auto* text = dynamic_cast<const Text*>(s.graphic); text && !text->text.empty() && text->Overflows())
            problems.push_back(s.path + " \"" + text->text + "\" runs over its box" + where(r));
    }
    // The wallet's counter stays readable on every screen: nothing but the wallet's own parts
    // and its fly-in coins draws over it, not even a panel's shade.
    std::string walletPath = "\x01"; // no path starts with it
    // Holds `walletPath` by reference, so it matches nothing by prefix until the loop below finds
    // the counter, and the panel rule further down uses the path found there. The second test
    // accepts whatever lies beneath the effects object, wherever that hangs.
    auto walletPart = [&](const Seen& s) {
        return s.path.rfind(walletPath, 0) == 0 || s.path.find("/" + std::string(kWalletEffects) + "/") != std::string::npos;
    };
    for (size_t k = 0; k < seen.size(); ++k) {
        if (seen[k].graphic->gameObject()->name != kWalletCounter) continue;
        // Cuts the path back to the counter's parent, slash included: "a/b/counter" gives "a/b/",
        // so the counter's siblings count as the wallet too.
        walletPath = seen[k].path.substr(0, seen[k].path.rfind('/') + 1);
        // Only graphics later in the list can cover this one, so the search starts right after it.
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
        // Climbs until it meets `top` or runs out of parents, so an object counts as under itself.
        // A null `top` gives false.
        for (; g && g != top; g = g->parent()) {}
        return top && g;
    };
    if (panel) {
        // Its shade or backdrop covers the whole window, whatever the window's shape.
        bool shaded = false;
        for (const Seen& s : seen) {
            const Rect& r = s.rect;
            // A single graphic has to cover the window by itself; several smaller ones do not add
            // up to a shade.
            shaded |= under(s.graphic->gameObject(), panel) && r.min.x <= 0 && r.min.y <= 0 && r.max().x >= width &&
                      r.max().y >= height;
        }
        if (!shaded) problems.push_back(panel->name + " leaves part of the window unshaded behind it");
        // The list's size stands for "no box found"; the covering loop then starts past the end
        // and does nothing.
        size_t box = seen.size();
        for (size_t k = 0; k < seen.size(); ++k) {
            if (!under(seen[k].graphic->gameObject(), panel)) continue;
            const Rect& r = seen[k].rect;
            const bool coversScreen = r.min.x <= 0 && r.min.y <= 0 && r.max().x >= width && r.max().y >= height;
            if (coversScreen) continue; // its shade
            // The largest graphic by area that does not fill the window is taken as the box: 400 x
            // 300 = 120000 beats 500 x 200 = 100000. The first test also keeps `seen[box]` from
            // being read before a box is found.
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
    // Counts a button by its target graphic, so a label on it adds no second entry. The pointers
    // lead into `seen`, which must not grow from here on.
    for (const Seen& s : seen)
        if (auto* b = s.graphic->gameObject()->GetComponent<Button>(); b && b->targetGraphic == s.graphic)
            buttons.push_back(&s);
    if (buttonsSeen) *buttonsSeen = buttons.size();
    for (const Seen* b : buttons) {
        // Measured without the masks, so a button half scrolled out of view is not taken for a
        // short one. The minimum follows the tighter side: at 640 x 720 the scale is min(1, 0.5) =
        // 0.5.
        const Rect full = b->rt->screenRect();
        if (full.size.y + 0.5f < minimum)
            problems.push_back(b->path + " is " + std::to_string(full.size.y) + " px tall, under " + std::to_string(minimum));
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            // Only buttons with the same parent are compared, since those of different panels may
            // lie over each other when one panel covers another.
            if (buttons[i]->graphic->gameObject()->parent() != buttons[j]->graphic->gameObject()->parent()) continue;
            const Rect both = Cut(buttons[i]->rect, buttons[j]->rect);
            if (both.size.x > slack && both.size.y > slack)
                problems.push_back(buttons[i]->path + " overlaps " + buttons[j]->graphic->gameObject()->name);
        }
    return problems;
}

} // namespace game
