// Preview of the second demon: the cyclops' keys and one more pair on "l".
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Demon_B_ctrl : public PreviewBehaviour<Demon_B_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Released, 20},   {"p", KeyEdge::PressRelease, 8, 9}, {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},        {"u", KeyEdge::Random, 11, 10},     {"c", KeyEdge::Pressed, 16},
        {"l", KeyEdge::PressRelease, 5, 7},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle3, .downMoving = 2, .keys = kKeys};

    Demon_B_ctrl() : Behaviour(kRules, 1, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Demon_B_ctrl"; }
};
