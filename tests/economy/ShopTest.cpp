// The weapon shop: first run, buying, the equip swap, short files, slot keys, the scroll.
#include "EconomyWorld.h"

#include "platform/storage/Files.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"

namespace economy_test {

// Drives a weapon shop built in code, through its buttons and public calls, and judges it by the
// store, the labels, the log and ShopWeapons.json. BuildShop makes the scene and runs one frame,
// and that frame brings the shop up, so a test that needs an older file or odd slot values writes
// them before calling it. The small accessors then reach into an item by child position, which
// ties them to the order in which BuildShop creates the template's parts.
class ShopTest : public EconomyWorld {
  protected:
    /// The shop with a list built from one item template: picture, equip and buy buttons.
    void BuildShop() {
        AddWallet();
        AddShop();
        list = UiFactory::CreateScrollList(ui, "Weapon List", vec2(0), vec2(1600, 500));
        shop->content = list->content->gameObject();
        shop->scroll = list->scrollbar();
        // Creation order matters from here on: Frame becomes child 0, Equip child 1 and Buy child
        // 2, and the accessors below index by these numbers. A new part has to go after them or
        // the accessors must change.
        Transform* item = UiFactory::CreateRect(&shop->content->transform, "Weapon", vec2(150, -250), vec2(280, 420))->transform();
        Transform* frame = UiFactory::CreateRect(item, "Frame", vec2(0, 60), vec2(240, 240))->transform();
        UiFactory::CreateImage(frame, "Picture", vec2(0), vec2(200, 200));
        UiFactory::CreateButton(item, "Equip", "equip", vec2(0, -120), vec2(200, 60));
        UiFactory::CreateButton(item, "Buy", "", vec2(0, -180), vec2(200, 60));
        // One template is enough: after the frame below the list holds 27 items, the rest being
        // copies of this one.
        shop->weapons = {item->gameObject()};
        shop->changeIcon = scene->CreateObject("Choose Slot", ui);
        shop->closeEquip = scene->CreateObject("Cancel", ui);
        // Both start hidden, so finding the slot chooser active later proves that a press on an
        // equip button opened it.
        shop->changeIcon->SetActive(false);
        shop->closeEquip->SetActive(false);
        // The loop variable is a reference to the pointer, so the new objects land in the shop's
        // own array and not in a copy.
        for (auto*& b : shop->buttonScroll) b = scene->CreateObject("Scroll Button", ui);
        Frame();
    }
    GameObject* Item(int id) const { return shop->weapons[id]; }
    Button* BuyButton(int id) const { return Item(id)->children()[2]->GetComponent<Button>(); }
    Button* EquipButton(int id) const { return Item(id)->children()[1]->GetComponent<Button>(); }
    // The label is the Text on the button's first child, not on the button itself.
    std::string EquipLabel(int id) const { return Item(id)->children()[1]->children()[0]->GetComponent<Text>()->text; }
    float EquipScale(int id) const { return Item(id)->children()[1]->transform.localScale().x; }

