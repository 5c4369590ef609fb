// Preview of the dragon: a second battle stance on "3", a slow backwards walk on "down", turn
// clips on their own layer, and a log of the horizontal axis.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Dragon_ctrl : public PreviewBehaviour<Dragon_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"x", KeyEdge::Released, 6},
        {"i", KeyEdge::Pressed, 12},
        {"o", KeyEdge::Pressed, 13},
        {"u", KeyEdge::Random, 11, 10},
    };
    static constexpr PreviewRules kRules{.setup = PreviewRules::Setup::UnitWalk,
                                         .battleRun = {PreviewSpeed::From::Battle, 1},
                                         .walkRun = {PreviewSpeed::From::Walk, 1},
                                         .battleThree = true,
                                         .downMoving = 8,
                                         .downRun = {PreviewSpeed::From::Walk, 0.8f},
                                         .mouse = {3, 4, 5},
                                         .keys = kKeys,
                                         .jumpOnGround = true,
                                         .turnFlags = PreviewRules::TurnFlags::EveryFrame,
                                         .turnLayerWeight = true,
                                         .frameLog = PreviewRules::FrameLog::Horizontal,
                                         .tail = PreviewRules::Tail::C};

    Dragon_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Dragon_ctrl"; }
};
