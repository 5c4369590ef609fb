/*
 * Runs the weapon shop: which weapons are bought, which are equipped in the three slots, the items
 * on screen and their scrolling. Ownership lives in a record file and the slots in settings keys;
 * where the two disagree the keys win, and MatchSlots rebuilds the equipped flags from them. Setup
 * loads the list and builds the items once. After that, equipping and giving write the slot key
 * and then call UpdateInfor, which saves, reloads and relabels; buying ends there too. Purchases
 * are paid through MoneyFX, with a pending note that lets the next start finish one that was cut
 * short.
 */
#include "economy/ShopWeapons.h"

#include "core/RecordFile.h"
#include "core/TuningFile.h"
#include "economy/MoneyFX.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/KillPoint.h"
#include "platform/storage/SaveQueue.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/WeaponControl.h"
#include "player/WeaponTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

using platform::GameObject;
using platform::SettingsStore;

namespace {
std::string SlotKey(int slot) { return "weapon_" + std::to_string(slot); }
std::string NewKey(int id) { return "first_equip_" + std::to_string(id); }
// A missing object or index gives null, so lookups can be nested, as in Child(Child(item, 0), 0),
// and tested once at the end.
GameObject* Child(GameObject* g, size_t i) {
    return g && i < g->children().size() ? g->children()[i].get() : nullptr;
}
int Percent(float v) { return platform::math::RoundToInt(v * 100); }
// Items stand one item width and a gap apart.
constexpr float kItemGap = 20;
// Setup places the items by this pitch and Page counts them by it, so both must use the same one.
// An item 200 wide gives 220, which puts item 3 at 660 to the right of the first.
float ItemPitch(const platform::RectTransform& item) { return item.sizeDelta.x + kItemGap; }
platform::Text* TextOf(GameObject* g) { return g ? g->GetComponent<platform::Text>() : nullptr; }
// The item's name (child 3) and its figure rows (child 4), from the weapon's row of the table.
void ShowFigures(GameObject* item, const WeaponStats& w, float voxelEdge) {
    if (platform::Text* name = TextOf(Child(item, 3))) name->text = w.name;
    GameObject* rows = Child(item, 4);
    // fireRate is the time between two shots, so the figure shown is its inverse: 0.25 reads
    // "4.0/s", and 0 reads "0.0/s" instead of dividing by zero. The values stand in the order of
    // the item's rows.
    const std::string values[ShopWeapons::kFigures.size()] = {
        std::to_string(w.ShotDamage(voxelEdge)), fmt::format("{:.1f}/s", w.fireRate > 0 ? 1 / w.fireRate : 0.0f),
        std::to_string(w.bullets), fmt::format("{:.1f} s", w.cooldown)};
    for (size_t k = 0; k < ShopWeapons::kFigures.size(); ++k)
        if (platform::Text* value = TextOf(Child(Child(rows, k), 1))) value->text = values[k];
}
// The weapon a slot holds: the weapon control's copy when it runs, else the stored key.
int SlotWeapon(int slot) {
    return WeaponControl::ins ? WeaponControl::ins->id[slot] : SettingsStore::Main().GetInt(SlotKey(slot));
}
} // namespace

void ShopWeapons::Awake() {
    ins = this;
    // LoadSceneData may have filled the list already, and then it is kept. The defaults are bought
    // and equipped at once because LoadJson puts the same weapons into the slots on a first run.
    if (infor.empty()) {
        infor.assign(WeaponTable::kWeaponCount, Weapons{});
        for (int id : kFirstSlots) infor[id] = {true, true};
    }
    // Checked before Start loads the list, so MatchSlots finds ids that are in the table.
    CheckSlots();
}

void ShopWeapons::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void ShopWeapons::Start() { Setup(); }

void ShopWeapons::CheckSlots() {
    SettingsStore& store = SettingsStore::Main();
    for (int s = 0; s < 3; ++s) {
        if (!store.HasKey(SlotKey(s))) continue; // the first run writes them
        int id = store.GetInt(SlotKey(s));
        if (Valid(id)) continue;
        platform::Log::Errorf("\"{}\" held weapon {}, not in the weapon table; set to {}", SlotKey(s), id, kFirstSlots[s]);
        // A bad slot gets its own first-run weapon: a slot 1 holding 99 goes back to
        // kFirstSlots[1], and the other slots keep what they hold.
        store.SetInt(SlotKey(s), kFirstSlots[s]);
    }
}

