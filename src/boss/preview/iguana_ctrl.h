// Preview of the iguana: the mouse mapping is picked by `iguana_class`.
#pragma once
#include "boss/preview/PreviewMouseClass.h"

// Uses one key table for both classes, so unlike the goblin it needs no Keys() override; the class
// number matters only for the mouse rows.
class iguana_ctrl : public PreviewMouseClass<iguana_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"o", KeyEdge::Pressed, 13},         {"i", KeyEdge::Pressed, 14},     {"u", KeyEdge::Random, 8, 12},
        {"p", KeyEdge::PressRelease, 9, 10}, {"space", KeyEdge::Pressed, 11},
    };
    // The rows share the value 4, but on different buttons: second in the first row, third in the
    // second.
    static constexpr std::array<int, 3> kMouse[] = {{3, 4, 5}, {6, 7, 4}};
    static constexpr PreviewRules kRules{.battleRun = {PreviewSpeed::From::Constant, 2.6f}, .keys = kKeys};

    int iguana_class = 1;
    static constexpr int iguana_ctrl::*kClassField = &iguana_ctrl::iguana_class;
    static constexpr const char* kClassName = "iguana_class";

    iguana_ctrl() : PreviewMouseClass(kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "iguana_ctrl"; }
};
