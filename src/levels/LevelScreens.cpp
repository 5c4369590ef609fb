/*
 * Builds the level screens in code and connects them to the components that drive them.
 * LevelScreensLayout::Load reads named boxes and steps from a JSON file, and the builders look up
 * their positions there by name. LevelScreens::Build paints the shared pictures, makes three
 * canvases and runs a builder for each target it is given. The builders store the created objects
 * in the fields of components such as SelectLevel, MissionLevels and VictoryUI. Most button
 * handlers hold those components by reference, so the components must live as long as the buttons
 * can be clicked.
 */
#include "levels/LevelScreens.h"

#include "core/Loading.h"
#include "core/TuningFile.h"
#include "economy/MainUI.h"
#include "levels/DefeatedUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "levels/VictoryUI.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Image.h"
#include "platform/core/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TweenClip.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerControl.h"
#include "voxel/ShowWeakPoint.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <functional>

using namespace platform;

namespace {

// --- Layout names ---

// Every rectangle and step the screens read; the file must hold exactly these.
constexpr std::array kRectNames{
    "home.play",      "home.levels",    "home.level_label", "list.box",       "list.title",
    "list.cell",      "list.previous",  "list.next",        "list.close",     "list.page_label",
    "cell.picture",   "cell.lock",      "cell.number",      "cell.star",      "cell.boss",      "mission.box",
    "mission.picture", "mission.level", "mission.star",     "start.seconds",  "start.boss",     "start.play",
    "start.back",     "end.logo",       "end.stat",         "end.level_gold", "end.mini_gold",
    "end.home",       "end.replay",     "end.next",         "victory.box",    "victory.title",
    "victory.slot",   "victory.picture", "victory.amount",  "victory.spin_again", "victory.continue",
    "victory.exit",   "defeat.box",     "defeat.title",     "defeat.count",   "defeat.revive",
    "defeat.no_thanks", "defeat.restart", "defeat.home",    "marker",         "loading.text"};
// Each step is the offset from one repeated item to the next. The grids use x per column and y per
// row; the stars and stat lines multiply the whole vector by their index.
constexpr std::array kStepNames{"list.cell_step", "cell.star_step", "mission.star_step", "end.stat_step",
                                "victory.slot_step"};

const vec4 kShade{0.0f, 0.0f, 0.0f, 0.55f};
const vec4 kGold{1.0f, 0.8f, 0.2f, 1.0f};
const vec4 kDimStar{1.0f, 1.0f, 1.0f, 0.18f};
const vec4 kDefeatRed{0.9f, 0.25f, 0.2f, 1.0f};

// --- Pictures ---

/// Coverage of a w x w picture by `inside` (normalised coordinates -1..1, y up), 4x4 samples.
Image Paint(int w, vec4 colour, const std::function<bool(vec2)>& inside) {
    Image img;
    img.width = img.height = w;
    img.rgba.assign(static_cast<size_t>(w * w * 4), 0);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // The centre of one of the 16 sub-squares of the pixel, scaled to -1..1. In a
                    // 64 wide picture the first sample of pixel (0, 0) is at x = 0.125 / 64 * 2 -
                    // 1, about -0.996, and at y = +0.996, since row 0 is the top.
                    vec2 p((x + (sx + 0.5f) / 4) / w * 2 - 1, 1 - (y + (sy + 0.5f) / 4) / w * 2);
                    hits += inside(p) ? 1 : 0;
                }
            uint8_t* px = &img.rgba[static_cast<size_t>((y * w + x) * 4)];
            // The colour is written even where nothing was hit, so along an edge only the alpha
            // falls and no dark fringe is blended in. With full alpha and 8 of 16 hits the pixel
            // gets 255 * 8 / 16, cut to 127.
            for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(colour[c] * 255);
            px[3] = static_cast<uint8_t>(colour.w * 255 * hits / 16);
        }
    return img;
}

void Register(const std::string& name, Image img) {
    // A name that already leads to a live image is kept, so building the screens again adds no
    // second copy. A name whose image is gone gets the new one.
    if (uint32_t id = ImageRegistry::Find(name); id != 0 && ImageRegistry::Get(id)) return;
    ImageRegistry::Name(name, ImageRegistry::Add(std::move(img)));
}

