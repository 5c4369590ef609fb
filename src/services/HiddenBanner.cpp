/*
 * Switches off a linked backdrop object, if one is set, whenever this component is enabled.
 */
#include "services/HiddenBanner.h"

#include "platform/core/GameObject.h"
#include "platform/core/References.h"

void HiddenBanner::OnEnable() {
    if (bg) bg->SetActive(false);
}

void HiddenBanner::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("bg", bg);
}