// The file goes by the object's name, here and in LoadJson, DeleteJson and ListSaved. Renaming the
// object makes the shop look for another file.
void ShopWeapons::SaveJson() { RecordFile(gameObject()->name).Save(infor); }

void ShopWeapons::DeleteJson() { RecordFile(gameObject()->name).Delete(); }

void ShopWeapons::MatchSlots() {
    SettingsStore& store = SettingsStore::Main();
    for (int s = 0; s < 3; ++s)
        if (!store.HasKey(SlotKey(s))) return; // the first run writes them
    // Rebuilt in a copy: the flags are cleared, then set for the three slot weapons, which also
    // become bought. If a kill came after slot 1 was saved with weapon 5 in place of 2, the list
    // still marks 2; here 2 loses the flag and 5 gains it.
    std::vector<Weapons> matched = infor;
    for (Weapons& w : matched) w.equiped = false;
    for (int s = 0; s < 3; ++s) {
        int id = store.GetInt(SlotKey(s));
        if (Valid(id)) matched[id] = {true, true};
    }
    // LoadJson calls this after each successful load, also right after a save, so an unchanged
    // list must not be written again.
    if (std::equal(matched.begin(), matched.end(), infor.begin(), [](const Weapons& a, const Weapons& b) {
            return a.bought == b.bought && a.equiped == b.equiped;
        }))
        return;
    platform::Log::Debug("weapon list: equipped flags follow the slots again");
    infor = matched;
    SaveJson();
}

bool ShopWeapons::ListSaved() const {
    // The pending note may be cleared once no write of the list is waiting; before that, a kill
    // would lose both the note and the purchase.
    return !platform::SaveQueue::Waiting(RecordFile(gameObject()->name).path());
}

void ShopWeapons::FinishCutPurchase() {
    SettingsStore& store = SettingsStore::Main();
    const int id = store.GetInt(kPendingBuyKey, -1);
    if (id < 0) return;
    // A weapon already marked bought means that the list did reach the file and that clearing the
    // note was the one step left.
    if (Valid(id) && !infor[id].bought) {
        platform::Log::Debugf("weapon list: the purchase of weapon {} was cut short after its gold; it is bought", id);
        infor[id].bought = true;
        SaveJson();
    }
    // While the save is still queued the note stays. The next start then comes through here again,
    // which does no harm, since a bought weapon is not marked twice.
    if (ListSaved()) store.SetInt(kPendingBuyKey, -1);
}

void ShopWeapons::LoadJson() {
    RecordFile file(gameObject()->name);
    // Loaded into a second list, so that a failed read leaves the one in use untouched.
    tempInfor = infor;
    const bool first = !loaded_;
    loaded_ = true;
    if (file.Load(tempInfor)) {
        infor = tempInfor;
        // Later loads are excluded because BuyWeapon itself reloads the list while its own note is
        // still set.
        if (first) FinishCutPurchase();
        MatchSlots();
        return;
    }
    SettingsStore& store = SettingsStore::Main();
    // The list could not be read, as on a first run: the slots get the first-run weapons, and the
    // list in memory becomes the saved one.
    for (int s = 0; s < 3; ++s) store.SetInt(SlotKey(s), kFirstSlots[s]);
    for (int id : kFirstSlots) store.SetInt(NewKey(id), 2);
    SaveJson();
    tempInfor = infor;
    if (file.Load(tempInfor)) infor = tempInfor;
}