bool InStar(vec2 p) {
    // Five points, outer radius 0.95, inner 0.4: inside when the angle's edge is not crossed.
    const float pi = 3.14159265f;
    float r = glm::length(p);
    if (r > 0.95f) return false;
    // Measured from straight up, which puts one tip of the star at the top.
    float a = std::atan2(p.y, p.x) - pi / 2;
    float sector = 2 * pi / 5;
    // The second fmod brings negative angles into range: -0.2 of a sector becomes 0.8. The next
    // line mirrors that to 0.4, so one half of one point serves for all ten halves.
    float t = std::fmod(std::fmod(a, sector) + sector, sector) / sector; // 0..1 within a point
    float edge = t < 0.5f ? t * 2 : (1 - t) * 2;                       // 0 at a tip, 1 between
    // Radius of the edge between a tip (0.95) and the notch (0.4), along a straight line.
    float tipAngle = 0, notchAngle = sector / 2;
    float ang = edge * notchAngle;
    vec2 tip(0.95f * std::cos(tipAngle), 0.95f * std::sin(tipAngle));
    vec2 notch(0.4f * std::cos(notchAngle), 0.4f * std::sin(notchAngle));
    vec2 d = notch - tip;
    vec2 ray(std::cos(ang), std::sin(ang));
    // Intersection of the ray from the centre with the tip-notch segment.
    float denom = ray.x * d.y - ray.y * d.x;
    // How far the star reaches in this direction. At a tip, ang = 0, it comes to 0.95, and at a
    // notch to 0.4. The divisor stays above zero over the 0 to 36 degrees that ang can take.
    float s = (tip.x * d.y - tip.y * d.x) / denom;
    return r <= s;
}

// A body, the upper half of a ring and a keyhole cut out of both. The ring is centred on the
// body's top edge at y = 0.1, so the two meet without a gap; moving one means moving the other.
bool InLock(vec2 p) {
    bool body = std::abs(p.x) < 0.62f && p.y > -0.85f && p.y < 0.1f;
    float ring = glm::length(p - vec2(0, 0.1f));
    bool shackle = p.y >= 0.1f && ring < 0.5f && ring > 0.3f;
    bool keyhole = glm::length(p - vec2(0, -0.3f)) < 0.12f || (std::abs(p.x) < 0.05f && p.y < -0.3f && p.y > -0.6f);
    return (body || shackle) && !keyhole;
}

// A ring, a centre dot and four ticks. The two strips along the axes each cross the outer band
// twice, which gives the four ticks, and they end at radius 1, the edge of the picture.
bool InMarker(vec2 p) {
    float r = glm::length(p);
    bool ring = r > 0.62f && r < 0.8f;
    bool tick = (std::abs(p.x) < 0.07f || std::abs(p.y) < 0.07f) && r > 0.8f && r < 1.0f;
    return ring || tick || r < 0.16f;
}

// --- Widgets ---

Transform* T(GameObject* g) { return &g->transform; }
Transform* T(Component* c) { return c->transform(); }

using Box = LevelScreensLayout::Box;

// The font size follows the height of the box: a box 40 high gets size 28. A caller that resizes
// the text later has to set the size itself, as the level cells do.
Text* AddText(Transform* parent, const std::string& name, const std::string& text, const Box& box, bool bold = false) {
    Text* t = UiFactory::CreateText(parent, name, text, box.size.y * 0.7f, box.position, box.size);
    t->bold = bold;
    return t;
}

/// A bold, outlined heading in `colour`.
Text* AddTitle(Transform* parent, const std::string& name, const std::string& text, const Box& box, vec4 colour) {
    Text* t = AddText(parent, name, text, box, true);
    t->color = colour;
    t->outline = true;
    return t;
}

using Look = UiFactory::Look;

// The handler is stored with the button and runs long after the builder has returned, so it must
// not hold references to the builder's local variables.
Button* AddButton(Transform* parent, const std::string& name, const std::string& label, const Box& box,
                  std::function<void()> onClick, Look look = Look::Primary) {
    Button* b = UiFactory::CreateButton(parent, name, label, box.position, box.size);
    if (look != Look::Primary) UiFactory::Style(b, look);
    b->onClick += std::move(onClick);
    return b;
}

/// A closed panel with a shade over the screen and a centred box.
Animator* AddPanel(Transform* canvas, const std::string& name, const Box& box,
                   std::shared_ptr<AnimatorController> controller = nullptr) {
    Animator* panel = UiFactory::CreatePanel(canvas, name);
    if (controller) panel->SetController(std::move(controller));
    UiImage* shade = UiFactory::CreateImage(T(panel), "Shade", vec2(0), vec2(0), "", kShade);
    shade->gameObject()->GetComponent<RectTransform>()->Stretch(-400); // past the edges of any window
    UiFactory::CreateBox(T(panel), "Box", box.position, box.size, Look::Panel);
    panel->Play("close", 0, 1);
    return panel;
}

