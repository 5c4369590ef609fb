// The defeat screen: opened by the player's death, it counts down from 10 seconds while the
// player may revive for a rewarded advert; at zero the fight ends as a defeat.
#pragma once
#include "platform/core/Component.h"

namespace platform {
class Animator;
class GameObject;
class Text;
} // namespace platform

class DefeatedUI : public platform::Behaviour<DefeatedUI> {
  public:
    static constexpr int kCountFrom = 10;

    /// The remaining seconds.
    platform::Text* countDownText = nullptr;
    /// The screen ("open", "close"); switched off while the continue state is shown.
    platform::Animator* anim = nullptr;
    platform::GameObject* reviveButton = nullptr;
    platform::GameObject* noThankButton = nullptr;

    static inline DefeatedUI* ins = nullptr;

    /// Opens the screen and starts the countdown at 10.
    void Begin();
    void ShowContinue();
    /// Stops the countdown, clears the defeat flag and closes the screen; every way out of the
    /// screen passes here, so the ended-fights mission counts each of them once.
    void End();
    /// Ends the fight as a defeat: the end panel opens.
    void ExitDefeat();
    /// Closes the screen and restarts the level.
    void ResetLevel();

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    /// Game seconds, so a paused game holds the count.
    platform::Routine CountDown(int count);
};
