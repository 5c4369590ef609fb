/*
 * Runs the defeat screen from its opening to one of its exits. Begin opens the panel and starts a
 * routine that counts down once a second and calls ExitDefeat at zero. ExitDefeat and ResetLevel
 * both pass through End, which stops the routine, before they hand over to the mission panel or to
 * the level selection.
 */
#include "levels/DefeatedUI.h"

#include "boss/MiniBossControl.h"
#include "core/Data.h"
#include "economy/MissionsUI.h"
#include "levels/MissionLevels.h"
#include "levels/SelectLevel.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/ui/Text.h"
#include "voxel/VoxelsPushOut.h"

void DefeatedUI::Begin() {
    // A second death in the same fight starts a fresh count.
    StopAllRoutines();
    if (anim) {
        // ShowContinue switches the animator off, so it is enabled again before anything is
        // played; End does the same.
        anim->SetEnabled(true);
        anim->Play("open");
    }
    if (reviveButton) reviveButton->SetActive(true);
    if (countDownText) countDownText->text = std::to_string(kCountFrom);
    StartRoutine(CountDown(kCountFrom));
}

platform::Routine DefeatedUI::CountDown(int count) {
    while (true) {
        co_await platform::Wait(1);
        --count;
        if (countDownText) countDownText->text = std::to_string(count);
        if (count <= 0) {
            // ExitDefeat reaches StopAllRoutines through End while this routine is still running,
            // so the routine returns at once and does nothing more.
            ExitDefeat();
            co_return;
        }
    }
}

void DefeatedUI::ShowContinue() {
    if (reviveButton) reviveButton->SetActive(false);
    if (anim) anim->SetEnabled(false);
    if (noThankButton) noThankButton->SetActive(false);
}

void DefeatedUI::End() {
    StopAllRoutines();
    if (Data::ins) Data::ins->defeat = false;
    if (anim) {
        anim->SetEnabled(true);
        anim->Play("close");
    }
    if (MissionsUI::ins) MissionsUI::ins->UpdateQuest(0, 1);
}

void DefeatedUI::ExitDefeat() {
    End();
    if (MiniBossControl::ins) MiniBossControl::ins->InactiveAll();
    if (VoxelsPushOut::ins) VoxelsPushOut::ins->InactiveAll();
    if (MissionLevels::ins) MissionLevels::ins->SetupEnd(false);
}

void DefeatedUI::ResetLevel() {
    End();
    if (SelectLevel::ins) SelectLevel::ins->ResetLevel();
}

void DefeatedUI::Awake() {
    ins = this;
}

void DefeatedUI::OnDestroy() {
    // Clears the pointer only if it is still this object, so destroying an older screen does not
    // drop a newer one.
    if (ins == this) ins = nullptr;
}

void DefeatedUI::RemapReferences(const platform::CloneMap& map) {
    countDownText = map.Remap(countDownText);
    anim = map.Remap(anim);
    reviveButton = map.Remap(reviveButton);
    noThankButton = map.Remap(noThankButton);
}

void DefeatedUI::ListReferences(platform::ReferenceList& refs) const {
    refs.Need("countDownText", countDownText);
    refs.Need("anim", anim);
    refs.Need("reviveButton", reviveButton);
    refs.Need("noThankButton", noThankButton);
}