/// A dim star holder with the lit star as its only child; the star shows what was earned.
GameObject* AddStar(Transform* parent, const Box& box) {
    UiImage* holder = UiFactory::CreateImage(parent, "Star Holder", box.position, box.size, "Interface/Star", kDimStar);
    // Neither star takes clicks, so a click on the stars of a level cell still reaches the cell's
    // button.
    holder->raycastTarget = false;
    UiImage* star = UiFactory::CreateImage(T(holder), "Star", vec2(0), box.size, "Interface/Star", kGold);
    star->raycastTarget = false;
    star->gameObject()->SetActive(false);
    // The caller gets the lit star and not its holder: switching it on or off leaves the dim shape
    // in place.
    return star->gameObject();
}

// Takes the box by value, so the entry in the layout is not moved for the next reader.
Box Offset(Box box, vec2 by) {
    box.position += by;
    return box;
}

} // namespace

// --- Layout file ---

const LevelScreensLayout::Box& LevelScreensLayout::Rect(std::string_view name) const {
    // Static because the function returns a reference: an unknown name gets this one shared
    // default box, where a local one would dangle.
    static const Box none;
    auto it = rects.find(name);
    return it == rects.end() ? none : it->second;
}

vec2 LevelScreensLayout::Step(std::string_view name) const {
    auto it = steps.find(name);
    return it == steps.end() ? vec2(0) : it->second;
}

// Everything is read into a separate layout, which replaces this one only after Finish has
// accepted the file. On failure the current layout stays as it was and error says why.
bool LevelScreensLayout::Load(const std::string& path, std::string& error) {
    TuningFile file(path);
    LevelScreensLayout out;
    file.Read("listColumns", out.listColumns, 1, 15);
    // Allows 1, 3, 5 and 15 columns; 4 would leave a last row of 3. When the read has already
    // failed the division is skipped, so 15 is never divided by a rejected count.
    file.Check(!file.ok() || 15 % out.listColumns == 0, "listColumns", "must divide the 15 cells of a page");
    file.Read("boardColumns", out.boardColumns, 1, 8);

    // Returns an empty list when a check fails, so callers must look at file.ok() before they
    // index the result.
    auto numbers = [&](const std::string& key, const nlohmann::json& v, size_t n) -> std::vector<float> {
        std::vector<float> values;
        if (!file.Check(v.is_array() && v.size() == n, key, "must be a list of " + std::to_string(n) + " numbers"))
            return values;
        for (const auto& x : v) {
            // The type is tested first because get<double>() throws on a value that is not a
            // number. The range is checked as a double, before the value is narrowed to float.
            if (!file.Check(x.is_number() && std::isfinite(x.get<double>()) && std::abs(x.get<double>()) <= 4000, key,
                            "must hold numbers within -4000..4000"))
                return {};
            values.push_back(x.get<float>());
        }
        return values;
    };
    // Works in two passes: every name the screens use must be present and well formed, then every
    // key in the file must be one of those names. The second pass catches leftovers and misspelt
    // extras that would otherwise be ignored.
    auto readMap = [&](const char* key, const auto& names, size_t n, auto store) {
        const nlohmann::json* map = file.Value(key);
        if (!map) return;
        if (!file.Check(map->is_object(), key, "must be an object of named lists")) return;
        for (const char* name : names) {
            const std::string full = std::string(key) + "." + name;
            auto it = map->find(name);
            if (!file.Check(it != map->end(), full, "missing")) return;
            std::vector<float> v = numbers(full, *it, n);
            // Must come before store, which indexes the list without looking at its length.
            if (!file.ok()) return;
            store(name, v, full);
            if (!file.ok()) return;
        }
        for (const auto& item : map->items()) {
            const std::string& name = item.key();
            if (!file.Check(std::find_if(names.begin(), names.end(), [&](const char* k) { return name == k; }) !=
                                names.end(),
                            std::string(key) + "." + name, "is not a name the screens use"))
                return;
        }
    };
    // The four numbers are x, y, width and height: [0, -200, 300, 80] is a 300 by 80 box at (0,
    // -200). Positions may be negative, sizes may not.
    readMap("rects", kRectNames, 4, [&](const char* name, const std::vector<float>& v, const std::string& full) {
        file.Check(v[2] > 0 && v[3] > 0, full, "width and height must be above 0");
        out.rects[name] = Box{vec2(v[0], v[1]), vec2(v[2], v[3])};
    });
    readMap("steps", kStepNames, 2, [&](const char* name, const std::vector<float>& v, const std::string&) {
        out.steps[name] = vec2(v[0], v[1]);
    });
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    *this = std::move(out);
    return true;
}

std::string LevelScreensLayout::DefaultPath() {
    return platform::AssetFolder::File("levels/screens.json");
}

// --- Pictures ---

