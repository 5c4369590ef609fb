/*
 * Switches a list of objects on and off together as the loading overlay, skipping null entries.
 */
#include "core/Loading.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"

void Loading::OnDestroy() {
    // A newer instance whose Awake has already replaced `ins` stays registered.
    if (ins == this) ins = nullptr;
}

void Loading::RemapReferences(const platform::CloneMap& map) {
    for (auto*& g : open) g = map.Remap(g);
}

void Loading::StartLoading() {
    for (auto* g : open)
        if (g) g->SetActive(true);
}

void Loading::EndLoading() {
    for (auto* g : open)
        if (g) g->SetActive(false);
}

void Loading::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("open", open);
}
