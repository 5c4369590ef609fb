// A straight-flying boss ball that bursts on the first thing its sweep touches.
#pragma once
#include "boss/BossBall.h"

class Skill_0 : public platform::Behaviour<Skill_0, BossBall> {
  public:
    static constexpr int kBurstSound = 21;

    void Update() override;

  protected:
    int BurstSound() const override { return kBurstSound; }
};
