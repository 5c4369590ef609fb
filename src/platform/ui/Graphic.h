// Something an interface object draws and that can take the pointer: the base of Image,
// Text and InputBlocker.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiBatch.h"

namespace platform {

class RectTransform;

class Graphic : public Component {
  public:
    /// Straight (not premultiplied) RGBA, 0..1.
    vec4 color{1.0f};
    /// Takes the pointer where it is drawn.
    bool raycastTarget = true;
    /// Multiplied into `color`; widgets use it for their pressed and disabled looks.
    vec4 tint{1.0f};

    void SetAlpha(float a) { color.w = a; }
    /// Writes triangles in draw order; `alpha` is the product of the enclosing groups.
    virtual void Populate(UiBatch& batch, const RectTransform& rt, float alpha) const = 0;

  protected:
    vec4 DrawColor(float alpha) const { return vec4(vec3(color * tint), color.w * tint.w * alpha); }
};

} // namespace platform
