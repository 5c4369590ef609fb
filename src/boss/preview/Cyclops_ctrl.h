// Preview of the cyclops: battle kind 3.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Selects the third battle kind and passes its keys to the shared preview behaviour, with no input
// handling of its own.
class Cyclops_ctrl : public PreviewBehaviour<Cyclops_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Released, 20}, {"p", KeyEdge::PressRelease, 8, 9}, {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},      {"u", KeyEdge::Random, 11, 10},     {"c", KeyEdge::Pressed, 16},
    };
    // Scale, turning and straightening are not mentioned, so they follow the defaults of
    // PreviewRules.
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle3, .downMoving = 2, .keys = kKeys};

    Cyclops_ctrl() : Behaviour(kRules, 1, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Cyclops_ctrl"; }
};
