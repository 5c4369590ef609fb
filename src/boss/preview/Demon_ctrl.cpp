/*
 * Hooks the clip event after the base Start; by default a launch sets moveDirection.y to 150 * 4 =
 * 600.
 */
#include "boss/preview/Demon_ctrl.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"

void Demon_ctrl::Jump_st() {
    moveDirection.y = jump_power * 4;
    platform::Log::Debugf("{}", jump_power * 4);
}

void Demon_ctrl::Start() {
    MonsterPreviewControl::Start();
    if (anim) anim->SetEventHandler("Jump_st", [this] { Jump_st(); });
}