    ScrollRect* list = nullptr;
};

TEST_F(ShopTest, FirstRunHoldsTheStartingWeaponsAndWritesTheFile) {
    BuildShop();
    EXPECT_EQ(Store().GetInt("weapon_0"), 0);
    EXPECT_EQ(Store().GetInt("weapon_1"), 2);
    EXPECT_EQ(Store().GetInt("weapon_2"), 24);
    // The ids match the three slots read above, so each starting weapon has its own first_equip_
    // entry.
    for (int id : {0, 2, 24}) EXPECT_EQ(Store().GetInt("first_equip_" + std::to_string(id)), 2);
    EXPECT_TRUE(Files::Exists(folder + "/ShopWeapons.json"));
    ASSERT_EQ(shop->weapons.size(), 27u);
    EXPECT_EQ(EquipLabel(2), "equiped");
    EXPECT_FLOAT_EQ(EquipScale(2), 1.3f);
    EXPECT_FALSE(BuyButton(2)->gameObject()->activeSelf());
    EXPECT_TRUE(BuyButton(5)->gameObject()->activeSelf());
    EXPECT_EQ(EquipLabel(5), "equip") << "a weapon not bought is not shown as equipped";
    EXPECT_EQ(BuyButton(5)->gameObject()->children()[0]->GetComponent<Text>()->text, std::to_string(shop->gold[5]));
    // Child 0 is the frame and its own child 0 the picture. The path ends in the item's id, so a
    // copy that kept the template's picture would fail here.
    EXPECT_EQ(Item(7)->children()[0]->children()[0]->GetComponent<UiImage>()->picturePath(), "Weapons Image/7");
}

TEST_F(ShopTest, BuyingWithExactlyThePriceThenEquippingIntoSlotOne) {
    BuildShop();
    // One coin under the price is the nearest amount that must be refused. The exact price, set
    // next, must be accepted and leave 0.
    Store().SetInt("gold", shop->gold[5] - 1);
    BuyButton(5)->Click();
    EXPECT_FALSE(shop->Bought(5));
    Store().SetInt("gold", shop->gold[5]);
    BuyButton(5)->Click();
    EXPECT_TRUE(shop->Bought(5));
    EXPECT_EQ(Store().GetInt("gold"), 0);
    EXPECT_EQ(EquipLabel(5), "equip");
    EXPECT_FLOAT_EQ(EquipScale(5), 1.0f);
    EXPECT_FALSE(BuyButton(5)->gameObject()->activeSelf());

    shop->ChangeWeapon(1); // no pending choice: ignored
    EXPECT_EQ(Store().GetInt("weapon_1"), 2);
    EquipButton(2)->Click(); // already equipped: refused
    EXPECT_FALSE(shop->changeIcon->activeSelf());
    EquipButton(5)->Click();
    EXPECT_TRUE(shop->changeIcon->activeSelf());
    shop->ChangeWeapon(1);
    EXPECT_EQ(Store().GetInt("weapon_1"), 5);
    // Slot one held weapon 2 until now. Putting 5 there has to clear the flag of 2 as well, or two
    // weapons would claim the same slot.
    EXPECT_FALSE(shop->infor[2].equiped);
    EXPECT_EQ(EquipLabel(5), "equiped");
    EXPECT_FLOAT_EQ(EquipScale(5), 1.3f);
    EXPECT_EQ(EquipLabel(2), "equip");
    EXPECT_FALSE(shop->changeIcon->activeSelf());
    EXPECT_FALSE(shop->closeEquip->activeSelf());
}

// The items are copies of the first one: a copy must not carry the first item's handlers,
// or pressing any item's price also "buys" weapon 0 for nothing (a "-0" beside the wallet).
TEST_F(ShopTest, EachItemsButtonsActOnThatItemAlone) {
    BuildShop();
    for (int id = 0; id < static_cast<int>(shop->weapons.size()); ++id) {
        SCOPED_TRACE(id);
        // A count of 2 would mean that a copied item kept the template's handler beside its own.
        EXPECT_EQ(BuyButton(id)->onClick.Count(), 1u);
        EXPECT_EQ(EquipButton(id)->onClick.Count(), 1u);
    }
    Store().SetInt("gold", shop->gold[5] - 1);
    // Emptied first, so any text found after the press must come from that press. The price is one
    // coin out of reach, so weapon 5 itself has nothing to write.
    money->fxText->text = "";
    BuyButton(5)->Click();
    EXPECT_EQ(money->fxText->text, "") << "nothing was spent";
    EXPECT_EQ(Store().GetInt("gold"), shop->gold[5] - 1);
}

TEST_F(ShopTest, AShortFileKeepsTheSceneDefaultsForNewerWeapons) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the shop reads it. Its two entries cover weapons 0 and 1; ids from 2 up have no
    // entry.
    std::ofstream(folder + "/ShopWeapons.json") << R"({"Items":[{"bought":true,"equiped":true},{"bought":true,"equiped":false}]})";
    Store().SetInt("weapon_0", 0);
    BuildShop();
    EXPECT_TRUE(shop->Bought(1));
    EXPECT_TRUE(shop->Bought(24)) << "past the file's end: the scene's list";
    EXPECT_FALSE(shop->Bought(5));
    EXPECT_EQ(Files::Read(folder + "/ShopWeapons.json").value_or(""),
              R"({"Items":[{"bought":true,"equiped":true},{"bought":true,"equiped":false}]})")
        << "reading does not rewrite the file";
}

