// Preview of the FC3 model: battle kind 2, keys that enter battle 1 first, turn clips that
// follow the horizontal axis every frame.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class FC3_ctrl : public PreviewBehaviour<FC3_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Pressed, 6},      {"c", KeyEdge::Pressed, 7},         {"x", KeyEdge::Pressed, 10},
        {"y", KeyEdge::Pressed, 5, 0, true}, {"u", KeyEdge::Random, 8, 9, true}, {"i", KeyEdge::Pressed, 13},
        {"o", KeyEdge::Pressed, 14},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle2,
                                         .downMoving = 12,
                                         .mouse = {2, 3, -1},
                                         .keys = kKeys,
                                         .turnFlags = PreviewRules::TurnFlags::EveryFrame,
                                         .tail = PreviewRules::Tail::B};
    /// "x" raises the animator's boolean parameter at this index of its list.
    static constexpr int kXParameter = 3;

    FC3_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "FC3_ctrl"; }

  protected:
    void OnKey(const PreviewKey& key) override;
};
