// The layout rectangle of an interface object: anchors in the parent's rectangle, a pivot,
// a size and the position of the pivot. Scale and turn come from the object's Transform.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

/// An axis-aligned rectangle; in canvas units it has y up, in screen pixels y down.
struct Rect {
    vec2 min{0.0f};
    vec2 size{0.0f};
    vec2 max() const { return min + size; }
    vec2 center() const { return min + size * 0.5f; }
    bool Contains(vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

/// Positions are in the canvas's reference units (y up) relative to the anchors; the canvas
/// scales them to the window. The anchored position is the object's transform.localPosition()
/// (x, y), so anything that moves local positions (animation clips) moves widgets too.
class RectTransform : public Behaviour<RectTransform> {
  public:
    vec2 anchorMin{0.5f};
    vec2 anchorMax{0.5f};
    vec2 pivot{0.5f};
    /// Size beyond the anchors' span (the plain size when both anchors are equal).
    vec2 sizeDelta{100.0f};

    vec2 anchoredPosition() const;
    void SetAnchoredPosition(vec2 p);
    /// Anchors at one point with this pivot, position and size.
    void Place(vec2 anchor, vec2 pivotPoint, vec2 position, vec2 size);
    /// Anchors at the parent's corners, inset by `margin` on every side.
    void Stretch(float margin = 0);

    // --- After the canvas laid out the frame ---
    /// Own rectangle in its local units, pivot at the origin.
    Rect rect() const { return rect_; }
    /// Local (pivot-relative) point to canvas pixels with y up.
    vec2 LocalToCanvasPixels(vec2 local) const;
    /// Window pixels (y down) to a local point; false when the object is scaled to nothing.
    bool ScreenToLocal(vec2 screen, vec2& local) const;
    vec2 LocalToScreen(vec2 local) const;
    bool ContainsScreenPoint(vec2 screen) const;
    /// The pivot in window pixels (y down).
    vec2 screenPosition() const { return LocalToScreen(vec2(0.0f)); }
    /// Moves the anchored position so that the pivot lands on a window pixel.
    void SetScreenPosition(vec2 screen);
    /// The pivot in pixels from the window's bottom-left corner, y up: the space of the
    /// camera's world-to-screen points (markers pinned over the world use these).
    vec2 canvasPixelPosition() const { return LocalToCanvasPixels(vec2(0.0f)); }
    void SetCanvasPixelPosition(vec2 bottomLeftPixels);
    /// The bounding box of the rectangle in window pixels.
    Rect screenRect() const;

    /// Canvas layout step: parent rectangle and matrix in canvas pixels (y up).
    void Layout(const Rect& parentRect, const glm::mat3& parentMatrix, float screenHeight);
    const glm::mat3& matrix() const { return matrix_; }

  private:
    Rect rect_;
    glm::mat3 matrix_{1.0f};       // local units to canvas pixels, y up
    glm::mat3 parentMatrix_{1.0f}; // parent local units to canvas pixels
    vec2 parentPivotOffset_{0.0f}; // where the anchors put the pivot before anchoredPosition
    float screenHeight_ = 0;
};

} // namespace platform