void LevelScreens::PaintPictures() {
    // The pictures are painted white so that each image's own tint decides the colour: the same
    // star serves as the dim holder and as the gold one.
    Register("Interface/Star", Paint(64, vec4(1), InStar));
    Register("Interface/Lock", Paint(64, vec4(1), InLock));
    Register("Interface/Marker", Paint(96, vec4(1), InMarker));
}

// --- Level list ---

Animator* LevelScreens::BuildLevelList(Transform* canvas, const LevelScreensLayout& layout, SelectLevel& select,
                                       MainUI* menu) {
    const Box& box = layout.Rect("list.box");
    Animator* list = AddPanel(canvas, "Level List", box);
    AddText(T(list), "Level List Title", "SELECT LEVEL", layout.Rect("list.title"), true);
    // Rounds up: with 15 cells a page, 15 levels give (15 + 14) / 15 = 1 page and 16 give 2. No
    // levels give no pages.
    const int pages = (static_cast<int>(select.levelName.size()) + SelectLevel::kCellsPerPage - 1) /
                      SelectLevel::kCellsPerPage;
    const Box& cellBox = layout.Rect("list.cell");
    const vec2 step = layout.Step("list.cell_step");
    std::vector<GameObject*> pageObjects;
    for (int j = 0; j < pages; ++j) {
        RectTransform* page = UiFactory::CreateRect(T(list), "Level Page " + std::to_string(j + 1), vec2(0), vec2(1920, 1080));
        // The first 15 children of a page are its cells: picture, lock, number, star holders.
        for (int k = 0; k < SelectLevel::kCellsPerPage; ++k) {
            // Numbers the cells on through the pages, so the first cell of the second page is 15.
            // Within a page k fills row by row: with 5 columns, k = 7 stands in column 2 of row 1.
            const int m = j * SelectLevel::kCellsPerPage + k;
            const vec2 at = cellBox.position +
                            vec2(step.x * static_cast<float>(k % layout.listColumns),
                                 step.y * static_cast<float>(k / layout.listColumns));
            Button* cell = UiFactory::CreateButton(T(page), "Level Cell " + std::to_string(m), "", at, cellBox.size);
            UiFactory::Style(cell, Look::Card);
            Transform* c = T(cell);
            // Relies on CreateButton having made the label the first child, even for an empty
            // text. The pointer is taken before the other children are added.
            GameObject* label = c->gameObject()->children()[0].get();
            const Box& pic = layout.Rect("cell.picture");
            UiImage* picture = UiFactory::CreateIcon(c, "Picture", pic.position, pic.size, "");
            // The button's own label becomes the number, child 2 after the picture and the lock.
            label->transform.SetParent(T(picture), false);
            const Box& lockBox = layout.Rect("cell.lock");
            // Covers the whole cell, so it must let clicks through; otherwise a locked cell's
            // button would get none.
            UiImage* lock = UiFactory::CreateImage(c, "Lock", vec2(0), cellBox.size, "", vec4(0, 0, 0, 0.6f));
            lock->raycastTarget = false;
            UiFactory::CreateImage(T(lock), "Padlock", lockBox.position, lockBox.size, "Interface/Lock", vec4(1))
                ->raycastTarget = false;
            // The detour through the picture is what changes the order. Had the label stayed in
            // the cell, it would be child 0 and push the picture and the lock one place on.
            label->transform.SetParent(c, false);
            label->name = "Number";
            const Box& num = layout.Rect("cell.number");
            label->GetComponent<RectTransform>()->Place(vec2(0.5f), vec2(0.5f), num.position, num.size);
            if (Text* t = label->GetComponent<Text>()) {
                t->fontSize = num.size.y * 0.8f;
                t->bold = true;
                t->outline = true;
            }
            RectTransform* stars = UiFactory::CreateRect(c, "Stars", vec2(0), cellBox.size);
            for (int s = 0; s < 3; ++s)
                AddStar(T(stars), Offset(layout.Rect("cell.star"), layout.Step("cell.star_step") * static_cast<float>(s)));
            // The boss's name, after the parts the list looks up by place.
            const std::string boss = static_cast<size_t>(m) < select.bossName.size() ? select.bossName[static_cast<size_t>(m)] : "";
            // The last page is filled up with cells, so m can run past the end of the boss names;
            // such a cell gets an empty name.
            Text* name = AddTitle(c, "Boss Name", boss, layout.Rect("cell.boss"), vec4(1));
            name->shrinkToFit = true;
            name->raycastTarget = false;
        }
        pageObjects.push_back(page->gameObject());
        page->gameObject()->SetActive(j == 0);
    }
    select.panel = pageObjects;
    select.anim = list;

    Text* pageLabel = AddText(T(list), "Level Page Label", pages > 1 ? "1 / " + std::to_string(pages) : "",
                              layout.Rect("list.page_label"));
    // Each arrow shows only while there is a page its way.
    auto arrows = std::make_shared<std::array<GameObject*, 2>>();
    // The page on show is not stored but read from which page object is active, so a page switched
    // elsewhere through select.panel is still the starting point for the arrows. The arrows sit
    // behind a shared pointer because this function is copied into both buttons before their
    // objects are written there.
    auto showPage = [pageObjects, pageLabel, arrows](int delta) {
        int shown = 0;
        for (size_t j = 0; j < pageObjects.size(); ++j)
            if (pageObjects[j]->activeSelf()) shown = static_cast<int>(j);
        const int count = static_cast<int>(pageObjects.size());
        if (count == 0) return;
        // Holds the ends: going forward from the last of 3 pages gives clamp(3, 0, 2) = 2, the
        // same page again. A delta of 0 only refreshes the label and the arrows.
        const int next = std::clamp(shown + delta, 0, count - 1);
        for (int j = 0; j < count; ++j) pageObjects[static_cast<size_t>(j)]->SetActive(j == next);
        pageLabel->text = std::to_string(next + 1) + " / " + std::to_string(count);
        if ((*arrows)[0]) (*arrows)[0]->SetActive(next > 0);
        if ((*arrows)[1]) (*arrows)[1]->SetActive(next < count - 1);
    };
    (*arrows)[0] = AddButton(T(list), "Level Page Previous", "<", layout.Rect("list.previous"), [showPage] { showPage(-1); },
                             Look::Secondary)
                       ->gameObject();
    (*arrows)[1] =
        AddButton(T(list), "Level Page Next", ">", layout.Rect("list.next"), [showPage] { showPage(1); }, Look::Secondary)
            ->gameObject();
    if (pages > 1) showPage(0);
    AddButton(T(list), "Level List Close", "BACK", layout.Rect("list.close"), [menu, list] {
        // With a menu the closing goes through OpenLevels, the counterpart of the LEVELS button;
        // without one the list can only close itself.
        if (menu)
            menu->OpenLevels(false);
        else
            list->Play("close");
    }, Look::Secondary);
    if (menu) menu->selectLevelsUI = list;
    return list;
}

