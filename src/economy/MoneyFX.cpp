/*
 * Keeps the player's gold as one integer in the settings store and shows changes to it on screen.
 * Earning and spending read the balance afresh through Balance, store the new one at once and
 * leave oldGold and newGold for the counter to animate, so the display lags behind the gold and
 * has no say in it. GoldFX also takes an idle slot of the coin pool made by StartGold; the slot
 * goes through steps 1, 3 and 2 and back to 0. Routines decide when coins appear and launch, while
 * UpdateGold moves them frame by frame and notices their arrival.
 */
#include "economy/MoneyFX.h"

#include "core/AudioControl.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

using platform::GameObject;
using platform::vec3;

namespace {
constexpr const char* kGoldKey = "gold";
constexpr int kFirstCoinSound = 3;
constexpr int kLastCoinSound = 12;
// MoveTowards lands exactly on its target, so the end of the spread can be tested with a tiny
// distance.
constexpr float kSpreadArrival = 0.01f;
constexpr float kCounterArrival = 5;
} // namespace

int MoneyFX::Balance() {
    auto& store = platform::SettingsStore::Main();
    // INT_MIN means "no integer here", which covers both a missing key and a value of another
    // type; HasKey tells the two apart.
    int balance = store.GetInt(kGoldKey, INT_MIN);
    if (balance == INT_MIN && store.HasKey(kGoldKey)) {
        // Stored as a decimal or a text (by another version, or a hand): read its value.
        const float decimal = store.GetFloat(kGoldKey, std::numeric_limits<float>::quiet_NaN());
        const std::string text = store.GetString(kGoldKey, "");
        double value = std::isfinite(decimal) ? decimal : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(decimal)) {
            char* end = nullptr;
            const double parsed = std::strtod(text.c_str(), &end);
            // The whole text must be a number: "250" gives 250, but "250 coins" stops strtod at
            // the space, so the value stays NaN and the balance becomes 0.
            if (!text.empty() && end && *end == '\0' && std::isfinite(parsed)) value = parsed;
        }
        const std::string was = std::isfinite(decimal) ? fmt::format("{}", decimal)
                                                       : "\"" + platform::JsonText::Shorten(text) + "\"";
        if (std::isfinite(value)) {
            // Clamped before the cast, because converting a double outside the int range is
            // undefined. 12.9 becomes 12, -3 becomes 0 and 1e12 becomes INT_MAX.
            balance = static_cast<int>(std::clamp(std::floor(value), 0.0, static_cast<double>(INT_MAX)));
            platform::Log::Errorf("\"gold\" held {}, not a whole number; read as {}", was, balance);
        } else {
            balance = 0;
            platform::Log::Errorf("\"gold\" held {}, not a number; set to 0", was);
        }
        // The repaired integer is written back, so the next read takes the plain path and does not
        // log the error again.
        store.SetInt(kGoldKey, balance);
        return balance;
    }
    if (balance == INT_MIN) return 0; // never stored
    if (balance < 0) {
        platform::Log::Errorf("\"gold\" held {}, below 0; set to 0", balance);
        store.SetInt(kGoldKey, 0);
        return 0;
    }
    return balance;
}

// PlaceCoin is the counterpart: a widget with a rectangle is read and placed in canvas pixels, one
// without by its transform. A null widget gives the origin.
vec3 MoneyFX::PositionOf(const GameObject* widget) {
    if (!widget) return vec3(0.0f);
    if (auto* rt = widget->GetComponent<platform::RectTransform>()) {
        platform::vec2 p = rt->canvasPixelPosition();
        return vec3(p.x, p.y, 0);
    }
    return widget->transform.position();
}

void MoneyFX::Awake() { ins = this; }

void MoneyFX::OnDestroy() {
    // Another instance may have taken `ins` in its own Awake; that one must stay registered.
    if (ins == this) ins = nullptr;
}

void MoneyFX::Start() { StartGold(); }

void MoneyFX::Update() { UpdateGold(); }

void MoneyFX::StartGold() {
    // A second run would build new coins and leave the first ones in the scene with no slot
    // pointing at them.
    if (started_) return;
    started_ = true;
    int balance = Balance();
    if (goldText) goldText->text = std::to_string(balance);
    // Spread and flight both end on the coin at limit - 1, so a slot needs at least one coin.
    moneyAmount = std::max(moneyAmount, 1);
    for (GoldImage& slot : goldImage) {
        slot.goldImage.assign(moneyAmount, nullptr);
        slot.goldPosition.assign(moneyAmount, vec3(0.0f));
        slot.coinPosition.assign(moneyAmount, vec3(0.0f));
        for (int i = 0; i < moneyAmount; ++i) {
            GameObject* coin = goldTemplate ? scene()->Instantiate(*goldTemplate, &gameObject()->transform)
                                            : scene()->CreateObject("Coin", &gameObject()->transform);
            // Coins start hidden because UpdateGold takes an active coin as one in play.
            coin->SetActive(false);
            slot.goldImage[i] = coin;
        }
    }
    oldGold = newGold = static_cast<float>(balance);
}

