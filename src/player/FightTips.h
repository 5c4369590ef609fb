// The first fight's teaching: short tips on the fight screen, one at a time, each gone as soon
// as the player has done what it says: aim and fire (worded for the input in use), hit the
// boss's weak point, and heal or shield once health is low. Each tip done stays done; the
// "fight_tips" switch of the settings, or winning the level the tips teach on, ends them.
#pragma once
#include "platform/core/Component.h"

#include <array>
#include <string>

namespace platform {
class CanvasGroup;
class Text;
} // namespace platform

/// Texts and timings of the tips (assets/player/fight_tips.json).
struct FightTipsData {
    /// The level number (1 = the first) the tips teach on.
    int level = 1;
    /// Seconds from the fight's start to the first tip, so the boss's name shows first.
    float firstDelay = 3.5f;
    /// Seconds between one tip done and the next one.
    float gap = 1.0f;
    /// Damage units the player's shots deal before aiming counts as learnt.
    int aimDamage = 30;
    /// Health share at or under which the heal tip shows: a heal then mends all it can.
    float lowHealth = 0.6f;
    std::string aimTouch, aimTouchManual, aimMouse, aimGamepad, weakPoint, healTouch, healKeys;

    /// Reads and checks the file; on a problem `out` is left and `error` holds one line.
    static bool Load(const std::string& path, FightTipsData& out, std::string& error);
    static std::string DefaultPath();
};

class FightTips : public platform::Behaviour<FightTips> {
  public:
    enum Tip { kNone = -1, kAim, kWeakPoint, kHeal, kTipCount };

    /// On (1) or off (0); absent reads as on.
    static constexpr const char* kSwitchKey = "fight_tips";
    /// One bit per tip the player has done.
    static constexpr const char* kDoneKey = "fight_tips_done";
    static constexpr float kFadeSeconds = 0.25f;

    static inline FightTips* ins = nullptr;

    FightTipsData data;
    /// The tip's box with its text; its group fades it (not owned).
    platform::CanvasGroup* group = nullptr;
    platform::Text* text = nullptr;

    static bool SwitchOn();
    /// The tip on screen, kNone while none is.
    Tip shown() const { return shown_; }
    /// Whether the player has done `tip` (in this or an earlier fight).
    static bool Done(Tip tip);

    void Awake() override { ins = this; }
    void OnDestroy() override {
        if (ins == this) ins = nullptr;
    }
    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    /// A fight is being played: not paused, no end panel, neither won nor lost.
    static bool FightLive();
    /// The tip the player should see now, kNone for none.
    Tip Wanted();
    bool CheckDone(Tip tip) const;
    static void MarkDone(Tip tip);
    std::string TextOf(Tip tip) const;
    static int VitalVoxelsLeft(int* total);
    void Fade(bool in);

    Tip shown_ = kNone;
    double fightStart_ = -1;
    double nextAt_ = 0;
    bool wonCounted_ = false;
};