TEST_F(ShopTest, ASlotHoldingAWeaponOutsideTheTableIsPutBack) {
    // The two values miss the table on either side: 99 is past the last id, 26, and -3 is below
    // zero. Each slot gets back the weapon it has on a first run, 2 and 24.
    Store().SetInt("weapon_1", 99);
    Store().SetInt("weapon_2", -3);
    // Capturing has to begin before BuildShop, because the slots are checked while the shop
    // starts.
    LogCapture log;
    BuildShop();
    EXPECT_EQ(Store().GetInt("weapon_1"), 2);
    EXPECT_EQ(Store().GetInt("weapon_2"), 24);
    EXPECT_EQ(log.Count("\"weapon_1\" held weapon 99"), 1);
    EXPECT_EQ(log.Count("\"weapon_2\" held weapon -3"), 1);
}

TEST_F(ShopTest, DraggingStopsTheAutomaticScroll) {
    BuildShop();
    shop->changeScrollValueSpeed = 1;
    shop->ChangeScrollValue(1);
    Frames(10);
    float moving = shop->scroll->value();
    EXPECT_GT(moving, 0.1f);
    EXPECT_TRUE(shop->changeScrollValue);
    EXPECT_TRUE(shop->buttonScroll[0]->activeSelf());
    // The value is set from outside while the automatic scroll is still running. The shop must
    // notice the jump and give up, leaving 0.3 in place over the next frames.
    shop->scroll->SetValue(0.3f); // the player's drag
    Frames(5);
    EXPECT_FALSE(shop->changeScrollValue);
    EXPECT_FLOAT_EQ(shop->scroll->value(), 0.3f);
    // Started again and left alone, the scroll runs to its end. There the first scroll button goes
    // and the second is shown.
    shop->ChangeScrollValue(1);
    ASSERT_TRUE(FramesUntil([&] { return !shop->changeScrollValue; }));
    EXPECT_FLOAT_EQ(shop->scroll->value(), 1.0f);
    EXPECT_FALSE(shop->buttonScroll[0]->activeSelf());
    EXPECT_TRUE(shop->buttonScroll[1]->activeSelf());
}

TEST_F(ShopTest, BadShopDataIsRefusedWithOneLineAndChangesNothing) {
    BuildShop();
    // Loading the default data first proves that the loader accepts a good file, so the refusals
    // below are due to the bad keys.
    ASSERT_TRUE(shop->LoadSceneData(ShopWeapons::DefaultDataPath()));
    // Three of the four files carry a valid speed beside the bad key. Keeping both values shows
    // whether a refused file was applied in part.
    const float edge = shop->damageVoxelEdge, speed = shop->changeScrollValueSpeed;
    const std::pair<const char*, const char*> files[] = {
        {R"({"changeScrollValueSpeed": 1.5, "owned": [0, 2, 24], "damageVoxelEdge": 0})", "damageVoxelEdge"},
        {R"({"changeScrollValueSpeed": 1.5, "owned": [0, 2, 24], "damageVoxelEdge": "big"})", "damageVoxelEdge"},
        {R"({"changeScrollValueSpeed": 1.5, "owned": [0, 2], "damageVoxelEdge": 0.25})", "owned"},
        {R"({"changeScrollValueSpeed": -1, "owned": [0, 2, 24], "damageVoxelEdge": 0.25})", "changeScrollValueSpeed"},
    };
    for (const auto& [text, key] : files) {
        SCOPED_TRACE(text);
        std::ofstream(folder + "/shop.json") << text;
        // Declared inside the loop, so every file has its own count and must name its bad key
        // exactly once.
        LogCapture log;
        EXPECT_FALSE(shop->LoadSceneData(folder + "/shop.json"));
        EXPECT_EQ(log.Count(key), 1);
        EXPECT_EQ(shop->damageVoxelEdge, edge);
        EXPECT_EQ(shop->changeScrollValueSpeed, speed);
    }
}

} // namespace economy_test
