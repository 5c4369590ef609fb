// Preview of the tank: battle kind 2, several keys that enter battle 1 first.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Supplies data only: the key table goes into the rules, and the constructor hands the rules and
// four starting numbers to the base, with no input or movement hook overridden here.
class THC7_ctrl : public PreviewBehaviour<THC7_ctrl> {
  public:
    // The trailing true marks "y", "u" and "k" as the keys that enter battle 1 first; the other
    // rows leave that flag at its default.
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Pressed, 6},     {"c", KeyEdge::Pressed, 7},
        {"x", KeyEdge::Pressed, 10},        {"y", KeyEdge::Pressed, 5, 0, true},
        {"u", KeyEdge::Random, 8, 9, true}, {"k", KeyEdge::Pressed, 15, 0, true},
        {"i", KeyEdge::Pressed, 13},        {"o", KeyEdge::Pressed, 14},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle2,
                                         .downMoving = 12,
                                         .mouse = {2, 3, 4},
                                         .keys = kKeys,
                                         .tail = PreviewRules::Tail::B};

    THC7_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "THC7_ctrl"; }
};
