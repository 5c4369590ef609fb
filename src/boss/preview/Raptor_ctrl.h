// Preview of the raptor: own multipliers, a jump on the ground, turn clips on their own layer
// every frame, and it turns only while walking forward.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Raptor_ctrl : public PreviewBehaviour<Raptor_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Released, 20}, {"o", KeyEdge::Pressed, 12}, {"i", KeyEdge::Pressed, 13},
        {"u", KeyEdge::Random, 11, 10},   {"c", KeyEdge::Pressed, 16},
    };
    static constexpr PreviewRules kRules{.setup = PreviewRules::Setup::UnitWalk,
                                         .battleRun = {PreviewSpeed::From::Battle, 1},
                                         .walkRun = {PreviewSpeed::From::Walk, 1},
                                         .mouse = {3, 4, -1},
                                         .keys = kKeys,
                                         .jumpOnGround = true,
                                         .turnFlags = PreviewRules::TurnFlags::EveryFrame,
                                         .turnLayerWeight = true,
                                         .tail = PreviewRules::Tail::C};

    Raptor_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Raptor_ctrl"; }
};
