// The player's gold: the balance under "gold", the counter that counts towards it, the coin
// fly-in played for rewards and the popup shown for spending.
//
// Positions are interface positions in canvas pixels from the window's bottom-left corner
// (RectTransform::canvasPixelPosition); PositionOf gives that point for any widget.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace platform {
class GameObject;
class RectTransform;
class Text;
} // namespace platform

class MoneyFX : public platform::Behaviour<MoneyFX> {
  public:
    /// One fly-in slot: the coins of one running effect.
    struct GoldImage {
        std::vector<platform::GameObject*> goldImage;
        /// Spread target of each coin.
        std::vector<platform::vec3> goldPosition;
        /// Invoked once when the last coin reaches the counter.
        platform::Callbacks goldEvent;
        /// Newest coin while spreading; coins launched while flying.
        int count = 0;
        int limit = 0;
        float delay = 0;
        /// 0 idle, 1 spreading, 3 waiting, 2 flying.
        int step = 0;
        /// Where each coin is now (the widgets follow it).
        std::vector<platform::vec3> coinPosition;
    };

    platform::RectTransform* goldRect = nullptr;
    platform::Text* goldText = nullptr;
    /// Copied moneyAmount times per slot under this object.
    platform::GameObject* goldTemplate = nullptr;
    /// Coins per slot: the most one effect shows.
    int moneyAmount = 10;
    /// How long the popup by the counter shows before it has faded out (its "show" state,
    /// when `fxAnim` has an animator).
    float popupSeconds = 1.5f;
    static constexpr const char* kPopupState = "show";
    /// Seconds between two coins appearing.
    float createRatio1 = 0.01f;
    /// Seconds between two coins launched towards the counter.
    float createRatio2 = 0.03f;
    std::vector<GoldImage> goldImage = std::vector<GoldImage>(3);
    platform::vec3 goldMainPosition{0.0f};
    /// Largest spread move per frame.
    float moveSpeed1 = 5;
    /// Share of the remaining way a flying coin covers per frame.
    float moveSpeed2 = 0.2f;
    /// Share of the remaining difference the counter covers per frame.
    float plusSpeedCoin = 0.2f;
    float oldGold = 0;
    float newGold = 0;
    int goldAmount = 0;
    /// Half-width of the spread around the origin.
    float randomPosition = 50;
    platform::GameObject* fxAnim = nullptr;
    platform::Text* fxText = nullptr;

    static inline MoneyFX* ins = nullptr;

    /// The stored balance; a negative stored value is put back to 0 with one error line.
    static int Balance();
    /// The interface position of a widget (canvas pixels, y up); its transform position when
    /// it has no rectangle.
    static platform::vec3 PositionOf(const platform::GameObject* widget);

    void StartGold();
    void UpdateGold();
    /// Adds `amount` at once, then flies min(imageAmount, moneyAmount) coins from `position`.
    /// With every slot busy the gold is still added, but no coins fly and `ev` never runs.
    void GoldFX(platform::vec3 position, platform::Callbacks ev, int amount, int imageAmount, float delay);
    /// Adds `amount` at once with a "+amount" popup and no coins.
    void IngameGetGold(platform::Callbacks ev, int amount);
    /// Spends `amount` when the balance is at least that; otherwise nothing is spent and `ev`
    /// does not run: outside a fight the gold shop opens, inside it the popup says "not enough".
    void UseGold(platform::Callbacks ev, int amount);

    /// Scene values from a data file; one error line and false on a bad file (fields unchanged).
    bool LoadSceneData(const std::string& path);
    static std::string DefaultDataPath();

    /// Slots whose step is not 0.
    int BusySlots() const;

    MoneyFX() = default;
    MoneyFX(const MoneyFX&) = default;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const platform::CloneMap& map) override;
    void ListReferences(platform::ReferenceList& refs) const override;

  private:
    platform::Routine Gold(int order);
    platform::Routine DelayGoldFly(int order);
    platform::Routine Gold2(int order);
    void WriteBalance();
    void ShowPopup(const std::string& text);
    void PlaceCoin(platform::GameObject* coin, platform::vec3 p);
    bool started_ = false;
};
