// The weapon shop in the real game, through its buttons: a weapon not bought offers only its
// price, cannot be put into a slot, and nothing marks it bought for free; once paid for it is
// equipped like any other, and both outcomes survive a new start of the program.
#include "GameRoad.h"
#include "../ui/GameScreens.h"

#include "economy/ShopWeapons.h"
#include "platform/render/Camera.h"
#include "platform/storage/SettingsStore.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include <set>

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

// --- Names, figures and paging ---

struct WindowSize {
    int width, height;
};

/// The window the headless game draws for: the interface follows it from the next frame.
void Resize(GameRoad& road, WindowSize size) {
    platform::Screen::width = size.width;
    platform::Screen::height = size.height;
    platform::Input::SetWindowSize(size.width, size.height);
    road.Frames(2);
}

platform::Rect ScreenRect(platform::GameObject* g) { return g->GetComponent<platform::RectTransform>()->screenRect(); }
bool Inside(const platform::Rect& inner, const platform::Rect& outer) {
    return inner.min.x >= outer.min.x - 1 && inner.min.y >= outer.min.y - 1 && inner.max().x <= outer.max().x + 1 &&
           inner.max().y <= outer.max().y + 1;
}
bool Apart(const platform::Rect& a, const platform::Rect& b) {
    return a.max().x <= b.min.x + 1 || b.max().x <= a.min.x + 1 || a.max().y <= b.min.y + 1 || b.max().y <= a.min.y + 1;
}
std::string TextIn(platform::GameObject* g) {
    auto* t = g ? g->GetComponent<platform::Text>() : nullptr;
    return t ? t->text : "<no text>";
}

/// The items wholly inside the list's view.
std::vector<int> ItemsInView(GameRoad& road) {
    const platform::Rect view = ScreenRect(road.Find("Weapon List"));
    std::vector<int> in;
    for (size_t i = 0; i < ShopWeapons::ins->weapons.size(); ++i)
        if (Inside(ScreenRect(ShopWeapons::ins->weapons[i]), view)) in.push_back(static_cast<int>(i));
    return in;
}

