// The level list's current choice: the index of the level being offered or played.
#pragma once
#include "platform/core/Component.h"

class SelectLevel : public platform::Behaviour<SelectLevel> {
  public:
    /// 0-based index into every per-level array; the player sees index + 1.
    int levelNow = 0;

    static inline SelectLevel* ins = nullptr;

    /// levelNow of the scene's instance, 0 when there is none (tools, previews).
    static int LevelNow() { return ins ? ins->levelNow : 0; }

    void Awake() override;
    void OnDestroy() override;
};
