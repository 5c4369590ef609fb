/*
 * Builds the whole home screen in code: the menu hub, the panels it opens, the home buttons and
 * the wallet, all under one canvas. The helpers at the top place widgets by their distance from
 * the centre of the reference screen, and Build strings them together one section at a time. Each
 * section creates an inactive host object, loads its component's data, makes the widgets and
 * stores them in the component's fields. Clicks run through lambdas that call back into those
 * components. Creation order is also drawing order, so sections cannot be moved around freely. The
 * hosts are switched on at the very end, once everything is wired.
 */
#include "economy/HomeScreen.h"

#include "economy/DailyReward.h"
#include "economy/DesktopSettingsPanel.h"
#include "economy/MainUI.h"
#include "economy/MissionsUI.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "economy/SpinHome.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TweenClip.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "platform/render/RenderSettings.h"
#include "player/WeaponTable.h"

#include <cmath>
#include <functional>
#include <string>

using namespace platform;
using Look = UiFactory::Look;

namespace {

// Every panel is a box of this size in the middle of the 1920 x 1080 reference screen; wider
// windows add room at the sides, where the home buttons hug the edges.
// Its top stays under the wallet's row, which draws over every panel.
const vec2 kPanelAt{0, -42};
// With its centre at y -42 the box spans y -500 to 416 and x -880 to 880. The wallet's lower edge
// is at 540 - 36 - 80 = 424, so 8 units stay free between the two.
const vec2 kPanelSize{1760, 916};
// The button covers x 660 to 860 and y 305 to 395, which keeps it 20 units inside the box's right
// edge. Panel titles use the same y, so moving this moves them as well.
const vec2 kBackAt{760, 350}; // the panels' Back button, top right inside the box
const vec2 kBackSize{200, 90};

const Theme& Th() { return Theme::Current(); }
Transform* T(Animator* panel) { return &panel->gameObject()->transform; }
Transform* T(GameObject* g) { return &g->transform; }
Transform* T(Component* c) { return c->transform(); }
// Looks the RectTransform up on the widget's object. Callers use the result unchecked, so pass
// only widgets that have one.
RectTransform* R(Component* c) { return c->gameObject()->GetComponent<RectTransform>(); }

// The label serves as both the object's name and its caption; callers that want a different
// caption replace the text afterwards. A null onClick adds no listener, because calling an empty
// std::function on a click would throw.
Button* AddButton(Transform* parent, const std::string& label, vec2 at, vec2 size, std::function<void()> onClick,
                  Look look = Look::Primary) {
    Button* b = UiFactory::CreateButton(parent, label, label, at, size);
    if (look != Look::Primary) UiFactory::Style(b, look);
    if (onClick) b->onClick += std::move(onClick);
    return b;
}

// Relies on the caption being the button's first child, so anything else put on a button has to be
// added after it.
Text* LabelOf(Button* b) { return b->gameObject()->children()[0]->GetComponent<Text>(); }

/// A button with an icon on the left of its label (the label stays child 0).
Button* AddIconButton(Transform* parent, const std::string& name, const std::string& label, const std::string& icon,
                      vec2 at, vec2 size, std::function<void()> onClick, Look look = Look::Primary) {
    // Passes the name where AddButton expects a label, then overwrites the caption, so that the
    // object's name and its visible text can differ.
    Button* b = AddButton(parent, name, at, size, std::move(onClick), look);
    LabelOf(b)->text = label;
    // The icon takes 72% of the height but stops growing at 80. A button 100 high gets a 72 icon
    // with a padding of 14, while one 120 high would reach 86.4 and gets 80.
    const float side = std::min(size.y * 0.72f, 80.0f);
    const float pad = size.y * 0.14f;
    RectTransform* text = R(LabelOf(b));
    // The label stretches with the button, so sizeDelta is what it gives up of the button's size.
    // On a 400 x 100 button it is 400 - (72 + 42) = 286 wide and shifted right by 43: its left
    // edge is 100 in, past padding, icon and padding, and its right edge is 14 from the end.
    text->anchorMin = vec2(0.0f);
    text->anchorMax = vec2(1.0f);
    text->sizeDelta = vec2(-(side + 3 * pad), -2 * pad);
    text->SetAnchoredPosition(vec2((side + pad) * 0.5f, 0));
    UiImage* image = UiFactory::CreateIcon(T(b), "Icon", vec2(0), vec2(side), icon);
    // Fixed to the middle of the left edge, one padding in, so the icon stays beside the label if
    // the button changes width.
    R(image)->Place(vec2(0, 0.5f), vec2(0, 0.5f), vec2(pad, 0), vec2(side));
    return b;
}

/// A tall home button: a big icon over its label.
Button* AddTile(Transform* parent, const std::string& name, const std::string& icon, vec2 at, vec2 size,
                std::function<void()> onClick) {
    // The caption hangs from the bottom edge and the icon from the top one, each 10 units in. At a
    // height of 156 they take about 41 and 97 units, which fills the tile, so raising either share
    // makes them overlap.
    Button* b = AddButton(parent, name, at, size, std::move(onClick), Look::Card);
    Text* label = LabelOf(b);
    label->fontSize = Th().smallSize;
    R(label)->Place(vec2(0.5f, 0), vec2(0.5f, 0), vec2(0, 10), vec2(size.x - 16, size.y * 0.26f));
    UiImage* image = UiFactory::CreateIcon(T(b), "Icon", vec2(0), vec2(size.y * 0.62f), icon);
    R(image)->Place(vec2(0.5f, 1), vec2(0.5f, 1), vec2(0, -10), vec2(size.y * 0.62f));
    return b;
}

/// Keeps a widget where it is on the reference screen, but measured from an edge or corner
/// of its parent, so it moves out with that edge on a wider window.
void Pin(Component* c, vec2 anchor, vec2 parentSize = vec2(1920, 1080)) {
    // Expects a widget still anchored to its parent's centre; a second call would subtract the
    // offset again. For anchor (0, 1) the corner is at (-960, 540), so a tile at (-825, 326)
    // becomes (135, -214) measured from that corner, the same spot on the reference screen.
    RectTransform* rt = R(c);
    const vec2 from = (anchor - vec2(0.5f)) * parentSize;
    rt->SetAnchoredPosition(rt->anchoredPosition() - from);
    // Both anchors are the same point, so the widget keeps its size and only its position follows
    // the edge.
    rt->anchorMin = rt->anchorMax = anchor;
}

/// A closed panel: a shade over the world, the rounded box and its title.
Animator* AddPanel(Transform* canvas, const std::string& name, const std::string& title) {
    Animator* panel = UiFactory::CreatePanel(canvas, name);
    // The shade is created first, then the box, then the title, so each draws over the one before.
    // Whatever a caller adds to the panel lands on top of all three.
    UiImage* shade = UiFactory::CreateImage(T(panel), "Shade", vec2(0), vec2(0), "", Th().shade);
    shade->SetPicture(0u);
    shade->type = UiImage::Type::Simple;
    R(shade)->Stretch(-400); // past the window's edges, whatever its shape
    UiFactory::CreateBox(T(panel), "Backdrop", kPanelAt, kPanelSize, Look::Panel);
    Text* heading = UiFactory::CreateText(T(panel), "Title", title, Th().titleSize, vec2(0, kBackAt.y), vec2(1100, 80));
    heading->bold = true;
    heading->color = Th().accent;
    // The last argument starts the state at its end, so the panel stands closed instead of playing
    // its closing animation on the first frame.
    panel->Play("close", 0, 1);
    // Closed from its first frame, before the animator first poses it.
    if (auto* group = panel->gameObject()->GetComponent<platform::CanvasGroup>()) group->alpha = 0;
    return panel;
}

// Puts the button in the same place on each panel. The caller supplies the closing action, because
// some panels are closed by the menu and others by their own component.
Button* AddBack(Transform* panel, std::function<void()> onClick) {
    return AddIconButton(panel, "Back", "Back", "Icons/Back", kBackAt, kBackSize, std::move(onClick), Look::Secondary);
}

/// A sunken strip behind a row of things.
UiImage* AddCard(Transform* parent, const std::string& name, vec2 at, vec2 size) {
    return UiFactory::CreateBox(parent, name, at, size, Look::Card);
}

} // namespace

