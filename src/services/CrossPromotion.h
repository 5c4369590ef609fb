// The cross-promotion button: a picture of another game drawn in a corner of the screen that
// opens that game's page when tapped. Link, picture and corner come from the remote settings.
#pragma once
#include "platform/core/Component.h"

#include <cstdint>
#include <string>

class CrossPromotion : public platform::Behaviour<CrossPromotion> {
  public:
    /// Drawing is allowed (ShowPromotion / HidePromotion); the first value is configuration.
    bool allowDraw = true;
    /// 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
    int corner = 0;
    /// Side of the square button in screen pixels.
    float size = 0;
    std::string link;
    /// A local file path or a file:// link to the picture.
    std::string imageLocation;
    /// ImageRegistry id of the loaded picture; 0 until one loaded.
    uint32_t imageId = 0;

    /// Loads the picture at imageLocation; a bad location or picture writes one error line and
    /// keeps the previous picture.
    bool LoadImage(size_t maxBytes);
    /// Drawn this frame: allowed and a picture is loaded.
    bool IsShown() const { return allowDraw && imageId != 0 && size > 0; }

    struct Rect {
        float x, y, w, h;
    };
    /// Where the button goes on a screen of this size (pixels, y down), 10 pixels in from both edges.
    Rect ButtonRect(float screenWidth, float screenHeight) const;
    /// The player tapped the button: opens the link and logs "click_cross_promotion".
    void Click();
};
