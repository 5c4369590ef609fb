/*
 * Shows the boss's health and the feedback that flies over the fight. The main bar's fill is the
 * health value itself: Change() lowers it, kills the boss at zero and schedules the trailing bar,
 * which Update() then moves. Texts and images are reused widgets whose active flag marks them as
 * busy; the Play methods store a target and activate them, and Update() carries them there.
 * MakeTextPool() has to run before texts can appear, because an empty targetPos means there is no
 * pool yet, and Setup() returns the display to its state before a fight.
 */
#include "boss/BossHealthbarUI.h"

#include "boss/BossHealthbar.h"
#include "core/Data.h"
#include "core/TuningFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"
#include "player/WeaponControl.h"

#include <algorithm>

using platform::vec2;
using platform::vec3;

namespace {

// Gates new feedback only; widgets already in flight keep moving in Update() after a victory.
bool FightRunning() {
    return Data::ins && Data::ins->ingame && !Data::ins->victory;
}

vec2 Anchored(const platform::GameObject& widget) {
    return vec2(widget.transform.localPosition());
}

// Keeps the widget's own z, so a flight changes only x and y.
void SetAnchored(platform::GameObject& widget, vec2 p) {
    widget.transform.SetLocalPosition(platform::vec3(p, widget.transform.localPosition().z));
}

} // namespace

// --- Lifecycle ---

void BossHealthbarUI::Awake() {
    ins = this;
    // Only a missing main bar triggers this; whatever the scene put in healthbar2, notifi or
    // notifImage is then replaced too.
    if (!healthbar) BuildWidgets();
}

void BossHealthbarUI::OnEnable() {
    // While the pool does not exist yet, this call only fills the bars and resets the trail; the
    // one in Start() also hides the widgets.
    Setup();
}

void BossHealthbarUI::Start() {
    // The pool comes first because Setup() leaves texts and images alone while targetPos is empty.
    MakeTextPool();
    Setup();
}

void BossHealthbarUI::OnDestroy() {
    // Another display may have taken over ins since, and its pointer must survive this one's end.
    if (ins == this) ins = nullptr;
}

void BossHealthbarUI::BuildWidgets() {
    using platform::UiFactory;
    const platform::Theme& theme = platform::Theme::Current();
    platform::Transform* root = transform();
    const vec2 at(0.0f, 480.0f), size(800.0f, 28.0f);
    // The frame measures 812 by 40 against the bar's 800 by 28.
    UiFactory::CreateBox(root, "Healthbar Frame", at, size + vec2(12.0f), UiFactory::Look::Inset)->raycastTarget = false;
    healthbar2 = UiFactory::CreateImage(root, "Healthbar Trail", at, size, "", platform::vec4(1.0f, 1.0f, 1.0f, 0.8f));
    healthbar = UiFactory::CreateImage(root, "Healthbar", at, size, "", theme.danger);
    for (platform::UiImage* bar : {healthbar2, healthbar}) {
        bar->type = platform::UiImage::Type::Filled;
        bar->raycastTarget = false;
    }
    // Only slot 0 gets a widget here; the other 23 stay null until MakeTextPool() copies it.
    notifi.assign(kDefaultTexts, nullptr);
    notifi[0] = UiFactory::CreateText(root, "Damage", "", 40, vec2(0.0f), vec2(200.0f, 60.0f));
    notifi[0]->bold = true;
    notifi[0]->outline = true;
    notifi[0]->gameObject()->SetActive(false);
    scale.assign(kDefaultTexts, 1.0f);
    // Banners: a vital part cut, the bar emptied, a part cut.
    struct Banner {
        const char* name;
        const char* label;
        UiFactory::Look look;
    };
    // The position in this array is the id given to PlayNotifImage(): Change() asks for 1, and 2
    // is the one that hides itself on arrival. Reordering the entries changes both.
    static const Banner banners[] = {{"Weak Point Down", "WEAK POINT!", UiFactory::Look::Accent},
                                     {"Boss Down", "BOSS DOWN!", UiFactory::Look::Danger},
                                     {"Part Cut", "CUT!", UiFactory::Look::Primary}};
    notifImage.clear();
    for (const Banner& b : banners) {
        platform::UiImage* image = UiFactory::CreateBox(root, b.name, vec2(0.0f), vec2(320.0f, 84.0f), b.look);
        image->raycastTarget = false;
        platform::Text* label =
            UiFactory::CreateText(image->transform(), "Label", b.label, theme.headingSize, vec2(0.0f), vec2(300.0f, 72.0f));
        label->bold = true;
        label->outline = true;
        image->gameObject()->SetActive(false);
        notifImage.push_back(image);
    }
    targetPos2.assign(notifImage.size(), vec2(0.0f));
}