// The returned Parts holds plain pointers to the components made here. The button lambdas capture
// the same plain pointers, so a component has to live as long as the buttons that call it.
HomeScreen::Parts HomeScreen::Build(Scene& scene, Transform* canvas, const WeaponTable* weapons) {
    Parts parts;
    const Theme& th = Th();

    // --- Main menu hub and the home panel ---
    GameObject* menuObject = scene.CreateInactive("MainUI", canvas);
    // The host is inactive while it is being filled, so its component does not start with widget
    // fields still empty.
    MainUI* menu = parts.menu = menuObject->AddComponent<MainUI>();
    // The data has to be loaded before the widgets are made, because some captions are built from
    // it: the gold shop below prints goldAmount[0]. The other sections follow the same order.
    menu->LoadSceneData(MainUI::DefaultDataPath());
    menu->homeUI = UiFactory::CreatePanel(canvas, "Home");
    Transform* home = T(menu->homeUI);
    // Objects in offIngame belong to the home state and those in onIngame to a fight; the settings
    // panel further down puts widgets in both lists.
    menu->offIngame.push_back(menu->homeUI->gameObject());
    // Two slow turning ray fans behind the boss in the middle of the view.
    for (int i = 0; i < 2; ++i) {
        UiImage* glow = UiFactory::CreateImage(home, "Glow", vec2(0, 0), vec2(700, 700), "Interface/Rays",
                                               vec4(1, 0.92f, 0.6f, i == 0 ? 0.22f : 0.14f));
        // The fans are decoration in the middle of the screen and must not catch presses meant for
        // what lies behind them.
        glow->raycastTarget = false;
        // The second fan is fainter and starts 15 degrees round, so its rays do not lie exactly on
        // those of the first.
        if (i == 1) glow->transform()->SetLocalEulerAngles(vec3(0, 0, 15));
        menu->glow.push_back(glow->gameObject());
    }

    // --- Weapon shop ---
    menu->shopWeaponsUI = AddPanel(canvas, "Shop Weapons", "WEAPONS");
    // A bare panel without shade or box, since its slots are meant to show above the shop's list.
    // It is created after the shop panel so that it draws in front, and it has to be put in its
    // closed state by hand.
    menu->selectWeaponUI = UiFactory::CreatePanel(canvas, "Select Weapon");
    menu->selectWeaponUI->Play("close", 0, 1);
    GameObject* shopObject = scene.CreateInactive("ShopWeapons", T(menu->shopWeaponsUI));
    ShopWeapons* shop = parts.shop = shopObject->AddComponent<ShopWeapons>();
    shop->LoadSceneData(ShopWeapons::DefaultDataPath());
    shop->table = weapons;
    const float listY = -175, itemHeight = 520;
    // Five whole items to a page: the view's width is the items' pitch times five plus the inset.
    ScrollRect* list = UiFactory::CreateScrollList(T(menu->shopWeaponsUI), "Weapon List", vec2(0, listY), vec2(20 + 5 * 300.0f, itemHeight + 40));
    // Items are 280 wide at a pitch of 300, starting 20 in. Item i covers 20 + 300i to 300 + 300i,
    // so the last one ends 20 short of the content's right edge. The view's width, this width and
    // the item's size depend on one another and have to change together.
    list->content->sizeDelta = vec2(300.0f * WeaponTable::kWeaponCount + 20, itemHeight + 40);
    shop->content = list->content->gameObject();
    shop->scroll = list->scrollbar();
    // One item: picture frame (child 0, its picture child 0), Equip (1), Buy (2), the weapon's
    // name (3) and its figures (4: one row per figure, caption and value); copies follow.
    UiImage* itemBox = AddCard(list->content->transform(), "Weapon", vec2(0), vec2(280, itemHeight));
    R(itemBox)->Place(vec2(0, 1), vec2(0, 1), vec2(20, -20), vec2(280, itemHeight));
    Transform* item = T(itemBox);
    // The item is 520 high, so y runs from -260 to 260. From the top come the name (206 to 250),
    // this frame (36 to 200), the figures (-118 to 26) and the shared button place (-232 to -148);
    // a taller part would run into its neighbour.
    UiImage* frame = UiFactory::CreateBox(item, "Frame", vec2(0, 118), vec2(244, 164), Look::Inset);
    frame->raycastTarget = false;
    UiFactory::CreateIcon(T(frame), "Picture", vec2(0), vec2(220, 150), "");
    // Equip and Buy share a place: a weapon shows one of them, never both.
    UiFactory::CreateButton(item, "Equip", "equip", vec2(0, -190), vec2(204, 84)); // room to grow when equipped
    AddIconButton(item, "Buy", "", "Icons/Coin", vec2(0, -190), vec2(236, 84), nullptr, Look::Accent);
    Text* name = UiFactory::CreateText(item, "Name", "", th.smallSize, vec2(0, 228), vec2(256, 44));
    name->bold = true;
    name->shrinkToFit = true;
    Transform* figures = T(UiFactory::CreateRect(item, "Figures", vec2(0, -46), vec2(248, 144)));
    for (size_t k = 0; k < ShopWeapons::kFigures.size(); ++k) {
        // Rows are 34 high at a pitch of 36, so the 144 units of the block hold four, centred at
        // 54, 18, -18 and -54. A longer list of figures would run out over the buttons.
        Transform* row = T(UiFactory::CreateRect(figures, ShopWeapons::kFigures[k], vec2(0, 54 - 36.0f * k), vec2(248, 34)));
        Text* caption = UiFactory::CreateText(row, "Caption", ShopWeapons::kFigures[k], th.smallSize, vec2(-54, 0), vec2(140, 34));
        caption->alignment = TextAnchor::MiddleLeft;
        caption->color = th.textMuted;
        caption->shrinkToFit = true;
        Text* value = UiFactory::CreateText(row, "Value", "", th.smallSize, vec2(74, 0), vec2(100, 34));
        value->alignment = TextAnchor::MiddleRight;
        value->bold = true;
        value->shrinkToFit = true;
    }
    shop->weapons = {item->gameObject()};
    // Null entries bring the list to one per weapon, so the index is the weapon's number even
    // before the copies exist.
    for (int i = 1; i < WeaponTable::kWeaponCount; ++i) shop->weapons.push_back(nullptr);
    // Items after the first are copies placed along the list when the shop sets itself up.
    // The arrows turn the list a page at a time and hide at its ends.
    shop->buttonScroll[0] = AddButton(T(menu->shopWeaponsUI), ">", vec2(810, listY), vec2(90, 200), [shop] { shop->Page(1); }, Look::Secondary)->gameObject();
    // Entry 0 is the forward arrow on the right and entry 1 the backward one on the left, the
    // reverse of their order on screen.
    shop->buttonScroll[1] = AddButton(T(menu->shopWeaponsUI), "<", vec2(-810, listY), vec2(90, 200), [shop] { shop->Page(-1); }, Look::Secondary)->gameObject();
    // The equipped slots: a row over the list, opened with the shop.
    for (int s = 0; s < 3; ++s) {
        // The lambda takes s by value, so each button keeps its own slot number after the loop
        // ends. The row covers y 120 to 260, just above the list, whose top is at -175 + 280 =
        // 105.
        Button* slot = AddButton(T(menu->selectWeaponUI), "Slot " + std::to_string(s + 1), vec2(-240 + 240 * s, 190), vec2(220, 140),
                                 [shop, s] { shop->ChangeWeapon(s); }, Look::Card);
        LabelOf(slot)->text = std::to_string(s + 1);
        // The number shrinks into the top left corner to leave the middle of the slot to the
        // weapon's picture.
        R(LabelOf(slot))->Place(vec2(0, 1), vec2(0, 1), vec2(10, -6), vec2(40, 40));
        shop->weaponsImage[s] = UiFactory::CreateIcon(T(slot), "Slot Picture", vec2(10, -4), vec2(170, 110), "");
    }
    shop->changeIcon = UiFactory::CreateText(T(menu->selectWeaponUI), "Choose Slot", "Choose a slot", th.bodySize, vec2(-620, 190), vec2(300, 100))->gameObject();
    shop->changeIcon->GetComponent<Text>()->wrap = true;
    shop->changeIcon->GetComponent<Text>()->color = th.accent;
    shop->changeIcon->SetActive(false);
    shop->closeEquip = AddButton(T(menu->selectWeaponUI), "Cancel", vec2(560, 190), vec2(220, 90), [shop] { shop->CloseEquipWeapon(); }, Look::Danger)->gameObject();
    shop->closeEquip->SetActive(false);
    AddBack(T(menu->shopWeaponsUI), [menu] { menu->OpenShopWeapons(false); });

    // --- Daily missions ---
    menu->missionsUI = AddPanel(canvas, "Missions", "DAILY MISSIONS");
    GameObject* missionsObject = scene.CreateInactive("MissionsUI", T(menu->missionsUI));
    MissionsUI* missions = parts.missions = missionsObject->AddComponent<MissionsUI>();
    missions->LoadSceneData(MissionsUI::DefaultDataPath());
    for (int k = 0; k < MissionsUI::kMissions; ++k) {
        // Rows are 124 high at a pitch of 140, which leaves gaps of 16. The icon, text, count and
        // claim button of a row share this y.
        const float y = 220 - 140.0f * k;
        // The loaded list may be shorter than kMissions; a row without a description gets an empty
        // text instead of reading past the end.
        std::string what = k < static_cast<int>(missions->descriptions.size()) ? missions->descriptions[k] : "";
        AddCard(T(missionsObject), "Mission Row", vec2(-230, y), vec2(1140, 124));
        UiFactory::CreateIcon(T(missionsObject), "Mission Icon", vec2(-740, y), vec2(80), "Icons/Mission");
        Text* line = UiFactory::CreateText(T(missionsObject), "Mission", what, th.bodySize, vec2(-400, y), vec2(560, 100));
        line->alignment = TextAnchor::MiddleLeft;
        line->wrap = true;
        missions->countText[k] = UiFactory::CreateText(T(missionsObject), "Count", "", th.bodySize, vec2(0, y), vec2(180, 60));
        missions->countText[k]->color = th.textMuted;
        missions->claimButtons[k] = UiFactory::CreateButton(T(missionsObject), "Claim", "+" + std::to_string(missions->goldReward[k]), vec2(200, y), vec2(200, 90));
        UiFactory::Style(missions->claimButtons[k], Look::Success);
        // The cover is a child of the claim button and exactly its size, so it moves with the
        // button and dims it. The colour is the theme's panel colour with its alpha replaced by
        // 0.72, which leaves the amount faintly visible.
        UiImage* cover = UiFactory::CreateBox(T(missions->claimButtons[k]->gameObject()), "Cover", vec2(0), vec2(200, 90), Look::Inset);
        cover->color = vec4(vec3(th.panel), 0.72f);
        missions->unfinished[k] = cover->gameObject();
    }
    UiImage* bigCard = AddCard(T(missionsObject), "Big Reward Card", vec2(620, -40), vec2(400, 640));
    bigCard->raycastTarget = false;
    missions->boxReward = UiFactory::CreateIcon(T(missionsObject), "Box", vec2(620, 130), vec2(240, 240), "Icons/Gift")->gameObject();
    // A child of the box icon, so it disappears together with it. Its position counts from the
    // icon: 130 - 150 puts it at y -20 on the panel, between the gift and the Open button.
    missions->countBigText = UiFactory::CreateText(T(missions->boxReward), "Big Count", "", th.bodySize, vec2(0, -150), vec2(240, 50));
    missions->claimBig = AddButton(T(missionsObject), "Open", vec2(620, -110), vec2(300, 100), [missions] { missions->ClaimBigReward(); }, Look::Accent)->gameObject();
    UiImage* bigCover = UiFactory::CreateBox(T(missions->claimBig), "Cover", vec2(0), vec2(300, 100), Look::Inset);
    bigCover->color = vec4(vec3(th.panel), 0.72f);
    missions->unfinishedBig = bigCover->gameObject();
    missions->resetMissions = AddIconButton(T(missionsObject), "Restart (advert)", "Restart", "Icons/Advert", vec2(620, -240), vec2(320, 100),
                                            [missions] { missions->WatchAdResetMissions(); }, Look::Secondary)->gameObject();
    missions->resetMissions->SetActive(false);
    // Hangs from the panel itself and is made after the missions object, so it covers the rows and
    // the big reward card when shown. It reaches only to x 450, which leaves the Back button
    // clear.
    missions->bigRewardAnim = UiFactory::CreateBox(T(menu->missionsUI), "Big Reward", vec2(0), vec2(900, 700), Look::Panel)->gameObject();
    missions->weaponImage = UiFactory::CreateIcon(T(missions->bigRewardAnim), "Reward Picture", vec2(0, 60), vec2(400, 300), "");
    AddButton(T(missions->bigRewardAnim), "OK", vec2(0, -250), vec2(260, 100), [missions] { missions->OkAfterClaimBigReward(); }, Look::Success);
    missions->bigRewardAnim->SetActive(false);
    AddBack(T(menu->missionsUI), [menu] { menu->OpenMissions(false); });

    // --- Daily reward ---
    GameObject* dailyObject = scene.CreateInactive("DailyReward", canvas);
    // This object is the parent of its own panel, so it has to fill the canvas for the panel's
    // centre to be the canvas's centre. Switching it off takes the panel with it. The lucky wheel
    // is built the same way.
    dailyObject->AddComponent<RectTransform>()->Stretch();
    DailyReward* daily = parts.daily = dailyObject->AddComponent<DailyReward>();
    daily->LoadSceneData(DailyReward::DefaultDataPath());
    daily->anim = AddPanel(T(dailyObject), "Panel", "DAILY REWARD");
    daily->days = UiFactory::CreateRect(T(daily->anim), "Days", vec2(0, 60), vec2(1680, 340))->gameObject();
    // Cards are 212 wide at a pitch of 232. Starting at -696, the fourth lands on 0, so the
    // spacing centres a row of seven; another number of days needs a new start.
    for (int i = 0; i < DailyReward::kDays; ++i) {
        // Children by position: title, icon, amount, gold icon, the "can claim" cover.
        Transform* day = AddCard(T(daily->days), "Day", vec2(-696 + 232.0f * i, 0), vec2(212, 340))->transform();
        UiFactory::CreateText(day, "Title", "Day " + std::to_string(i + 1), th.smallSize, vec2(0, 136), vec2(190, 44))->bold = true;
        // A negative result marks a day that pays gold and shows the coin; otherwise the number
        // picks the weapon's picture.
        int weapon = DailyReward::WeaponOfDay(i);
        UiFactory::CreateIcon(day, "Icon", vec2(0, 30), vec2(170, 130), weapon >= 0 ? "Weapons Image/" + std::to_string(weapon) : "Icons/Coin");
        UiFactory::CreateText(day, "Amount", "", th.bodySize, vec2(14, -82), vec2(150, 50))->bold = true;
        UiFactory::CreateIcon(day, "Gold Icon", vec2(-72, -82), vec2(44, 44), "Icons/Coin");
        UiImage* cover = UiFactory::CreateBox(day, "Can Claim", vec2(0), vec2(212, 340), Look::Inset);
        cover->color = vec4(vec3(th.panel), 0.6f);
        cover->raycastTarget = false;
    }
    daily->claim = AddButton(T(daily->anim), "Claim", vec2(-230, -290), vec2(360, 110), nullptr, Look::Success)->gameObject();
    // The object keeps the name "Claim" given above and only the visible caption changes.
    LabelOf(daily->claim->GetComponent<Button>())->text = "CLAIM";
    daily->claimX2 = AddIconButton(T(daily->anim), "Claim x2", "CLAIM x2", "Icons/Advert", vec2(230, -290), vec2(400, 110), nullptr, Look::Accent)->gameObject();
    AddBack(T(daily->anim), [daily] { daily->ExitThis(); });

    // --- Lucky wheel ---
    GameObject* spinObject = scene.CreateInactive("SpinHome", canvas);
    spinObject->AddComponent<RectTransform>()->Stretch();
    SpinHome* spin = parts.spin = spinObject->AddComponent<SpinHome>();
    spin->LoadSceneData(SpinHome::DefaultDataPath());
    spin->anim = AddPanel(T(spinObject), "Panel", "LUCKY SPIN");
    UiImage* wheel = UiFactory::CreateImage(T(spin->anim), "Wheel", vec2(-220, -62), vec2(620, 620), "Interface/Wheel Board");
    wheel->raycastTarget = false;
    spin->circleSpin = wheel->gameObject();
    for (int k = 0; k < SpinHome::kSegments; ++k) {
        // Segment k sits under the top pointer for wheel turns of 60k..60k + 60 degrees.
        float a = glm::radians(60.0f - 60.0f * k);
        // Segments run clockwise from 60 degrees: segment 0 is at about (90, 156) and segment 1 at
        // (180, 0). Turning the wheel by 60k + 30, the middle of segment k's range, brings it to
        // 60 - 60k + 60k + 30 = 90 degrees, right under the pointer.
        vec2 at(180 * std::cos(a), 180 * std::sin(a));
        // Icons and amounts are children of the wheel and turn with it. Segment 5 is the one
        // without gold: it starts with no coin, and its amount, created only to keep the array
        // full, is hidden after the loop.
        spin->rewardImage[k] = UiFactory::CreateIcon(T(spin->circleSpin), "Segment", at, vec2(120, 100), k == 5 ? "" : "Icons/Coin");
        // The amount across the foot of its coin, like a badge: beside it, the level segments
        // leave no room between coin and hub.
        const vec2 amountAt = at + vec2(0.0f, -44.0f);
        spin->goldsText[k] = UiFactory::CreateText(T(spin->circleSpin), "Amount", "", th.bodySize, amountAt, vec2(150, 44));
        spin->goldsText[k]->bold = true;
        spin->goldsText[k]->outline = true;
    }
    spin->goldsText[5]->gameObject()->SetActive(false);
    // A child of the panel and not of the wheel, so it stays still while the wheel turns. The
    // wheel's top is at -62 + 310 = 248 and the pointer reaches down to 222, overlapping the rim.
    UiFactory::CreateIcon(T(spin->anim), "Pointer", vec2(-220, 262), vec2(80, 80), "Interface/Wheel Pointer");
    Text* luck = UiFactory::CreateText(T(spin->anim), "Spin Hint", "Spin the wheel for gold or a weapon!", th.headingSize, vec2(480, 160), vec2(640, 200));
    luck->wrap = true;
    // The prompt and the result share one text, so a result replaces the prompt.
    spin->resultText = luck;
    spin->freeSpinButton = AddIconButton(T(spin->anim), "Free Spin", "FREE SPIN", "Icons/Wheel", vec2(480, -60), vec2(440, 120), nullptr, Look::Success)->gameObject();
    spin->freeSpinButton->SetActive(false);
    AddIconButton(T(spin->anim), "Advert Spin", "SPIN", "Icons/Advert", vec2(480, -220), vec2(440, 120), [spin] { spin->WatchAdToSpin(); }, Look::Accent);
    AddBack(T(spin->anim), [spin] { spin->CloseThis(); });
    // Made last so that, when active, it lies over all the panel's controls, Back included.
    spin->blockTouch = UiFactory::CreateInputBlocker(T(spin->anim))->gameObject();

    // --- Settings ---
    menu->settingUI = AddPanel(canvas, "Settings", "SETTINGS");
    // In a fight the panel is the pause menu, and says so.
    platform::GameObject* homeTitle = menu->settingUI->gameObject()->FindChild("Title");
    // Found by the name AddPanel gives its heading. The two titles stand in the same place, so
    // they go into opposite lists and only one is meant to show at a time.
    menu->offIngame.push_back(homeTitle);
    Text* pauseTitle = UiFactory::CreateText(T(menu->settingUI), "Pause Title", "PAUSED", Th().titleSize, vec2(0, kBackAt.y), vec2(1100, 80));
    pauseTitle->bold = true;
    pauseTitle->color = Th().accent;
    menu->onIngame.push_back(pauseTitle->gameObject());
    pauseTitle->gameObject()->SetActive(false);
    menu->settingUI->SetController(MainUI::SettingsPanelController());
    // The controller has just been replaced, so the closed state that AddPanel started has to be
    // started again on the new one.
    menu->settingUI->Play("close", 0, 1);
    // This list and flips below run in parallel: entry k of both must mean the same switch. If
    // kToggles grows, add to both, since an entry left out would be a null pointer.
    static const char* kToggleNames[MainUI::kToggles] = {"Music",      "Sound",          "Vibrate",   "Post-processing",
                                                         "Auto shoot", "Damage numbers", "Fight tips"};
    void (MainUI::*flips[MainUI::kToggles])() = {&MainUI::MusicOnOff,     &MainUI::SoundOnOff,
                                                 &MainUI::VibrateOnOff,   &MainUI::PostProcessingOnOff,
                                                 &MainUI::AutoShootOnOff, &MainUI::ShowDamageOnOff,
                                                 &MainUI::FightTipsOnOff};
    // Three columns of three rows.
    const vec2 switchSize(540, 100);
    for (int k = 0; k < MainUI::kToggles; ++k) {
        // k % 3 is the column and k / 3, an integer division, the row. Entry 6 therefore goes to
        // column 0 of row 2, at (-580, 10).
        vec2 at(-580 + 580.0f * (k % 3), 240 - 115.0f * (k / 3));
        // Copies the member pointer so that the lambda owns it; the flips array is a local and is
        // gone by the time a button is pressed.
        auto flip = flips[k];
        Button* b = AddButton(T(menu->settingUI), kToggleNames[k], at, switchSize, [menu, flip] { (menu->*flip)(); }, Look::Card);
        Text* label = LabelOf(b);
        label->alignment = TextAnchor::MiddleLeft;
        label->bold = false;
        // The label runs from 24 to 384 across the 540 wide button. The switch begins at 390, so a
        // wider label would run under it.
        R(label)->Place(vec2(0, 0.5f), vec2(0, 0.5f), vec2(24, 0), vec2(switchSize.x - 180, 80));
        // A switch: the green "On" knob on the right, the grey "Off" one on the left.
        UiImage* track = UiFactory::CreateBox(T(b), "Switch", vec2(switchSize.x * 0.5f - 90, 0), vec2(120, 56), Look::Inset);
        // A corner radius of 28 is half the track's height, which makes its ends fully round.
        track->borderScale = 28.0f / Theme::kPictureRadius;
        track->raycastTarget = false;
        UiImage* on = UiFactory::CreateImage(T(track), "On", vec2(30, 0), vec2(52, 52), "Interface/Joystick Knob", th.success);
        UiImage* off = UiFactory::CreateImage(T(track), "Off", vec2(-30, 0), vec2(52, 52), "Interface/Joystick Knob", th.textMuted);
        on->raycastTarget = off->raycastTarget = false;
        // Each switch owns two neighbouring entries, On at 2k and Off at 2k + 1, so entry 3 uses 6
        // and 7.
        menu->settingButton[2 * k] = on->gameObject();
        menu->settingButton[2 * k + 1] = off->gameObject();
    }
    std::vector<std::string> qualities;
    // Names go in by level order, so the option's index in the drop-down is the quality level's
    // index.
    for (const auto& level : QualitySettings::levels()) qualities.push_back(level.name);
    UiFactory::CreateText(T(menu->settingUI), "Quality Label", "Graphics quality", th.smallSize, vec2(-400, -90), vec2(600, 40))->color = th.textMuted;
    menu->dropdown = UiFactory::CreateDropdown(T(menu->settingUI), "Quality", qualities, vec2(-400, -160), vec2(600, 90));
    // The handler drops the new value, so ChangeQualityLevel has to get the choice for itself. The
    // sensitivity slider below works the same way.
    menu->dropdown->onValueChanged += [menu](int) { menu->ChangeQualityLevel(); };
    UiFactory::CreateText(T(menu->settingUI), "Sensitivity Label", "Look sensitivity", th.smallSize, vec2(400, -90), vec2(600, 40))->color = th.textMuted;
    menu->slider = UiFactory::CreateSlider(T(menu->settingUI), "Sensitivity", vec2(400, -160), vec2(600, 48), 0.1f, 5);
    menu->slider->onValueChanged += [menu](float) { menu->ChangeSensitivity(); };
    // The bottom row: privacy and rating at home; in a fight, where the panel is the pause
    // menu, the ways out of the paused fight.
    Transform* homeRow = T(UiFactory::CreateRect(T(menu->settingUI), "Home Row", vec2(0, -330), vec2(840, 100)));
    // The home row and the pause row occupy the same place, so they must never be in the same
    // list.
    menu->offIngame.push_back(homeRow->gameObject());
    menu->gdprButton = AddButton(homeRow, "Privacy options", vec2(-220, 0), vec2(400, 100), [menu] { menu->OnCornfirmAds(); }, Look::Secondary)->gameObject();
    AddIconButton(homeRow, "Rate us", "Rate us", "Icons/Star", vec2(220, 0), vec2(400, 100), [menu] { menu->OpenRateGame(true); }, Look::Accent);
    Transform* pauseRow = T(UiFactory::CreateRect(T(menu->settingUI), "Pause Row", vec2(0, -330), vec2(1260, 100)));
    menu->onIngame.push_back(pauseRow->gameObject());
    // Resume does exactly what the panel's Back button does: both call OpenSeting(false).
    AddIconButton(pauseRow, "Pause Resume", "Resume", "Icons/Play", vec2(-430, 0), vec2(400, 100), [menu] { menu->OpenSeting(false); }, Look::Success);
    AddIconButton(pauseRow, "Pause Restart", "Restart", "Icons/Back", vec2(0, 0), vec2(400, 100), [menu] { menu->RestartFromPause(); }, Look::Secondary);
    AddIconButton(pauseRow, "Pause Home", "Home", "Icons/Close", vec2(430, 0), vec2(400, 100), [menu] { menu->HomeFromPause(); }, Look::Secondary);
    pauseRow->gameObject()->SetActive(false);
    AddBack(T(menu->settingUI), [menu] { menu->OpenSeting(false); });
    // Has to come after the settings panel exists, because it adds its own button there. Its page
    // goes on the canvas at this point and so draws over the settings.
    parts.desktop = DesktopSettingsPanel::Build(scene, canvas, *menu);

    // --- Gold shop and rating ---
    menu->shopGoldUI = AddPanel(canvas, "Shop Gold", "GOLD");
    UiImage* pile = UiFactory::CreateIcon(T(menu->shopGoldUI), "Gold Pile", vec2(0, 80), vec2(300, 300), "Weapons Image/200");
    (void)pile;
    // The amount comes from the menu's loaded data and appears both in the object's name and in
    // the caption.
    Button* advertGold = AddIconButton(T(menu->shopGoldUI), "+" + std::to_string(menu->goldAmount[0]) + " (advert)",
                                       "+" + std::to_string(menu->goldAmount[0]), "Icons/Advert", vec2(0, -220), vec2(480, 130),
                                       [menu] { menu->BuyGoldByWatchAd(); }, Look::Accent);
    menu->goldImagePosition[0] = advertGold->gameObject();
    AddBack(T(menu->shopGoldUI), [menu] { menu->OpenShopGold(false); });
    menu->rateGameUI = AddPanel(canvas, "Rate Game", "ENJOYING THE GAME?");
    for (int s = 0; s < 5; ++s) UiFactory::CreateIcon(T(menu->rateGameUI), "Rate Star", vec2(-300 + 150.0f * s, 120), vec2(130), "Icons/Star");
    AddIconButton(T(menu->rateGameUI), "Rate", "Rate", "Icons/Star", vec2(0, -120), vec2(360, 120), [menu] { menu->RateGame(); }, Look::Accent);
    AddBack(T(menu->rateGameUI), [menu] { menu->OpenRateGame(false); });

    // --- Home buttons: tiles two by two under the wallet, settings in the top-right corner ---
    const char* tiles[4][2] = {{"Shop", "Icons/Shop"}, {"Missions", "Icons/Mission"}, {"Daily", "Icons/Gift"}, {"Spin", "Icons/Wheel"}};
    // Matched to the tiles by index. The shop and missions open through the menu, while the daily
    // reward and the wheel open through their own components, which is why the home buttons come
    // after all the panels.
    std::function<void()> opens[4] = {[menu] { menu->OpenShopWeapons(true); }, [menu] { menu->OpenMissions(true); },
                                      [daily] { daily->SetupReward(); }, [spin] { spin->OpenThis(); }};
    // Pinned to the top-left corner: the bottom-left one is the cross-promotion's (a square of
    // 0.15 of the window's width), which a column down the left edge ran into.
    for (int i = 0; i < 4; ++i) {
        // The sums read as screen edge, margin, half the tile. Tiles of 190 x 156 at pitches of
        // 206 and 172 leave gaps of 16, with centres at x -825 and -619 and y 326 and 154. The top
        // row ends at 404, below the wallet's lower edge at 424.
        const vec2 at(-960 + 40 + 95 + 206.0f * (i % 2), 540 - 136 - 78 - 172.0f * (i / 2));
        Button* tile = AddTile(home, tiles[i][0], tiles[i][1], at, vec2(190, 156), opens[i]);
        Pin(tile, vec2(0, 1));
    }
    // The x adds up the wallet's left margin of 36, its width of 330, a gap of 20 and half of this
    // button, giving -534. If the wallet's width changes, change the 330 here too.
    Button* addGold = AddButton(home, "+", vec2(-960 + 36 + 330 + 20 + 40, 540 - 36 - 40), vec2(80, 80), [menu] { menu->OpenShopGold(true); }, Look::Accent);
    LabelOf(addGold)->fontSize = th.headingSize;
    Pin(addGold, vec2(0, 1));
    Button* settings = AddButton(home, "Settings", vec2(960 - 36 - 44, 540 - 36 - 44), vec2(88, 88), [menu] { menu->OpenSeting(true); }, Look::Secondary);
    // The name stays, but the caption is emptied so that a centred icon can take its place;
    // AddIconButton would keep room for a label.
    LabelOf(settings)->text = "";
    UiFactory::CreateIcon(T(settings), "Icon", vec2(0), vec2(68), "Icons/Settings");
    Pin(settings, vec2(1, 1));

    // The wallet last, so its counter and coins draw over every panel.
    // --- Wallet ---
    GameObject* walletObject = scene.CreateInactive("MoneyFX", canvas);
    walletObject->AddComponent<RectTransform>()->Stretch();
    MoneyFX* money = parts.money = walletObject->AddComponent<MoneyFX>();
    money->LoadSceneData(MoneyFX::DefaultDataPath());
    // Placed on the canvas and not on the home panel, so closing that panel leaves the counter
    // visible. Its centre at (-759, 464) becomes (201, -76) from the top left corner once pinned.
    UiImage* wallet = UiFactory::CreateBox(canvas, "Gold", vec2(-960 + 36 + 165, 540 - 36 - 40), vec2(330, 80), Look::Inset);
    wallet->borderScale = 40.0f / Theme::kPictureRadius; // a pill
    Pin(wallet, vec2(0, 1));
    money->goldRect = R(wallet);
    UiFactory::CreateIcon(T(wallet), "Coin", vec2(-124, 0), vec2(70, 70), "Icons/Coin");
    money->goldText = UiFactory::CreateText(T(wallet), "Gold Text", "0", th.headingSize, vec2(34, 0), vec2(220, 70));
    money->goldText->bold = true;
    money->goldTemplate = UiFactory::CreateIcon(canvas, "Coin Template", vec2(0), vec2(48, 48), "Icons/Coin")->gameObject();
    money->goldTemplate->SetActive(false);
    money->fxAnim = scene.CreateObject("Gold Popup", money->goldRect->transform());
    // Under the fight's health bar, which sits right below the wallet, on a backdrop of its own
    // so that it reads over the home tiles too.
    money->fxAnim->AddComponent<RectTransform>()->Place(vec2(0.5f), vec2(0.5f), vec2(0, -150), vec2(260, 56));
    // The popup is a child of the wallet and follows it when pinned. It sits 150 below the
    // wallet's centre, at y 286 to 342, which is the height of the upper home tiles.
    UiImage* popupBack = UiFactory::CreateBox(T(money->fxAnim), "Popup Back", vec2(0), vec2(260, 56), Look::Inset);
    popupBack->borderScale = 28.0f / Theme::kPictureRadius;
    popupBack->raycastTarget = false;
    money->fxText = UiFactory::CreateText(T(money->fxAnim), "Popup Text", "", th.bodySize, vec2(0), vec2(260, 56));
    money->fxText->bold = true;
    money->fxText->color = th.accent;
    // The popup rises a little and fades out, so the last amount does not stay by the counter.
    TweenClip::Settings fade;
    // Read after LoadSceneData, so the fade lasts as long as the loaded data says.
    fade.duration = money->popupSeconds;
    fade.offsetTo = vec2(0, 24);
    fade.alphaTo = 0;
    // The cubic start holds the amount back at first: at half time only 0.125 of the rise and fade
    // is done, so the number stays readable and then goes quickly.
    fade.ease = TweenClip::Ease::InCubic;
    // The popup lies over the home tiles, so it must take no input, either while it plays or after
    // it has faded out.
    fade.inputWhilePlaying = fade.inputAtEnd = false;
    auto popupStates = std::make_shared<AnimatorController>();
    // The state carries MoneyFX's own constant as its name, so both sides refer to the same state
    // when the popup is played.
    popupStates->AddLayer("Base").AddState(MoneyFX::kPopupState, std::make_shared<TweenClip>(fade));
    Animator* popup = money->fxAnim->AddComponent<Animator>();
    popup->SetController(popupStates);
    popup->Play(MoneyFX::kPopupState, 0, 1); // nothing to show yet

    // Everything is wired by now, so the hosts go live: first the owners of the separate panels,
    // then the menu, then the wallet. Any new host made with CreateInactive in this function has
    // to join this list, or it stays off.
    for (GameObject* g : {shopObject, missionsObject, dailyObject, spinObject, menuObject, walletObject}) g->SetActive(true);
    return parts;
}
