/*
 * Tells AudioSystem when a listener is enabled, disabled or destroyed, so its list holds no
 * dangling listener.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace platform {

AudioListener::~AudioListener() {
    AudioSystem::ListenerEnabled(this, false);
}

void AudioListener::OnEnable() {
    AudioSystem::ListenerEnabled(this, true);
}

void AudioListener::OnDisable() {
    AudioSystem::ListenerEnabled(this, false);
}

} // namespace platform
