#include "player/FightHud.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "levels/SelectLevel.h"
#include "economy/MainUI.h"
#include "economy/ShopWeapons.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/physics/Physics.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/BossArrow.h"
#include "player/FightTips.h"
#include "player/GrenadeArc.h"
#include "player/PlayerControl.h"
#include "player/ScreenFlash.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "player/WeaponControl.h"

using platform::Joystick;
using platform::UiFactory;
using platform::UiImage;
using platform::vec2;
using platform::vec4;

void FightHud::Update() {
    const bool fight = Data::ins && Data::ins->ingame;
    if (content && content->activeSelf() != fight) content->SetActive(fight);
    const bool touch = !platform::Input::mouseLocked();
    if (touchControls && touchControls->activeSelf() != touch) touchControls->SetActive(touch);
    const PlayerControl* player = PlayerControl::ins;
    if (fight && player && flash) {
        // A hit reddens the edges of the screen, a heal greens them.
        if (player->health < lastHealth_ - 1e-4f && player->health > 0)
            flash->Flash(kHitFlash, kHitFlashSeconds);
        else if (player->health > lastHealth_ + 1e-4f && lastHealth_ >= 0)
            flash->Flash(kHealFlash, kHealFlashSeconds);
    }
    lastHealth_ = fight && player ? player->health : -1.0f;
    ShowBossName(fight);
    if (!fight || !WeaponControl::ins) return;
    SeeThroughSlots();
    for (size_t s = 0; s < slotPictures.size(); ++s) {
        const int id = WeaponControl::ins->id[s];
        if (!slotPictures[s] || shownIds_[s] == id) continue;
        shownIds_[s] = id; // the name is built only when the slot's weapon changed
        slotPictures[s]->SetPicture("Weapons Image/" + std::to_string(id));
    }
}

void PinToEdge(platform::RectTransform& rt, vec2 anchor) {
    rt.SetAnchoredPosition(rt.anchoredPosition() - (anchor - vec2(0.5f)) * vec2(1920, 1080));
    rt.anchorMin = rt.anchorMax = anchor;
}

void FightHud::ShowBossName(bool fight) {
    if (!bossName) return;
    if (fight && !fightBefore_) { // a fight begins: its boss's name, for a few seconds
        const int level = SelectLevel::LevelNow();
        const SelectLevel* select = SelectLevel::ins;
        const bool known = select && level >= 0 && static_cast<size_t>(level) < select->bossName.size();
        bossName->text = known ? select->bossName[static_cast<size_t>(level)] : "";
        nameShownUntil_ = platform::Time::time + kBossNameSeconds;
    }
    fightBefore_ = fight;
    const bool shown = fight && !bossName->text.empty() && platform::Time::time < nameShownUntil_;
    if (bossName->gameObject()->activeSelf() != shown) bossName->gameObject()->SetActive(shown);
}

