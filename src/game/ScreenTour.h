// Every screen of the game in the order a player meets them, reached through the components'
// own operations at fixed frames, and the layout check of whatever is on screen: everything
// visible inside the window, sibling buttons apart, no text running over its box, buttons at
// least a finger tall, the open panel's shade over the whole window. `--layout-check` runs it
// at the window's size and prints a line per screen; the layout tests run it at several sizes.
#pragma once
#include "platform/ui/RectTransform.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Canvas;
class GameObject;
class Graphic;
class Scene;
} // namespace platform

namespace game {

class GameRuntime;

class ScreenTour {
  public:
    /// The game as `GameRuntime::Create` made it, before its first scene is loaded; drawn
    /// nowhere while the tour runs unless the caller connects the renderer.
    explicit ScreenTour(GameRuntime& game) : game_(game) {}

    /// From the splash to the settled home screen (the first day's reward panel closed).
    bool Boot();

    void Frame();
    void Run(int frames);
    bool RunUntil(const std::function<bool()>& done, int maxFrames);
    /// Hooks around each frame (a window test polls and presents there).
    std::function<void()> beforeFrame, afterFrame;

    struct Screen {
        const char* name;
        std::function<void(ScreenTour&)> open;
        std::function<bool()> shown; // the screen's own panel says it is up
    };
    /// Every screen in the order a player meets them; each starts from the home screen or,
    /// for the last ones, from the fight the one before it started.
    static const std::vector<Screen>& All();

    /// Opens a screen, waits for it to come up and lets its panels finish opening.
    void Show(const Screen& screen);
    /// Every panel closed but the home panel; out of a fight first.
    void ToHome();
    void StartFight();

    /// What opens beside a screen's panel and may draw over it: the shop's slot row.
    static const platform::GameObject* CompanionOf(const std::string& screen);
    /// The panel a screen opens, which nothing of another screen may draw over; null for the
    /// home and fight screens.
    static const platform::GameObject* PanelOf(const std::string& screen);

    /// Shows every screen and prints one JSON line each ("layout": the screen, "shown",
    /// "buttons", "problems") for a `width` x `height` window, then a line with "layout_screens"
    /// and "layout_problems". Returns the number of problems and screens that did not open.
    int CheckAll(int width, int height);

    static constexpr double kFrame = 1.0 / 20.0;
    static constexpr int kSettleFrames = 12; // the panels' opening is 0.3 s of real time

  private:
    GameRuntime& game_;
};

/// Every rule broken on the screen as it is drawn at `width` x `height`, one line each;
/// `buttonsSeen` counts the visible buttons checked. `panel`: the open panel, which nothing
/// but its `companion` and the wallet may draw over.
std::vector<std::string> LayoutProblems(platform::Scene& scene, int width, int height, size_t* buttonsSeen = nullptr,
                                        const platform::GameObject* panel = nullptr,
                                        const platform::GameObject* companion = nullptr);

/// Names the layout check gives the wallet's counter, its fly-in coins and the focus-loss
/// overlay, which it treats apart.
constexpr const char* kWalletCounter = "Gold Text";
constexpr const char* kWalletEffects = "MoneyFX";
constexpr const char* kPausedOverlay = "Paused Canvas";

} // namespace game
