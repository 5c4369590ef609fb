// Preview of the suc model: a backwards walk on "down", a lighter gravity, and a mouse mapping
// picked by `suc_class`.
#pragma once
#include "boss/preview/PreviewMouseClass.h"

class suc_ctrl : public PreviewMouseClass<suc_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"o", KeyEdge::Pressed, 14},         {"i", KeyEdge::Pressed, 15}, {"u", KeyEdge::Random, 13, 12},
        {"p", KeyEdge::PressRelease, 9, 10}, {"l", KeyEdge::Pressed, 11},
    };
    static constexpr std::array<int, 3> kMouse[] = {{4, 5, 6}, {7, 8, 6}};
    static constexpr PreviewRules kRules{.battleRun = {PreviewSpeed::From::Constant, 2.6f},
                                         .downMoving = 3,
                                         .downRun = {PreviewSpeed::From::Constant, 1},
                                         .keys = kKeys};

    int suc_class = 1;
    static constexpr int suc_ctrl::*kClassField = &suc_ctrl::suc_class;
    static constexpr const char* kClassName = "suc_class";

    suc_ctrl() : PreviewMouseClass(kRules, 6, 1.7f, 60, 17) {}
    std::string_view ClassName() const override { return "suc_ctrl"; }
};
