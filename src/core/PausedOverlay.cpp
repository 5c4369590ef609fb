/*
 * Builds a hidden shade with a label and shows it while the game is paused. Create builds the
 * objects once and hands the shade to the component; after that OnApplicationPause only switches
 * it on or off. The label is a child of the shade, so one switch covers both.
 */
#include "core/PausedOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiImage.h"

using platform::vec2;
using platform::vec4;

PausedOverlay* PausedOverlay::Create(platform::Scene& scene) {
    const platform::Theme& theme = platform::Theme::Current();
    platform::Canvas* canvas = platform::UiFactory::CreateCanvas(scene, "Paused Canvas", {1920, 1080}, kSortingOrder);
    platform::UiImage* shade = platform::UiFactory::CreateImage(canvas->transform(), "Paused", vec2(0), vec2(0), "",
                                                                vec4(theme.shade.x, theme.shade.y, theme.shade.z, 0.7f));
    shade->SetPicture(0u);
    shade->type = platform::UiImage::Type::Simple;
    shade->gameObject()->GetComponent<platform::RectTransform>()->Stretch(-400); // past the edges of any window
    platform::Text* label = platform::UiFactory::CreateText(shade->transform(), "Paused Text", "Paused",
                                                            theme.titleSize * 1.5f, vec2(0), vec2(900, 160));
    label->bold = true;
    label->outline = true;
    label->color = theme.accent;
    shade->gameObject()->SetActive(false);
    // The component sits on the canvas object, not on the shade, so hiding the shade leaves the
    // component's own object active.
    auto* paused = canvas->gameObject()->AddComponent<PausedOverlay>();
    paused->overlay = shade->gameObject();
    return paused;
}

// Also false while a parent of the shade is inactive, even if the shade itself is switched on.
bool PausedOverlay::showing() const { return overlay && overlay->activeInHierarchy(); }

void PausedOverlay::OnApplicationPause(bool paused) {
    if (overlay) overlay->SetActive(paused);
}

void PausedOverlay::RemapReferences(const platform::CloneMap& map) { overlay = map.Remap(overlay); }

void PausedOverlay::ListReferences(platform::ReferenceList& refs) const { refs.Need("overlay", overlay); }
