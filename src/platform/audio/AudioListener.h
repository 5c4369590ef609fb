// The ears of the game: where sounds are heard from, following its object (the player's
// camera). The most recently enabled listener hears.
#pragma once
#include "platform/core/Component.h"

namespace platform {

class AudioListener : public Behaviour<AudioListener> {
  public:
    AudioListener() = default;
    AudioListener(const AudioListener& other) : Behaviour<AudioListener>(other) {}
    ~AudioListener() override;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace platform
