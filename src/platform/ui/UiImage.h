// A picture on the interface: tinted, optionally filled (health bars, cooldown rings) or
// sliced (rounded panels whose corners keep their size), with an optional soft shadow.
#pragma once
#include "platform/ui/Graphic.h"

#include <cstdint>
#include <string>

namespace platform {

class UiImage : public Behaviour<UiImage, Graphic> {
  public:
    /// Sliced: the picture's `border` keeps its size and only the middle stretches.
    enum class Type : uint8_t { Simple, Filled, Sliced };
    enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Fits the picture inside the rectangle keeping its proportions.
    bool preserveAspect = false;
    /// Picture pixels kept unstretched at each side (left, bottom, right, top). Sliced images,
    /// and horizontal or vertical fills of an image with a border, draw in nine parts.
    vec4 border{0.0f};
    /// Reference units per border pixel; borders wider than the rectangle shrink to fit.
    float borderScale = 1;

    /// A blurred copy drawn under the image: a sliced picture whose `border` pixels span the
    /// corner plus the blur, laid `spread` units beyond the rectangle and moved by `offset`.
    struct Shadow {
        uint32_t picture = 0; // none while 0
        float border = 0;
        float borderScale = 1;
        float spread = 0;
        vec2 offset{0.0f};
        vec4 color{0.0f, 0.0f, 0.0f, 0.5f};
    };
    Shadow shadow;

    /// ImageRegistry id; 0 is plain white.
    uint32_t picture = 0;
    /// Picks the picture by resource path ("Weapons Image/3"). An unknown path shows the
    /// placeholder and logs one error line per path. Returns whether the path was known.
    /// Another picture than before drops the border (and Sliced becomes Simple): a border
    /// belongs to the picture it was made for.
    bool SetPicture(const std::string& path);
    void SetPicture(uint32_t id);
    const std::string& picturePath() const { return picturePath_; }
    /// Id of the checkered picture shown for missing names.
    static uint32_t PlaceholderPicture();

    float fillAmount() const { return fillAmount_; }
    /// Kept within 0..1.
    void SetFillAmount(float f);
    /// Sizes the rectangle to the picture's pixels.
    void SetNativeSize();

    void Populate(UiBatch& batch, const RectTransform& rt, float alpha) const override;

  private:
    void ForgetBorder();
    float fillAmount_ = 1;
    std::string picturePath_;
};

} // namespace platform
