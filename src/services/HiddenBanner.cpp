/*
 * Enabling the component switches off the assigned object; a null one is skipped.
 */
#include "services/HiddenBanner.h"

#include "platform/core/GameObject.h"

void HiddenBanner::OnEnable() {
    if (bg) bg->SetActive(false);
}