void MoneyFX::WriteBalance() { platform::SettingsStore::Main().SetInt(kGoldKey, static_cast<int>(newGold)); }

// The gold is stored before a slot is looked for, so it counts whether or not coins fly. `ev` is
// handed to the slot that plays the effect and runs when its last coin lands.
void MoneyFX::GoldFX(vec3 position, platform::Callbacks ev, int amount, int imageAmount, float delay) {
    goldMainPosition = position;
    goldAmount = amount;
    int balance = Balance();
    oldGold = static_cast<float>(balance);
    // A reward never wraps the balance round to a negative number.
    long long sum = std::clamp<long long>(static_cast<long long>(balance) + amount, 0, INT_MAX);
    newGold = static_cast<float>(sum);
    platform::SettingsStore::Main().SetInt(kGoldKey, static_cast<int>(sum));
    if (!started_) return; // no coin pool yet: the gold counts, the effect has nowhere to play
    for (int order = 0; order < static_cast<int>(goldImage.size()); ++order) {
        GoldImage& slot = goldImage[order];
        if (slot.step != 0) continue;
        slot.delay = delay;
        // One coin flies even for an imageAmount of 0, since the last coin's arrival is what runs
        // the event and frees the slot. With moneyAmount 10, a request for 25 gives 10 coins.
        slot.limit = std::max(1, std::min(imageAmount, moneyAmount));
        slot.step = 1;
        slot.goldEvent = std::move(ev);
        slot.count = 0;
        StartRoutine(Gold(order));
        return;
    }
}

platform::Routine MoneyFX::Gold(int order) {
    // This reference is held across the waits, so goldImage must not be resized or reassigned
    // while a routine runs.
    GoldImage& slot = goldImage[order];
    for (;;) {
        co_await platform::Wait(createRatio1);
        GameObject* coin = slot.goldImage[slot.count];
        slot.coinPosition[slot.count] = goldMainPosition;
        PlaceCoin(coin, goldMainPosition);
        coin->SetActive(true);
        float rx = platform::Random::Range(-randomPosition, randomPosition);
        float ry = platform::Random::Range(-randomPosition, randomPosition);
        slot.goldPosition[slot.count] = vec3(goldMainPosition.x + rx, goldMainPosition.y + ry, 0);
        // Leaves count on the last coin, not one past it, because the spread in UpdateGold uses
        // count as an index up to and including it.
        if (slot.count >= slot.limit - 1) co_return;
        ++slot.count;
    }
}

platform::Routine MoneyFX::DelayGoldFly(int order) {
    // During this wait the step is 3, which UpdateGold does not handle, so the coins hang where
    // the spread left them.
    co_await platform::Wait(goldImage[order].delay);
    goldImage[order].step = 2;
    goldImage[order].count = 0;
    StartRoutine(Gold2(order));
}

platform::Routine MoneyFX::Gold2(int order) {
    GoldImage& slot = goldImage[order];
    for (;;) {
        if (AudioControl::ins)
            AudioControl::ins->PlayAudio(platform::Random::RangeInclusive(kFirstCoinSound, kLastCoinSound), vec3(0.0f));
        co_await platform::Wait(createRatio2);
        // Releases one more coin to UpdateGold, which moves the coins below count. For 10 coins at
        // 0.03 s the last one starts after about 0.3 s.
        ++slot.count;
        if (slot.count >= slot.limit) co_return;
    }
}

void MoneyFX::UpdateGold() {
    // Moves the shown number; the stored one is already final. From 100 to 200 with a share of 0.2
    // the counter reads 120, 136, 149 (148.8 rounded) and so on.
    if (oldGold != newGold) {
        oldGold = oldGold + (newGold - oldGold) * plusSpeedCoin;
        if (goldText) goldText->text = std::to_string(platform::math::RoundToInt(oldGold));
    }
    vec3 counter = goldRect ? PositionOf(goldRect->gameObject()) : vec3(0.0f);
    float share = std::clamp(moveSpeed2, 0.0f, 1.0f);
    for (int order = 0; order < static_cast<int>(goldImage.size()); ++order) {
        GoldImage& slot = goldImage[order];
        if (slot.step == 1) {
            for (int i = 0; i <= slot.count && i < slot.limit; ++i) {
                GameObject* coin = slot.goldImage[i];
                if (!coin->activeSelf()) continue; // not shown yet
                vec3& p = slot.coinPosition[i];
                p = platform::math::MoveTowards(p, slot.goldPosition[i], moveSpeed1);
                PlaceCoin(coin, p);
                // The coin shown last ends the spread for the whole slot. Leaving step 1 here also
                // keeps the next frame from starting a second DelayGoldFly.
                if (i == slot.limit - 1 && glm::distance(p, slot.goldPosition[i]) < kSpreadArrival) {
                    slot.step = 3;
                    StartRoutine(DelayGoldFly(order));
                    break;
                }
            }
        } else if (slot.step == 2) {
            for (int i = 0; i < slot.count; ++i) {
                GameObject* coin = slot.goldImage[i];
                if (!coin->activeSelf()) continue; // already arrived
                vec3& p = slot.coinPosition[i];
                p += (counter - p) * share;
                PlaceCoin(coin, p);
                if (glm::distance(p, counter) >= kCounterArrival) continue;
                coin->SetActive(false);
                if (i == slot.limit - 1) {
                    // The callbacks are moved out and the slot's list emptied before they run, so
                    // this effect cannot invoke them twice. The step is still 2 during the call,
                    // so a callback that calls GoldFX gets another slot, and the two resets below
                    // do not wipe its effect.
                    platform::Callbacks done = std::move(slot.goldEvent);
                    slot.goldEvent.clear();
                    platform::InvokeAll(done);
                    slot.step = 0;
                    slot.count = 0;
                    break;
                }
            }
        }
    }
}