void BossHealthbarUI::MakeTextPool() {
    // Runs once, and only with a template in slot 0. Without one targetPos stays empty, which
    // keeps PlayNotifi() from showing anything.
    if (poolMade_ || notifi.empty() || !notifi[0]) return;
    poolMade_ = true;
    targetPos.assign(notifi.size(), vec2(0.0f));
    // Lists set up by the scene may be shorter than their widgets; they are only extended, so
    // values already given are kept.
    if (scale.size() < notifi.size()) scale.resize(notifi.size(), 1.0f);
    if (targetPos2.size() < notifImage.size()) targetPos2.resize(notifImage.size(), vec2(0.0f));
    const platform::GameObject& model = *notifi[0]->gameObject();
    // Slots from 1 up are overwritten with copies, whatever they held. Slot 0 is both the template
    // and an ordinary slot of the pool.
    for (size_t i = 1; i < notifi.size(); ++i) {
        platform::GameObject* copy = scene()->Instantiate(model, transform());
        copy->SetActive(false);
        notifi[i] = copy->GetComponent<platform::Text>();
    }
}

void BossHealthbarUI::Setup() {
    if (healthbar) healthbar->SetFillAmount(1.0f);
    if (healthbar2) healthbar2->SetFillAmount(1.0f);
    start = false;
    // Drops a start still pending from before the reset.
    startAt_ = -1;
    if (targetPos.empty()) return;
    for (platform::Text* text : notifi)
        if (text) text->gameObject()->SetActive(false);
    for (platform::UiImage* image : notifImage)
        if (image) image->gameObject()->SetActive(false);
}

// Values are read into locals and copied to the fields only after Finish() succeeds, so a bad file
// cannot leave a mix of old and new tuning.
bool BossHealthbarUI::LoadTuning(const std::string& path, std::string& error) {
    TuningFile file(path);
    float trail = speed, flight = speedNotifi, stop = distanceInactive, grow = scaleSpeed;
    std::vector<float> x, y, normal, vital;
    file.Read("speed", trail, 0.0f, 100.0f);
    file.Read("speedNotifi", flight, 0.0f, 1.0f);
    file.Read("distanceInactive", stop, 0.0f, 1000.0f);
    file.Read("scaleSpeed", grow, 0.0f, 1.0f);
    file.ReadArray("ranX", x, 2, -4000.0f, 4000.0f);
    file.ReadArray("ranY", y, 2, -4000.0f, 4000.0f);
    file.ReadArray("colorNormal", normal, 4, 0.0f, 1.0f);
    file.ReadArray("colorVital", vital, 4, 0.0f, 1.0f);
    // ok() is tested first because x may not hold two values after a failed read. Bounds of -200
    // and 200 pass, equal bounds pass, and 250 with 100 is reported.
    if (file.ok()) file.Check(x[0] <= x[1], "ranX", "the first bound must not be above the second");
    if (file.ok()) file.Check(y[0] <= y[1], "ranY", "the first bound must not be above the second");
    if (!file.Finish()) {
        error = file.error();
        return false;
    }
    speed = trail;
    speedNotifi = flight;
    distanceInactive = stop;
    scaleSpeed = grow;
    ranX = {x[0], x[1]};
    ranY = {y[0], y[1]};
    colorText = {platform::vec4(normal[0], normal[1], normal[2], normal[3]),
                 platform::vec4(vital[0], vital[1], vital[2], vital[3])};
    return true;
}

