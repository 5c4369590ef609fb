/*
 * Runs the interface of all canvases from one shared Layer. Each walk lays out the trees, lowest
 * canvas first, refills the hit entries and, when given a batch, draws. RoutePointers walks first,
 * then feeds the frame's pointer events to handlers found through Raycast, which reads the entries
 * of the latest walk. A press stays bound to its handler until release, unless a dragging parent
 * takes it over or ForgetHandler clears it. An open drop-down is drawn after the canvases and gets
 * the next press before them.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputBlocker.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBatch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {
namespace {

// One graphic that takes pointers. Entries are added in draw order, so Raycast searches from the
// back to find the top-most first.
struct HitEntry {
    const Graphic* graphic;
    const RectTransform* rt;
    Rect clip; // window pixels
    bool clipped;
};

struct PointerState {
    int id;
    PointerHandler* handler; // nullptr once it went away
    vec2 pressPosition;
    vec2 lastPosition;
    bool handedOver; // a dragging parent took it: no click
};

// What the walk reads of one object's components, looked up again only when they change.
struct UiParts {
    uint64_t version = 0; // the object's componentsVersion when looked up
    bool known = false;
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    Canvas* canvas = nullptr;
    std::vector<const Graphic*> graphics; // in component order
    std::vector<PointerHandler*> handlers;
};

struct Layer {
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> sorted; // reused each walk
    int nextOrder = 0;
    int width = 1280, height = 720;
    std::vector<HitEntry> hits;
    std::vector<PointerState> pointers;
    DrawList2D frameList;
    Dropdown* openDropdown = nullptr;
    std::unordered_map<const GameObject*, UiParts> parts;
    size_t walked = 0; // objects visited by the last walk
};
Layer& L() {
    static Layer l;
    return l;
}

const UiParts& PartsOf(const GameObject& obj) {
    // Walk keeps this reference while its recursion adds entries: an unordered_map leaves
    // references to its elements valid when it grows, but clearing it would not.
    UiParts& p = L().parts[&obj];
    // Versions are never reused, so an object born where a destroyed one lay cannot match its
    // entry (one with no components ever matches only an entry that holds nothing).
    if (p.known && p.version == obj.componentsVersion()) return p;
    p = UiParts{obj.componentsVersion(), true};
    for (const auto& c : obj.components()) {
        Component* raw = c.get();
        // The first transform, group, mask or canvas of an object counts, while graphics and
        // handlers are all kept.
        if (!p.rt) p.rt = dynamic_cast<RectTransform*>(raw);
        if (!p.group) p.group = dynamic_cast<CanvasGroup*>(raw);
        if (!p.mask) p.mask = dynamic_cast<RectMask*>(raw);
        if (!p.canvas) p.canvas = dynamic_cast<Canvas*>(raw);
        if (auto* g = dynamic_cast<const Graphic*>(raw)) p.graphics.push_back(g);
        if (auto* h = dynamic_cast<PointerHandler*>(raw)) p.handlers.push_back(h);
    }
    return p;
}

Rect Intersect(const Rect& a, const Rect& b) {
    vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
    // Rectangles that do not overlap get size zero, not a negative one: spans 0 to 10 and 20 to 30
    // give lo 20, hi 10 and size 0.
    return Rect{lo, glm::max(hi - lo, vec2(0.0f))};
}

/// Lays out one subtree; collects hit entries and, with a batch, draws it.
void Walk(GameObject& obj, const Rect& parentRect, const glm::mat3& parentMatrix, float alpha, bool blocks,
          Rect clip, bool clipped, UiBatch* batch) {
    if (!obj.activeInHierarchy()) return;
    Layer& l = L();
    ++l.walked;
    const UiParts& parts = PartsOf(obj);
    Rect rect = parentRect;
    glm::mat3 matrix = parentMatrix;
    RectTransform* rt = parts.rt;
    if (rt) {
        rt->Layout(parentRect, parentMatrix, static_cast<float>(l.height));
        rect = rt->rect();
        matrix = rt->matrix();
    }
    // alpha and blocks are passed by value, so groups combine down the tree (0.5 inside 0.5 gives
    // 0.25) without touching siblings. A group inside one that does not block cannot turn blocking
    // on again.
    if (CanvasGroup* group = parts.group; group && group->isActiveAndEnabled()) {
        alpha *= group->alpha;
        blocks = blocks && group->blocksRaycasts;
        // A closed panel (faded out, taking no pointer) shows and takes nothing: its subtree
        // is left out, and laid out again from the first walk it shows in.
        if (alpha <= 0 && !blocks) return;
    }
    if (rt) {
        // Narrowed before the graphics are visited, so a mask cuts its own graphics as well as its
        // children, and nested masks leave only their overlap.
        if (RectMask* mask = parts.mask; mask && mask->isActiveAndEnabled()) {
            Rect own = rt->screenRect();
            clip = clipped ? Intersect(clip, own) : own;
            clipped = true;
        }
        for (const Graphic* g : parts.graphics) {
            if (!g->isActiveAndEnabled()) continue;
            if (batch && alpha > 0) {
                batch->SetClip(clip, clipped);
                g->Populate(*batch, *rt, alpha);
            }
            // Independent of batch and alpha: a layout-only walk collects hits too, and a fully
            // faded graphic can still take presses.
            if (blocks && g->raycastTarget) l.hits.push_back({g, rt, clip, clipped});
        }
    }
    for (auto& child : obj.children())
        Walk(*child, rect, matrix, alpha, blocks, clip, clipped, batch);
}

// Without this test a nested canvas would be walked twice, once in the outer tree and once as a
// root. A disabled outer canvas does not count.
bool NestedInAnotherCanvas(const Canvas& c) {
    for (GameObject* g = c.gameObject()->parent(); g; g = g->parent())
        if (Canvas* outer = PartsOf(*g).canvas; outer && outer->isActiveAndEnabled()) return true;
    return false;
}

void WalkAll(UiBatch* batch) {
    Layer& l = L();
    l.hits.clear();
    // Entries of objects gone or no longer walked are dropped now and then.
    if (l.parts.size() > 2 * l.walked + 256) l.parts.clear();
    // Reset only after the size test above, which needs the previous walk's count: after 100
    // objects the cache is cleared once it holds more than 456 entries. Clearing must come before
    // the walk, as Walk holds references into the cache.
    l.walked = 0;
    l.sorted.assign(l.canvases.begin(), l.canvases.end());
    // Stable, so canvases of equal sortingOrder keep the order they were enabled in, the latest on
    // top.
    std::stable_sort(l.sorted.begin(), l.sorted.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : l.sorted) {
        if (NestedInAnotherCanvas(*c)) continue; // drawn with the canvas it sits in
        float scale = c->ScaleFactor(l.width, l.height);
        // The root rectangle in reference units: a 1280x720 window at scale 2/3 is 1920x1080
        // units, which m turns back into pixels.
        Rect screen{vec2(0.0f), vec2(static_cast<float>(l.width), static_cast<float>(l.height)) / scale};
        glm::mat3 m(scale, 0, 0, 0, scale, 0, 0, 0, 1);
        Walk(*c->gameObject(), screen, m, 1.0f, true, Rect{}, false, batch);
    }
    if (batch && l.openDropdown) {
        batch->SetClip(Rect{}, false);
        l.openDropdown->PopulateList(*batch);
    }
}

// Climbs from the hit graphic, so a press on a label inside a button reaches the button. The
// canvas object's own handlers are still tried before the climb stops; a null object gives null.
PointerHandler* HandlerOf(GameObject* obj) {
    for (GameObject* g = obj; g; g = g->parent()) {
        const UiParts& parts = PartsOf(*g);
        for (PointerHandler* h : parts.handlers)
            if (h->isActiveAndEnabled()) return h;
        if (parts.canvas) break;
    }
    return nullptr;
}

PointerHandler* DragParentOf(PointerHandler* h) {
    for (GameObject* g = h->gameObject()->parent(); g; g = g->parent()) {
        const UiParts& parts = PartsOf(*g);
        for (PointerHandler* p : parts.handlers)
            if (p->isActiveAndEnabled() && p->handlesDrag()) return p;
        if (parts.canvas) break;
    }
    return nullptr;
}

PointerState* FindPointer(int id) {
    for (auto& p : L().pointers)
        if (p.id == id) return &p;
    return nullptr;
}

void PointerDown(int id, vec2 pos) {
    Layer& l = L();
    if (PointerState* old = FindPointer(id)) { // a lost release: end the old press first
        if (old->handler) old->handler->OnPointerUp({id, pos, old->pressPosition, vec2(0.0f)});
        std::erase_if(l.pointers, [id](const PointerState& p) { return p.id == id; });
    }
    PointerData data{id, pos, pos, vec2(0.0f)};
    if (l.openDropdown) {
        Dropdown* d = l.openDropdown;
        d->PressOverlay(pos); // picks an entry or closes; the press goes no further
        // An entry without a handler swallows the rest of this press: its moves and release reach
        // no widget, so it cannot also click what lies under the list.
        l.pointers.push_back({id, nullptr, pos, pos, true});
        return;
    }
    PointerHandler* h = HandlerOf(Canvas::Raycast(pos));
    l.pointers.push_back({id, h, pos, pos, false});
    if (h) h->OnPointerDown(data);
}

void PointerMove(int id, vec2 pos) {
    PointerState* p = FindPointer(id);
    if (!p) return;
    PointerData data{id, pos, p->pressPosition, pos - p->lastPosition};
    p->lastPosition = pos;
    if (!p->handler) return;
    if (p->handler->handlesDrag()) {
        p->handler->OnDrag(data);
        return;
    }
    // At the default threshold of 10, a press at (100, 100) moved to (106, 108) has gone exactly
    // far enough to be handed over.
    if (p->handedOver || glm::length(pos - p->pressPosition) < Canvas::dragThreshold) return;
    if (PointerHandler* parent = DragParentOf(p->handler)) {
        p->handler->OnPointerCancel();
        p->handler = parent;
        p->handedOver = true;
        // The parent sees a press at the original point and then the whole distance in one drag,
        // (6, 8) in that example, so no movement is lost to the threshold.
        parent->OnPointerDown({id, p->pressPosition, p->pressPosition, vec2(0.0f)});
        parent->OnDrag({id, pos, p->pressPosition, pos - p->pressPosition});
    }
}

void PointerUp(int id, vec2 pos) {
    Layer& l = L();
    PointerState* p = FindPointer(id);
    if (!p) return;
    // Copied and removed before a handler runs, since a change to the pointer list during the call
    // could leave p dangling.
    PointerState s = *p;
    std::erase_if(l.pointers, [id](const PointerState& q) { return q.id == id; });
    if (!s.handler) return;
    PointerData data{id, pos, s.pressPosition, pos - s.lastPosition};
    s.handler->OnPointerUp(data);
    // The up handler may have deactivated things; look again before clicking.
    if (!s.handedOver && s.handler->isActiveAndEnabled() && HandlerOf(Canvas::Raycast(pos)) == s.handler)
        s.handler->OnPointerClick(data);
}

} // namespace

float Canvas::ScaleFactor(int width, int height) const {
    // Blending logarithms lets opposite ratios cancel: a window twice as wide and half as high as
    // the reference gives lw 1 and lh -1, so a match of 0.5 gives scale 1, where averaging the
    // ratios would give 1.25. Expand gives 0.5 there. The lower bounds of 1 keep zero sizes out of
    // the division and the logarithm.
    float lw = std::log2(std::max(1, width) / std::max(1.0f, referenceResolution.x));
    float lh = std::log2(std::max(1, height) / std::max(1.0f, referenceResolution.y));
    if (scaleMode == ScaleMode::Expand) return std::exp2(std::min(lw, lh));
    return std::exp2(math::Lerp(lw, lh, matchWidthOrHeight));
}

void Canvas::OnEnable() {
    order_ = L().nextOrder++;
    L().canvases.push_back(this);
}
void Canvas::OnDisable() {
    std::erase(L().canvases, this);
}
Canvas::~Canvas() {
    // Covers a canvas destroyed while still listed; erasing an absent entry does nothing.
    std::erase(L().canvases, this);
}

void Canvas::Install(Engine& engine) {
    Input::Install(engine);
    engine.onBeforeFrame += [] { RoutePointers(); };
}

void Canvas::SetScreenSize(int width, int height) {
    L().width = std::max(1, width);
    L().height = std::max(1, height);
    Input::SetWindowSize(width, height);
}

vec2 Canvas::screenSize() {
    return vec2(L().width, L().height);
}

void Canvas::LayoutAll() {
    WalkAll(nullptr);
}

void Canvas::RoutePointers() {
    // Lays out first, so that events are tested against the widgets' current places and not those
    // of the last drawn frame.
    LayoutAll();
    for (const PointerEvent& e : Input::pointerEvents()) {
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            PointerDown(e.id, e.position);
            break;
        case PointerEvent::Kind::Move:
            PointerMove(e.id, e.position);
            break;
        case PointerEvent::Kind::Up:
            PointerUp(e.id, e.position);
            break;
        }
    }
    Joystick::PollGamepads();
}

void Canvas::BuildDrawList(DrawList2D& out, int width, int height) {
    out.Clear();
    // The size stays in the shared layer, so later layouts and hit tests use it as well.
    L().width = std::max(1, width);
    L().height = std::max(1, height);
    UiBatch batch(out);
    WalkAll(&batch);
}

const DrawList2D& Canvas::BuildFrameDrawList() {
    BuildDrawList(L().frameList, L().width, L().height);
    return L().frameList;
}

const DrawList2D& Canvas::frameDrawList() {
    return L().frameList;
}

GameObject* Canvas::Raycast(vec2 screen) {
    const auto& hits = L().hits;
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        // Handlers may have hidden things since the layout: those take nothing either.
        if (!it->graphic->isActiveAndEnabled()) continue;
        if (it->clipped && !it->clip.Contains(screen)) continue;
        if (it->rt->ContainsScreenPoint(screen)) return it->graphic->gameObject();
    }
    return nullptr;
}

// Presses keep their entry with a null handler, so their later moves and release are absorbed
// without a call.
void Canvas::ForgetHandler(PointerHandler* handler) {
    for (auto& p : L().pointers)
        if (p.handler == handler) p.handler = nullptr;
    if (L().openDropdown == handler) L().openDropdown = nullptr;
}

void Canvas::SetOpenDropdown(Dropdown* dropdown) {
    L().openDropdown = dropdown;
}
Dropdown* Canvas::openDropdown() {
    return L().openDropdown;
}

} // namespace platform
