// Preview of the spider.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Supplies a key table and one fixed battle run speed to the shared preview behaviour, which does
// the work.
class Arachnid_ctrl : public PreviewBehaviour<Arachnid_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"p", KeyEdge::PressRelease, 8, 9}, {"space", KeyEdge::Pressed, 7}, {"l", KeyEdge::Pressed, 5},
        {"x", KeyEdge::Pressed, 14},        {"o", KeyEdge::Pressed, 12},    {"i", KeyEdge::Pressed, 13},
        {"u", KeyEdge::Random, 11, 10},
    };
    // Only two fields are set; the rest, such as the kind and the setup, stay at the defaults of
    // PreviewRules.
    static constexpr PreviewRules kRules{.battleRun = {PreviewSpeed::From::Constant, 2.6f}, .keys = kKeys};

    Arachnid_ctrl() : Behaviour(kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Arachnid_ctrl"; }
};
