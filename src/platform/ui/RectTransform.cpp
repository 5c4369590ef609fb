/*
 * Places a rectangle from its anchors, pivot and size, and converts points between its local units
 * and the window. Layout stores the matrices and screen height that the conversions read, so they
 * answer for the last layout, and a position set since then shows only after the next one. A
 * parent has to be laid out before its children, which need its rectangle and matrix.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"

#include <cmath>

namespace platform {
namespace {
vec2 Apply(const glm::mat3& m, vec2 p) {
    vec3 r = m * vec3(p, 1.0f);
    return vec2(r);
}
} // namespace

vec2 RectTransform::anchoredPosition() const {
    return vec2(transform()->localPosition());
}

void RectTransform::SetAnchoredPosition(vec2 p) {
    // Keeps z, since the anchored position covers only x and y of the local position.
    transform()->SetLocalPosition(vec3(p, transform()->localPosition().z));
}

void RectTransform::Place(vec2 anchor, vec2 pivotPoint, vec2 position, vec2 size) {
    anchorMin = anchorMax = anchor;
    pivot = pivotPoint;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Stretch(float margin) {
    anchorMin = vec2(0.0f);
    anchorMax = vec2(1.0f);
    pivot = vec2(0.5f);
    sizeDelta = vec2(-2.0f * margin);
    SetAnchoredPosition(vec2(0.0f));
}

void RectTransform::Layout(const Rect& parentRect, const glm::mat3& parentMatrix, float screenHeight) {
    vec2 aMin = parentRect.min + anchorMin * parentRect.size;
    vec2 aMax = parentRect.min + anchorMax * parentRect.size;
    vec2 size = (aMax - aMin) + sizeDelta;
    parentPivotOffset_ = aMin + (aMax - aMin) * pivot;
    vec2 pivotPos = parentPivotOffset_ + anchoredPosition();
    rect_ = Rect{-pivot * size, size};

    const Transform& t = *transform();
    // Almost every widget is unturned: skip the angle's trigonometry (the same numbers).
    float c = 1, s = 0;
    if (t.localRotation() != quat(1, 0, 0, 0)) {
        float angle = math::ToEuler(t.localRotation()).z * math::Deg2Rad;
        c = std::cos(angle);
        s = std::sin(angle);
    }
    // Columns, not rows: the scaled and turned x axis, the same for y, then the pivot's place in
    // the parent.
    glm::mat3 local(c * t.localScale().x, s * t.localScale().x, 0.0f,  //
                    -s * t.localScale().y, c * t.localScale().y, 0.0f, //
                    pivotPos.x, pivotPos.y, 1.0f);
    parentMatrix_ = parentMatrix;
    matrix_ = parentMatrix * local;
    screenHeight_ = screenHeight;
}

vec2 RectTransform::LocalToCanvasPixels(vec2 local) const {
    return Apply(matrix_, local);
}

vec2 RectTransform::LocalToScreen(vec2 local) const {
    vec2 p = Apply(matrix_, local);
    return vec2(p.x, screenHeight_ - p.y);
}

bool RectTransform::ScreenToLocal(vec2 screen, vec2& local) const {
    // A zero scale on either axis makes the matrix impossible to invert; local is then left
    // unwritten.
    if (std::fabs(glm::determinant(matrix_)) < 1e-12f) return false;
    local = Apply(glm::inverse(matrix_), vec2(screen.x, screenHeight_ - screen.y));
    return true;
}

bool RectTransform::ContainsScreenPoint(vec2 screen) const {
    vec2 local;
    return ScreenToLocal(screen, local) && rect_.Contains(local);
}

void RectTransform::SetScreenPosition(vec2 screen) {
    if (std::fabs(glm::determinant(parentMatrix_)) < 1e-12f) return;
    // Goes through the parent's matrix because the anchored position is in parent units,
    // unaffected by this object's own scale and turn.
    vec2 inParent = Apply(glm::inverse(parentMatrix_), vec2(screen.x, screenHeight_ - screen.y));
    SetAnchoredPosition(inParent - parentPivotOffset_);
}

void RectTransform::SetCanvasPixelPosition(vec2 p) {
    SetScreenPosition(vec2(p.x, screenHeight_ - p.y));
}

Rect RectTransform::screenRect() const {
    // All four corners are needed: a turned rectangle can have its extremes at any of them, and
    // the y flip swaps top and bottom.
    vec2 corners[4] = {rect_.min, vec2(rect_.max().x, rect_.min.y), rect_.max(),
                       vec2(rect_.min.x, rect_.max().y)};
    vec2 lo(1e30f), hi(-1e30f);
    for (vec2 c : corners) {
        vec2 s = LocalToScreen(c);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect{lo, hi - lo};
}

} // namespace platform
