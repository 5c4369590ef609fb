// A homing boss ball: turns towards the player's camera and passes through everything but
// the player, which it hurts, and the blocking layer, which stops it.
#pragma once
#include "boss/BossBall.h"

class Skill_1 : public platform::Behaviour<Skill_1, BossBall> {
  public:
    /// Degrees per second of homing turn.
    float speedRotate = 90;

    static constexpr int kBurstSound = 20;

    void Update() override;

  protected:
    int BurstSound() const override { return kBurstSound; }
};
