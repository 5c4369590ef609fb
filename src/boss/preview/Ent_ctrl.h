// Preview of the tree creature.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Supplies data alone: the shared base reads kKeys and kRules each frame, and no hook is
// overridden. Golem_ctrl passes this same kRules to its base, so changing a key here changes the
// golem too.
class Ent_ctrl : public PreviewBehaviour<Ent_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"o", KeyEdge::Pressed, 13},          {"i", KeyEdge::Pressed, 14}, {"u", KeyEdge::Random, 10, 9},
        {"p", KeyEdge::PressRelease, 11, 12}, {"l", KeyEdge::Pressed, 6},  {"j", KeyEdge::Pressed, 7},
        {"k", KeyEdge::Pressed, 8},
    };
    static constexpr PreviewRules kRules{
        .battleRun = {PreviewSpeed::From::Constant, 2.6f}, .mouse = {3, 4, 5}, .keys = kKeys};

    Ent_ctrl() : Behaviour(kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Ent_ctrl"; }
};