void FightHud::SeeThroughSlots() {
    const float step = platform::Time::deltaTime / kSlotFadeSeconds;
    if (!camera) return;
    // Where the boss's standing parts are on the window: each part's box, projected.
    partRects_.clear();
    const SelectLevel* select = SelectLevel::ins;
    const platform::GameObject* boss = select ? select->GetBossNow() : nullptr;
    const BossHealthbar* health = boss && boss->activeInHierarchy() ? boss->GetComponent<BossHealthbar>() : nullptr;
    const float h = static_cast<float>(platform::Screen::height);
    for (platform::GameObject* part : health ? health->parts : std::vector<platform::GameObject*>{}) {
        if (!part || !part->activeInHierarchy() || part->layer == platform::Layers::Fragment) continue;
        const auto* filter = part->GetComponent<platform::MeshFilter>();
        const auto* drawn = part->GetComponent<platform::MeshRenderer>();
        if (!filter || !filter->mesh || !drawn || !drawn->enabled() || filter->mesh->bounds().empty) continue;
        const platform::Bounds& b = filter->mesh->bounds();
        vec2 lo(1e30f), hi(-1e30f);
        bool front = true;
        for (int c = 0; c < 8 && front; ++c) {
            const platform::vec3 local((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
            const platform::vec3 p = camera->WorldToScreenPoint(part->transform.TransformPoint(local));
            front = p.z > 0; // a box reaching behind the eye is left to the ray below
            lo = glm::min(lo, vec2(p.x, h - p.y));
            hi = glm::max(hi, vec2(p.x, h - p.y));
        }
        if (front) partRects_.push_back(platform::Rect{lo, hi - lo});
    }
    for (size_t s = 0; s < slotGroups.size(); ++s) {
        platform::CanvasGroup* group = slotGroups[s];
        if (!group) continue;
        const platform::Rect slot = group->gameObject()->GetComponent<platform::RectTransform>()->screenRect();
        bool behind = false;
        for (const platform::Rect& r : partRects_)
            behind |= r.min.x < slot.max().x && slot.min.x < r.max().x && r.min.y < slot.max().y && slot.min.y < r.max().y;
        if (!behind) { // a boss voxel seen through the middle of the slot
            const vec2 at = slot.min + slot.size * 0.5f;
            const platform::CameraRay ray = camera->ScreenPointToRay(vec2(at.x, h - at.y));
            platform::RaycastHit hit;
            behind = platform::Physics::Raycast(ray.origin, ray.direction, hit, platform::Physics::Infinity,
                                                platform::Layers::Mask(platform::Layers::Voxel));
        }
        const float target = behind ? kSlotSeeThrough : 1.0f;
        group->alpha = group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
    }
}

namespace {

using platform::RectTransform;

RectTransform* R(platform::Component* c) { return c->gameObject()->GetComponent<RectTransform>(); }

void Pin(platform::Component* c, vec2 anchor) { PinToEdge(*R(c), anchor); }

/// Spans the anchors' box in the parent, inset by `low` from its bottom-left corner and by
/// `high` from its top-right one (reference units), so it grows with the window's shape.
void Span(platform::Component* c, vec2 anchorMin, vec2 anchorMax, vec2 low, vec2 high) {
    RectTransform* rt = R(c);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = vec2(0.5f);
    rt->sizeDelta = -(low + high);
    rt->SetAnchoredPosition((low - high) * 0.5f);
}

/// A dark sweep that empties clockwise from the top, hidden until a cooldown runs.
UiImage* CooldownRing(platform::Transform* parent, vec2 size) {
    UiImage* ring = UiFactory::CreateImage(parent, "Cooldown", vec2(0.0f), size, "", vec4(0, 0, 0, 0.6f));
    ring->type = UiImage::Type::Filled;
    // The meaning of the origin depends on the fill method: 2 is the top for a radial fill. Change
    // the two together.
    ring->fillMethod = UiImage::FillMethod::Radial360;
    ring->fillOrigin = 2;
    // The sweep covers its whole button, so it must let presses through to it.
    ring->raycastTarget = false;
    ring->gameObject()->SetActive(false);
    return ring;
}

/// An icon on the left of the label, which stays the button's first child.
platform::Button* IconButton(platform::Transform* parent, const std::string& name, const std::string& label,
                             const std::string& icon, vec2 at, vec2 size, UiFactory::Look look) {
    platform::Button* b = UiFactory::CreateButton(parent, name, label, at, size);
    UiFactory::Style(b, look);
    // The label has to be child 0 and carry a Text, because the result goes straight into R.
    RectTransform* text = R(b->gameObject()->children()[0]->GetComponent<platform::Text>());
    text->anchorMin = vec2(0.0f);
    text->anchorMax = vec2(1.0f);
    // With the anchors on opposite corners, sizeDelta is added to the button's size. A 240 x 110
    // button gives a label 240 - 170 = 70 wide and 90 high; shifted right by 80, it starts 165
    // from the left edge.
    text->sizeDelta = vec2(-size.y - 60, -20); // room for the icon and a coin
    text->SetAnchoredPosition(vec2(size.y * 0.5f + 25, 0));
    UiImage* image = UiFactory::CreateIcon(b->transform(), "Icon", vec2(0), vec2(size.y * 0.75f), icon);
    // Inset and size follow the button's height: for 110 they are 16.5 and 82.5.
    R(image)->Place(vec2(0, 0.5f), vec2(0, 0.5f), vec2(size.y * 0.15f, 0), vec2(size.y * 0.75f));
    return b;
}

} // namespace

FightHud* BuildFightHud(platform::Scene& scene, PlayerControl& player, WeaponControl& weapons,
                        const std::shared_ptr<const platform::AnimatorController>& crosshair, const FightTipsData& tips) {
    const platform::Theme& theme = platform::Theme::Current();
    platform::Canvas* canvas = UiFactory::CreateCanvas(scene, "Fight HUD", {1920, 1080}, 1);
    auto* hud = canvas->gameObject()->AddComponent<FightHud>();
    hud->camera = player.mainCamera ? player.mainCamera->GetComponentInChildren<platform::Camera>() : nullptr;
    platform::RectTransform* content = UiFactory::CreateRect(canvas->transform(), "Content", vec2(0.0f), vec2(0.0f));
    content->Stretch();
    platform::Transform* root = content->transform();
    hud->content = content->gameObject();

    // Pads first, so the buttons drawn over them take the presses on top. Each covers its half
    // of the screen from the bottom edge, over more of it on a tall window. The controls at
    // the bottom and the top follow those edges; on a 16:9 or wider window that changes nothing.
    // The pads, the fire buttons and the move hint are the touch controls, hidden while a
    // locked mouse is the input.
    platform::RectTransform* touch = UiFactory::CreateRect(root, "Touch Controls", vec2(0.0f), vec2(0.0f));
    touch->Stretch();
    hud->touchControls = touch->gameObject();
    platform::Transform* pads = touch->transform();
    player.joytMove = UiFactory::CreateJoystick(pads, "Move", Joystick::Mode::Floating, vec2(0.0f), vec2(0.0f), 220);
    player.joytMove->gamepadStick = Joystick::GamepadStick::Left;
    Span(player.joytMove, vec2(0), vec2(0.5f, 0.68f), vec2(10, 40), vec2(50, 0));
    player.joytLook = UiFactory::CreateJoystick(pads, "Look", Joystick::Mode::Floating, vec2(0.0f), vec2(0.0f), 220);
    player.joytLook->gamepadStick = Joystick::GamepadStick::Right;
    Span(player.joytLook, vec2(0.5f, 0), vec2(1, 0.86f), vec2(10, 30), vec2(10, 0));
    // The second look area: the band above the move pad, forwarded to the look pad, whose ring
    // is the one that shows.
    player.joytLook2 = UiFactory::CreateJoystick(pads, "Look 2", Joystick::Mode::Floating, vec2(0.0f), vec2(0.0f), 220);
    Span(player.joytLook2, vec2(0, 0.68f), vec2(0.5f, 0.8f), vec2(10, 0), vec2(50, 0));
    for (auto* part : {player.joytLook2->background->gameObject(), player.joytLook2->handle->gameObject()})
        part->GetComponent<UiImage>()->color = vec4(0.0f);
    weapons.joystick = UiFactory::CreateJoystick(pads, "Fire", Joystick::Mode::Fixed, vec2(-780, 120), vec2(170), 160);
    Pin(weapons.joystick, vec2(0, 0));
    weapons.joystick2 = UiFactory::CreateJoystick(pads, "Fire 2", Joystick::Mode::Fixed, vec2(780, 120), vec2(170), 160);
    Pin(weapons.joystick2, vec2(1, 0));
    // The fire buttons show only while automatic firing is off; the gamepad's trigger, an
    // area of no size that no pointer reaches, fires in both cases.
    weapons.trigger = UiFactory::CreateJoystick(root, "Fire Trigger", Joystick::Mode::Fixed, vec2(0.0f), vec2(0.0f), 0);
    weapons.trigger->gamepadTrigger = true;
    weapons.trigger->gameObject()->GetComponent<UiImage>()->raycastTarget = false;
    // Where the thumb goes, until it does (the ring picture comes with the pads).
    UiImage* hint = UiFactory::CreateImage(pads, "Move Hint", vec2(-620, -300), vec2(220), "Interface/Joystick Ring",
                                           vec4(1, 1, 1, 0.35f));
    hint->raycastTarget = false;
    Pin(hint, vec2(0, 0));
    player.tempJoystick = hint->gameObject();
    for (Joystick* fire : {weapons.joystick, weapons.joystick2})
        UiFactory::CreateIcon(fire->background->transform(), "Fire Icon", vec2(0), vec2(96), "Icons/Crosshair")
            ->color = vec4(1, 1, 1, 0.8f);

    // Crosshair: one dot for the single-crosshair weapons, four ticks for the others; its
    // animator pulses them at each shot.
    platform::RectTransform* cross = UiFactory::CreateRect(root, "Crosshair Group", vec2(0.0f), vec2(80));
    weapons.aimImage[0] =
        UiFactory::CreateImage(cross->transform(), "Crosshair", vec2(0.0f), vec2(12), "", vec4(1, 1, 1, 0.9f))->gameObject();
    const vec2 ticks[] = {{0, 26}, {26, 0}, {0, -26}, {-26, 0}};
    for (int i = 0; i < 4; ++i) {
        const vec2 size = i % 2 == 0 ? vec2(5, 18) : vec2(18, 5);
        weapons.aimImage[i + 1] = UiFactory::CreateImage(cross->transform(), "Crosshair " + std::to_string(i + 1),
                                                         ticks[i], size, "", vec4(1, 1, 1, 0.9f))
                                      ->gameObject();
    }
    weapons.aimAnim = cross->gameObject()->AddComponent<platform::Animator>();
    weapons.aimAnim->SetController(crosshair);

    // A grenade's arc and landing spot, placed over the world while a grenade launcher is in hand.
    auto* arc = UiFactory::CreateRect(root, "Grenade Arc", vec2(0.0f), vec2(0.0f))->gameObject()->AddComponent<GrenadeArc>();
    arc->camera = hud->camera;
    const vec4 arcColour(1.0f, 0.45f, 0.05f, 1.0f);
    for (int i = 0; i < 12; ++i) {
        UiImage* dot = UiFactory::CreateImage(arc->transform(), "Arc Dot", vec2(0.0f), vec2(14), "Interface/Joystick Knob",
                                              arcColour);
        dot->raycastTarget = false;
        dot->gameObject()->SetActive(false);
        arc->dots.push_back(dot);
    }
    arc->mark = UiFactory::CreateImage(arc->transform(), "Grenade Mark", vec2(0.0f), vec2(96), "Interface/Joystick Ring",
                                       arcColour);
    arc->mark->raycastTarget = false;
    arc->mark->gameObject()->SetActive(false);
    for (auto* a : weapons.aimImage) a->GetComponent<UiImage>()->raycastTarget = false;
    platform::Text* release = UiFactory::CreateText(root, "Release", "Release to fire", theme.headingSize, vec2(0, -140), vec2(600, 60));
    release->bold = true;
    release->outline = true;
    release->gameObject()->SetActive(false);
    weapons.release = release->gameObject();

    // Slot buttons in a row along the top, on the right beside the pause button: out of the
    // middle, where a tall boss's head stands at the start of a fight. Each with its picture,
    // ammunition, reload ring and badge.
    ShopWeapons* shop = ShopWeapons::ins;
    for (int s = 0; s < WeaponControl::kSlots; ++s) {
        const vec2 at(411.0f + 170.0f * static_cast<float>(s), 380.0f);
        platform::Button* slot = UiFactory::CreateButton(root, "Slot " + std::to_string(s), "", at, vec2(150));
        UiFactory::Style(slot, UiFactory::Look::Card);
        slot->onClick += [&weapons, s] { weapons.SelectWeapon(s); };
        Pin(slot, vec2(1, 1));
        hud->slotGroups[static_cast<size_t>(s)] = slot->gameObject()->AddComponent<platform::CanvasGroup>();
        weapons.weaponUI[s] = slot->gameObject();
        hud->slotPictures[static_cast<size_t>(s)] =
            UiFactory::CreateIcon(slot->transform(), "Picture", vec2(0, 12), vec2(130, 100), "");
        if (shop) shop->weaponsImage[s] = hud->slotPictures[static_cast<size_t>(s)];
        weapons.bulletsText[s] =
            UiFactory::CreateText(slot->transform(), "Bullets", "", theme.smallSize, vec2(0, -50), vec2(130, 36));
        weapons.bulletsText[s]->bold = true;
        weapons.cooldownImage[s] = CooldownRing(slot->transform(), vec2(150));
        platform::Text* badge = UiFactory::CreateText(slot->transform(), "New", "NEW", 24, vec2(40, 58), vec2(76, 32));
        badge->bold = true;
        badge->color = theme.accent;
        badge->outline = true;
        badge->gameObject()->SetActive(false);
        weapons.textNew[s] = badge->gameObject();
    }

    // Pause in the top-right corner, for touch and mouse: the settings panel, as Esc opens it.
    platform::Button* pause = UiFactory::CreateButton(root, "Pause", "II", vec2(960 - 36 - 44, 540 - 36 - 44), vec2(88));
    UiFactory::Style(pause, UiFactory::Look::Secondary);
    pause->onClick += [] {
        if (MainUI::ins) MainUI::ins->OpenSeting(true);
    };
    Pin(pause, vec2(1, 1));

    // Health under the wallet in the top-left corner; heal and shield on the right edge.
    const float barY = 540 - 36 - 80 - 24 - 24;
    UiImage* heart = UiFactory::CreateIcon(root, "Health Icon", vec2(-960 + 36 + 30, barY), vec2(60), "Icons/Heal");
    Pin(heart, vec2(0, 1));
    UiImage* back = UiFactory::CreateBox(root, "Health Back", vec2(-960 + 84 + 250, barY), vec2(500, 32), UiFactory::Look::Inset);
    back->borderScale = 16.0f / platform::Theme::kPictureRadius;
    back->raycastTarget = false;
    Pin(back, vec2(0, 1));
    player.healthbar = UiFactory::CreateImage(root, "Health", vec2(-960 + 84 + 250, barY), vec2(500, 32), "", theme.danger);
    player.healthbar->borderScale = back->borderScale;
    player.healthbar->type = UiImage::Type::Filled;
    player.healthbar->raycastTarget = false;
    Pin(player.healthbar, vec2(0, 1));
    platform::Button* heal = IconButton(root, "Heal", "900", "Icons/Heal", vec2(960 - 36 - 120, -300), vec2(240, 110), UiFactory::Look::Success);
    heal->onClick += [&player] { player.Heal(); };
    player.healCooldown = CooldownRing(heal->transform(), vec2(240, 110));
    Pin(heal, vec2(1, 0));
    platform::Button* shieldButton = IconButton(root, "Shield", "500", "Icons/Shield", vec2(960 - 36 - 120, -430), vec2(240, 110), UiFactory::Look::Primary);
    shieldButton->onClick += [&player] { player.Shield(); };
    player.shieldCooldwon = CooldownRing(shieldButton->transform(), vec2(240, 110));
    Pin(shieldButton, vec2(1, 0));
    for (platform::Button* b : {heal, shieldButton})
        UiFactory::CreateIcon(b->transform(), "Coin", vec2(12, 0), vec2(36), "Icons/Coin");
    UiImage* shield = UiFactory::CreateImage(root, "Shield Glow", vec2(0.0f), vec2(0.0f), "", vec4(0.3f, 0.6f, 1, 0.14f));
    shield->SetPicture(0u);
    shield->type = UiImage::Type::Simple;
    R(shield)->Stretch();
    shield->raycastTarget = false;
    shield->gameObject()->SetActive(false);
    player.shield = shield->gameObject();

    // The boss's name at the start of a fight, under the slot bar.
    hud->bossName = UiFactory::CreateText(root, "Boss Name", "", theme.titleSize, vec2(0, 230), vec2(1100, 90));
    hud->bossName->bold = true;
    hud->bossName->outline = true;
    hud->bossName->color = theme.accent;
    Pin(hud->bossName, vec2(0.5f, 1));
    hud->bossName->gameObject()->SetActive(false);

    // The way to the boss while it is out of view.
    auto* pointer = UiFactory::CreateRect(root, "Boss Arrow Holder", vec2(0.0f), vec2(0.0f))->gameObject()->AddComponent<BossArrow>();
    pointer->camera = hud->camera;
    pointer->arrow = UiFactory::CreateImage(pointer->transform(), "Boss Arrow", vec2(0.0f), vec2(72, 60), BossArrow::Picture(),
                                            vec4(theme.danger.x, theme.danger.y, theme.danger.z, 0.9f));
    pointer->arrow->raycastTarget = false;
    pointer->arrow->gameObject()->SetActive(false);

    // The first fight's tips: low in the middle, between the move hint and heal and shield,
    // clear of the crosshair and the release hint; pinned to the bottom edge with them.
    platform::RectTransform* tipsHolder = UiFactory::CreateRect(root, "Fight Tips", vec2(0.0f), vec2(0.0f));
    tipsHolder->Stretch();
    auto* teach = tipsHolder->gameObject()->AddComponent<FightTips>();
    teach->data = tips;
    UiImage* tipBox = UiFactory::CreateBox(teach->transform(), "Fight Tip", vec2(0, -335), vec2(960, 130), UiFactory::Look::Inset);
    tipBox->color = vec4(theme.shade.x, theme.shade.y, theme.shade.z, 0.72f);
    tipBox->raycastTarget = false;
    Pin(tipBox, vec2(0.5f, 0));
    teach->text = UiFactory::CreateText(tipBox->transform(), "Fight Tip Text", "", theme.bodySize, vec2(0.0f), vec2(900, 116));
    teach->text->wrap = true;
    teach->text->bold = true;
    teach->group = tipBox->gameObject()->AddComponent<platform::CanvasGroup>();
    teach->group->alpha = 0;
    teach->group->blocksRaycasts = false;
    tipBox->gameObject()->SetActive(false);

    // Over everything of the fight but under the panels of the other canvases.
    platform::RectTransform* flashHolder = UiFactory::CreateRect(root, "Screen Flash", vec2(0.0f), vec2(0.0f));
    flashHolder->Stretch();
    hud->flash = flashHolder->gameObject()->AddComponent<ScreenFlash>();
    UiImage* vignette = UiFactory::CreateImage(flashHolder->transform(), "Vignette", vec2(0.0f), vec2(0.0f),
                                               ScreenFlash::Picture(), vec4(1, 1, 1, 0));
    R(vignette)->Stretch();
    vignette->raycastTarget = false;
    vignette->gameObject()->SetActive(false);
    hud->flash->image = vignette;

    hud->content->SetActive(Data::ins && Data::ins->ingame);
    return hud;
}

void FightHud::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("content", content);
    refs.Need("touchControls", touchControls);
    refs.Need("slotPictures", slotPictures);
    refs.Need("flash", flash);
    refs.Need("slotGroups", slotGroups);
    refs.Need("camera", camera);
    refs.Need("bossName", bossName);
}
