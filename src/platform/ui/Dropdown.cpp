/*
 * Keeps a chosen index within options and mirrors it in the caption. A click puts the drop-down in
 * the canvas's single open slot; the canvas then calls PopulateList to draw the entries and
 * PressOverlay with the next press. Both place entries through ItemRect, so a press picks the
 * entry drawn there.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBatch.h"

#include <algorithm>

namespace platform {

void Dropdown::SetValue(int v) {
    Set(v, true);
}
void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::Set(int v, bool notify) {
    // Empty options are handled apart because std::clamp needs an upper bound not below the lower
    // one, and size minus 1 would be -1.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    bool changed = v != value_;
    value_ = v;
    RefreshShownValue();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    captionText->text = value_ >= 0 && value_ < static_cast<int>(options.size())
                            ? options[static_cast<size_t>(value_)]
                            : std::string();
}

bool Dropdown::expanded() const {
    return Canvas::openDropdown() == this;
}

void Dropdown::Show() {
    if (IsInteractable() && !options.empty()) Canvas::SetOpenDropdown(this);
}

void Dropdown::Hide() {
    if (expanded()) Canvas::SetOpenDropdown(nullptr);
}

void Dropdown::OnPointerClick(const PointerData&) {
    if (expanded())
        Hide();
    else
        Show();
}

void Dropdown::OnDisable() {
    // Frees the canvas's slot; otherwise the list would still be drawn and take the next press.
    Hide();
    PointerHandler::OnDisable();
}

void Dropdown::RemapReferences(const CloneMap& map) {
    captionText = map.Remap(captionText);
}

Rect Dropdown::ItemRect(int i) const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return {};
    Rect own = rt->rect();
    float h = itemHeight > 0 ? itemHeight : own.size.y;
    float listHeight = h * static_cast<float>(options.size());
    // Open upwards when the list would run off the bottom of the window.
    bool up = rt->LocalToCanvasPixels(vec2(own.min.x, own.min.y - listHeight)).y < 0;
    // y is the entry's lower edge: with own.min.y 200 and h 40, entries 0 and 1 start at 160 and
    // 120 when opening downwards. Upwards, entry 0 sits on the drop-down's top edge.
    float y = up ? own.max().y + h * static_cast<float>(i) : own.min.y - h * static_cast<float>(i + 1);
    return Rect{vec2(own.min.x, y), vec2(own.size.x, h)};
}

void Dropdown::PopulateList(UiBatch& batch) const {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    Text label; // a detached label, only for laying out each entry
    label.fontSize = fontSize;
    label.color = textColor;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        Rect r = ItemRect(i);
        batch.AddRect(*rt, 0, r, vec2(0.0f), vec2(1.0f), i == value_ ? chosenColor : listColor);
        label.text = options[static_cast<size_t>(i)];
        label.PopulateAt(batch, *rt, r, 1.0f);
    }
}

void Dropdown::PressOverlay(vec2 screen) {
    auto* rt = gameObject()->GetComponent<RectTransform>();
    vec2 local;
    // Closed before picking, so a miss closes the list too, and a list opened by an onValueChanged
    // handler stays open.
    Hide();
    if (!rt || !rt->ScreenToLocal(screen, local)) return;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (ItemRect(i).Contains(local)) {
            SetValue(i);
            return;
        }
}

void Dropdown::ListReferences(ReferenceList& refs) const {
    refs.Need("captionText", captionText);
}

} // namespace platform