void ShopWeapons::Setup() {
    // A second run would bind the buttons again, and one click would then buy twice.
    if (setUp_) return;
    setUp_ = true;
    LoadJson();
    const WeaponTable& weaponTable = Table();
    // A price list that already covers the weapons is kept; a shorter one is filled from the
    // weapon table throughout, not just at its new end.
    if (gold.size() < infor.size()) {
        gold.resize(infor.size(), 0);
        for (size_t i = 0; i < infor.size() && i < weaponTable.weapons.size(); ++i) gold[i] = weaponTable.weapons[i].price;
    }
    // The list and prices are loaded by now, so giving and buying work without items on screen.
    if (weapons.empty() || !weapons[0]) return; // no list on screen
    weapons.resize(infor.size(), nullptr);
    // Every copy is made before any button is bound: a copy of a bound item would also
    // carry the first item's handlers, so its buttons would buy and equip weapon 0 too.
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        // Items placed in the scene beforehand are kept; the gaps are filled with copies of the
        // first.
        if (weapons[i]) continue;
        weapons[i] = scene()->Instantiate(*weapons[0], content ? &content->transform : weapons[0]->transform.parent());
        weapons[i]->SetActive(true);
        // Copies line up after the first item, one item width (and a gap) apart.
        if (auto* first = weapons[0]->GetComponent<platform::RectTransform>())
            if (auto* rt = weapons[i]->GetComponent<platform::RectTransform>())
                rt->SetAnchoredPosition(first->anchoredPosition() + platform::vec2(ItemPitch(*first) * i, 0));
    }
    // Items are read by child order: 0 holds the picture in its own first child, 1 is the equip
    // button, 2 the buy button with the price in its first child, 3 the name and 4 the figures.
    // Reordering the children of the item breaks these lookups.
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) {
        if (auto* picture = Child(Child(weapons[i], 0), 0) ? Child(Child(weapons[i], 0), 0)->GetComponent<platform::UiImage>() : nullptr)
            picture->SetPicture("Weapons Image/" + std::to_string(i));
        Label(i, true);
        if (i < static_cast<int>(weaponTable.weapons.size())) ShowFigures(weapons[i], weaponTable.weapons[i], damageVoxelEdge);
        GameObject* buy = Child(weapons[i], 2);
        if (buy && !infor[i].bought)
            if (auto* price = Child(buy, 0) ? Child(buy, 0)->GetComponent<platform::Text>() : nullptr)
                price->text = std::to_string(gold[i]);
        if (auto* b = buy ? buy->GetComponent<platform::Button>() : nullptr) b->onClick += [this, i] { BuyWeapon(i); };
        if (auto* e = Child(weapons[i], 1) ? Child(weapons[i], 1)->GetComponent<platform::Button>() : nullptr)
            e->onClick += [this, i] { EquipWeapon(i); };
    }
}

const WeaponTable& ShopWeapons::Table() const { return table ? *table : WeaponTable::Shipped(); }

// Brings one item in line with its record: the price while unbought, the equip button once bought,
// enlarged to 1.3 while equipped. With `setup` false the buy button can be hidden but is not shown
// again.
void ShopWeapons::Label(int i, bool setup) {
    if (i >= static_cast<int>(weapons.size()) || !weapons[i]) return;
    GameObject* equip = Child(weapons[i], 1);
    GameObject* buy = Child(weapons[i], 2);
    // A weapon is equipped only once it is bought: until then its item offers the price alone.
    if (equip) equip->SetActive(infor[i].bought);
    if (!infor[i].bought) {
        if (equip) equip->transform.SetLocalScale(platform::vec3(1.0f));
        // Items are copies of the first, which may have been labelled "equiped" already.
        if (auto* label = Child(equip, 0) ? Child(equip, 0)->GetComponent<platform::Text>() : nullptr) label->text = "equip";
        if (buy && setup) buy->SetActive(true);
        return;
    }
    if (buy) buy->SetActive(false);
    if (!equip) return;
    bool on = infor[i].equiped;
    equip->transform.SetLocalScale(platform::vec3(on ? 1.3f : 1.0f));
    if (auto* label = Child(equip, 0) ? Child(equip, 0)->GetComponent<platform::Text>() : nullptr)
        label->text = on ? "equiped" : "equip";
}

// The reload passes through MatchSlots, which takes the equipped flags from the slot keys. A
// caller that changes a flag must therefore have written the slot key first, or the change is
// undone here.
void ShopWeapons::UpdateInfor() {
    SaveJson();
    LoadJson();
    for (int i = 0; i < static_cast<int>(weapons.size()); ++i) Label(i, false);
}

void ShopWeapons::BuyWeapon(int id) {
    if (!Valid(id) || !MoneyFX::ins) return;
    int price = id < static_cast<int>(gold.size()) ? gold[id] : 0;
    // The gold commits with a note of the purchase, so a kill before the list is saved leaves
    // the weapon paid for and, at the next start, bought.
    MoneyFX::ins->UseGold({[this, id] {
                              // UseGold has written the lower balance but shown nothing yet. The
                              // note joins it in the same commit, so the payment and its purpose
                              // reach storage together.
                              SettingsStore& store = SettingsStore::Main();
                              store.SetInt(kPendingBuyKey, id);
                              store.Commit();
                              // A kill at this point leaves the gold spent and the list old, which
                              // is the case FinishCutPurchase completes.
                              platform::KillPoint("buy");
                              infor[id].bought = true;
                              UpdateInfor();
                              if (ListSaved()) store.SetInt(kPendingBuyKey, -1);
                          }},
                          price);
}