void LevelScreens::BuildHomeButtons(Transform* home, const LevelScreensLayout& layout, SelectLevel& select,
                                    MainUI& menu) {
    // The buttons are children of the home panel and not of the levels canvas, so they are shown
    // and hidden along with it.
    AddButton(home, "Play", "PLAY", layout.Rect("home.play"), [&select] { select.PlayNow(); });
    AddButton(home, "Levels", "LEVELS", layout.Rect("home.levels"), [&menu] { menu.OpenLevels(true); }, Look::Secondary);
    Text* label = AddText(home, "Home Level", "Lv. 1", layout.Rect("home.level_label"), true);
    label->outline = true;
    select.highestLevelText = label;
    // BACK on the mission panel reads this field when it is clicked, not when it is built. It
    // stays unset here when there is no home panel, which is why that handler tests it.
    select.homeaAnim = menu.homeUI;
    select.settingAnim = menu.settingUI;
}

// --- Mission panel: the start layout and the end layout share the picture, label and stars ---

Animator* LevelScreens::BuildMissionPanel(Transform* canvas, const LevelScreensLayout& layout, MissionLevels& missions,
                                          SelectLevel& select) {
    // The two extra states reuse the ordinary opening clip, so they look alike and differ only in
    // name. They are added before AddPanel hands the controller to the animator.
    auto controller = TweenClip::PanelController();
    controller->layers[0].AddState("open_end", TweenClip::Open());
    controller->layers[0].AddState("open_end_lose", TweenClip::Open());
    Animator* panel = AddPanel(canvas, "Mission Panel", layout.Rect("mission.box"), controller);
    Transform* p = T(panel);
    const Box& pic = layout.Rect("mission.picture");
    missions.mapImage = UiFactory::CreateIcon(p, "Mission Picture", pic.position, pic.size, "");
    missions.levelText = AddText(p, "Mission Level", "level 1", layout.Rect("mission.level"), true);
    static const char* kMissionNames[3] = {"Win the level", "Finish it through a weak point", "Win in time"};
    for (int s = 0; s < 3; ++s) {
        const Box star = Offset(layout.Rect("mission.star"), layout.Step("mission.star_step") * static_cast<float>(s));
        missions.stars[static_cast<size_t>(s)] = AddStar(p, star);
        // 260 is half the caption's width of 520, so its left edge lies 0.7 star widths from the
        // star's centre. For a star 60 wide that is 42, which leaves 12 clear of the star's own
        // edge at 30.
        Box caption{star.position + vec2(star.size.x * 0.7f + 260, 0), vec2(520, star.size.y * 0.5f)};
        AddText(p, "Mission Name", kMissionNames[s], caption)->alignment = TextAnchor::MiddleLeft;
    }

    // The start and end contents are two holders laid over the same panel, and MissionLevels gets
    // both. The end one is switched off once it is filled, so the panel begins with the start
    // layout.
    GameObject* start = UiFactory::CreateRect(p, "Start Content", vec2(0), vec2(1920, 1080))->gameObject();
    missions.startContent = start;
    missions.seconds = AddText(T(start), "Start Seconds", "", layout.Rect("start.seconds"));
    missions.bossText = AddText(T(start), "Start Boss", "", layout.Rect("start.boss"), true);
    AddButton(T(start), "Start Play", "PLAY", layout.Rect("start.play"), [&missions] { missions.StartPlay(); });
    // The panel is a local pointer and is captured by value; a reference to it would dangle once
    // this function returns.
    AddButton(T(start), "Start Back", "BACK", layout.Rect("start.back"), [&select, panel] {
        panel->Play("close");
        if (select.homeaAnim) select.homeaAnim->Play("open");
        select.LoadBossInHome();
    }, Look::Secondary);

    GameObject* end = UiFactory::CreateRect(p, "End Content", vec2(0), vec2(1920, 1080))->gameObject();
    missions.endContent = end;
    missions.victoryLogo = AddTitle(T(end), "Victory Logo", "VICTORY", layout.Rect("end.logo"), kGold)->gameObject();
    missions.loseLogo = AddTitle(T(end), "Defeat Logo", "DEFEATED", layout.Rect("end.logo"), kDefeatRed)->gameObject();
    static const char* kStatNames[5] = {"Damage", "Bullets", "Grenades", "Rockets", "Mini-bosses"};
    // Points at the fields of MissionLevels so that the loop below can fill them. The order must
    // match kStatNames, or a count would stand beside the wrong name.
    Text** statTexts[5] = {&missions.damageText, &missions.bulletsText, &missions.grenadesText, &missions.rocketsText,
                           &missions.miniBossesText};
    for (int i = 0; i < 5; ++i) {
        const Box line = Offset(layout.Rect("end.stat"), layout.Step("end.stat_step") * static_cast<float>(i));
        // The name on the left half of the line, the count on the right half.
        const vec2 half(line.size.x * 0.5f, line.size.y);
        AddText(T(end), "Stat Name", kStatNames[i], Box{line.position - vec2(half.x * 0.5f, 0), half})->alignment =
            TextAnchor::MiddleLeft;
        *statTexts[i] =
            AddText(T(end), std::string("End ") + kStatNames[i], "0", Box{line.position + vec2(half.x * 0.5f, 0), half});
        (*statTexts[i])->alignment = TextAnchor::MiddleRight;
    }
    // A caption right-aligned before each gold line.
    auto caption = [&end](const std::string& text, const Box& line) {
        const Box box{line.position - vec2(line.size.x * 0.5f + 130, 0), vec2(260, 40)};
        AddText(T(end), "Gold Caption", text, box)->alignment = TextAnchor::MiddleRight;
    };
    caption("Level reward", layout.Rect("end.level_gold"));
    caption("Mini-bosses", layout.Rect("end.mini_gold"));
    const Box& levelGold = layout.Rect("end.level_gold");
    missions.goldsEachLevelText = AddText(T(end), "End Level Gold", "+0", levelGold, true);
    missions.goldsEachLevelText->color = kGold;
    // The gold text's own object also serves as the position, so the two cannot drift apart when
    // the layout changes. The mini-boss line does the same.
    missions.goldsEachLevelPosition = missions.goldsEachLevelText->gameObject();
    const Box& miniGold = layout.Rect("end.mini_gold");
    missions.goldsText = AddText(T(end), "End Mini-boss Gold", "+0", miniGold);
    missions.goldsText->color = kGold;
    missions.goldsKillMiniBossPosition = missions.goldsText->gameObject();
    AddButton(T(end), "End Home", "HOME", layout.Rect("end.home"), [&missions] { missions.GoHome(); }, Look::Secondary);
    AddButton(T(end), "End Replay", "REPLAY", layout.Rect("end.replay"), [&missions] { missions.Replay(); },
              Look::Secondary);
    missions.nextButton =
        AddButton(T(end), "End Next", "NEXT", layout.Rect("end.next"), [&missions] { missions.NextLevel(); })
            ->gameObject();
    end->SetActive(false);

    missions.anim = panel;
    select.missions = panel;
    return panel;
}

