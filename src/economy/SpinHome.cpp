/*
 * Runs a wheel spin from button press to prize, split between a per-frame part and a timed part.
 * Spin draws a starting speed and launches Decrease as a routine; Update turns the wheel by
 * `tempSpeed` while Decrease lowers that speed step by step and notes the segment to pay in `id`.
 * Once the wheel is at rest, the routine calls ClaimReward, which pays and lets the next spin
 * start. ChooseWeapon decides what the weapon segment holds, and whether its gold label is active
 * tells ClaimReward and PrizeText which kind of prize that is.
 */
#include "economy/SpinHome.h"

#include "core/TuningFile.h"
#include "economy/MoneyFX.h"
#include "economy/ShopWeapons.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiImage.h"
#include "player/WeaponTable.h"
#include "services/IronSourceBridge.h"
#include "services/VelkoBridge.h"

#include <algorithm>
#include <cmath>
#include <vector>

using platform::GameObject;
using platform::SettingsStore;

namespace {
// Wait between slow-down steps. The speed factor applies once per step but Update turns the wheel
// once per frame, so both decide how far a spin travels.
constexpr float kStepSeconds = 0.02f;
/// Degrees per step the wheel eases by when it stopped near a line.
constexpr float kSettleStep = 0.2f;
constexpr float kSegmentDegrees = 360.0f / SpinHome::kSegments;
void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
} // namespace

int SpinHome::SegmentOf(float degrees) {
    // fmod keeps the sign, so -30 stays -30 and becomes 330, segment 5. A tiny negative angle can
    // round up to exactly 360, which would give segment 6; the clamp below catches that.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    int s = static_cast<int>(std::floor(a / 60.0f));
    return std::clamp(s, 0, kSegments - 1);
}