/// An item in view shows its weapon's name and the figures the fight fires it with, and its
/// parts stand apart inside its card.
void ExpectItemShowsItsWeapon(int id) {
    SCOPED_TRACE(testing::Message() << "weapon " << id);
    const WeaponTable& table = WeaponTable::Shipped();
    const WeaponControl::Weapons& fight = WeaponControl::ins->weapons[static_cast<size_t>(id)];
    platform::GameObject* item = ShopWeapons::ins->weapons[static_cast<size_t>(id)];
    EXPECT_EQ(TextIn(ItemPart(id, 3)), table.weapons[static_cast<size_t>(id)].name);
    platform::GameObject* rows = ItemPart(id, 4);
    const std::string expected[] = {std::to_string(table.weapons[static_cast<size_t>(id)].ShotDamage(ShopWeapons::ins->damageVoxelEdge)),
                                    fmt::format("{:.1f}/s", 1 / fight.fireRate), std::to_string(fight.bullets),
                                    fmt::format("{:.1f} s", fight.cooldown)};
    for (size_t k = 0; k < ShopWeapons::kFigures.size(); ++k) {
        platform::GameObject* row = rows->children()[k].get();
        EXPECT_EQ(row->name, ShopWeapons::kFigures[k]);
        EXPECT_EQ(TextIn(row->children()[0].get()), ShopWeapons::kFigures[k]);
        EXPECT_EQ(TextIn(row->children()[1].get()), expected[k]) << ShopWeapons::kFigures[k];
    }
    // Name, picture, each figure row and the button shown: inside the card, none over another.
    const platform::Rect card = ScreenRect(item);
    std::vector<std::pair<std::string, platform::Rect>> parts{{"name", ScreenRect(ItemPart(id, 3))},
                                                              {"picture", ScreenRect(ItemPart(id, 0))}};
    for (auto& row : rows->children()) parts.emplace_back(row->name, ScreenRect(row.get()));
    for (size_t b : {size_t{1}, size_t{2}})
        if (ItemPart(id, b)->activeSelf()) parts.emplace_back(ItemPart(id, b)->name, ScreenRect(ItemPart(id, b)));
    for (size_t a = 0; a < parts.size(); ++a) {
        EXPECT_TRUE(Inside(parts[a].second, card)) << parts[a].first << " inside the card";
        for (size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_TRUE(Apart(parts[a].second, parts[b].second)) << parts[a].first << " and " << parts[b].first;
    }
}

void ExpectLayoutClean(GameRoad& road, WindowSize size) {
    for (const std::string& problem :
         screens_test::LayoutProblems(road.game->scene(), size.width, size.height, nullptr,
                                      MainUI::ins->shopWeaponsUI->gameObject(), MainUI::ins->selectWeaponUI->gameObject()))
        ADD_FAILURE() << problem;
}

TEST(ShopRoad, TheArrowsPageThroughEveryWeaponEachNamedWithTheFiguresItFightsWith) {
    GameRoad road;
    ASSERT_NO_FATAL_FAILURE(road.Boot());
    ASSERT_NE(WeaponControl::ins, nullptr);
    ASSERT_EQ(ShopWeapons::ins->weapons.size(), WeaponTable::Shipped().weapons.size());
    const int count = static_cast<int>(ShopWeapons::ins->weapons.size());
    const WindowSize before{platform::Screen::width, platform::Screen::height};
    for (WindowSize size : {WindowSize{1280, 720}, WindowSize{2340, 1080}, WindowSize{1080, 2340}, WindowSize{900, 900}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Resize(road, size);
        ASSERT_NO_FATAL_FAILURE(OpenShop(road));
        platform::GameObject* next = ShopWeapons::ins->buttonScroll[0];
        platform::GameObject* back = ShopWeapons::ins->buttonScroll[1];
        EXPECT_FALSE(back->activeSelf()) << "no way back from the first page";

        // Forwards to the far end: every weapon comes into view, named and with its figures.
        std::set<int> seen;
        std::vector<std::vector<int>> pages;
        for (int press = 0; press <= count; ++press) {
            const std::vector<int> page = ItemsInView(road);
            ASSERT_FALSE(page.empty());
            if (!pages.empty()) EXPECT_LE(page.front(), pages.back().back() + 1) << "no weapon skipped between pages";
            pages.push_back(page);
            seen.insert(page.begin(), page.end());
            for (int id : page) ExpectItemShowsItsWeapon(id);
            ExpectLayoutClean(road, size);
            if (!next->activeSelf()) break;
            road.Press(next);
            road.Seconds(1);
            EXPECT_TRUE(back->activeSelf()) << "past the first page the way back shows";
        }
        EXPECT_EQ(static_cast<int>(seen.size()), count) << "every weapon of the table was in view";
        EXPECT_EQ(pages.back().back(), count - 1) << "the last page ends with the last weapon";
        EXPECT_GE(pages.size(), 6u) << "a page at a time, not a jump to the end";
        EXPECT_FALSE(next->activeSelf()) << "no way on from the last page";

        // And back to the start, page by page.
        for (int press = 0; press <= count && back->activeSelf(); ++press) {
            const int firstBefore = ItemsInView(road).front();
            road.Press(back);
            road.Seconds(1);
            const std::vector<int> page = ItemsInView(road);
            EXPECT_LT(page.front(), firstBefore);
            EXPECT_GE(page.back() + 1, firstBefore) << "no weapon skipped on the way back";
        }
        EXPECT_EQ(ItemsInView(road).front(), 0);
        EXPECT_FALSE(back->activeSelf());
        EXPECT_TRUE(next->activeSelf());
        road.Press(MainUI::ins->shopWeaponsUI->gameObject()->FindChild("Back"));
        road.Seconds(0.5);
        EXPECT_EQ(road.State("Shop Weapons"), "close");
    }
    Resize(road, before);
}

TEST(ShopRoad, ItemsShowTheTableTheGameWasStartedWith) {
    GameRoad road;
    // The shipped table with the revolver renamed, its magazine, reload and price changed.
    nlohmann::json weapons = nlohmann::json::parse(std::ifstream(WeaponTable::DefaultPath()));
    nlohmann::json& revolver = weapons["weapons"][kWeapon];
    revolver["name"] = "Test Revolver";
    revolver["bullets"] = 9;
    revolver["cooldown"] = 2.4;
    revolver["price"] = 1234;
    const std::string path = road.dir.path() + "/weapons.json";
    std::ofstream(path) << weapons.dump();
    std::vector<std::string> flags = GameRoad::FilledAdverts();
    flags.insert(flags.end(), {"--weapons", path});
    ASSERT_NO_FATAL_FAILURE(road.Boot(flags));
    ASSERT_NO_FATAL_FAILURE(OpenShop(road));
    EXPECT_EQ(WeaponControl::ins->weapons[kWeapon].bullets, 9) << "the fight fires with it";
    EXPECT_EQ(TextIn(ItemPart(kWeapon, 3)), "Test Revolver");
    EXPECT_EQ(TextIn(ItemPart(kWeapon, 4)->children()[2]->children()[1].get()), "9");
    EXPECT_EQ(TextIn(ItemPart(kWeapon, 4)->children()[3]->children()[1].get()), "2.4 s");
    EXPECT_EQ(TextIn(BuyOf(kWeapon)->children()[0].get()), "1234");
    EXPECT_EQ(ShopWeapons::ins->gold[kWeapon], 1234) << "and charges that price";
}

} // namespace shop_road