// --- Victory board ---

Animator* LevelScreens::BuildVictory(Transform* canvas, const LevelScreensLayout& layout, VictoryUI& victory) {
    Animator* panel = AddPanel(canvas, "Victory", layout.Rect("victory.box"));
    AddTitle(T(panel), "Victory Title", "VICTORY!", layout.Rect("victory.title"), kGold);
    constexpr int kSlots = 8;
    const Box& slotBox = layout.Rect("victory.slot");
    const vec2 step = layout.Step("victory.slot_step");
    // These four lists run in parallel, one entry for each slot. They are cleared because the loop
    // appends: a second build would otherwise leave the old panel's objects at the front and shift
    // every index.
    victory.reward.clear();
    victory.selected.clear();
    victory.rewardImage.clear();
    victory.goldText.clear();
    for (int i = 0; i < kSlots; ++i) {
        const vec2 at = slotBox.position + vec2(step.x * static_cast<float>(i % layout.boardColumns),
                                                step.y * static_cast<float>(i / layout.boardColumns));
        GameObject* slot = UiFactory::CreateRect(T(panel), "Victory Slot " + std::to_string(i), at, slotBox.size)->gameObject();
        // Made before the back so that it lies behind it. Being 24 larger each way, it shows as a
        // rim 12 wide when switched on.
        UiImage* frame = UiFactory::CreateBox(T(slot), "Highlight", vec2(0), slotBox.size + vec2(24), Look::Accent);
        frame->gameObject()->SetActive(false);
        UiFactory::CreateBox(T(slot), "Back", vec2(0), slotBox.size, Look::Card);
        const Box& pic = layout.Rect("victory.picture");
        // Slots 0 to 5 begin with a picture and the last two, 6 and 7, without one. The test that
        // hides the amount line below splits the slots at the same place, so the two must change
        // together.
        UiImage* picture =
            UiFactory::CreateIcon(T(slot), "Picture", pic.position, pic.size, i < kSlots - 2 ? "Weapons Image/100" : "");
        Text* amount = AddText(T(slot), "Amount", "", layout.Rect("victory.amount"), true);
        amount->outline = true;
        // Weapon slots show their amount line only when they pay gold instead.
        if (i >= kSlots - 2) amount->gameObject()->SetActive(false);
        victory.reward.push_back(slot);
        victory.selected.push_back(frame->gameObject());
        victory.rewardImage.push_back(picture);
        victory.goldText.push_back(amount);
    }
    // Sized here so that the amounts can be indexed by slot like the lists above.
    victory.goldReward.assign(kSlots, 0);
    victory.spinAgainButton = AddButton(T(panel), "Victory Spin Again", "SPIN AGAIN (ADVERT)",
                                        layout.Rect("victory.spin_again"), [&victory] { victory.WatchAdSpineAgain(); },
                                        Look::Accent)
                                  ->gameObject();
    victory.spinAgainButton->SetActive(false);
    victory.continueButton = AddButton(T(panel), "Victory Continue", "CONTINUE", layout.Rect("victory.continue"),
                                       [&victory] { victory.Continue(); });
    victory.exitButton = AddButton(T(panel), "Victory Exit", "HOME", layout.Rect("victory.exit"),
                                   [&victory] { victory.Exit(); }, Look::Secondary);
    victory.anim = panel;
    return panel;
}

