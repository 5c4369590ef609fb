// The boss's health bar: the main bar's fill is the boss's health, emptied by every report,
// and a trailing bar follows it down. Over the fight fly pooled damage numbers and three
// notification images (vital part cut, bar emptied, part cut).
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace platform {
class GameObject;
class Text;
class UiImage;
} // namespace platform
class BossHealthbar;

class BossHealthbarUI : public platform::Behaviour<BossHealthbarUI> {
  public:
    /// Main bar; its fill (0 to 1) is the boss's health (not owned).
    platform::UiImage* healthbar = nullptr;
    /// Trailing bar (not owned).
    platform::UiImage* healthbar2 = nullptr;
    /// Catch-up rate of the trailing bar, per second.
    float speed = 2;
    /// The trailing bar may move.
    bool start = false;
    /// Damage-number pool; entry 0 is the template, the others are copied from it at start (not owned);
    /// they may be empty until the first damage number, which makes them.
    std::vector<platform::Text*> notifi;
    /// Where each text flies to, in anchored coordinates.
    std::vector<platform::vec2> targetPos;
    /// Share of the remaining way a text or image travels each frame.
    float speedNotifi = 0.08f;
    /// Distance to its target at which a text, or image 2, stops.
    float distanceInactive = 5;
    std::array<float, 2> ranX{-200.0f, 200.0f};
    std::array<float, 2> ranY{100.0f, 250.0f};
    /// Text colour by colour index: 0 hits on normal parts, 1 on vital parts.
    std::vector<platform::vec4> colorText{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.1f, 1.0f}};
    /// Target scale of each text while shown.
    std::vector<float> scale;
    /// Share of the remaining scale change made each frame.
    float scaleSpeed = 0.2f;
    /// Damage numbers are shown (the "show_damage" setting).
    bool canShowDamage = true;
    /// 0 vital part cut, 1 bar emptied, 2 part cut (not owned).
    std::vector<platform::UiImage*> notifImage;
    /// Where each image flies to.
    std::vector<platform::vec2> targetPos2;
    /// The boss of the current fight (not owned).
    BossHealthbar* bossHealthbar = nullptr;

    static inline BossHealthbarUI* ins = nullptr;

    /// Seconds after a report until the trailing bar starts to follow.
    static constexpr double kTrailDelay = 0.5;
    /// Texts shown with a larger target scale stay on screen until the next Setup().
    static constexpr float kStayingScale = 3.9f;
    /// Where images 0 and 1 fly to.
    static constexpr platform::vec2 kCentreTarget{0.0f, 300.0f};
    /// Pool size of the texts the display makes for itself when the scene gave it none.
    static constexpr size_t kDefaultTexts = 24;

    /// Both bars full; every text and image hidden (once the pool exists).
    void Setup();
    /// Lowers the main bar by `health`; an empty bar shows image 1 and kills the boss.
    void Change(float health);
    /// Shows a damage number flying from a screen position (pixels, y up).
    void PlayNotifi(platform::vec2 origin, const std::string& txt, float textScale, int color);
    /// Shows notification image `id` flying from a screen position.
    void PlayNotifImage(platform::vec2 origin, int id);

    float Health() const;
    float TrailingHealth() const;
    bool ImageShown(int id) const;
    /// Damage numbers on screen now.
    size_t ShownTexts() const;

    /// Takes the display's speeds, ranges and text colours from a tuning file. On a bad file:
    /// false, one line "file: key: problem" in `error`, and nothing changes.
    bool LoadTuning(const std::string& path, std::string& error);
    static std::string DefaultTuningPath();

    /// Makes the bars, one text template and the three images under this object; Awake does
    /// it when the scene assigned no bar.
    void BuildWidgets();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    void MakeTextPool();
    void PlaceOnDisplay(platform::GameObject& widget, platform::vec2 origin);
    platform::vec2 RandomTarget() const;
    bool poolMade_ = false;
    // Game time at which the trailing bar may move, or below 0 when no report is pending. A
    // report while one is pending changes nothing, so a burst of hits schedules one start.
    double startAt_ = -1;
};