void MoneyFX::IngameGetGold(platform::Callbacks ev, int amount) {
    goldAmount = amount;
    int balance = Balance();
    oldGold = static_cast<float>(balance);
    newGold = static_cast<float>(std::clamp<long long>(static_cast<long long>(balance) + amount, 0, INT_MAX));
    WriteBalance();
    platform::InvokeAll(ev);
    ShowPopup("+" + std::to_string(amount));
}

void MoneyFX::UseGold(platform::Callbacks ev, int amount) {
    goldAmount = amount;
    int balance = Balance();
    oldGold = static_cast<float>(balance);
    // A balance equal to the amount is enough: 200 gold pays a price of 200 and leaves 0.
    if (balance < amount) {
        bool fighting = Data::ins && Data::ins->ingame;
        if (!fighting) {
            if (MainUI::ins) MainUI::ins->OpenShopGold(true);
        } else {
            ShowPopup("not enough");
        }
        return;
    }
    newGold = static_cast<float>(balance - amount);
    // Written before the callbacks run. ShopWeapons::BuyWeapon relies on this order to commit the
    // payment and its note together.
    WriteBalance();
    platform::InvokeAll(ev);
    ShowPopup("-" + std::to_string(amount));
}

void MoneyFX::ShowPopup(const std::string& text) {
    if (fxText) fxText->text = text;
    if (fxAnim) {
        // Switched off first, so that a popup still showing is activated afresh when two amounts
        // follow each other quickly.
        fxAnim->SetActive(false);
        fxAnim->SetActive(true);
        if (auto* fade = fxAnim->GetComponent<platform::Animator>()) fade->Play(kPopupState, 0, 0);
    }
}

void MoneyFX::PlaceCoin(GameObject* coin, vec3 p) {
    if (auto* rt = coin->GetComponent<platform::RectTransform>())
        rt->SetCanvasPixelPosition(platform::vec2(p.x, p.y));
    else
        coin->transform.SetPosition(p);
}

int MoneyFX::BusySlots() const {
    return static_cast<int>(std::count_if(goldImage.begin(), goldImage.end(), [](const GoldImage& s) { return s.step != 0; }));
}

bool MoneyFX::LoadSceneData(const std::string& path) {
    TuningFile file(path);
    // Read into locals and copied over once the whole file has passed, so one bad entry cannot
    // leave half of the new settings in place.
    int coins = moneyAmount;
    int slots = static_cast<int>(goldImage.size());
    file.Read("moneyAmount", coins, 1, 100);
    file.Read("slots", slots, 1, 16);
    float popup = popupSeconds;
    file.Read("popupSeconds", popup, 0.2f, 10.0f);
    file.Finish();
    if (!file.ok()) {
        platform::Log::Error(file.error());
        return false;
    }
    moneyAmount = coins;
    popupSeconds = popup;
    // The new slots hold no coins until StartGold fills them, so the file has to be loaded before
    // StartGold runs.
    goldImage.assign(slots, GoldImage{});
    return true;
}

std::string MoneyFX::DefaultDataPath() { return platform::AssetFolder::File("economy/money.json"); }

void MoneyFX::RemapReferences(const platform::CloneMap& map) {
    goldRect = map.Remap(goldRect);
    goldText = map.Remap(goldText);
    goldTemplate = map.Remap(goldTemplate);
    fxAnim = map.Remap(fxAnim);
    fxText = map.Remap(fxText);
    for (GoldImage& slot : goldImage)
        for (auto& coin : slot.goldImage) coin = map.Remap(coin);
}

void MoneyFX::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("goldRect", goldRect);
    refs.Need("goldText", goldText);
    refs.Need("goldTemplate", goldTemplate);
    refs.Need("fxAnim", fxAnim);
    refs.Need("fxText", fxText);
}
