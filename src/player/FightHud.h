// The fight screen of the player: move and look pads (and the second look area above the move
// pad), two fire buttons, the three slot buttons with ammunition, reload ring and new-weapon
// badge, the crosshair with its pulse animator, the release hint, the
// health bar and the heal and shield buttons with their cooldown rings, the first fight's tips.
// Shown during a fight.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <memory>
#include <vector>

namespace platform {
class AnimatorController;
class Text;
class Camera;
class CanvasGroup;
class RectTransform;
class GameObject;
class Scene;
class UiImage;
} // namespace platform
struct FightTipsData;
class PlayerControl;
class ScreenFlash;
class WeaponControl;

class FightHud : public platform::Behaviour<FightHud> {
  public:
    /// Everything on the screen; shown exactly while a fight runs (not owned).
    platform::GameObject* content = nullptr;
    /// The pads, the fire buttons and the move hint: hidden while the pointer is locked to the
    /// window and the mouse turns the view (not owned).
    platform::GameObject* touchControls = nullptr;
    /// The weapon picture on each slot button, following the weapons' slot ids.
    std::array<platform::UiImage*, 3> slotPictures{};
    /// The tint over the screen when the player is hit or healed.
    ScreenFlash* flash = nullptr;
    /// Each slot button's group: it turns see-through while a boss part's box, on screen,
    /// reaches under the button (or a boss voxel is seen through its middle).
    std::array<platform::CanvasGroup*, 3> slotGroups{};
    /// The eye the fight is seen through (not owned).
    platform::Camera* camera = nullptr;

    /// The boss's name, shown for `kBossNameSeconds` as a fight begins.
    platform::Text* bossName = nullptr;
    static constexpr double kBossNameSeconds = 3;

    static constexpr float kSlotSeeThrough = 0.3f;
    static constexpr float kSlotFadeSeconds = 0.2f;

    static constexpr platform::vec4 kHitFlash{0.85f, 0.05f, 0.02f, 0.7f};
    static constexpr float kHitFlashSeconds = 0.45f;
    static constexpr platform::vec4 kHealFlash{0.2f, 1.0f, 0.4f, 0.5f};
    static constexpr float kHealFlashSeconds = 0.8f;

    void Update() override;
    void RemapReferences(const platform::CloneMap& map) override {
        content = map.Remap(content);
        touchControls = map.Remap(touchControls);
        for (auto& p : slotPictures) p = map.Remap(p);
        flash = map.Remap(flash);
        for (auto& g : slotGroups) g = map.Remap(g);
        camera = map.Remap(camera);
        bossName = map.Remap(bossName);
    }
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void SeeThroughSlots();
    void ShowBossName(bool fight);

    std::array<int, 3> shownIds_{-1, -1, -1};
    std::vector<platform::Rect> partRects_;
    float lastHealth_ = -1;
    bool fightBefore_ = false;
    double nameShownUntil_ = 0;
};

/// Keeps a centre-anchored widget where it is on the 1920 x 1080 reference screen, measured
/// from an edge or corner (`anchor`), so it follows that edge on a window of another shape.
void PinToEdge(platform::RectTransform& rt, platform::vec2 anchor);

/// Builds the screen on its own canvas and hands its widgets to the player and the weapons.
FightHud* BuildFightHud(platform::Scene& scene, PlayerControl& player, WeaponControl& weapons,
                        const std::shared_ptr<const platform::AnimatorController>& crosshair, const FightTipsData& tips);
