// The boss's behaviour. Its object is the boss's root; the root's first child is the model
// root, whose local scale sizes every voxel and fragment thrown off the body.
#pragma once
#include "platform/core/Component.h"

class BossHealthbar;

class BossControl : public platform::Behaviour<BossControl> {
  public:
    BossHealthbar* bossHealthbar = nullptr; // not owned

    void RemapReferences(const platform::CloneMap& map) override { bossHealthbar = map.Remap(bossHealthbar); }
};