// --- Defeat screen ---

Animator* LevelScreens::BuildDefeat(Transform* canvas, const LevelScreensLayout& layout, DefeatedUI& defeated) {
    Animator* panel = AddPanel(canvas, "Defeat", layout.Rect("defeat.box"));
    AddTitle(T(panel), "Defeat Title", "YOU FELL", layout.Rect("defeat.title"), kDefeatRed);
    // The "10" is only the text at building time; DefeatedUI::Begin writes the count from
    // kCountFrom each time the screen opens.
    defeated.countDownText = AddText(T(panel), "Defeat Count", "10", layout.Rect("defeat.count"), true);
    defeated.countDownText->outline = true;
    // The player is looked up at the click and not captured, so the screen can be built before
    // there is one. Without a player the button does nothing.
    defeated.reviveButton = AddButton(T(panel), "Defeat Revive", "REVIVE (ADVERT)", layout.Rect("defeat.revive"), [] {
                                if (PlayerControl::ins) PlayerControl::ins->Revive();
                            }, Look::Accent)->gameObject();
    defeated.noThankButton = AddButton(T(panel), "Defeat No Thanks", "NO THANKS", layout.Rect("defeat.no_thanks"),
                                       [&defeated] { defeated.ExitDefeat(); }, Look::Secondary)
                                 ->gameObject();
    // ResetLevel calls End itself, as ExitDefeat does. HOME goes to SelectLevel directly and
    // therefore has to call it first.
    AddButton(T(panel), "Defeat Restart", "RESTART", layout.Rect("defeat.restart"), [&defeated] { defeated.ResetLevel(); },
              Look::Secondary);
    AddButton(T(panel), "Defeat Home", "HOME", layout.Rect("defeat.home"), [&defeated] {
        // Every way out of the screen passes through End.
        defeated.End();
        if (SelectLevel::ins) SelectLevel::ins->GoHome();
    }, Look::Secondary);
    defeated.anim = panel;
    return panel;
}

