/*
 * Decides each frame which teaching tip the fight screen should show, and fades its box in or out.
 * Update handles a won level and the start delay first, asks Wanted for a tip, swaps the text only
 * while the box is fully faded out, and leaves the alpha to Fade. Progress is kept in the settings
 * store as bits of one integer, so it outlasts the fight, while the tip on screen and its timing
 * live in the component. The texts and timings come from a checked JSON file.
 */
#include "player/FightTips.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "voxel/SetupVoxels.h"

#include <algorithm>

using platform::SettingsStore;

// --- Data ---

std::string FightTipsData::DefaultPath() { return platform::AssetFolder::File("player/fight_tips.json"); }

bool FightTipsData::Load(const std::string& path, FightTipsData& out, std::string& error) {
    TuningFile file(path);
    FightTipsData v;
    file.Read("level", v.level, 1, 1000);
    file.Read("firstDelay", v.firstDelay, 0, 600);
    file.Read("gap", v.gap, 0, 600);
    file.Read("aimDamage", v.aimDamage, 1, 1000000);
    file.Read("lowHealth", v.lowHealth, 0.01f, 1);
    const std::pair<const char*, std::string*> texts[] = {
        {"aimTouch", &v.aimTouch},     {"aimTouchManual", &v.aimTouchManual}, {"aimMouse", &v.aimMouse},
        {"aimGamepad", &v.aimGamepad}, {"weakPoint", &v.weakPoint},           {"healTouch", &v.healTouch},
        {"healKeys", &v.healKeys}};
    for (const auto& [key, into] : texts) {
        const nlohmann::json* t = file.Value(key);
        // An absent key leaves its text empty here; a wrong type or an empty string is noted, and
        // the loop goes on so that later keys are checked too.
        if (!t) continue;
        if (!t->is_string() || t->get<std::string>().empty()) {
            file.Check(false, key, "must be a text that is not empty");
            continue;
        }
        *into = t->get<std::string>();
    }
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    out = std::move(v);
    return true;
}

// --- Switch and progress ---

bool FightTips::SwitchOn() { return SettingsStore::Main().GetInt(kSwitchKey, 1) == 1; }

// Each tip is a bit position: a stored 5 means kAim (bit 0) and kHeal (bit 2) are done and
// kWeakPoint is not. kNone is -1 and must not be passed, as it can't be a shift count.
bool FightTips::Done(Tip tip) { return (SettingsStore::Main().GetInt(kDoneKey) >> tip) & 1; }

void FightTips::MarkDone(Tip tip) {
    SettingsStore& store = SettingsStore::Main();
    store.SetInt(kDoneKey, store.GetInt(kDoneKey) | (1 << tip));
}

// --- Frame ---

bool FightTips::FightLive() {
    const Data* d = Data::ins;
    if (!d || !d->ingame || d->victory || d->defeat || platform::Time::timeScale <= 0) return false;
    if (const platform::Engine* engine = platform::Engine::Get(); engine && engine->paused()) return false;
    // The end panel stands over a fight that is over.
    const MissionLevels* missions = MissionLevels::ins;
    // With no end panel animator to ask, the fight counts as live.
    return !missions || !missions->anim || missions->anim->IsInState("close");
}

void FightTips::Update() {
    const MissionLevels* missions = MissionLevels::ins;
    // `missions->level` counts from 0 and `data.level` from 1, so tips for level 1 match a stored
    // 0.
    const bool onLevel = missions && missions->level == data.level - 1;
    // Winning the level the tips teach on ends them for good.
    const bool won = Data::ins && Data::ins->ingame && Data::ins->victory && !Data::ins->defeat && onLevel;
    // Acts only on the frame the win first shows, so a player who turns the switch back on during
    // the same victory keeps it on.
    if (won && !wonCounted_ && SwitchOn()) {
        SettingsStore::Main().SetInt(kSwitchKey, 0);
        if (MainUI::ins) MainUI::ins->FightTipsBegin();
    }
    wonCounted_ = won;

    // A changed timeLine marks a new fight. It must run on the same clock as Time::time: a start
    // at 20 with a delay of 3.5 holds tips back until 23.5.
    if (missions && missions->timeLine != fightStart_) { // a fight begins: the first tip after the boss's name
        fightStart_ = missions->timeLine;
        nextAt_ = fightStart_ + data.firstDelay;
    }
    // Wanted also records tips as done, so it is asked last and doesn't run on another level, with
    // the switch off or in a stopped fight.
    const Tip wanted = onLevel && SwitchOn() && FightLive() ? Wanted() : kNone;
    if (wanted != shown_ && group && group->alpha <= 0) {
        shown_ = wanted;
        if (text && shown_ != kNone) text->text = TextOf(shown_);
    }
    if (shown_ != kNone && text) { // the input in use may change while it shows
        const std::string now = TextOf(shown_);
        if (text->text != now) text->text = now;
    }
    // When another tip is wanted this fades the old one out, which lets a later frame pass the
    // alpha test above and swap the text.
    Fade(wanted != kNone && wanted == shown_);
}

