/*
 * Answers whether a widget may react right now, and makes the canvas forget it on disabling or
 * destruction.
 */
#include "platform/ui/PointerHandler.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

bool PointerHandler::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Starts at the widget's own object; one enabled group that forbids interaction, however far
    // up, is enough.
    for (const GameObject* g = gameObject(); g; g = g->parent())
        if (auto* group = g->GetComponent<CanvasGroup>();
            group && group->isActiveAndEnabled() && !group->interactable)
            return false;
    return true;
}

void PointerHandler::OnDisable() {
    Canvas::ForgetHandler(this);
}

// A scene torn down frees its objects without disabling them first.
PointerHandler::~PointerHandler() {
    Canvas::ForgetHandler(this);
}

} // namespace platform
