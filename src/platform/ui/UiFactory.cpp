/*
 * Builds ready-made interface objects, each a scene object with its components, child objects and
 * theme look already set. Larger controls are put together from the smaller builders: CreateRect
 * places an object, CreateImage and CreateText add something to draw, and CreateBox and Style
 * apply a look. Colours, corners and shadows are copied from Theme::Current() at the time of the
 * call, so a theme loaded later does not restyle existing objects. In compound controls one image
 * takes the pointer and the decorative images inside it have raycastTarget switched off. Overrides
 * of a look come after Style or AddShadow, which would overwrite them.
 */
#include "platform/ui/UiFactory.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/TweenClip.h"
#include "platform/ui/UiImage.h"

#include <algorithm>

namespace platform {
namespace {

// The parent must not be null, as the scene is reached through it.
GameObject* NewChild(Transform* parent, std::string name) {
    return parent->gameObject()->scene()->CreateObject(std::move(name), parent);
}

/// A white disc (alpha `fill`) with a solid rim of `rim` of the radius, smooth at its edges;
/// made once and kept under `name`.
const std::string& RoundPicture(const std::string& name, float fill, float rim) {
    const int n = 128;
    // The returned coverage is `fill` in the middle and rises to 1 on the rim. For the joystick
    // ring (0.25, 0.06) the rim starts at 0.94 of the radius, about 4 of 64 pixels wide. `name`
    // stands for the picture, so calls that share a name must pass the same fill and rim.
    PaintMaskOnce(name, n, [&](int x, int y) {
        float d = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(n * 0.5f)) / (n * 0.5f); // 0 centre, 1 edge
        float px = 2.0f / n; // one pixel of radius
        float inside = std::clamp((1.0f - d) / px, 0.0f, 1.0f);
        float onRim = std::clamp((d - (1.0f - rim)) / px, 0.0f, 1.0f);
        return inside * (fill + (1.0f - fill) * onRim);
    });
    // Hands back the caller's own string; when that is a temporary, use the result within the same
    // expression.
    return name;
}
/// A sliced rounded picture with corners of `radius` units.
void Round(UiImage* img, uint32_t picture, float radius) {
    img->SetPicture(picture);
    img->type = UiImage::Type::Sliced;
    img->border = vec4(static_cast<float>(Theme::kPictureRadius));
    // Scales the 32-pixel border to the wanted size: radius 24 gives 0.75.
    img->borderScale = radius / static_cast<float>(Theme::kPictureRadius);
}

void AddShadow(UiImage* img) {
    const Theme& t = Theme::Current();
    const float pixels = static_cast<float>(Theme::kPictureRadius + Theme::kShadowPixels);
    img->shadow.picture = Theme::ShadowPicture();
    img->shadow.border = pixels;
    // The 56-pixel border has to cover corner and blur together: with 24 and 18 the scale is 42 /
    // 56 = 0.75, and the spread below becomes 24 * 0.75 = 18 units.
    img->shadow.borderScale = (t.cornerRadius + t.shadowBlur) / pixels;
    // The shape inside the shadow picture lines up with the image's own edge.
    img->shadow.spread = static_cast<float>(Theme::kShadowPixels) * img->shadow.borderScale;
    img->shadow.offset = t.shadowOffset;
    img->shadow.color = t.shadow;
}

/// Reference units of the theme's smallest touch target on a 1280 x 720 window.
float MinimumTouchUnits(Transform* parent) {
    // Walks up from the parent to the nearest canvas, whose scale turns window pixels into its
    // units: 48 pixels at a scale of 2/3 are 72 units. The lower bound avoids a division by zero.
    for (GameObject* g = parent ? parent->gameObject() : nullptr; g; g = g->parent())
        if (auto* canvas = g->GetComponent<Canvas>())
            return Theme::Current().minimumTouchPixels / std::max(canvas->ScaleFactor(1280, 720), 1e-3f);
    // With no canvas above, assumes 1080 reference lines on a 720-line window, a factor of 1.5.
    return Theme::Current().minimumTouchPixels * 1.5f;
}

} // namespace

