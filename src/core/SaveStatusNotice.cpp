/*
 * Shows a strip with a warning line while SaveHealth reports a problem. Create builds the strip
 * hidden on its own canvas and attaches the component, which polls SaveHealth in Update and
 * touches the UI only when the reported problem changes. `ins` is set in Awake and cleared in
 * OnDestroy if it still points to this instance.
 */
#include "core/SaveStatusNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

using platform::SaveHealth;
using platform::SaveProblem;
using platform::vec2;
using platform::vec4;

SaveStatusNotice* SaveStatusNotice::Create(platform::Scene& scene) {
    platform::Canvas* canvas = platform::UiFactory::CreateCanvas(scene, "Save Status", {1920, 1080}, kSortingOrder);
    platform::UiImage* strip =
        platform::UiFactory::CreateImage(canvas->transform(), "Save Status Strip", vec2(0), vec2(0, 64), "",
                                         vec4(0.55f, 0.08f, 0.06f, 0.9f));
    strip->raycastTarget = false; // a notice, not a wall: presses reach the game under it
    if (auto* rt = strip->gameObject()->GetComponent<platform::RectTransform>()) { // across the top edge
        rt->anchorMin = vec2(0, 1);
        rt->anchorMax = vec2(1, 1);
        rt->pivot = vec2(0.5f, 1);
        // The anchors span the parent from 0 to 1 across, so a width of 0 adds nothing to the
        // parent's width; both vertical anchors are at 1, so 64 is the full height.
        rt->sizeDelta = vec2(0, 64);
        rt->SetAnchoredPosition(vec2(0));
    }
    platform::Text* label =
        platform::UiFactory::CreateText(strip->transform(), "Save Status Text", "", 30, vec2(0), vec2(1800, 60));
    label->outline = true;
    strip->gameObject()->SetActive(false);

    // Placed on the canvas object, so hiding the strip leaves the object that runs Update active.
    auto* notice = canvas->gameObject()->AddComponent<SaveStatusNotice>();
    notice->strip = strip->gameObject();
    notice->label = label;
    return notice;
}

std::string SaveStatusNotice::Message(SaveProblem problem) {
    return "Your progress cannot be saved right now. " + std::string(SaveHealth::Describe(problem)) +
           " It is kept and will be saved as soon as possible.";
}

bool SaveStatusNotice::showing() const { return strip && strip->activeInHierarchy(); }

void SaveStatusNotice::Awake() { ins = this; }

void SaveStatusNotice::OnDestroy() {
    if (ins == this) ins = nullptr;
}

void SaveStatusNotice::Update() {
    const SaveProblem problem = SaveHealth::problem();
    // `shown_` starts as None, which matches the strip being created inactive, so nothing is
    // touched until a first problem.
    if (problem == shown_) return;
    shown_ = problem;
    // A change from one problem to another rewrites the line while the strip stays up; on None the
    // old text simply stays in the hidden strip.
    if (label && problem != SaveProblem::None) label->text = Message(problem);
    if (strip) strip->SetActive(problem != SaveProblem::None);
}

void SaveStatusNotice::RemapReferences(const platform::CloneMap& map) {
    strip = map.Remap(strip);
    label = map.Remap(label);
}

void SaveStatusNotice::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("strip", strip);
    refs.Need("label", label);
}
