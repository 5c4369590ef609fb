// Preview of the golem: the tree creature's keys.
#pragma once
#include "boss/preview/Ent_ctrl.h"

class Golem_ctrl : public PreviewBehaviour<Golem_ctrl> {
  public:
    Golem_ctrl() : Behaviour(Ent_ctrl::kRules, 6, 1.7f, 60, 20) {}
    std::string_view ClassName() const override { return "Golem_ctrl"; }
};
