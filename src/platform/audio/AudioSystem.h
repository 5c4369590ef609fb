// The sound output: an OpenAL Soft device when one is there, and a fixed pool of voices that
// sources play on. Without a device (CI, --headless) the voices still run on the game's
// clocks and every play is recorded, so the game behaves the same, only silently.
#pragma once
#include "platform/core/Math.h"

namespace platform {

struct AudioClip;
class AudioListener;
class AudioSource;
class Engine;

class AudioSystem {
  public:
    /// Voices that can sound at once; a play beyond them takes over an older voice.
    static constexpr int kVoiceCount = 32;

    /// Opens the default output device, unless `headless`. Returns whether a device is open;
    /// when none is, the game carries on silently.
    static bool Open(bool headless);
    /// Stops every voice and releases the device (the voices stay, now silent).
    static void Close();
    static bool hasDevice();

    /// Runs Update after every frame's LateUpdate and pauses output in the background.
    static void Attach(Engine& engine);
    /// Frees finished voices and moves the playing ones and the listener to their objects.
    static void Update();
    /// Holds the device's output while the app is in the background.
    static void SetPaused(bool paused);
    static bool paused();

    /// Voices taken by sources that are still playing.
    static int VoicesInUse();
    /// The listener that hears: the most recently enabled one still enabled, or nullptr
    /// (then the origin, looking along +z).
    static AudioListener* listener();
    static vec3 ListenerPosition();

  private:
    friend class AudioSource;
    friend class AudioListener;
    friend class AudioClips;

    /// Starts `source` from the beginning on its voice, a free one or a stolen one.
    static void Play(AudioSource& source);
    /// `record` is false while the source is being destroyed.
    static void Stop(AudioSource& source, bool record = true);
    /// Seconds since the source's voice started, or a negative number when not playing.
    static double Elapsed(const AudioSource& source);
    static void ListenerEnabled(AudioListener* l, bool enabled);
    /// A clip is about to change or vanish: stop the voices that play it, drop its buffer.
    static void ForgetClip(const AudioClip* clip);
};

} // namespace platform
