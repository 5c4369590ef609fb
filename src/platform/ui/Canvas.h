// The root of an interface tree: scales reference units to the window, lays the tree out,
// routes pointers to the top-most widget and builds the frame's batched draw list.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Image.h"
#include "platform/core/Math.h"

#include <vector>

namespace platform {

class Engine;
class GameObject;
class Graphic;
class PointerHandler;
class Dropdown;
struct PointerData;

class Canvas : public Behaviour<Canvas> {
  public:
    /// The design size; layouts are written in these units.
    vec2 referenceResolution{1920.0f, 1080.0f};
    /// MatchWidthOrHeight blends scaling by width (0) and by height (1) logarithmically.
    /// Expand scales so the whole reference rectangle stays in the window: the longer side
    /// gets the extra room, where edge-anchored widgets move out to the window's edges.
    enum class ScaleMode : uint8_t { MatchWidthOrHeight, Expand };
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    /// Higher draws above and takes the pointer first.
    int sortingOrder = 0;

    /// Window pixels per reference unit for this window size.
    float ScaleFactor(int width, int height) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    // --- The interface layer (all canvases) ---
    /// Input::Install, then pointer routing after it in onBeforeFrame. The renderer asks
    /// BuildFrameDrawList() for the interface when it draws the frame.
    static void Install(Engine& engine);
    /// Window size in pixels for layout, hits and fingers.
    static void SetScreenSize(int width, int height);
    static vec2 screenSize();
    /// Lays out every live canvas for the current screen size.
    static void LayoutAll();
    /// Feeds this frame's pointer steps (Input::pointerEvents) to the widgets; also moves the
    /// gamepad-driven joysticks.
    static void RoutePointers();
    /// Lays out and draws every live canvas, lowest sortingOrder first, into `out` (cleared).
    static void BuildDrawList(DrawList2D& out, int width, int height);
    /// Builds this frame's interface at the current screen size into a list kept here.
    static const DrawList2D& BuildFrameDrawList();
    /// The list BuildFrameDrawList made last.
    static const DrawList2D& frameDrawList();
    /// The top-most graphic that takes the pointer at a window pixel (after LayoutAll).
    static GameObject* Raycast(vec2 screen);
    /// Pixels a press must move before a scrolling parent takes it over.
    static inline float dragThreshold = 10;

    // Used by the widgets.
    static void ForgetHandler(PointerHandler* handler);
    static void SetOpenDropdown(Dropdown* dropdown);
    static Dropdown* openDropdown();

  private:
    int order_ = 0; // creation order among canvases
};

} // namespace platform
