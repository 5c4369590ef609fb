// Preview of the demon: the longest key list, a jump on the ground, and `Jump_st`, which the
// jump clip calls to throw the model up.
#pragma once
#include "boss/preview/MonsterPreviewControl.h"

class Demon_ctrl : public PreviewBehaviour<Demon_ctrl> {
  public:
    static constexpr PreviewKey kKeys[] = {
        {"space", KeyEdge::Released, 20},     {"m", KeyEdge::Pressed, 5},  {"p", KeyEdge::PressRelease, 8, 9},
        {"o", KeyEdge::Pressed, 12},          {"i", KeyEdge::Pressed, 13}, {"u", KeyEdge::Random, 11, 10},
        {"z", KeyEdge::Pressed, 14},          {"x", KeyEdge::Pressed, 15}, {"c", KeyEdge::Pressed, 16},
        {"v", KeyEdge::PressRelease, 17, 18}, {"y", KeyEdge::Pressed, 19},
    };
    static constexpr PreviewRules kRules{.setup = PreviewRules::Setup::UnitWalk,
                                         .battleRun = {PreviewSpeed::From::Battle, 1},
                                         .walkRun = {PreviewSpeed::From::Walk, 1},
                                         .keys = kKeys,
                                         .jumpOnGround = true,
                                         .tail = PreviewRules::Tail::B};

    float jump_power = 150;

    Demon_ctrl() : Behaviour(kRules, 6, 3, 60, 20) {}
    std::string_view ClassName() const override { return "Demon_ctrl"; }

    /// Called from the jump animation: launches the model upwards.
    void Jump_st();

    float* JumpPower() override { return &jump_power; }
    /// The animator's "Jump_st" events call Jump_st.
    void Start() override;
};