// --- Weak-point marker and loading overlay ---

void LevelScreens::BuildWeakPointMarker(Transform* canvas, const LevelScreensLayout& layout, ShowWeakPoint& weakPoints) {
    GameObject* holder = weakPoints.gameObject();
    holder->transform.SetParent(canvas, false);
    // The component's own object is moved under the canvas instead of a new one being made. It is
    // stretched only when it has no rectangle yet; one that it brought along keeps its placement.
    if (!holder->GetComponent<RectTransform>()) holder->AddComponent<RectTransform>()->Stretch();
    // Anchored at the bottom-left corner: the markers are placed in window pixels from there.
    const Box& box = layout.Rect("marker");
    RectTransform* marker = UiFactory::CreateRect(T(holder), "Weak Point", vec2(0), box.size);
    marker->Place(vec2(0), vec2(0.5f), vec2(0), box.size);
    UiImage* image = UiFactory::CreateImage(T(marker), "Marker Image", vec2(0), box.size, "Interface/Marker", kDefeatRed);
    image->raycastTarget = false;
    marker->gameObject()->SetActive(false);
    // Three slots: the most vital parts a boss definition may have.
    weakPoints.weak = {marker->gameObject(), nullptr, nullptr};
    // Runs alongside the marker slots, index for index, with no target set yet.
    weakPoints.target.assign(3, nullptr);
}

void LevelScreens::BuildLoadingOverlay(Transform* canvas, const LevelScreensLayout& layout, Loading& loading) {
    UiImage* cover = UiFactory::CreateImage(canvas, "Loading Overlay", vec2(0), vec2(1920, 1080), "", vec4(0.03f, 0.04f, 0.07f, 1));
    // Replaces the fixed size given above, so the cover also fills windows that are not 16:9.
    cover->gameObject()->GetComponent<RectTransform>()->Stretch();
    AddText(T(cover), "Loading Text", "Loading...", layout.Rect("loading.text"), true);
    cover->gameObject()->SetActive(false);
    // Appended and not assigned, so objects already in the list stay there.
    loading.open.push_back(cover->gameObject());
}

// --- Everything ---

LevelScreens::Parts LevelScreens::Build(Scene& scene, const LevelScreensLayout& layout, const Targets& targets) {
    // Comes first so that the star, lock and marker names exist before a builder asks for them.
    PaintPictures();
    Parts parts;
    // Each canvas has its own order constant, so how the markers, screens and loading cover stack
    // does not depend on the order they are built in.
    parts.markerCanvas = UiFactory::CreateCanvas(scene, "Weak Point Canvas", {1920, 1080}, kMarkerOrder);
    parts.canvas = UiFactory::CreateCanvas(scene, "Levels Canvas", {1920, 1080}, kScreensOrder);
    parts.loadingCanvas = UiFactory::CreateCanvas(scene, "Loading Canvas", {1920, 1080}, kLoadingOrder);
    Transform* canvas = parts.canvas->transform();
    if (targets.weakPoints) BuildWeakPointMarker(parts.markerCanvas->transform(), layout, *targets.weakPoints);
    if (targets.loading) BuildLoadingOverlay(parts.loadingCanvas->transform(), layout, *targets.loading);
    // A missing target skips its screen and leaves that entry of parts as it was made. The mission
    // panel is nested here because its builder stores the panel in SelectLevel and its BACK button
    // calls it.
    if (targets.select) {
        parts.levelList = BuildLevelList(canvas, layout, *targets.select, targets.menu);
        if (targets.menu && targets.menu->homeUI) BuildHomeButtons(T(targets.menu->homeUI), layout, *targets.select, *targets.menu);
        if (targets.missions) parts.missionPanel = BuildMissionPanel(canvas, layout, *targets.missions, *targets.select);
    }
    if (targets.victory) parts.victory = BuildVictory(canvas, layout, *targets.victory);
    if (targets.defeated) parts.defeat = BuildDefeat(canvas, layout, *targets.defeated);
    return parts;
}
