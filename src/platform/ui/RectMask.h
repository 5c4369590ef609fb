// Clipping of a subtree to one rectangle.
#pragma once
#include "platform/core/Component.h"

namespace platform {

/// Clips drawing and hits of its subtree to its own rectangle (a scrolling list's viewport).
class RectMask : public Behaviour<RectMask> {};

} // namespace platform
