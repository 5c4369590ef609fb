#include "player/FightHud.h"

#include "core/Data.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "player/WeaponControl.h"

using platform::Joystick;
using platform::UiFactory;
using platform::UiImage;
using platform::vec2;
using platform::vec4;

void FightHud::Update() {
    const bool fight = Data::ins && Data::ins->ingame;
    if (content && content->activeSelf() != fight) content->SetActive(fight);
    if (!WeaponControl::ins) return;
    for (size_t s = 0; s < slotPicture.size(); ++s) {
        const int id = WeaponControl::ins->id[s];
        if (!slotPicture[s] || id == shownId_[s]) continue;
        slotPicture[s]->SetPicture("Weapons Image/" + std::to_string(id));
        shownId_[s] = id;
    }
}

void FightHud::RemapReferences(const platform::CloneMap& map) {
    content = map.Remap(content);
    for (auto& picture : slotPicture) picture = map.Remap(picture);
}

namespace {

/// A ring that empties clockwise from the top, hidden until a cooldown runs.
UiImage* CooldownRing(platform::Transform* parent, vec2 size) {
    UiImage* ring = UiFactory::CreateImage(parent, "Cooldown", vec2(0.0f), size, "", vec4(0, 0, 0, 0.55f));
    ring->type = UiImage::Type::Filled;
    ring->fillMethod = UiImage::FillMethod::Radial360;
    ring->fillOrigin = 2;
    ring->raycastTarget = false;
    ring->gameObject()->SetActive(false);
    return ring;
}

} // namespace

FightHud* BuildFightHud(platform::Scene& scene, PlayerControl& player, WeaponControl& weapons) {
    platform::Canvas* canvas = UiFactory::CreateCanvas(scene, "Fight HUD", {1920, 1080}, 1);
    auto* hud = canvas->gameObject()->AddComponent<FightHud>();
    platform::RectTransform* content = UiFactory::CreateRect(canvas->transform(), "Content", vec2(0.0f), vec2(0.0f));
    content->Stretch();
    platform::Transform* root = content->transform();
    hud->content = content->gameObject();

    // Pads first, so the buttons drawn over them take the presses on top.
    player.tempJoystick = UiFactory::CreateImage(root, "Move Hint", vec2(-620, -300), vec2(200), "",
                                                 vec4(1, 1, 1, 0.25f))
                              ->gameObject();
    player.joytMove = UiFactory::CreateJoystick(root, "Move", Joystick::Mode::Floating, vec2(-500, -150),
                                                vec2(900, 700), 220);
    player.joytMove->gamepadStick = Joystick::GamepadStick::Left;
    player.joytLook = UiFactory::CreateJoystick(root, "Look", Joystick::Mode::Floating, vec2(480, -60),
                                                vec2(940, 900), 220);
    player.joytLook->gamepadStick = Joystick::GamepadStick::Right;
    weapons.joystick = UiFactory::CreateJoystick(root, "Fire", Joystick::Mode::Fixed, vec2(-780, 120), vec2(170), 160);
    weapons.joystick->gamepadTrigger = true;
    weapons.joystick2 = UiFactory::CreateJoystick(root, "Fire 2", Joystick::Mode::Fixed, vec2(780, 120), vec2(170), 160);

    // Crosshair: one dot for the single-crosshair weapons, four ticks for the others.
    weapons.aimImage[0] = UiFactory::CreateImage(root, "Crosshair", vec2(0.0f), vec2(10), "", vec4(1, 1, 1, 0.9f))->gameObject();
    const vec2 ticks[] = {{0, 26}, {26, 0}, {0, -26}, {-26, 0}};
    for (int i = 0; i < 4; ++i) {
        const vec2 size = i % 2 == 0 ? vec2(4, 16) : vec2(16, 4);
        weapons.aimImage[i + 1] =
            UiFactory::CreateImage(root, "Crosshair " + std::to_string(i + 1), ticks[i], size, "", vec4(1, 1, 1, 0.9f))
                ->gameObject();
    }
    for (auto* a : weapons.aimImage) a->GetComponent<UiImage>()->raycastTarget = false;
    platform::Text* hint = UiFactory::CreateText(root, "Release", "Release to fire", 34, vec2(0, -140), vec2(500, 50));
    hint->gameObject()->SetActive(false);
    weapons.release = hint->gameObject();

    // Slot buttons along the top, each with its picture, ammunition, reload ring and badge.
    for (int s = 0; s < WeaponControl::kSlots; ++s) {
        const vec2 at(-170.0f + 170.0f * static_cast<float>(s), 430.0f);
        platform::Button* slot = UiFactory::CreateButton(root, "Slot " + std::to_string(s), "", at, vec2(140));
        slot->onClick += [&weapons, s] { weapons.SelectWeapon(s); };
        weapons.weaponUI[s] = slot->gameObject();
        UiImage* picture = UiFactory::CreateImage(slot->transform(), "Picture", vec2(0, 8), vec2(126, 80));
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        hud->slotPicture[s] = picture;
        weapons.bulletsText[s] =
            UiFactory::CreateText(slot->transform(), "Bullets", "", 26, vec2(0, -50), vec2(130, 34));
        weapons.cooldownImage[s] = CooldownRing(slot->transform(), vec2(140));
        platform::Text* badge = UiFactory::CreateText(slot->transform(), "New", "NEW", 22, vec2(45, 55), vec2(70, 30));
        badge->color = vec4(1, 0.85f, 0.1f, 1);
        badge->gameObject()->SetActive(false);
        weapons.textNew[s] = badge->gameObject();
    }

    // Health, heal and shield.
    UiImage* back = UiFactory::CreateImage(root, "Health Back", vec2(-600, 470), vec2(500, 28), "", vec4(0, 0, 0, 0.5f));
    back->raycastTarget = false;
    player.healthbar = UiFactory::CreateImage(root, "Health", vec2(-600, 470), vec2(500, 28), "", vec4(0.85f, 0.15f, 0.1f, 1));
    player.healthbar->type = UiImage::Type::Filled;
    player.healthbar->raycastTarget = false;
    platform::Button* heal = UiFactory::CreateButton(root, "Heal", "Heal 900", vec2(800, -250), vec2(150, 90));
    heal->onClick += [&player] { player.Heal(); };
    player.healCooldown = CooldownRing(heal->transform(), vec2(150, 90));
    platform::Button* shieldButton = UiFactory::CreateButton(root, "Shield", "Shield 500", vec2(800, -380), vec2(150, 90));
    shieldButton->onClick += [&player] { player.Shield(); };
    player.shieldCooldwon = CooldownRing(shieldButton->transform(), vec2(150, 90));
    UiImage* shield = UiFactory::CreateImage(root, "Shield Glow", vec2(0.0f), vec2(1920, 1080), "", vec4(0.3f, 0.6f, 1, 0.12f));
    shield->raycastTarget = false;
    shield->gameObject()->SetActive(false);
    player.shield = shield->gameObject();

    hud->content->SetActive(Data::ins && Data::ins->ingame);
    return hud;
}
