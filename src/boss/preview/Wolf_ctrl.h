// The plainest monster preview: number keys, walking and running on "up", one-shots on the
// mouse and keys, turning on the horizontal axis.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Wolf_ctrl : public PreviewBehaviour<Wolf_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Pressed, 7}, {"m", KeyEdge::Pressed, 5},     {"o", KeyEdge::Pressed, 12},
        {"i", KeyEdge::Pressed, 13},    {"u", KeyEdge::Random, 11, 10},
    };
    static constexpr PreviewRules kRules{.keys = kKeys};

    Wolf_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Wolf_ctrl"; }
};
