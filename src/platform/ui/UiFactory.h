// Builds the usual widget hierarchies (objects, rectangles, pictures, handlers, wiring) so
// scene builders and tests write one line per widget. Each widget sits centred on its
// position inside the parent; call Place or Stretch on its RectTransform for other anchors.
// Every widget comes in the current Theme's look: rounded sliced pictures, soft shadows, the
// palette, text that shrinks to fit, buttons no smaller than the theme's touch size.
#pragma once
#include "platform/core/Math.h"
#include "platform/ui/Joystick.h"

#include <string>
#include <vector>

namespace platform {

class Animator;
class Button;
class Canvas;
class Dropdown;
class InputBlocker;
class RectTransform;
class Scene;
class ScrollRect;
class Slider;
class Text;
class Transform;
class UiImage;

class UiFactory {
  public:
    /// The theme's roles for a picture or a button.
    enum class Look : uint8_t { Panel, Card, Inset, Primary, Secondary, Accent, Danger, Success };

    /// A root object with a Canvas (scaled so the reference rectangle always fits) and a
    /// full-window rectangle.
    static Canvas* CreateCanvas(Scene& scene, std::string name, vec2 referenceResolution = {1920, 1080},
                                int sortingOrder = 0);
    /// An empty object with a rectangle.
    static RectTransform* CreateRect(Transform* parent, std::string name, vec2 position, vec2 size);
    /// Without a picture: a plain rounded box (small corners) of `color`.
    static UiImage* CreateImage(Transform* parent, std::string name, vec2 position, vec2 size,
                                const std::string& picture = "", vec4 color = vec4(1.0f));
    /// A rounded box in one of the theme's roles, with its shadow (Panel, Card) and colour.
    static UiImage* CreateBox(Transform* parent, std::string name, vec2 position, vec2 size, Look look);
    /// A picture that keeps its proportions and takes no presses.
    static UiImage* CreateIcon(Transform* parent, std::string name, vec2 position, vec2 size,
                               const std::string& picture);
    static Text* CreateText(Transform* parent, std::string name, std::string text, float fontSize,
                            vec2 position, vec2 size);
    /// An image with a Button and a centred label child named "Text"; a Primary button at
    /// least the theme's touch size.
    static Button* CreateButton(Transform* parent, std::string name, std::string label, vec2 position,
                                vec2 size);
    /// Gives an image (and, for a button, its label) the look of a role.
    static void Style(UiImage* image, Look look);
    static void Style(Button* button, Look look);
    /// A track image, a "Fill" child and a "Handle" child.
    static Slider* CreateSlider(Transform* parent, std::string name, vec2 position, vec2 size, float min = 0,
                                float max = 1);
    /// A box with a caption child named "Label".
    static Dropdown* CreateDropdown(Transform* parent, std::string name, std::vector<std::string> options,
                                    vec2 position, vec2 size);
    /// A clipping viewport with a "Content" child (anchored top-left, pivot (0, 1)) and a
    /// scroll bar under (horizontal) or beside (vertical) it.
    static ScrollRect* CreateScrollList(Transform* parent, std::string name, vec2 position, vec2 size,
                                        bool horizontal = true);
    /// A touch area of `size` with a "Background" ring of `ringSize` and its "Handle" knob.
    static Joystick* CreateJoystick(Transform* parent, std::string name, Joystick::Mode mode, vec2 position,
                                    vec2 size, float ringSize = 220);
    /// Covers the whole parent and swallows every press.
    static InputBlocker* CreateInputBlocker(Transform* parent, std::string name = "Input Blocker");
    /// A full-parent panel with a CanvasGroup and an Animator playing "open" and "close".
    static Animator* CreatePanel(Transform* parent, std::string name);
};

} // namespace platform
