#include "player/PlayerControl.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Joystick.h"

void PlayerControl::Awake() { ins = this; }

void PlayerControl::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void PlayerControl::RemapReferences(const platform::CloneMap& map) {
    joytMove = map.Remap(joytMove);
    mainCamera = map.Remap(mainCamera);
    joytLook = map.Remap(joytLook);
    joytLook2 = map.Remap(joytLook2);
}
