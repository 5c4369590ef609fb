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
#include "platform/ui/TweenClip.h"
#include "platform/ui/UiImage.h"

#include <algorithm>

namespace platform {
namespace {

GameObject* NewChild(Transform* parent, std::string name) {
    return parent->gameObject()->scene()->CreateObject(std::move(name), parent);
}

const vec4 kTrack{0.15f, 0.15f, 0.18f, 0.9f};

/// A white disc (alpha `fill`) with a solid rim of `rim` of the radius, smooth at its edges;
/// made once and kept under `name`.
const std::string& RoundPicture(const std::string& name, float fill, float rim) {
    uint32_t id = ImageRegistry::Find(name);
    if (id != 0 && ImageRegistry::Get(id)) return name;
    const int n = 128;
    Image img;
    img.width = img.height = n;
    img.rgba.assign(static_cast<size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float d = glm::length(vec2(x + 0.5f, y + 0.5f) - vec2(n * 0.5f)) / (n * 0.5f); // 0 centre, 1 edge
            float px = 2.0f / n; // one pixel of radius
            float inside = std::clamp((1.0f - d) / px, 0.0f, 1.0f);
            float onRim = std::clamp((d - (1.0f - rim)) / px, 0.0f, 1.0f);
            float a = inside * (fill + (1.0f - fill) * onRim);
            img.rgba[static_cast<size_t>((y * n + x) * 4 + 3)] = static_cast<uint8_t>(a * 255.0f + 0.5f);
        }
    ImageRegistry::Name(name, ImageRegistry::Add(std::move(img)));
    return name;
}
const vec4 kAccent{0.95f, 0.75f, 0.2f, 1.0f};

} // namespace

Canvas* UiFactory::CreateCanvas(Scene& scene, std::string name, vec2 referenceResolution, int sortingOrder) {
    GameObject* obj = scene.CreateObject(std::move(name));
    obj->AddComponent<RectTransform>()->Stretch();
    auto* canvas = obj->AddComponent<Canvas>();
    canvas->referenceResolution = referenceResolution;
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

RectTransform* UiFactory::CreateRect(Transform* parent, std::string name, vec2 position, vec2 size) {
    auto* rt = NewChild(parent, std::move(name))->AddComponent<RectTransform>();
    rt->Place(vec2(0.5f), vec2(0.5f), position, size);
    return rt;
}

UiImage* UiFactory::CreateImage(Transform* parent, std::string name, vec2 position, vec2 size,
                                const std::string& picture, vec4 color) {
    RectTransform* rt = CreateRect(parent, std::move(name), position, size);
    auto* img = rt->gameObject()->AddComponent<UiImage>();
    img->SetPicture(picture);
    img->color = color;
    return img;
}

Text* UiFactory::CreateText(Transform* parent, std::string name, std::string text, float fontSize,
                            vec2 position, vec2 size) {
    RectTransform* rt = CreateRect(parent, std::move(name), position, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    return t;
}

Button* UiFactory::CreateButton(Transform* parent, std::string name, std::string label, vec2 position,
                                vec2 size) {
    UiImage* img = CreateImage(parent, std::move(name), position, size, "", vec4(0.2f, 0.45f, 0.85f, 1.0f));
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    Text* text = CreateText(img->transform(), "Text", std::move(label), size.y * 0.45f, vec2(0.0f), size);
    text->gameObject()->GetComponent<RectTransform>()->Stretch();
    return button;
}

Slider* UiFactory::CreateSlider(Transform* parent, std::string name, vec2 position, vec2 size, float min,
                                float max) {
    UiImage* track = CreateImage(parent, std::move(name), position, size, "", kTrack);
    auto* slider = track->gameObject()->AddComponent<Slider>();
    UiImage* fill = CreateImage(track->transform(), "Fill", vec2(0.0f), vec2(0.0f), "", kAccent);
    fill->raycastTarget = false;
    fill->gameObject()->GetComponent<RectTransform>()->pivot = vec2(0.0f, 0.5f);
    UiImage* handle = CreateImage(track->transform(), "Handle", vec2(0.0f), vec2(size.y, size.y * 0.6f));
    handle->raycastTarget = false;
    slider->fillRect = fill->gameObject()->GetComponent<RectTransform>();
    slider->handleRect = handle->gameObject()->GetComponent<RectTransform>();
    slider->fillRect->sizeDelta = vec2(0.0f);
    slider->SetRange(min, max);
    slider->SetValueWithoutNotify(min);
    return slider;
}

Dropdown* UiFactory::CreateDropdown(Transform* parent, std::string name, std::vector<std::string> options,
                                    vec2 position, vec2 size) {
    UiImage* box = CreateImage(parent, std::move(name), position, size, "", kTrack);
    auto* dropdown = box->gameObject()->AddComponent<Dropdown>();
    Text* label = CreateText(box->transform(), "Label", "", size.y * 0.5f, vec2(0.0f), size);
    label->gameObject()->GetComponent<RectTransform>()->Stretch(8);
    dropdown->captionText = label;
    dropdown->fontSize = size.y * 0.5f;
    dropdown->options = std::move(options);
    dropdown->SetValueWithoutNotify(0);
    dropdown->RefreshShownValue();
    return dropdown;
}

ScrollRect* UiFactory::CreateScrollList(Transform* parent, std::string name, vec2 position, vec2 size,
                                        bool horizontal) {
    UiImage* view = CreateImage(parent, std::move(name), position, size, "", vec4(0.0f, 0.0f, 0.0f, 0.25f));
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = horizontal;
    scroll->vertical = !horizontal;
    RectTransform* content = CreateRect(view->transform(), "Content", vec2(0.0f), size);
    content->Place(vec2(0.0f, 1.0f), vec2(0.0f, 1.0f), vec2(0.0f), size);
    scroll->content = content;

    const float thickness = 24;
    vec2 barPos = horizontal ? position + vec2(0, -(size.y + thickness) * 0.5f - 6)
                             : position + vec2((size.x + thickness) * 0.5f + 6, 0);
    vec2 barSize = horizontal ? vec2(size.x, thickness) : vec2(thickness, size.y);
    UiImage* track =
        CreateImage(parent, view->gameObject()->name + " Scrollbar", barPos, barSize, "", kTrack);
    auto* bar = track->gameObject()->AddComponent<Scrollbar>();
    // A vertical list starts at its top, so its bar does too.
    bar->direction = horizontal ? Scrollbar::Direction::LeftToRight : Scrollbar::Direction::TopToBottom;
    UiImage* handle = CreateImage(track->transform(), "Handle", vec2(0.0f), vec2(0.0f), "", kAccent);
    handle->raycastTarget = false;
    bar->handleRect = handle->gameObject()->GetComponent<RectTransform>();
    bar->handleRect->sizeDelta = vec2(0.0f);
    scroll->Link(bar);
    return scroll;
}

Joystick* UiFactory::CreateJoystick(Transform* parent, std::string name, Joystick::Mode mode, vec2 position,
                                    vec2 size, float ringSize) {
    // The touch area is an invisible image: it takes the pointer without drawing anything.
    UiImage* area = CreateImage(parent, std::move(name), position, size, "", vec4(1.0f, 1.0f, 1.0f, 0.0f));
    auto* joystick = area->gameObject()->AddComponent<Joystick>();
    joystick->mode = mode;
    UiImage* ring =
        CreateImage(area->transform(), "Background", vec2(0.0f), vec2(ringSize),
                    RoundPicture("Interface/Joystick Ring", 0.25f, 0.06f), vec4(1.0f, 1.0f, 1.0f, 0.6f));
    ring->raycastTarget = false;
    UiImage* knob =
        CreateImage(ring->transform(), "Handle", vec2(0.0f), vec2(ringSize * 0.45f),
                    RoundPicture("Interface/Joystick Knob", 1.0f, 0.0f), vec4(1.0f, 1.0f, 1.0f, 0.85f));
    knob->raycastTarget = false;
    joystick->background = ring->gameObject()->GetComponent<RectTransform>();
    joystick->handle = knob->gameObject()->GetComponent<RectTransform>();
    return joystick;
}

InputBlocker* UiFactory::CreateInputBlocker(Transform* parent, std::string name) {
    GameObject* obj = NewChild(parent, std::move(name));
    obj->AddComponent<RectTransform>()->Stretch();
    return obj->AddComponent<InputBlocker>();
}

Animator* UiFactory::CreatePanel(Transform* parent, std::string name) {
    GameObject* obj = NewChild(parent, std::move(name));
    obj->AddComponent<RectTransform>()->Stretch();
    obj->AddComponent<CanvasGroup>();
    auto* anim = obj->AddComponent<Animator>();
    anim->SetController(TweenClip::PanelController());
    anim->useUnscaledTime = true;
    return anim;
}

} // namespace platform