std::string BossHealthbarUI::DefaultTuningPath() {
    return platform::AssetFolder::File("boss/healthbar.json");
}

// --- The bars ---

void BossHealthbarUI::Change(float health) {
    if (!healthbar) return;
    healthbar->SetFillAmount(healthbar->fillAmount() - health);
    if (healthbar->fillAmount() <= 0.0f) {
        // The image is asked for before Die(), since PlayNotifImage() shows nothing once the fight
        // is over. Without a weapon the flight starts at (0, 0).
        PlayNotifImage(WeaponControl::ins ? WeaponControl::ins->AimOnScreen() : vec2(0.0f), 1);
        if (bossHealthbar) bossHealthbar->Die();
    }
    // Hits at 10.0 s and 10.3 s give one start at 10.5 s. Update() then resets startAt_, so a
    // later hit can schedule again.
    if (startAt_ < 0) startAt_ = platform::Time::time + kTrailDelay;
}

float BossHealthbarUI::Health() const {
    // A missing bar reads as 0, the same as an emptied one.
    return healthbar ? healthbar->fillAmount() : 0.0f;
}

float BossHealthbarUI::TrailingHealth() const {
    return healthbar2 ? healthbar2->fillAmount() : 0.0f;
}

// --- Floating feedback ---

vec2 BossHealthbarUI::RandomTarget() const {
    const float x = platform::Random::Range(ranX[0], ranX[1]);
    const float y = platform::Random::Range(ranY[0], ranY[1]);
    return {x, y};
}

// Activation comes last, so the widget is already at its origin when it appears. Without a
// RectTransform the origin is used directly as a local position, with no conversion from pixels.
void BossHealthbarUI::PlaceOnDisplay(platform::GameObject& widget, vec2 origin) {
    widget.transform.SetParent(transform(), true);
    if (auto* rect = widget.GetComponent<platform::RectTransform>())
        rect->SetCanvasPixelPosition(origin);
    else
        SetAnchored(widget, origin);
    widget.SetActive(true);
}

void BossHealthbarUI::PlayNotifi(vec2 origin, const std::string& txt, float textScale, int color) {
    if (!FightRunning() || !canShowDamage || targetPos.empty()) return;
    // Takes the first inactive text. When all of them are in flight the number is dropped rather
    // than cutting another short.
    for (size_t i = 0; i < notifi.size(); ++i) {
        platform::Text* text = notifi[i];
        if (!text || text->gameObject()->activeSelf()) continue;
        targetPos[i] = RandomTarget();
        // This is the size to grow to; Update() starts from the scale the widget has now.
        scale[i] = textScale;
        // An index outside colorText leaves the colour from the slot's previous use.
        if (color >= 0 && static_cast<size_t>(color) < colorText.size())
            text->color = colorText[static_cast<size_t>(color)];
        text->text = txt;
        PlaceOnDisplay(*text->gameObject(), origin);
        return;
    }
}

void BossHealthbarUI::PlayNotifImage(vec2 origin, int id) {
    if (id < 0 || static_cast<size_t>(id) >= notifImage.size() || !notifImage[static_cast<size_t>(id)])
        return;
    if (!FightRunning()) return;
    const auto i = static_cast<size_t>(id);
    if (targetPos2.size() < notifImage.size()) targetPos2.resize(notifImage.size(), vec2(0.0f));
    // Images 0 and 1 share the centre target. Image 2 draws a random one, or keeps its stored
    // target while damage numbers are off.
    if (id != 2)
        targetPos2[i] = kCentreTarget;
    else if (canShowDamage)
        targetPos2[i] = RandomTarget();
    PlaceOnDisplay(*notifImage[i]->gameObject(), origin);
}