void ShopWeapons::EquipWeapon(int id) {
    // An equipped weapon is refused, which keeps it from being put into a second slot. Nothing is
    // changed yet: the weapon is remembered until ChangeWeapon names the slot.
    if (!Bought(id) || infor[id].equiped) return;
    weaponChangeID = id;
    if (changeIcon) changeIcon->SetActive(true);
    if (closeEquip) closeEquip->SetActive(true);
}

void ShopWeapons::ChangeWeapon(int order) {
    // The visible changeIcon is the sign that EquipWeapon has a choice open; without it
    // weaponChangeID may be left over from an earlier one.
    if (!changeIcon || !changeIcon->activeSelf() || order < 0 || order > 2 || !Bought(weaponChangeID)) return;
    // Read before the key is overwritten, since without a weapon control SlotWeapon reads that
    // same key. With slots 0, 2 and 24, putting weapon 5 into slot 1 gives 2 here; 2 then loses
    // its flag and 5 gets it.
    int previous = SlotWeapon(order);
    // The slot is saved first; a kill before the list follows is mended by MatchSlots.
    SettingsStore::Main().SetInt(SlotKey(order), weaponChangeID);
    SettingsStore::Main().Commit();
    platform::KillPoint("equip");
    if (Valid(previous)) infor[previous].equiped = false;
    if (Valid(weaponChangeID)) infor[weaponChangeID].equiped = true;
    UpdateInfor();
    // The weapon control has its own copy of the slot ids, which SlotWeapon prefers over the keys,
    // so its setup runs after the new key is stored.
    if (WeaponControl::ins) WeaponControl::ins->Setup();
    CloseEquipWeapon();
}

void ShopWeapons::CloseEquipWeapon() {
    if (changeIcon) changeIcon->SetActive(false);
    if (closeEquip) closeEquip->SetActive(false);
}

void ShopWeapons::LoadWeaponsImage() {
    if (!WeaponControl::ins) return;
    // Picture i shows slot i, so weaponsImage must not have more entries than the weapon control
    // has slots.
    for (size_t i = 0; i < weaponsImage.size(); ++i)
        if (weaponsImage[i]) weaponsImage[i]->SetPicture("Weapons Image/" + std::to_string(WeaponControl::ins->id[i]));
}

void ShopWeapons::GiveWeapon(int id) {
    if (!Valid(id)) return;
    SettingsStore& store = SettingsStore::Main();
    infor[id].bought = true;
    int previous = SlotWeapon(0);
    store.SetInt(SlotKey(0), id);
    // Cleared before the new flag is set, so giving the weapon that slot 0 already holds leaves it
    // equipped.
    if (Valid(previous)) infor[previous].equiped = false;
    infor[id].equiped = true;
    UpdateInfor();
    if (WeaponControl::ins) WeaponControl::ins->Setup();
    store.SetInt(NewKey(id), 1);
}

// `lastId` is included and the ids come in rising order: with 0 and 2 bought, Unowned(3) gives 1
// and 3. The result is empty when nothing in the range is left to buy.
std::vector<int> ShopWeapons::Unowned(int lastId) const {
    std::vector<int> out;
    for (int id = 0; id <= lastId && id < static_cast<int>(infor.size()); ++id)
        if (!infor[id].bought) out.push_back(id);
    return out;
}

void ShopWeapons::ChangeScrollValue(float value) {
    newScrollValue = value;
    // Notes where the bar stands now, in whole percents; FixedUpdate goes on scrolling as long as
    // the bar is still where it was left.
    tempValue = scroll ? Percent(scroll->value()) : 0;
    changeScrollValue = true;
}

void ShopWeapons::StopChangeScrollValue() { changeScrollValue = false; }

void ShopWeapons::Page(int step) {
    if (!scroll || !content || step == 0 || weapons.empty() || !weapons[0]) return;
    auto* list = content->GetComponent<platform::RectTransform>();
    auto* view = content->parent() ? content->parent()->GetComponent<platform::RectTransform>() : nullptr;
    auto* first = weapons[0]->GetComponent<platform::RectTransform>();
    if (!list || !view || !first) return;
    const float pitch = ItemPitch(*first);
    const float inset = first->anchoredPosition().x - first->sizeDelta.x * first->pivot.x; // left edge of item 0
    // How far the content can slide, in pixels; the scroll value is a share of it. A list that
    // fits into the view has nothing to page.
    const float range = list->rect().size.x - view->rect().size.x;
    if (range <= 0 || pitch <= 0) return;
    // From where a running scroll is heading, so quick presses go page by page.
    const float from = (changeScrollValue ? newScrollValue : scroll->value()) * range;
    // The gap is added back because the last item in view needs none after it. With a view of 700,
    // an inset of 10 and a pitch of 220 this is 710 / 220, so 3 items. A view narrower than one
    // item still moves by 1.
    const int inView = std::max(1, static_cast<int>(std::floor((view->rect().size.x - inset + kItemGap) / pitch)));
    const int last = static_cast<int>(weapons.size()) - 1;
    // The half pixel absorbs rounding in the scroll value: at 220.3 with a pitch of 220 the result
    // is item 1, where a bare ceil would already say 2.
    const int shown = std::clamp(static_cast<int>(std::ceil((from - 0.5f) / pitch)), 0, last); // first item fully in view
    const int to = std::clamp(shown + (step > 0 ? inView : -inView), 0, last);
    // Near the end the wanted item may lie beyond the sliding range; the clamp then stops at the
    // end of the list.
    ChangeScrollValue(std::clamp(to * pitch / range, 0.0f, 1.0f));
}

