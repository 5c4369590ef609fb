// Preview of the imp: battle kind 3; in battle mode the middle button breathes fire, and a
// light flares up with it and dies down again.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

namespace platform {
class Light;
class ParticleSystem;
} // namespace platform

class imp_ctrl : public PreviewBehaviour<imp_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},
        {"u", KeyEdge::Random, 11, 10},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle3,
                                         .downMoving = 2,
                                         .mouse = {3, 4, 6},
                                         .keys = kKeys,
                                         .scaleFactor = false};
    /// The light eases up to kLitIntensity and turns back once it reaches kTurnBack.
    static constexpr float kLitIntensity = 2.4f, kTurnBack = 2.36f, kOff = 0.1f;
    static constexpr float kRiseRate = 2.2f, kFallRate = 9.0f;

    platform::ParticleSystem* flame = nullptr;
    platform::Light* lig = nullptr;
    bool lig_on = false;

    imp_ctrl() : Behaviour(kRules, 1, 3, 60, 20) {}
    std::string_view ClassName() const override { return "imp_ctrl"; }
    void RemapReferences(const platform::CloneMap& map) override;
    /// The middle button breathes fire only in battle mode.
    std::array<int, 3> MouseValues() const override;

  protected:
    void OnMouse(int button) override;
    void AfterMove() override;
};
