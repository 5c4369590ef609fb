// Preview of the dog: battle kind 2, turns in place only through its turn clips (it does not
// walk), and logs how far the vertical axis is pushed.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Dog_ctrl : public PreviewBehaviour<Dog_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Pressed, 6}, {"c", KeyEdge::Pressed, 7},  {"u", KeyEdge::Random, 8, 9, true},
        {"i", KeyEdge::Pressed, 13},    {"o", KeyEdge::Pressed, 14},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle2,
                                         .downMoving = 12,
                                         .mouse = {2, 3, 4},
                                         .keys = kKeys,
                                         .straightenOnDown = true,
                                         .straightenOnMouse = true,
                                         .straightenOnKeys = true,
                                         .turnFlags = PreviewRules::TurnFlags::WhileWalking,
                                         .frameLog = PreviewRules::FrameLog::AbsVertical,
                                         .walks = false,
                                         .tail = PreviewRules::Tail::D};

    Dog_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Dog_ctrl"; }
};
