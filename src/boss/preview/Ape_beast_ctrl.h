// Preview of the ape: walking and battle multipliers of its own, a jump while on the ground.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Describes the preview purely as data: the key table feeds the rule set, and the constructor
// hands that to the shared behaviour, so no input code is needed here.
class Ape_beast_ctrl : public PreviewBehaviour<Ape_beast_ctrl> {
  public:
    // Must stay above kRules, whose initializer refers to it.
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Released, 20}, {"p", KeyEdge::PressRelease, 8, 9}, {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},      {"u", KeyEdge::Random, 11, 10},     {"c", KeyEdge::Pressed, 16},
    };
    // Designated initializers have to follow the field order of PreviewRules; a field left out
    // keeps its default.
    static constexpr PreviewRules kRules{.setup = PreviewRules::Setup::UnitWalk,
                                         .battleRun = {PreviewSpeed::From::Battle, 1},
                                         .walkRun = {PreviewSpeed::From::Walk, 1},
                                         .keys = kKeys,
                                         .jumpOnGround = true,
                                         .tail = PreviewRules::Tail::B};

    Ape_beast_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Ape_beast_ctrl"; }
};