float SpinHome::CurrentAngle() const {
    if (!circleSpin) return 0;
    float a = std::fmod(circleSpin->transform.localEulerAngles().z, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

int SpinHome::CurrentSegment() const { return SegmentOf(CurrentAngle()); }

void SpinHome::Awake() { ins = this; }

void SpinHome::OnDestroy() {
    // A newer wheel may have taken over `ins` in its Awake; only the current holder clears it.
    if (ins == this) ins = nullptr;
}

void SpinHome::Start() {
    if (resultText) {
        hint_ = resultText->text;
        hintColor_ = resultText->color;
    }
    if (auto* b = freeSpinButton ? freeSpinButton->GetComponent<platform::Button>() : nullptr)
        b->onClick += [this] { Spin(); };
    Setup();
}

void SpinHome::Pulse(bool on) {
    if (weaponPulse) weaponPulse->Play(on ? "pulse" : "idle");
}

void SpinHome::ChooseWeapon() {
    platform::UiImage* picture = rewardImage[kWeaponSegment];
    platform::Text* label = goldsText[kWeaponSegment];
    std::vector<int> left;
    // The offer changes only once the offered weapon is bought. `idWeapon` may start above
    // kLastRewardWeapon; after that one is bought, the draw is from 0 to kLastRewardWeapon.
    if (ShopWeapons::ins && ShopWeapons::ins->Bought(idWeapon)) left = ShopWeapons::ins->Unowned(kLastRewardWeapon);
    else left = {idWeapon}; // a weapon not bought yet stays offered
    if (left.empty()) {
        if (picture) {
            picture->SetPicture("Weapons Image/200");
            picture->SetNativeSize();
        }
        if (label) {
            // The active label marks the segment as gold; the weapon path below hides it again.
            label->gameObject()->SetActive(true);
            label->text = "+" + std::to_string(kNoWeaponGold);
        }
        return;
    }
    if (left.size() > 1 || left[0] != idWeapon) idWeapon = left[platform::Random::Range(0, static_cast<int>(left.size()))];
    if (picture) {
        picture->SetPicture("Weapons Image/" + std::to_string(idWeapon));
        picture->SetNativeSize();
    }
    if (label) label->gameObject()->SetActive(false);
}

void SpinHome::Setup() {
    Pulse(false);
    if (SettingsStore::Main().GetInt("free_spin") != 1) SetActive(freeSpinButton, true);
    ChooseWeapon();
    // The gold amounts are drawn here and not in Spin, so they stay the same from one spin to the
    // next.
    for (int k = 0; k < 5; ++k) {
        golds[k] = platform::Random::RangeInclusive(kGoldRanges[k][0], kGoldRanges[k][1]);
        if (goldsText[k]) goldsText[k]->text = "+" + std::to_string(golds[k]);
    }
    SetActive(blockTouch, false);
}

void SpinHome::OpenThis() {
    if (SettingsStore::Main().GetInt("free_spin") != 1) SetActive(freeSpinButton, true);
    // A spin still running keeps its text; the hint returns only after the prize was claimed.
    if (resultText && claimed_) {
        resultText->text = hint_;
        resultText->color = hintColor_;
        resultText->bold = false;
    }
    if (anim) anim->Play("open");
}

void SpinHome::CloseThis() {
    if (anim) anim->Play("close");
}

void SpinHome::Spin() {
    // `startSpin` already drops when the speed reaches 0, while the wheel may still be easing off
    // a line; `claimed_` covers that stretch.
    if (startSpin || !claimed_) return; // one spin at a time: the wheel pays each spin once
    SetActive(blockTouch, true);
    Pulse(false);
    // The count reaches 6 on spins 6, 13, 20 and so on.
    countSpin = countSpin < 6 ? countSpin + 1 : 0;
    SettingsStore::Main().SetInt("free_spin", 1);
    SetActive(freeSpinButton, false);
    startSpin = true;
    claimed_ = false;
    // Must be set before the routine starts, because Decrease ends at once on a speed of 0.
    tempSpeed = platform::Random::Range(speed, speed + 5);
    ChooseWeapon();
    StartRoutine(Decrease());
}

void SpinHome::Update() {
    if (!startSpin) return;
    if (tempSpeed > 0) {
        if (circleSpin) circleSpin->transform.Rotate(platform::vec3(0, 0, tempSpeed));
    } else {
        startSpin = false;
    }
}

platform::Routine SpinHome::Decrease() {
    for (;;) {
        float v = tempSpeed;
        if (v <= 0) co_return;
        float r = rateMinus, m = minusSpeed;
        int s = CurrentSegment();
        bool stop = false;
        if (countSpin == 6) {
            // On the rigged spin the stopping phase begins at twice `minusSpeed`, which leaves
            // more travel for reaching the weapon segment.
            if (v >= 2 * m) {
                v *= r;
            } else {
                id = s;
                if (s != kWeaponSegment) {
                    // Outside the weapon segment it brakes more gently, 0.97 * 1.010101 or about
                    // 0.98 per step, and does not stop.
                    v *= r * 1.010101f;
                } else {
                    v *= r * 0.9f;
                    if (v <= 0.1f) {
                        v = 0;
                        Pulse(true);
                        stop = true;
                    }
                }
            }
        } else if (v >= m) {
            v *= r;
        } else {
            id = s;
            // On other spins the speed is left unchanged over the weapon segment, so the wheel
            // rolls on and brakes in the next one, by 0.97 * 0.9 = 0.873 per step.
            if (s != kWeaponSegment) {
                v *= r * 0.9f;
                if (v <= 0.1f) {
                    v = 0;
                    stop = true;
                }
            }
        }
        tempSpeed = v;
        if (stop) {
            // At rest inside the segment paid, clear of its lines: a stop near one eases in.
            for (;;) {
                // Signed offset from the start of segment `id`, wrapped to -180..180. At 63
                // degrees in segment 1: 63 - 60 + 540 = 543, wrapped to 183, less 180 gives 3.
                float rel = std::fmod(CurrentAngle() - kSegmentDegrees * id + 540.0f, 360.0f) - 180.0f;
                // How far to turn to get inside the margins. An offset of 3 with margin 5 gives 2,
                // covered in ten turns of 0.2; the last turn is the exact remainder, so it does
                // not overshoot.
                const float d = std::clamp(rel, stopMargin, kSegmentDegrees - stopMargin) - rel;
                if (circleSpin) circleSpin->transform.Rotate(platform::vec3(0, 0, std::clamp(d, -kSettleStep, kSettleStep)));
                if (std::abs(d) <= kSettleStep) break;
                co_await platform::Wait(kStepSeconds);
            }
            ClaimReward();
        }
        co_await platform::Wait(kStepSeconds);
    }
}

void SpinHome::ClaimReward() {
    if (claimed_) return;
    claimed_ = true;
    ++claims;
    SetActive(blockTouch, false);
    if (resultText) {
        // PrizeText reads the same `id`, label state and `idWeapon` that the payment below uses.
        resultText->text = PrizeText(id);
        resultText->color = platform::Theme::Current().accent;
        resultText->bold = true;
    }
    if (id < kWeaponSegment) {
        if (MoneyFX::ins)
            MoneyFX::ins->GoldFX(MoneyFX::PositionOf(rewardImage[id] ? rewardImage[id]->gameObject() : nullptr), {},
                                 golds[id], 10, 0);
        return;
    }
    platform::Text* label = goldsText[kWeaponSegment];
    if (label && label->gameObject()->activeSelf()) {
        if (MoneyFX::ins)
            MoneyFX::ins->GoldFX(MoneyFX::PositionOf(rewardImage[id] ? rewardImage[id]->gameObject() : nullptr), {},
                                 kNoWeaponGold, 10, 0);
        return;
    }
    if (ShopWeapons::ins) ShopWeapons::ins->GiveWeapon(idWeapon);
}

std::string SpinHome::PrizeText(int segment) const {
    if (segment >= 0 && segment < kWeaponSegment) return "You won " + std::to_string(golds[segment]) + " gold!";
    platform::Text* label = goldsText[kWeaponSegment];
    if (label && label->gameObject()->activeSelf()) return "You won " + std::to_string(kNoWeaponGold) + " gold!";
    const WeaponTable& table = ShopWeapons::ins ? ShopWeapons::ins->Table() : WeaponTable::Shipped();
    // An id outside the table still gets a text, such as "weapon 30".
    const bool named = idWeapon >= 0 && idWeapon < static_cast<int>(table.weapons.size());
    return "You won the " + (named ? table.weapons[idWeapon].name : "weapon " + std::to_string(idWeapon)) + "!";
}

void SpinHome::WatchAdToSpin() {
    if (IronSourceBridge::instance) IronSourceBridge::instance->ShowRewarAdsIron({[this] { Spin(); }}, {});
    // Logged when the advert is asked for, not when its reward starts a spin.
    if (VelkoBridge::instance) VelkoBridge::instance->LogEvent("watch_ad_to_spin_at_home");
}

bool SpinHome::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    // Values go into locals first, so a bad file leaves the wheel's settings as they were.
    float s = speed, r = rateMinus, m = minusSpeed, margin = stopMargin;
    int w = idWeapon;
    file.Read("speed", s, 1, 100);
    file.Read("rateMinus", r, 0.5f, 0.999f);
    file.Read("minusSpeed", m, 0.2f, 50);
    file.Read("idWeapon", w, 0, 26);
    // At most 25 keeps the clamp in Decrease ordered: 25 to 35 degrees of a 60 degree segment.
    file.Read("stopMargin", margin, 0, 25);
    file.Check(s + 5 > 2 * m, "speed", "must start above twice minusSpeed");
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    speed = s;
    rateMinus = r;
    minusSpeed = m;
    idWeapon = w;
    stopMargin = margin;
    return true;
}

std::string SpinHome::DefaultDataPath() { return platform::AssetFolder::File("economy/spin.json"); }

void SpinHome::RemapReferences(const platform::CloneMap& map) {
    // A cloned wheel starts with the original's pointers; each is swapped for its counterpart
    // through the map.
    for (auto& i : rewardImage) i = map.Remap(i);
    for (auto& t : goldsText) t = map.Remap(t);
    circleSpin = map.Remap(circleSpin);
    anim = map.Remap(anim);
    freeSpinButton = map.Remap(freeSpinButton);
    blockTouch = map.Remap(blockTouch);
    weaponPulse = map.Remap(weaponPulse);
    resultText = map.Remap(resultText);
}

void SpinHome::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("circleSpin", circleSpin);
    refs.Need("anim", anim);
    refs.Need("freeSpinButton", freeSpinButton);
    refs.Need("blockTouch", blockTouch);
    refs.MayBeEmpty("weaponPulse", weaponPulse);
    refs.MayBeEmpty("resultText", resultText);
}
