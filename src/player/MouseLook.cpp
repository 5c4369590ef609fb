#include "player/MouseLook.h"

#include "core/Data.h"
#include "economy/DesktopSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/WindowControl.h"
#include "services/ServiceHub.h"

using platform::Input;

bool MouseLook::Wanted() {
    if (!DesktopSettings::ins || !DesktopSettings::ins->values.mouseLook) return false;
    const Data* data = Data::ins;
    if (!data || !data->ingame || data->victory || data->defeat) return false;
    // The pause menu and the settings stop the game clock; a focus loss pauses the engine.
    if (platform::Time::timeScale <= 0) return false;
    if (const platform::Engine* engine = platform::Engine::Get(); engine && engine->paused()) return false;
    ServiceHub* hub = ServiceHub::Current();
    return !(hub && hub->FullScreenShown());
}

void MouseLook::Update() {
    // Headless there is no pointer to lock; a replay plays the recorded locks instead.
    if (!platform::WindowControl::windowOpen()) return;
    const bool locked = Input::mouseLocked();
    if (!Wanted()) {
        // An ask the window has not granted yet is taken back too.
        if (locked || asked_) Input::SetMouseLocked(false);
        wantedBefore_ = released_ = asked_ = false;
        return;
    }
    if (!wantedBefore_) released_ = false; // a fight begins, or goes on after a pause
    wantedBefore_ = true;
    if (locked) {
        if (Input::GetKeyDown(platform::Keys::Escape)) {
            released_ = true;
            asked_ = false;
            Input::SetMouseLocked(false);
        }
        return;
    }
    if (released_ && !Input::GetMouseButtonDown(0)) return;
    released_ = false;
    asked_ = true;
    Input::SetMouseLocked(true);
}
