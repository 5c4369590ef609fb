// In the "Loading" scene: loads "Game" on its first frame. On the very first start it keeps
// itself alive across the load (remembered under "create_loading").
#pragma once
#include "platform/core/Component.h"

class StartGameLoading : public platform::Behaviour<StartGameLoading> {
  public:
    static inline StartGameLoading* ins = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void InActive();
};
