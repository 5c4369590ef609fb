// The weapon shop. This core holds the slot pictures and the equip step that puts a chosen
// weapon into a slot; buying, the item list and its record file belong to the rest of the shop.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <vector>

namespace platform {
class GameObject;
class UiImage;
} // namespace platform

class ShopWeapons : public platform::Behaviour<ShopWeapons> {
  public:
    /// Ownership of one weapon id.
    struct Weapons {
        bool bought = false;
        bool equiped = false;
    };

    /// Per weapon id.
    std::vector<Weapons> infor;
    /// Shown while a weapon waits for the player to pick its slot (not owned).
    platform::GameObject* changeIcon = nullptr;
    platform::GameObject* closeEquip = nullptr;
    /// The weapon id waiting to be equipped.
    int weaponChangeID = 0;
    /// The pictures of the three slots (not owned).
    std::array<platform::UiImage*, 3> weaponsImage{};

    static inline ShopWeapons* ins = nullptr;

    /// Starts choosing a slot for weapon `id`; an equipped weapon is refused, so one weapon
    /// never fills two slots.
    void EquipWeapon(int id);
    /// Puts the waiting weapon into slot `order`; ignored without a pending choice.
    void ChangeWeapon(int order);
    void CloseEquipWeapon();
    /// Shows "Weapons Image/" + id for the weapon of each slot.
    void LoadWeaponsImage();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
};
