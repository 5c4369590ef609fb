// Preview of the flower: a slower run, and its walking speed comes from the scene.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Angry_Flower_ctrl : public PreviewBehaviour<Angry_Flower_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"m", KeyEdge::Pressed, 5},
        {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},
        {"u", KeyEdge::Random, 11, 10},
    };
    static constexpr PreviewRules kRules{
        .battleRun = {PreviewSpeed::From::Constant, 2.6f}, .keys = kKeys, .scaleFactor = false};

    Angry_Flower_ctrl() : Behaviour(kRules, 0, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Angry_Flower_ctrl"; }
};
