/*
 * Adds "r", which sets battle 2 when the key goes down.
 */
#include "boss/preview/goblin_ctrl.h"

#include "platform/input/Input.h"

void goblin_ctrl::ExtraInput() {
    if (platform::Input::GetKeyDown("r")) SetBattle(2);
}