Canvas* UiFactory::CreateCanvas(Scene& scene, std::string name, vec2 referenceResolution, int sortingOrder) {
    GameObject* obj = scene.CreateObject(std::move(name));
    obj->AddComponent<RectTransform>()->Stretch();
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    canvas->scaleMode = Canvas::ScaleMode::Expand;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

RectTransform* UiFactory::CreateRect(Transform* parent, std::string name, vec2 position, vec2 size) {
    auto* rt = NewChild(parent, std::move(name))->AddComponent<RectTransform>();
    // The middle is both anchor and pivot, so `position` is the offset of the rect's centre from
    // the parent's centre.
    rt->Place(vec2(0.5f), vec2(0.5f), position, size);
    return rt;
}

UiImage* UiFactory::CreateImage(Transform* parent, std::string name, vec2 position, vec2 size,
                                const std::string& picture, vec4 color) {
    RectTransform* rt = CreateRect(parent, std::move(name), position, size);
    auto* img = rt->gameObject()->AddComponent<UiImage>();
    if (picture.empty()) {
        // A large opaque box is a panel: the big corners and the shadow. Smaller ones and
        // see-through shades are plain rounded boxes.
        const bool panel = std::min(size.x, size.y) >= 400 && color.w >= 0.9f;
        // The shorter side decides: 600 x 400 at alpha 0.95 is a panel, 900 x 300 is not. Both get
        // a rounded picture, since an empty name means "no picture of its own".
        Round(img, Theme::RoundedPicture(), panel ? Theme::Current().cornerRadius : Theme::Current().smallCornerRadius);
        if (panel) AddShadow(img);
    } else {
        img->SetPicture(picture);
    }
    img->color = color;
    return img;
}

UiImage* UiFactory::CreateBox(Transform* parent, std::string name, vec2 position, vec2 size, Look look) {
    UiImage* img = CreateImage(parent, std::move(name), position, size);
    // Runs after CreateImage and replaces the colour and corners chosen there.
    Style(img, look);
    return img;
}

UiImage* UiFactory::CreateIcon(Transform* parent, std::string name, vec2 position, vec2 size,
                               const std::string& picture) {
    UiImage* img = CreateImage(parent, std::move(name), position, size, picture);
    img->preserveAspect = true;
    // Icons let presses through to whatever they decorate.
    img->raycastTarget = false;
    return img;
}

void UiFactory::Style(UiImage* image, Look look) {
    const Theme& t = Theme::Current();
    switch (look) {
    case Look::Panel:
        Round(image, Theme::RoundedPicture(), t.cornerRadius);
        image->color = t.panel;
        break;
    case Look::Card:
        Round(image, Theme::RoundedPicture(), t.cornerRadius * 0.75f);
        image->color = t.card;
        break;
    case Look::Inset:
        Round(image, Theme::RoundedPicture(), t.smallCornerRadius);
        image->color = t.inset;
        // The image may already carry a shadow, from CreateImage or an earlier look. Returning
        // here skips the AddShadow call at the end.
        image->shadow.picture = 0;
        return;
    case Look::Primary: image->color = t.primary; break;
    case Look::Secondary: image->color = t.secondary; break;
    case Look::Accent: image->color = t.accent; break;
    case Look::Danger: image->color = t.danger; break;
    case Look::Success: image->color = t.success; break;
    }
    // The five plain colour looks share the button picture, whose greys shade the colour set
    // above. Every look sets picture, colour and shadow anew, so an image can be switched from one
    // look to another.
    if (look != Look::Panel && look != Look::Card) Round(image, Theme::ButtonPicture(), t.cornerRadius * 0.8f);
    AddShadow(image);
}

void UiFactory::Style(Button* button, Look look) {
    auto* image = button->gameObject()->GetComponent<UiImage>();
    if (image) Style(image, look);
    // Finds the label by the child name "Text", the name CreateButton gives it; a label under
    // another name keeps its colour. The panel colour's alpha is replaced by 1, because panels may
    // be see-through and letters should not be.
    for (auto& child : button->gameObject()->children())
        if (child->name == "Text")
            if (auto* label = child->GetComponent<Text>())
                // Dark letters on the light gold, white on everything else.
                label->color = look == Look::Accent ? vec4(vec3(Theme::Current().panel), 1.0f) : Theme::Current().text;
}

Text* UiFactory::CreateText(Transform* parent, std::string name, std::string text, float fontSize,
                            vec2 position, vec2 size) {
    RectTransform* rt = CreateRect(parent, std::move(name), position, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    const Theme& theme = Theme::Current();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = theme.text;
    // Long text gets smaller instead of leaving its box, down to the theme's minimum size.
    t->shrinkToFit = true;
    t->minFontSize = theme.minimumTextSize;
    t->shadowColor = vec4(0.0f, 0.0f, 0.0f, theme.textShadowAlpha);
    t->shadowOffset = theme.textShadowOffset;
    return t;
}

Button* UiFactory::CreateButton(Transform* parent, std::string name, std::string label, vec2 position,
                                vec2 size) {
    // Raises width and height separately: with a minimum of 72, a 200 x 50 button becomes 200 x
    // 72. Everything below uses the raised size.
    size = glm::max(size, vec2(MinimumTouchUnits(parent)));
    UiImage* img = CreateImage(parent, std::move(name), position, size);
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    // A height of 96 would allow 43.2, so the theme's 38 is used; a height of 72 gives 32.4.
    const float textSize = std::min(Theme::Current().buttonTextSize, size.y * 0.45f);
    Text* text = CreateText(img->transform(), "Text", std::move(label), textSize, vec2(0.0f), size);
    text->bold = true;
    // Clear of the rounded corners.
    text->gameObject()->GetComponent<RectTransform>()->Stretch(std::min(16.0f, size.y * 0.15f));
    // Comes last because it colours the label too, which must already exist as a child.
    Style(button, Look::Primary);
    return button;
}

Slider* UiFactory::CreateSlider(Transform* parent, std::string name, vec2 position, vec2 size, float min,
                                float max) {
    const Theme& theme = Theme::Current();
    UiImage* track = CreateBox(parent, std::move(name), position, size, Look::Inset);
    track->border = vec4(static_cast<float>(Theme::kPictureRadius));
    // Half the height becomes the corner radius: a height of 40 gives 20 / 32 = 0.625. CreateBox
    // has just set the theme's small corners, so this must follow it.
    track->borderScale = size.y * 0.5f / static_cast<float>(Theme::kPictureRadius); // a pill
    auto* slider = track->gameObject()->AddComponent<Slider>();
    UiImage* fill = CreateImage(track->transform(), "Fill", vec2(0.0f), vec2(0.0f), "", theme.accent);
    fill->borderScale = track->borderScale;
    // Fill and knob ignore the pointer, so a press on either reaches the track, which holds the
    // Slider.
    fill->raycastTarget = false;
    fill->gameObject()->GetComponent<RectTransform>()->pivot = vec2(0.0f, 0.5f);
    // A round knob a little taller than the track.
    UiImage* handle = CreateImage(track->transform(), "Handle", vec2(0.0f), vec2(size.y * 1.6f, size.y * 0.6f),
                                  RoundPicture("Interface/Joystick Knob", 1.0f, 0.0f));
    AddShadow(handle);
    // The shadow's corners as round as the knob.
    handle->shadow.borderScale = size.y * 0.8f / static_cast<float>(Theme::kPictureRadius);
    // Worked out again because AddShadow derived the spread from the scale just replaced. For a
    // height of 40 the scale is 1, so the shadow's corner radius is 32, half of the 64-unit knob.
    handle->shadow.spread = static_cast<float>(Theme::kShadowPixels) * handle->shadow.borderScale;
    handle->raycastTarget = false;
    slider->fillRect = fill->gameObject()->GetComponent<RectTransform>();
    // Slider stretches the handle over the track's full height, so its own height of 0.6 is added
    // to that: for a height of 40, 40 + 24 = 64, equal to its width of 1.6 * 40.
    slider->handleRect = handle->gameObject()->GetComponent<RectTransform>();
    // With no size of its own the fill covers exactly the span between its anchors, which the
    // slider moves.
    slider->fillRect->sizeDelta = vec2(0.0f);
    // Both rects are assigned by now, so this already places them. The range alone would leave the
    // value at 0 in -5..5, so the next call moves it to the minimum.
    slider->SetRange(min, max);
    slider->SetValueWithoutNotify(min);
    return slider;
}

Dropdown* UiFactory::CreateDropdown(Transform* parent, std::string name, std::vector<std::string> options,
                                    vec2 position, vec2 size) {
    // The same touch minimum as for buttons, applied to both sides before the text sizes are taken
    // from the height.
    size = glm::max(size, vec2(MinimumTouchUnits(parent)));
    UiImage* box = CreateBox(parent, std::move(name), position, size, Look::Secondary);
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    Text* label = CreateText(box->transform(), "Label", "", std::min(Theme::Current().bodySize, size.y * 0.5f),
                             vec2(0.0f), size);
    label->gameObject()->GetComponent<RectTransform>()->Stretch(std::min(16.0f, size.y * 0.15f));
    dropdown->listColor = Theme::Current().card;
    dropdown->chosenColor = Theme::Current().primary;
    dropdown->textColor = Theme::Current().text;
    dropdown->captionText = label;
    dropdown->fontSize = size.y * 0.5f;
    // Options and caption are in place before the first entry is chosen and shown.
    dropdown->options = std::move(options);
    dropdown->SetValueWithoutNotify(0);
    dropdown->RefreshShownValue();
    return dropdown;
}

ScrollRect* UiFactory::CreateScrollList(Transform* parent, std::string name, vec2 position, vec2 size,
                                        bool horizontal) {
    UiImage* view = CreateBox(parent, std::move(name), position, size, Look::Inset);
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    RectTransform* content = CreateRect(view->transform(), "Content", vec2(0.0f), size);
    // Moves the content from the centred placement of CreateRect to the view's top left corner, so
    // a list that grows keeps its start in view.
    content->Place(vec2(0.0f, 1.0f), vec2(0.0f, 1.0f), vec2(0.0f), size);
    scroll->content = content;

    const float thickness = 24;
    // The bar lies outside the view with a gap of 6: for a 400 x 600 vertical list its centre is
    // 212 + 6 = 218 to the right, so it spans 206 to 230. Leave 30 units free beside or below the
    // list.
    vec2 barPos = horizontal ? position + vec2(0, -(size.y + thickness) * 0.5f - 6)
                             : position + vec2((size.x + thickness) * 0.5f + 6, 0);
    vec2 barSize = horizontal ? vec2(size.x, thickness) : vec2(thickness, size.y);
    // A child of `parent` and not of the view, whose mask would cut it off. Moving or hiding the
    // view therefore does not take the bar along.
    UiImage* track = CreateBox(parent, view->gameObject()->name + " Scrollbar", barPos, barSize, Look::Inset);
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    // A vertical list starts at its top, so its bar does too.
    bar->direction = horizontal ? Scrollbar::Direction::LeftToRight : Scrollbar::Direction::TopToBottom;
    UiImage* handle = CreateImage(track->transform(), "Handle", vec2(0.0f), vec2(0.0f), "", Theme::Current().accent);
    handle->raycastTarget = false;
    bar->handleRect = handle->gameObject()->GetComponent<RectTransform>();
    bar->handleRect->sizeDelta = vec2(0.0f);
    // Linked once the bar has its direction and handle.
    scroll->Link(bar);
    return scroll;
}

Joystick* UiFactory::CreateJoystick(Transform* parent, std::string name, Joystick::Mode mode, vec2 position,
                                    vec2 size, float ringSize) {
    // The touch area is an invisible image: it takes the pointer without drawing anything.
    UiImage* area = CreateImage(parent, std::move(name), position, size, "", vec4(1.0f, 1.0f, 1.0f, 0.0f));
    // With alpha 0 the area also fails the panel test in CreateImage, so even a very large one
    // gets no shadow.
    auto* joystick = area->gameObject()->AddComponent<Joystick>();
    joystick->mode = mode;
    UiImage* ring =
        CreateImage(area->transform(), "Background", vec2(0.0f), vec2(ringSize),
                    RoundPicture("Interface/Joystick Ring", 0.25f, 0.06f), vec4(1.0f, 1.0f, 1.0f, 0.6f));
    // Ring and knob let the pointer through to the area, which holds the Joystick.
    ring->raycastTarget = false;
    UiImage* knob =
        CreateImage(ring->transform(), "Handle", vec2(0.0f), vec2(ringSize * 0.45f),
                    RoundPicture("Interface/Joystick Knob", 1.0f, 0.0f), vec4(1.0f, 1.0f, 1.0f, 0.85f));
    // The knob is a child of the ring and moves along with it; a ring of 200 units gets a knob of
    // 90.
    knob->raycastTarget = false;
    joystick->background = ring->gameObject()->GetComponent<RectTransform>();
    joystick->handle = knob->gameObject()->GetComponent<RectTransform>();
    return joystick;
}

InputBlocker* UiFactory::CreateInputBlocker(Transform* parent, std::string name) {
    GameObject* obj = NewChild(parent, std::move(name));
    // Covers the whole parent rect, whatever its size.
    obj->AddComponent<RectTransform>()->Stretch();
    return obj->AddComponent<InputBlocker>();
}

Animator* UiFactory::CreatePanel(Transform* parent, std::string name) {
    GameObject* obj = NewChild(parent, std::move(name));
    obj->AddComponent<RectTransform>()->Stretch();
    // The "open" and "close" clips fade and block input through this group. TweenClip would add
    // one when bound, but here it exists from the start.
    obj->AddComponent<CanvasGroup>();
    auto* anim = obj->AddComponent<Animator>();
    anim->SetController(TweenClip::PanelController());
    // Panels keep animating while the game's own time is slowed or stopped.
    anim->useUnscaledTime = true;
    return anim;
}

} // namespace platform