void ShopWeapons::FixedUpdate() {
    if (!scroll) return;
    int p = Percent(scroll->value());
    // An unchanged percent means that nothing but this code has moved the bar since the last step,
    // so the scroll may go on.
    if (p == tempValue && changeScrollValue) {
        float v = platform::math::MoveTowards(scroll->value(), newScrollValue,
                                              changeScrollValueSpeed * platform::Time::fixedDeltaTime);
        scroll->SetValue(v);
        tempValue = Percent(v);
        // The exact comparison works because MoveTowards returns the target itself on its last
        // step.
        if (v == newScrollValue) changeScrollValue = false;
    } else if (p != tempValue) {
        changeScrollValue = false; // the player dragged the list
    }
    float v = scroll->value();
    // Value 1 is the end of the list and 0 its start. The margins of 0.01 hide the button that
    // leads nowhere even when the bar stops just short.
    if (v > 0.99f) {
        if (buttonScroll[0]) buttonScroll[0]->SetActive(false);
    } else if (v < 0.01f) {
        if (buttonScroll[1]) buttonScroll[1]->SetActive(false);
    } else {
        for (GameObject* b : buttonScroll)
            if (b) b->SetActive(true);
    }
}

bool ShopWeapons::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    float speed = changeScrollValueSpeed, edge = damageVoxelEdge;
    file.Read("changeScrollValueSpeed", speed, 0.01f, 100);
    file.Read("damageVoxelEdge", edge, 0.01f, 10);
    // Filled apart from `infor`, which is replaced only after the whole file has passed.
    std::vector<Weapons> list(WeaponTable::kWeaponCount);
    if (const nlohmann::json* owned = file.Value("owned")) {
        bool ok = owned->is_array();
        for (const auto& v : ok ? *owned : nlohmann::json::array()) {
            // `ok` stays false after the first bad entry, and its place in front keeps get from
            // being called on a value that is not an integer, which would throw.
            ok = ok && v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < WeaponTable::kWeaponCount;
            if (ok) list[v.get<int>()].bought = true;
        }
        file.Check(ok, "owned", "must be a list of weapon ids 0..26");
        // The first run puts these weapons into the slots, so a starting list without them would
        // equip something not owned.
        for (int id : kFirstSlots) {
            file.Check(list[id].bought, "owned", "must hold the first-run weapons 0, 2 and 24");
            list[id].equiped = true;
        }
    }
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    changeScrollValueSpeed = speed;
    damageVoxelEdge = edge;
    // Replaces what is in memory, so it belongs before Setup: Awake keeps a filled list, and
    // LoadJson then puts a saved one over it.
    infor = list;
    return true;
}

std::string ShopWeapons::DefaultDataPath() { return platform::AssetFolder::File("economy/shop.json"); }

void ShopWeapons::RemapReferences(const platform::CloneMap& map) {
    content = map.Remap(content);
    for (auto& w : weapons) w = map.Remap(w);
    scroll = map.Remap(scroll);
    for (auto& b : buttonScroll) b = map.Remap(b);
    changeIcon = map.Remap(changeIcon);
    closeEquip = map.Remap(closeEquip);
    for (auto& image : weaponsImage) image = map.Remap(image);
}

void ShopWeapons::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("content", content);
    refs.Need("weapons", weapons);
    refs.Need("scroll", scroll);
    refs.Need("buttonScroll", buttonScroll);
    refs.Need("changeIcon", changeIcon);
    refs.Need("weaponsImage", weaponsImage);
    refs.Need("closeEquip", closeEquip);
    // Worlds without a fight leave it empty and read the shipped table.
    refs.Need("table", table);
}
