// The weapon shop in the real game, through its buttons: a weapon not bought offers only its
// price, cannot be put into a slot, and nothing marks it bought for free; once paid for it is
// equipped like any other, and both outcomes survive a new start of the program.
#include "GameRoad.h"

#include "economy/ShopWeapons.h"
#include "platform/storage/SettingsStore.h"

namespace shop_road {

constexpr int kWeapon = 1; // not bought on a first run; the second item of the list, in view

platform::GameObject* ItemPart(int id, size_t part) {
    return ShopWeapons::ins->weapons[static_cast<size_t>(id)]->children()[part].get();
}
platform::GameObject* EquipOf(int id) { return ItemPart(id, 1); }
platform::GameObject* BuyOf(int id) { return ItemPart(id, 2); }

int Gold() { return platform::SettingsStore::Main().GetInt("gold"); }
int Slot(int s) { return platform::SettingsStore::Main().GetInt("weapon_" + std::to_string(s)); }

void OpenShop(GameRoad& road) {
    road.Press("Shop");
    road.Seconds(0.5);
    ASSERT_EQ(road.State("Shop Weapons"), "open");
}

/// Presses where the weapon's equip button is drawn (or would be, while hidden), then slot 2.
void TryToEquipIntoSlotTwo(GameRoad& road, int id) {
    platform::GameObject* equip = EquipOf(id);
    const bool shown = equip->activeSelf();
    equip->SetActive(true); // only to find where it is drawn
    auto* rect = equip->GetComponent<platform::RectTransform>();
    const platform::Rect r = rect->screenRect();
    equip->SetActive(shown);
    const platform::vec2 at = r.min + r.size * 0.5f;
    platform::Input::InjectMouseButton(0, true, at);
    road.Frames(1);
    platform::Input::InjectMouseButton(0, false, at);
    road.Frames(2);
    road.Press("Slot 2");
}

TEST(ShopRoad, AWeaponNotBoughtCannotBeEquippedAndBuyingItLetsItIn) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    ASSERT_NO_FATAL_FAILURE(OpenShop(road));
    ShopWeapons& shop = *ShopWeapons::ins;
    ASSERT_FALSE(shop.Bought(kWeapon));
    const int price = shop.gold[kWeapon];
    ASSERT_GT(price, 0);
    EXPECT_FALSE(EquipOf(kWeapon)->activeSelf()) << "an unbought weapon shows no equip button";
    EXPECT_TRUE(BuyOf(kWeapon)->activeSelf());

    // The equip press and the slot press do nothing.
    const int before = Slot(1);
    TryToEquipIntoSlotTwo(road, kWeapon);
    EXPECT_EQ(Slot(1), before) << "the unbought weapon stayed out of the slot";
    EXPECT_FALSE(shop.Bought(kWeapon)) << "and was not given away";
    EXPECT_FALSE(shop.infor[kWeapon].equiped);
    // Without enough gold the price is refused, and the gold shop opens over the list.
    platform::SettingsStore::Main().SetInt("gold", price - 1);
    road.Press(BuyOf(kWeapon));
    road.Seconds(0.5);
    EXPECT_FALSE(shop.Bought(kWeapon));
    EXPECT_EQ(Gold(), price - 1);
    EXPECT_EQ(road.State("Shop Gold"), "open");
    // Even asked directly, the shop refuses it.
    shop.EquipWeapon(kWeapon);
    shop.ChangeWeapon(1);
    EXPECT_EQ(Slot(1), before);

    road.Frames(2); // the settings commit at the end of a frame
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    EXPECT_FALSE(ShopWeapons::ins->Bought(kWeapon)) << "nothing marks it bought on the next start";
    EXPECT_EQ(Slot(1), before);

    // Paid for: the buy button goes, the equip button comes, and the slot takes it.
    ASSERT_NO_FATAL_FAILURE(OpenShop(road));
    platform::SettingsStore::Main().SetInt("gold", price + 5);
    road.Press(BuyOf(kWeapon));
    road.Seconds(0.5);
    EXPECT_TRUE(ShopWeapons::ins->Bought(kWeapon));
    EXPECT_EQ(Gold(), 5);
    EXPECT_FALSE(BuyOf(kWeapon)->activeSelf());
    EXPECT_TRUE(EquipOf(kWeapon)->activeSelf());
    TryToEquipIntoSlotTwo(road, kWeapon);
    EXPECT_EQ(Slot(1), kWeapon);
    EXPECT_TRUE(ShopWeapons::ins->infor[kWeapon].equiped);

    road.Frames(2);
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    EXPECT_TRUE(ShopWeapons::ins->Bought(kWeapon));
    EXPECT_EQ(Slot(1), kWeapon);
}

} // namespace shop_road
