// Hides a banner backdrop object whenever it becomes active.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class GameObject;
}

class HiddenBanner : public platform::Behaviour<HiddenBanner> {
  public:
    platform::GameObject* bg = nullptr; // not owned
    void OnEnable() override;
    void RemapReferences(const platform::CloneMap& map) override { bg = map.Remap(bg); }
    void ListReferences(platform::ReferenceList& refs) const override;
};
