// A tint over the whole fight screen, strongest at the edges, that fades out after each
// flash: the red of a hit the player takes, the green of a heal.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {
class UiImage;
}

class ScreenFlash : public platform::Behaviour<ScreenFlash> {
  public:
    /// The vignette picture, stretched over the screen (not owned).
    platform::UiImage* image = nullptr;

    /// Shows `colour` (its alpha the peak) and fades it to nothing over `seconds` of game time.
    void Flash(platform::vec4 colour, float seconds);
    /// Alpha now; 0 when nothing shows.
    float strength() const { return left_ > 0 && seconds_ > 0 ? colour_.w * left_ / seconds_ : 0.0f; }

    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

    /// The vignette picture, made on first use: clear in the middle, opaque white at the rim.
    static const char* Picture();

  private:
    void Apply();

    platform::vec4 colour_{0.0f};
    float seconds_ = 0;
    float left_ = 0;
};
