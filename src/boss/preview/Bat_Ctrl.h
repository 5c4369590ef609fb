// Preview of the bat: battle kind 2, straightens its turn on every action.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

// Configures the shared preview through constants alone, with a single extra key and its own
// numbers for movement and the mouse.
class Bat_Ctrl : public PreviewBehaviour<Bat_Ctrl> {
  public:
    // Still an array although it has one entry, because the rules take a table of keys.
    static constexpr PreviewKey kKeys[] = {{"o", KeyEdge::Pressed, 14}};
    // Straightening is switched on separately for movement, mouse and keys, so dropping one flag
    // leaves the other two working.
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle2,
                                         .downMoving = 12,
                                         .mouse = {2, 3, 4},
                                         .keys = kKeys,
                                         .straightenOnDown = true,
                                         .straightenOnMouse = true,
                                         .straightenOnKeys = true,
                                         .scaleFactor = false,
                                         .tail = PreviewRules::Tail::B};

    Bat_Ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Bat_Ctrl"; }
};
