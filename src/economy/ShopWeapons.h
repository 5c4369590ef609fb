// The weapon shop: the ownership list of every weapon (kept as a record file), the scrolling
// list where weapons are bought and chosen for a slot, the equip step into one of the three
// slots, the slot pictures and the automatic scroll of the list.
#pragma once
#include "core/JsonHelper.h"
#include "platform/core/Component.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Scrollbar;
class UiImage;
} // namespace platform

class WeaponTable;

class ShopWeapons : public platform::Behaviour<ShopWeapons> {
  public:
    /// Ownership of one weapon id.
    struct Weapons {
        bool bought = false;
        bool equiped = false;
    };

    /// Parent of the list items (not owned).
    platform::GameObject* content = nullptr;
    /// One list item per weapon id; empty entries are copied from entry 0 at Setup.
    std::vector<platform::GameObject*> weapons;
    /// Price per weapon id.
    std::vector<int> gold;
    /// Per weapon id; the scene's list is the first-run state.
    std::vector<Weapons> infor;
    /// The list as last read from the file.
    std::vector<Weapons> tempInfor;
    platform::Scrollbar* scroll = nullptr;
    float newScrollValue = 0;
    /// Scroll units per second.
    float changeScrollValueSpeed = 1;
    bool changeScrollValue = false;
    /// Scroll position in percent at the last automatic step.
    int tempValue = 0;
    /// [0] hidden at the far end, [1] hidden at the start.
    std::array<platform::GameObject*, 2> buttonScroll{};
    /// Shown while a weapon waits for the player to pick its slot (not owned).
    platform::GameObject* changeIcon = nullptr;
    /// The weapon id waiting to be equipped.
    int weaponChangeID = 0;
    /// The pictures of the three slots (not owned).
    std::array<platform::UiImage*, 3> weaponsImage{};
    platform::GameObject* closeEquip = nullptr;
    /// The fight's weapon table (not owned): prices, names and the figures each item shows.
    /// May be empty: the shipped table is read then.
    const WeaponTable* table = nullptr;
    /// Voxel edge of the bosses, for the damage an item shows.
    float damageVoxelEdge = 0.25f;

    static inline ShopWeapons* ins = nullptr;

    /// Figure rows of an item's "Figures" child, in order; each row's child 1 holds the value.
    static constexpr std::array<const char*, 4> kFigures{"Damage", "Fire rate", "Magazine", "Reload"};

    /// The first-run slots.
    static constexpr std::array<int, 3> kFirstSlots{0, 2, 24};
    /// Settings key: the weapon whose purchase is paid and not yet in the saved list, or -1.
    static constexpr const char* kPendingBuyKey = "pending_buy";

    void Setup();
    /// Reads the ownership list; without a file, writes the first-run slot keys and the
    /// scene's list first.
    void LoadJson();
    void SaveJson();
    void DeleteJson();
    /// Save, reload and relabel every item.
    void UpdateInfor();
    /// Pays gold[id] through the wallet; the weapon is bought only if the gold sufficed.
    void BuyWeapon(int id);
    /// Starts choosing a slot for weapon `id`; a weapon not bought is refused (its equip button
    /// is hidden), and so is an equipped one, so one weapon never fills two slots.
    void EquipWeapon(int id);
    /// Puts the waiting weapon into slot `order`; ignored without a pending choice or when the
    /// waiting weapon is not bought.
    void ChangeWeapon(int order);
    void CloseEquipWeapon();
    /// Shows "Weapons Image/" + id for the weapon of each slot.
    void LoadWeaponsImage();
    void ChangeScrollValue(float value);
    void StopChangeScrollValue();
    /// Scrolls the list by the whole items in view, forwards (`step` > 0) or back, so that the
    /// first item of the new page lines up with the list's left edge; the far end is the last page.
    void Page(int step);
    /// The table the items are labelled from.
    const WeaponTable& Table() const;

    /// A reward weapon: bought, into slot 0 in place of what it held, marked new.
    void GiveWeapon(int id);
    /// Weapon ids 0..lastId not bought yet, in id order.
    std::vector<int> Unowned(int lastId) const;
    bool Bought(int id) const { return Valid(id) && infor[id].bought; }

    /// Scene values (first-run ownership, scroll speed) from a data file, prices from the
    /// weapon table; one error line and false on a bad file.
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    ShopWeapons() = default;
    ShopWeapons(const ShopWeapons&) = default;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    bool Valid(int id) const { return id >= 0 && id < static_cast<int>(infor.size()); }
    void CheckSlots();
    /// The slot keys are the truth: a save cut short between the list and the keys must leave
    /// neither a weapon marked equipped outside the slots nor a slotted one the shop would put
    /// into a second slot.
    void MatchSlots();
    /// A purchase commits its gold with a note of the weapon ("pending_buy"); a note left by
    /// a purchase cut short before the list was saved marks the weapon bought.
    void FinishCutPurchase();
    /// True when the list's last save is on the disk.
    bool ListSaved() const;
    void Label(int id, bool setup);
    bool setUp_ = false;
    bool loaded_ = false;
};

JSON_RECORD(ShopWeapons::Weapons, bought, equiped)
