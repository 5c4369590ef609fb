// A drop-down list: shows the chosen entry; a click opens the entries above everything
// else, a press on one picks it, a press anywhere else closes the list.
#pragma once
#include "platform/core/Event.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

namespace platform {

class Text;
class UiBatch;

class Dropdown : public Behaviour<Dropdown, PointerHandler> {
  public:
    std::vector<std::string> options;
    /// Called with the new index when the player (or SetValue) changes it.
    Event<int> onValueChanged;
    /// Shows the chosen entry.
    Text* captionText = nullptr;
    /// Look of the open list, in reference units.
    float itemHeight = 0; // 0: the drop-down's own height
    float fontSize = 28;
    vec4 listColor{0.12f, 0.12f, 0.14f, 0.96f};
    vec4 chosenColor{0.25f, 0.45f, 0.8f, 1.0f};
    vec4 textColor{1.0f};

    int value() const { return value_; }
    /// Clamped to the entries; notifies when it changed.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    /// Rewrites the caption from the current entry.
    void RefreshShownValue();

    bool expanded() const;
    void Show();
    void Hide();

    void Start() override { RefreshShownValue(); }
    void OnPointerClick(const PointerData&) override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;
    void ListReferences(ReferenceList& refs) const override;

    // The canvas draws the open list over everything and hands it the next press.
    void PopulateList(UiBatch& batch) const;
    void PressOverlay(vec2 screen);
    /// Rectangle of entry i in the drop-down's local units.
    Rect ItemRect(int i) const;

  private:
    void Set(int v, bool notify);
    int value_ = 0;
};

} // namespace platform
