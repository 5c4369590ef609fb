// The screens of the level road, laid out on the 1920 x 1080 reference canvas from
// assets/levels/screens.json and wired to their components: the level list, the home screen's
// play button and level label, the mission panel (start and end layouts), the victory board,
// the defeat screen, the weak-point marker and the loading overlay. Every button a player or
// the bot presses has a fixed object name (listed in docs/ARCHITECTURE.md).
#pragma once
#include "platform/core/Math.h"

#include <map>
#include <string>

namespace platform {
class Animator;
class Canvas;
class Scene;
class Transform;
} // namespace platform

class DefeatedUI;
class Loading;
class MainUI;
class MissionLevels;
class SelectLevel;
class ShowWeakPoint;
class VictoryUI;

/// Positions and sizes of the screens, in reference units (x right, y up, from the centre of
/// the parent). Rectangles are [x, y, width, height], steps [dx, dy].
struct LevelScreensLayout {
    struct Box {
        platform::vec2 position{0.0f};
        platform::vec2 size{0.0f};
    };
    std::map<std::string, Box, std::less<>> rects;
    std::map<std::string, platform::vec2, std::less<>> steps;
    /// Columns of the level list's grid of 15 cells (a divisor of 15) and of the victory board.
    int listColumns = 5;
    int boardColumns = 4;

    const Box& Rect(std::string_view name) const;
    platform::vec2 Step(std::string_view name) const;

    /// Reads and checks the file: every rectangle and step the screens use must be there, with
    /// finite numbers and sizes above 0, and no other names. On a problem: false, one line in
    /// `error` (file, key, problem), and nothing changed.
    bool Load(const std::string& path, std::string& error);
    static std::string DefaultPath();
};

class LevelScreens {
  public:
    /// What the screens are wired to; all must exist (menu may be null: no home buttons).
    struct Targets {
        SelectLevel* select = nullptr;
        MissionLevels* missions = nullptr;
        VictoryUI* victory = nullptr;
        DefeatedUI* defeated = nullptr;
        ShowWeakPoint* weakPoints = nullptr;
        Loading* loading = nullptr;
        MainUI* menu = nullptr;
    };
    struct Parts {
        platform::Canvas* canvas = nullptr;         // level list, mission panel, victory, defeat
        platform::Canvas* markerCanvas = nullptr;   // weak-point markers, under the fight screen
        platform::Canvas* loadingCanvas = nullptr;  // the overlay, over everything but adverts
        platform::Animator* levelList = nullptr;
        platform::Animator* missionPanel = nullptr;
        platform::Animator* victory = nullptr;
        platform::Animator* defeat = nullptr;
    };

    /// Canvas orders: the markers draw under the fight screen (1), the screens over it.
    static constexpr int kMarkerOrder = 0;
    static constexpr int kScreensOrder = 2;
    static constexpr int kLoadingOrder = 900;

    /// Builds every screen and wires it. Call before the first frame of the scene, so the
    /// components start with their widgets.
    static Parts Build(platform::Scene& scene, const LevelScreensLayout& layout, const Targets& targets);

    static platform::Animator* BuildLevelList(platform::Transform* canvas, const LevelScreensLayout& layout,
                                              SelectLevel& select, MainUI* menu);
    /// The play button, the level-list button and the level label on the home panel.
    static void BuildHomeButtons(platform::Transform* home, const LevelScreensLayout& layout, SelectLevel& select,
                                 MainUI& menu);
    static platform::Animator* BuildMissionPanel(platform::Transform* canvas, const LevelScreensLayout& layout,
                                                 MissionLevels& missions, SelectLevel& select);
    static platform::Animator* BuildVictory(platform::Transform* canvas, const LevelScreensLayout& layout,
                                            VictoryUI& victory);
    static platform::Animator* BuildDefeat(platform::Transform* canvas, const LevelScreensLayout& layout,
                                           DefeatedUI& defeated);
    /// Marker slot 0 under `canvas`; the component's object moves under the canvas too, so the
    /// copies it makes at start sit beside slot 0.
    static void BuildWeakPointMarker(platform::Transform* canvas, const LevelScreensLayout& layout,
                                     ShowWeakPoint& weakPoints);
    static void BuildLoadingOverlay(platform::Transform* canvas, const LevelScreensLayout& layout, Loading& loading);

    /// The pictures the screens draw ("Interface/Star", "Interface/Lock", "Interface/Marker",
    /// "Interface/Panel"), painted once.
    static void PaintPictures();
};