bool BossHealthbarUI::ImageShown(int id) const {
    return id >= 0 && static_cast<size_t>(id) < notifImage.size() && notifImage[static_cast<size_t>(id)] &&
           notifImage[static_cast<size_t>(id)]->gameObject()->activeSelf();
}

size_t BossHealthbarUI::ShownTexts() const {
    size_t n = 0;
    for (const platform::Text* text : notifi)
        n += text && text->gameObject()->activeSelf() ? 1 : 0;
    return n;
}

void BossHealthbarUI::Update() {
    // Fires once per scheduled report, then frees startAt_ for the next.
    if (startAt_ >= 0 && platform::Time::time >= startAt_) {
        start = true;
        startAt_ = -1;
    }
    // Each step closes a share of the gap: with speed 2 and a frame of 0.02 s that is 4%, so a
    // trail at 1.0 over a bar at 0.5 moves to 0.98. The steps shrink as it nears, so start can
    // still be true at the next hit, which the trail then follows without the delay.
    if (healthbar && healthbar2) {
        if (healthbar2->fillAmount() <= healthbar->fillAmount())
            start = false;
        else if (start)
            healthbar2->SetFillAmount(platform::math::Lerp(healthbar2->fillAmount(), healthbar->fillAmount(),
                                                           speed * platform::Time::deltaTime));
    }
    // These shares apply per frame and are not scaled by deltaTime. The clamp keeps a field set
    // above 1 from overshooting the target.
    const float move = platform::math::Clamp01(speedNotifi);
    const float grow = platform::math::Clamp01(scaleSpeed);
    for (size_t i = 0; i < notifi.size() && i < targetPos.size(); ++i) {
        if (!notifi[i]) continue;
        platform::GameObject& text = *notifi[i]->gameObject();
        if (!text.activeSelf()) continue;
        text.transform.SetLocalScale(platform::math::Lerp(text.transform.localScale(), vec3(scale[i]), grow));
        // At the default 0.08, a text 100 units away is at 92, then 84.64, and comes within the
        // default 5 units after 36 frames.
        const vec2 at = glm::mix(Anchored(text), targetPos[i], move);
        SetAnchored(text, at);
        // A text with a target scale of 4 passes its distance test but stays visible, and holds
        // its slot until Setup().
        if (glm::distance(at, targetPos[i]) <= distanceInactive && scale[i] <= kStayingScale) {
            text.SetActive(false);
            // Zero scale makes the slot's next number grow from nothing.
            text.transform.SetLocalScale(vec3(0.0f));
        }
    }
    for (size_t i = 0; i < notifImage.size() && i < targetPos2.size(); ++i) {
        if (!notifImage[i]) continue;
        platform::GameObject& image = *notifImage[i]->gameObject();
        if (!image.activeSelf()) continue;
        const vec2 at = glm::mix(Anchored(image), targetPos2[i], move);
        SetAnchored(image, at);
        // Images 0 and 1 stay at their target until Setup() hides them.
        if (i == 2 && glm::distance(at, targetPos2[i]) <= distanceInactive) image.SetActive(false);
    }
}

void BossHealthbarUI::RemapReferences(const platform::CloneMap& map) {
    healthbar = map.Remap(healthbar);
    healthbar2 = map.Remap(healthbar2);
    // Only the pointers need remapping; targetPos and scale belong to the slots by index.
    for (auto*& t : notifi)
        t = map.Remap(t);
    for (auto*& i : notifImage)
        i = map.Remap(i);
    bossHealthbar = map.Remap(bossHealthbar);
}

void BossHealthbarUI::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("healthbar", healthbar);
    refs.Need("healthbar2", healthbar2);
    // Slot 0 is required as the template, while the others may be null because MakeTextPool()
    // fills them.
    refs.Need("notifi[0]", notifi.empty() ? nullptr : notifi[0]);
    refs.MayBeEmpty("notifi", notifi);
    refs.Need("notifImage", notifImage);
    refs.Need("bossHealthbar", bossHealthbar);
}
