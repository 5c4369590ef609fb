/*
 * Adds weapon handling through hooks of the shared preview: the battle key sets armed, and its
 * value picks the branch that the next release of "q" takes.
 */
#include "boss/preview/Centaur_ctrl.h"

#include "platform/input/Input.h"

#include <string_view>

void Centaur_ctrl::OnBattleKey() {
    SetBool("armed", true);
    armed = true;
}

void Centaur_ctrl::OnKey(const PreviewKey& key) {
    if (std::string_view(key.key) == "o") Straighten();
}

void Centaur_ctrl::ExtraInput() {
    if (!platform::Input::GetKeyUp("q")) return;
    if (armed) {
        SetBool("armed", true);
    } else {
        SetBool("armed", false);
        SetBattle(0);
        battle_state = 0;
        runSpeed = 1;
    }
    armed = !armed;
}
