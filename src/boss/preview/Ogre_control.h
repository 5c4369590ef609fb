// Preview of the ogre: the mouse mapping is picked by `ogre_class`.
#pragma once
#include "boss/preview/PreviewMouseClass.h"

// Combines four table keys with a mouse row chosen by ogre_class. The base asks for the mouse
// values each frame and gets row ogre_class - 1, so class 2 makes buttons 0, 1 and 2 write 4, 6
// and 7. Another kMouse row also raises the highest class the settings accept.
class Ogre_control : public PreviewMouseClass<Ogre_control> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"o", KeyEdge::Pressed, 13},
        {"i", KeyEdge::Pressed, 14},
        {"u", KeyEdge::Random, 16, 15},
        {"p", KeyEdge::PressRelease, 9, 10},
    };
    static constexpr std::array<int, 3> kMouse[] = {{3, 4, 5}, {4, 6, 7}, {3, 6, 5}};
    static constexpr PreviewRules kRules{.battleRun = {PreviewSpeed::From::Constant, 2.6f}, .keys = kKeys};

    int ogre_class = 1;
    static constexpr int Ogre_control::*kClassField = &Ogre_control::ogre_class;
    static constexpr const char* kClassName = "ogre_class";

    Ogre_control() : PreviewMouseClass(kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Ogre_control"; }
};
