// Preview of the goblin: `goblin_class` picks the mouse mapping and the values on "p";
// "r" shows the second battle stance.
#pragma once
#include "boss/preview/PreviewMouseClass.h"

// Lets one integer field choose between variants of the same model: Keys() reads it for the key
// table, while the base gets the mouse rows and a pointer to the field.
class goblin_ctrl : public PreviewMouseClass<goblin_ctrl> {
  public:
    static constexpr PreviewKey kKeysClass1[] = {
        {"o", KeyEdge::Pressed, 13},
        {"i", KeyEdge::Pressed, 14},
        {"u", KeyEdge::Random, 16, 15},
        {"p", KeyEdge::PressRelease, 9, 10},
    };
    // Differs from the class 1 table only on "p", which gives 11 and 12 here in place of 9 and 10.
    static constexpr PreviewKey kKeysClass23[] = {
        {"o", KeyEdge::Pressed, 13},
        {"i", KeyEdge::Pressed, 14},
        {"u", KeyEdge::Random, 16, 15},
        {"p", KeyEdge::PressRelease, 11, 12},
    };
    static constexpr std::array<int, 3> kMouse[] = {{3, 4, -1}, {5, 6, 3}, {7, 8, -1}};
    static constexpr PreviewRules kRules{.battleRun = {PreviewSpeed::From::Constant, 2.6f},
                                         .keys = kKeysClass1};

    int goblin_class = 1;
    // The field must stay declared above this line, because a static initialiser sees only the
    // members before it.
    static constexpr int goblin_ctrl::*kClassField = &goblin_ctrl::goblin_class;
    static constexpr const char* kClassName = "goblin_class";

    goblin_ctrl() : PreviewMouseClass(kRules, 6, 1, 60, 20) {}
    std::string_view ClassName() const override { return "goblin_ctrl"; }

    // Read from the field at each call, so a changed class takes effect at once. A value outside 1
    // to 3 gives an empty table.
    std::span<const PreviewKey> Keys() const override {
        if (goblin_class == 1) return kKeysClass1;
        if (goblin_class == 2 || goblin_class == 3) return kKeysClass23;
        return {};
    }

  protected:
    void ExtraInput() override;
};
