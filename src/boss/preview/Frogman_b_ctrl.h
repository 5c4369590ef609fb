// Preview of the frog man.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Supplies data alone and overrides no hook, so the shared base does the work from these tables.
// Its kind stays Plain: holding "up" sets the run speed to 2.6 in battle mode, otherwise to 1.
class Frogman_b_ctrl : public PreviewBehaviour<Frogman_b_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"p", KeyEdge::PressRelease, 8, 9}, {"l", KeyEdge::Pressed, 6},  {"space", KeyEdge::Pressed, 7},
        {"o", KeyEdge::Pressed, 12},        {"i", KeyEdge::Pressed, 13}, {"u", KeyEdge::Random, 11, 10},
    };
    static constexpr PreviewRules kRules{
        .battleRun = {PreviewSpeed::From::Constant, 2.6f}, .mouse = {3, 4, 5}, .keys = kKeys};

    Frogman_b_ctrl() : Behaviour(kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Frogman_b_ctrl"; }
};
