/*
 * Turns the bot's intentions into queued pointer events and finds the widgets to touch. A button
 * tap runs from a name path to a live object, then through a hit test at its centre, to a Down and
 * Up pair. The layout and the name index are kept for one frame. Both are keyed by frame count and
 * run number, so NewRun has to come before a new game whose frame counts may repeat.
 */
#include "bot/Touch.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

#include <unordered_map>
#include <vector>

namespace bot {

using platform::Input;
using platform::PointerEvent;
using platform::vec2;

namespace {
/// Bumped by NewRun, so what was gathered for an earlier game is never taken for this one.
int g_run = 0;
} // namespace

void NewRun() { ++g_run; }

void Finger::Press(vec2 at) {
    // A finger already down is lifted first, so the interface gets an Up for the old press before
    // the new Down.
    if (down_) Lift();
    Input::InjectPointer(PointerEvent::Kind::Down, id_, at);
    down_ = true;
    position_ = pressPosition_ = at;
}

void Finger::MoveTo(vec2 at) {
    if (!down_ || at == position_) return;
    Input::InjectPointer(PointerEvent::Kind::Move, id_, at);
    position_ = at;
}

void Finger::Lift() {
    if (!down_) return;
    // The Up goes out at the last queued position, so lifting adds no movement of its own.
    Input::InjectPointer(PointerEvent::Kind::Up, id_, position_);
    down_ = false;
}

std::optional<vec2> CentreOf(const platform::GameObject* widget) {
    if (!widget || !widget->activeInHierarchy()) return std::nullopt;
    const auto* rt = widget->GetComponent<platform::RectTransform>();
    if (!rt) return std::nullopt;
    return rt->LocalToScreen(rt->rect().center());
}

platform::PointerHandler* HandlerAt(vec2 screen) {
    // The layout (and the list of what takes the pointer) once per frame: the interface is
    // laid out again only when something moved since.
    static int64_t laidOut = -1;
    static int laidOutRun = -1;
    if (laidOut != platform::Time::frameCount || laidOutRun != g_run) {
        platform::Canvas::LayoutAll();
        laidOut = platform::Time::frameCount;
        laidOutRun = g_run;
    }
    // The hit graphic is often a child, such as a label inside a button, so the search climbs to
    // the nearest enabled handler.
    for (platform::GameObject* g = platform::Canvas::Raycast(screen); g; g = g->parent()) {
        for (const auto& c : g->components())
            if (auto* h = dynamic_cast<platform::PointerHandler*>(c.get()); h && h->isActiveAndEnabled()) return h;
        // Tested after the canvas object's own handlers, so those still count but nothing above
        // the canvas does.
        if (g->GetComponent<platform::Canvas>()) break;
    }
    return nullptr;
}

bool Pressable(const platform::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    const std::optional<vec2> at = CentreOf(button->gameObject());
    // A panel covering the centre makes the hit test return another handler or nullptr, and the
    // button then counts as not pressable.
    return at && HandlerAt(*at) == button;
}

bool Tap(const platform::Button* button, int id) {
    if (!Pressable(button)) return false;
    // Pressable has just found a centre for this same button, so the optional holds a value.
    const vec2 at = *CentreOf(button->gameObject());
    Input::InjectPointer(PointerEvent::Kind::Down, id, at);
    Input::InjectPointer(PointerEvent::Kind::Up, id, at);
    return true;
}

namespace {

// "Home/Play" gives "Home" and "Play"; a trailing slash adds no part. The parts are views into
// `path`, so its text must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return parts;
}

// Compares from the last name upwards: for "Victory/Continue" the object must be Continue and its
// parent Victory. Ancestors above the first part are ignored, and a path longer than the ancestry
// fails on the null parent.
bool EndsWith(const platform::GameObject* g, const std::vector<std::string_view>& parts) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it, g = g->parent())
        if (!g || g->name != *it) return false;
    return true;
}

/// Every live object of the interface trees by name, gathered once per frame.
struct LiveIndex {
    const platform::Scene* scene = nullptr;
    int64_t frame = -1;
    std::unordered_map<std::string, std::vector<platform::GameObject*>> byName;
    int run = -1;

    void Gather(platform::GameObject* g) {
        // An inactive object hides its whole subtree, so the walk stops here.
        if (!g->activeInHierarchy()) return;
        // Parents are added before their children, which fixes which of several matches FindLive
        // returns first.
        byName[g->name].push_back(g);
        for (const auto& child : g->children()) Gather(child.get());
    }
    void Refresh(const platform::Scene& s) {
        if (scene == &s && frame == platform::Time::frameCount && run == g_run) return;
        scene = &s;
        run = g_run;
        frame = platform::Time::frameCount;
        // The names stay in the map with empty lists, so their storage is reused. FindLive can
        // therefore find a name and still have no object to return.
        for (auto& [name, list] : byName) list.clear();
        // Only interface trees: a boss holds thousands of voxel objects.
        for (const auto& root : s.roots()) {
            if (!root->activeInHierarchy()) continue;
            if (root->GetComponent<platform::Canvas>()) {
                Gather(root.get());
                continue;
            }
            // Canvases are looked for on a root and its direct children only; a deeper one is
            // indexed only as part of a canvas tree above it.
            for (const auto& child : root->children())
                if (child->GetComponent<platform::Canvas>()) Gather(child.get());
        }
    }
};

} // namespace

platform::GameObject* FindLive(const platform::Scene& scene, std::string_view path) {
    const std::vector<std::string_view> parts = Split(path);
    if (parts.empty()) return nullptr;
    static LiveIndex index;
    index.Refresh(scene);
    auto it = index.byName.find(std::string(parts.back()));
    if (it == index.byName.end()) return nullptr;
    for (platform::GameObject* g : it->second)
        if (EndsWith(g, parts)) return g;
    return nullptr;
}

platform::Button* FindButton(const platform::Scene& scene, std::string_view path) {
    platform::GameObject* g = FindLive(scene, path);
    return g ? g->GetComponent<platform::Button>() : nullptr;
}

} // namespace bot
