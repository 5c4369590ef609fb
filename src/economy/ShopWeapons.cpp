#include "economy/ShopWeapons.h"

#include "platform/core/GameObject.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiImage.h"
#include "player/WeaponControl.h"

#include <string>

namespace {
bool ValidWeapon(const std::vector<ShopWeapons::Weapons>& infor, int id) {
    return id >= 0 && id < static_cast<int>(infor.size());
}
} // namespace

void ShopWeapons::EquipWeapon(int id) {
    if (ValidWeapon(infor, id) && infor[id].equiped) return;
    weaponChangeID = id;
    if (changeIcon) changeIcon->SetActive(true);
    if (closeEquip) closeEquip->SetActive(true);
}

void ShopWeapons::ChangeWeapon(int order) {
    if (!changeIcon || !changeIcon->activeSelf() || order < 0 || order > 2) return;
    platform::SettingsStore::Main().SetInt("weapon_" + std::to_string(order), weaponChangeID);
    if (WeaponControl::ins) {
        int previous = WeaponControl::ins->id[order];
        if (ValidWeapon(infor, previous)) infor[previous].equiped = false;
    }
    if (ValidWeapon(infor, weaponChangeID)) infor[weaponChangeID].equiped = true;
    if (WeaponControl::ins) WeaponControl::ins->Setup();
    CloseEquipWeapon();
}

void ShopWeapons::CloseEquipWeapon() {
    if (changeIcon) changeIcon->SetActive(false);
    if (closeEquip) closeEquip->SetActive(false);
}

void ShopWeapons::LoadWeaponsImage() {
    if (!WeaponControl::ins) return;
    for (size_t i = 0; i < weaponsImage.size(); ++i)
        if (weaponsImage[i]) weaponsImage[i]->SetPicture("Weapons Image/" + std::to_string(WeaponControl::ins->id[i]));
}

void ShopWeapons::Awake() { ins = this; }

void ShopWeapons::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void ShopWeapons::RemapReferences(const platform::CloneMap& map) {
    changeIcon = map.Remap(changeIcon);
    closeEquip = map.Remap(closeEquip);
    for (auto& image : weaponsImage) image = map.Remap(image);
}
