// Preview of the werewolf: a second battle stance on "3"; it walks at its plain speed.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Describes the model through tables alone: the base gets the rules, with the key table inside
// them, and the starting numbers.
class WereWolf_ctrl : public PreviewBehaviour<WereWolf_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"x", KeyEdge::Pressed, 5},  {"space", KeyEdge::Released, 20}, {"p", KeyEdge::PressRelease, 8, 9},
        {"o", KeyEdge::Pressed, 12}, {"i", KeyEdge::Pressed, 13},      {"u", KeyEdge::Random, 11, 10},
        {"c", KeyEdge::Pressed, 16},
    };
    // Designated initialisers must follow the member order of PreviewRules, so a new rule has to
    // be slotted in at its declared place.
    static constexpr PreviewRules kRules{.setup = PreviewRules::Setup::SpeedWalk,
                                         .battleRun = {PreviewSpeed::From::Battle, 1},
                                         .battleThree = true,
                                         .keys = kKeys};

    WereWolf_ctrl() : Behaviour(kRules, 1.5f, 3, 60, 20) {}
    // PreviewSettings keeps its values by class name, so this text has to match the key in the
    // settings.
    std::string_view ClassName() const override { return "WereWolf_ctrl"; }
};
