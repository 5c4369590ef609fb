// Preview of the centaur: battle kind 2 with a weapon that "q" puts away and draws again,
// turn clips on their own layer while walking, and a log of the vertical axis.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Centaur_ctrl : public PreviewBehaviour<Centaur_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"c", KeyEdge::Pressed, 7},
        {"p", KeyEdge::PressRelease, 11, 12},
        {"u", KeyEdge::Random, 8, 9, true},
        {"o", KeyEdge::Pressed, 14},
    };
    static constexpr PreviewRules kRules{.kind = PreviewRules::Kind::Battle2,
                                         .downMoving = 12,
                                         .mouse = {2, 3, 6},
                                         .keys = kKeys,
                                         .turnFlags = PreviewRules::TurnFlags::WhileWalking,
                                         .turnLayerWeight = true,
                                         .frameLog = PreviewRules::FrameLog::AbsVertical,
                                         .tail = PreviewRules::Tail::D};

    bool armed = true;

    Centaur_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Centaur_ctrl"; }

  protected:
    void OnBattleKey() override;
    void OnKey(const PreviewKey& key) override;
    void ExtraInput() override;
};
