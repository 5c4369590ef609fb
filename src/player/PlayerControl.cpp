#include "player/PlayerControl.h"

#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Joystick.h"
#include "player/GunRecoil.h"

void PlayerControl::TakeDamge(int damage) {
    if (Data::ins && Data::ins->victory) return;
    if (shield && shield->activeSelf()) return;
    if (health <= 0.0f) return;
    health -= static_cast<float>(damage) / healthMax;
    if (health < 0.0001f) health = 0.0f;
    if (health <= 0.0f) {
        if (GunRecoil::ins) GunRecoil::ins->RecoilCamera(5);
        Die();
    }
}

void PlayerControl::Die() {
    if (Data::ins) Data::ins->defeat = true;
}

void PlayerControl::Awake() {
    ins = this;
}

void PlayerControl::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void PlayerControl::RemapReferences(const platform::CloneMap& map) {
    joytMove = map.Remap(joytMove);
    mainCamera = map.Remap(mainCamera);
    joytLook = map.Remap(joytLook);
    joytLook2 = map.Remap(joytLook2);
    shield = map.Remap(shield);
}