FightTips::Tip FightTips::Wanted() {
    // A tip done while it shows (or before it ever did) is done for good.
    for (int t = 0; t < kTipCount; ++t) {
        const Tip tip = static_cast<Tip>(t);
        // Every tip is checked, even during the delay, so one learnt before it was shown is
        // skipped; only finishing the tip on screen starts the gap.
        if (!Done(tip) && CheckDone(tip)) {
            MarkDone(tip);
            if (tip == shown_) nextAt_ = platform::Time::time + data.gap;
        }
    }
    if (platform::Time::time < nextAt_) return kNone;
    // Low health comes first; aiming before the weak point.
    const PlayerControl* player = PlayerControl::ins;
    const bool canBuy = SettingsStore::Main().GetInt("gold") >= std::min(PlayerControl::kHealPrice, PlayerControl::kShieldPrice);
    // A cooldown ring that is switched off means the ability is ready; a missing ring counts as
    // not ready.
    const bool abilityReady = player && ((player->healCooldown && !player->healCooldown->gameObject()->activeSelf()) ||
                                         (player->shieldCooldwon && !player->shieldCooldwon->gameObject()->activeSelf()));
    if (!Done(kHeal) && player && player->health > 0 && player->health <= data.lowHealth && canBuy && abilityReady)
        return kHeal;
    if (!Done(kAim)) return kAim;
    if (!Done(kWeakPoint)) return kWeakPoint;
    return kNone;
}

bool FightTips::CheckDone(Tip tip) const {
    const PlayerControl* player = PlayerControl::ins;
    switch (tip) {
    case kAim: return MissionLevels::ins && MissionLevels::ins->damage >= data.aimDamage;
    case kWeakPoint: {
        int total = 0;
        const int left = VitalVoxelsLeft(&total);
        // Needing a total above 0 keeps "0 of 0" before a boss is there from counting as a hit; 99
        // left of 100 does count.
        return total > 0 && left < total;
    }
    case kHeal:
        // A paid heal or shield shows its cooldown ring.
        return player && ((player->healCooldown && player->healCooldown->gameObject()->activeSelf()) ||
                          (player->shieldCooldwon && player->shieldCooldwon->gameObject()->activeSelf()));
    default: return false;
    }
}

// Counts voxels only in boss parts whose body has killAll set: `total` gets those that exist, the
// result those still active. Null entries are in neither count, and both are 0 without a boss
// health bar.
int FightTips::VitalVoxelsLeft(int* total) {
    *total = 0;
    const SelectLevel* select = SelectLevel::ins;
    platform::GameObject* boss = select ? select->GetBossNow() : nullptr;
    const BossHealthbar* health = boss ? boss->GetComponent<BossHealthbar>() : nullptr;
    if (!health) return 0;
    int left = 0;
    for (platform::GameObject* part : health->parts) {
        const SetupVoxels* body = part ? part->GetComponent<SetupVoxels>() : nullptr;
        if (!body || !body->killAll) continue;
        for (const platform::Transform* v : body->voxels) {
            if (!v) continue;
            ++*total;
            left += v->gameObject()->activeSelf() ? 1 : 0;
        }
    }
    return left;
}

// The mouse lock is asked before the gamepad, so a connected gamepad doesn't change the wording
// while the pointer is locked.
std::string FightTips::TextOf(Tip tip) const {
    const bool mouse = platform::Input::mouseLocked();
    switch (tip) {
    case kAim:
        if (mouse) return data.aimMouse;
        if (platform::Input::gamepadConnected()) return data.aimGamepad;
        return MainUI::ins && MainUI::ins->ManualFire() ? data.aimTouchManual : data.aimTouch;
    case kWeakPoint: return data.weakPoint;
    case kHeal: return mouse ? data.healKeys : data.healTouch;
    default: return "";
    }
}

void FightTips::Fade(bool in) {
    if (!group) return;
    // Unscaled time lets a tip fade out even at a timeScale of 0. A frame of 0.05 s moves the
    // alpha by 0.2, so a full fade takes five such frames.
    const float step = platform::Time::unscaledDeltaTime / kFadeSeconds;
    group->alpha = in ? std::min(1.0f, group->alpha + step) : std::max(0.0f, group->alpha - step);
    platform::GameObject* box = group->gameObject();
    if (box->activeSelf() != (group->alpha > 0)) box->SetActive(group->alpha > 0);
}

void FightTips::RemapReferences(const platform::CloneMap& map) {
    group = map.Remap(group);
    text = map.Remap(text);
}

void FightTips::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("group", group);
    refs.Need("text", text);
}
