// The overlay that covers the screen while a level or the home screen is switched.
#pragma once
#include "platform/core/Component.h"

#include <vector>

namespace platform {
class GameObject;
}

class Loading : public platform::Behaviour<Loading> {
  public:
    /// Everything the overlay is made of; inactive except between StartLoading and EndLoading.
    std::vector<platform::GameObject*> open;
    static inline Loading* ins = nullptr;

    void Awake() override { ins = this; }
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

    void StartLoading();
    void EndLoading();
};
