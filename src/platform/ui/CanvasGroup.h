// Alpha and input switches for a whole subtree of the interface.
#pragma once
#include "platform/core/Component.h"

namespace platform {

/// Fades a subtree and decides whether it takes input; the panel tweens drive it.
class CanvasGroup : public Behaviour<CanvasGroup> {
  public:
    float alpha = 1;
    /// Buttons, sliders and the like inside react.
    bool interactable = true;
    /// Widgets inside can be hit at all; a closed panel turns this off.
    bool blocksRaycasts = true;
};

} // namespace platform
