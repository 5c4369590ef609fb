/*
 * Plays sounds through a fixed pool of voices and mirrors that pool to an OpenAL device when one
 * is open. The pool itself decides what is playing, from unscaled time and clip length, so sounds
 * start, end and get stolen the same way without a device. Play claims a voice, Update frees the
 * finished ones and pushes the settings of the others, and Open can come later and pick up what is
 * already running. A source's voice index and the voice's owner pointer refer to each other, so
 * they must be set and cleared together. All state is shared without locks, so calls must come
 * from one thread.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// The browser's OpenAL has the pause extension but not its header.
typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);
#endif

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace platform {

// Lets the pool free a source's voice from its helpers below.
struct AudioVoiceAccess {
    static void Clear(AudioSource& s) { s.voice_ = -1; }
};

namespace {

// A voice is free when owner is null. Its OpenAL source is kept from one sound to the next and
// goes away only in Close.
struct Voice {
    AudioSource* owner = nullptr;
    double startedAt = 0; // unscaled seconds: sound keeps going while game time is paused
    ALuint source = 0;    // 0 without a device
};

struct State {
    std::array<Voice, AudioSystem::kVoiceCount> voices;
    std::vector<AudioListener*> listeners; // enabled ones, oldest first
    // Filled by BufferFor; a value of 0 marks a clip the device refused.
    std::unordered_map<const AudioClip*, ALuint> buffers;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool paused = false;
};

// Built on first use, so it is ready even if another static object calls in during startup.
State& S() {
    static State state;
    return state;
}

// Our space has z forward and x right; OpenAL pans as if -z were forward, so z flips.
void ToAL(vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Reads the owner's current clip and loop settings, so clearing the clip ends the sound. A
// one-shot of 22050 samples at 22050 Hz started at 10.0 is over at 11.0; a loop with a clip does
// not end by itself.
bool Finished(const Voice& v) {
    if (!v.owner || !v.owner->clip) return true;
    if (v.owner->loop) return false;
    double elapsed = Time::unscaledTime - v.startedAt;
    return elapsed < 0 || elapsed >= v.owner->clip->length(); // < 0: the clock was reset
}

void Note(AudioRecord::Kind kind, const AudioSource& s) {
    // Skips the string copies below when nobody is recording.
    if (!AudioRecorder::Recording()) return;
    AudioRecord r;
    r.kind = kind;
    r.clip = s.clip ? s.clip->name : std::string();
    r.object = s.gameObject() ? s.gameObject()->name : std::string();
    r.tag = s.tag;
    r.time = Time::time;
    r.position = s.gameObject() ? s.transform()->position() : vec3(0.0f);
    r.volume = s.volume;
    r.gain = s.gameObject() ? s.GainAt(AudioSystem::ListenerPosition()) : 0.0f;
    r.spatial = s.spatial();
    r.loop = s.loop;
    AudioRecorder::Note(r);
}

// Needs a current context, so callers come here only with a device open.
ALuint BufferFor(const AudioClip* clip) {
    auto& st = S();
    auto it = st.buffers.find(clip);
    if (it != st.buffers.end()) return it->second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                 static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        Log::Errorf("audio: could not load {} into the device", clip->name);
        if (buffer) alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    // A failure is stored as well, so a bad clip is logged once rather than on each play.
    st.buffers[clip] = buffer;
    return buffer;
}

// Position, gain and fall-off of a playing voice, taken from its source.
void PushVoice(const Voice& v) {
    if (!v.source) return;
    const AudioSource& s = *v.owner;
    // Muting only zeroes the gain; the source runs on and is at the right place when unmuted.
    float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
    alSourcef(v.source, AL_GAIN, gain);
    ALfloat p[3] = {0, 0, 0};
    if (s.spatial()) {
        ToAL(s.transform()->position(), p);
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        // The linear clamped model with the blend as roll-off gives 1 - blend * fall-off.
        alSourcef(v.source, AL_ROLLOFF_FACTOR, std::clamp(s.spatialBlend, 0.0f, 1.0f));
        // With blend 0.5 and distances 1 and 11, a listener 6 away hears 1 - 0.5 * 5 / 10 = 0.75
        // of the gain.
        alSourcef(v.source, AL_REFERENCE_DISTANCE, s.effectiveMinDistance());
        alSourcef(v.source, AL_MAX_DISTANCE, s.effectiveMaxDistance());
    } else {
        // Relative to the listener with p still at zero, the sound sits at the ears and neither
        // pans nor fades.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    alSourcefv(v.source, AL_POSITION, p);
}

void PushListener() {
    auto& st = S();
    if (!st.context) return;
    vec3 pos(0.0f), fwd = math::Forward, up = math::Up;
    if (AudioListener* l = AudioSystem::listener()) {
        pos = l->transform()->position();
        fwd = l->transform()->forward();
        up = l->transform()->up();
    }
    ALfloat p[3], orient[6];
    ToAL(pos, p);
    ToAL(fwd, orient);
    // OpenAL takes the orientation as six numbers, forward first and then up.
    ToAL(up, orient + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orient);
}

// Frees the voice; its source stops playing.
void Release(Voice& v) {
    // Detaching the buffer matters beyond stopping: OpenAL refuses to delete a buffer that a
    // source still holds.
    if (v.source) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    if (v.owner) AudioVoiceAccess::Clear(*v.owner);
    v.owner = nullptr;
}

} // namespace

// --- Device ---

bool AudioSystem::Open(bool headless) {
    auto& st = S();
    // Checked before headless, so an open device is reported as such in either mode.
    if (st.device) return true;
    if (headless) return false;
    st.device = alcOpenDevice(nullptr);
    if (!st.device) {
        Log::Debug("audio: no output device, the game runs silent");
        return false;
    }
    st.context = alcCreateContext(st.device, nullptr);
    // The al calls below need a current context. On failure both handles go back to null, because
    // a non-null device is what counts as open.
    if (!st.context || !alcMakeContextCurrent(st.context)) {
        Log::Debug("audio: the output device would not start, the game runs silent");
        if (st.context) alcDestroyContext(st.context);
        alcCloseDevice(st.device);
        st.context = nullptr;
        st.device = nullptr;
        return false;
    }
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    int made = 0;
    for (Voice& v : st.voices) {
        // Clears any older error, so the check after the call speaks for this source alone.
        alGetError();
        alGenSources(1, &v.source);
        // The device may offer fewer sources than the pool has voices. The remaining voices keep
        // source 0 and still keep time, unheard.
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            break;
        }
        ++made;
    }
    // A voice that was already sounding (silently) becomes audible where it has got to.
    for (Voice& v : st.voices)
        if (v.owner && v.source && !Finished(v)) {
            alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.owner->clip)));
            alSourcei(v.source, AL_LOOPING, v.owner->loop ? AL_TRUE : AL_FALSE);
            PushVoice(v);
            // A sound begun 3 seconds ago on a 5 second clip starts here at second 3.
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<ALfloat>(v.owner->time()));
            alSourcePlay(v.source);
        }
    // Loads the registered clips now, so their first Play does not wait for it. Clips added later
    // are loaded when first played.
    for (const std::string& path : AudioClips::List())
        BufferFor(AudioClips::Find(path));
    PushListener();
    Log::Debugf("audio: {} with {} voices", alcGetString(st.device, ALC_DEVICE_SPECIFIER), made);
    return true;
}

void AudioSystem::Close() {
    auto& st = S();
    if (!st.device) return;
    // Sources go before buffers, and the context before the device, since each depends on the
    // next. Owners are left in place, so the voices keep counting and a later Open can resume
    // them.
    for (Voice& v : st.voices) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        v.source = 0;
    }
    for (auto& [clip, buffer] : st.buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    // Buffer numbers mean nothing to another context, so a later Open has to load the clips anew.
    st.buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(st.context);
    alcCloseDevice(st.device);
    st.context = nullptr;
    st.device = nullptr;
    st.paused = false;
}

bool AudioSystem::hasDevice() {
    return S().device != nullptr;
}

void AudioSystem::Attach(Engine& engine) {
    engine.onRender += [] { Update(); };
    engine.onPause += [](bool paused) { SetPaused(paused); };
}

bool AudioSystem::paused() { return S().paused; }

void AudioSystem::SetPaused(bool paused) {
    auto& st = S();
    if (paused == st.paused) return;
    st.paused = paused;
    // Pausing the whole device is an optional OpenAL extension; without it only the flag changes.
    if (!st.device || !alcIsExtensionPresent(st.device, "ALC_SOFT_pause_device")) return;
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(st.device, "alcDevicePauseSOFT"));
    auto resume =
        reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(st.device, "alcDeviceResumeSOFT"));
    if (paused && pause) pause(st.device);
    if (!paused && resume) resume(st.device);
}

// --- Voices ---

void AudioSystem::Update() {
    auto& st = S();
    for (Voice& v : st.voices) {
        // Settings are read afresh on each pass, so a changed volume, mute or position is heard
        // from the next Update on.
        if (!v.owner) continue;
        if (Finished(v))
            Release(v);
        else
            PushVoice(v);
    }
    PushListener();
}

// Finished voices that Update has not freed yet are left out.
int AudioSystem::VoicesInUse() {
    int n = 0;
    for (const Voice& v : S().voices)
        if (v.owner && !Finished(v)) ++n;
    return n;
}

// The source must have a clip, as BufferFor reads through it. A source that already holds a voice
// keeps it and starts over, without stealing another.
void AudioSystem::Play(AudioSource& source) {
    auto& st = S();
    int index = source.voice_;
    if (index < 0) {
        // A free voice first, then one whose sound is over, then the oldest one-shot,
        // and only when every voice loops, the oldest loop.
        auto pick = [&](auto&& eligible) {
            // Returns the eligible voice that started earliest, or -1 if there is none; on a tie
            // the lower index wins.
            int best = -1;
            for (int i = 0; i < kVoiceCount; ++i)
                if (eligible(st.voices[i]) &&
                    (best < 0 || st.voices[i].startedAt < st.voices[best].startedAt))
                    best = i;
            return best;
        };
        for (int i = 0; i < kVoiceCount && index < 0; ++i)
            if (!st.voices[i].owner) index = i;
        if (index < 0) index = pick([](const Voice& v) { return Finished(v); });
        if (index < 0) {
            // With loops started at 1 and 2 and one-shots at 5 and 7, the one-shot from 5 gives
            // way although the loops are older.
            index = pick([](const Voice& v) { return !v.owner->loop; });
            if (index < 0) index = pick([](const Voice&) { return true; });
            // Must come before Release, which clears the owner this record describes.
            Note(AudioRecord::Kind::Stolen, *st.voices[index].owner);
        }
        // Also resets the old owner's index, so that source no longer points at a voice it has
        // lost.
        Release(st.voices[index]);
    }
    Voice& v = st.voices[index];
    v.owner = &source;
    v.startedAt = Time::unscaledTime;
    source.voice_ = index;
    if (v.source) {
        // On a restart Release was skipped, and OpenAL rejects a new buffer on a source that is
        // still playing.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(source.clip)));
        alSourcei(v.source, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
        PushVoice(v);
        alSourcePlay(v.source);
    }
    Note(AudioRecord::Kind::Play, source);
}

void AudioSystem::Stop(AudioSource& source, bool record) {
    if (source.voice_ < 0) return;
    Voice& v = S().voices[source.voice_];
    // Asked before Release, since a voice without an owner counts as finished. A sound that had
    // already run out leaves no Stop record.
    bool sounding = !Finished(v);
    Release(v);
    if (record && sounding) Note(AudioRecord::Kind::Stop, source);
}

// Gives -1 when nothing plays. The value is not wrapped, so for a loop it grows past the clip
// length.
double AudioSystem::Elapsed(const AudioSource& source) {
    if (source.voice_ < 0) return -1;
    const Voice& v = S().voices[source.voice_];
    if (Finished(v)) return -1;
    // Finished does not check the clock for loops, so a reset clock could otherwise give a
    // negative time here.
    return std::max(0.0, Time::unscaledTime - v.startedAt);
}

// --- Listener and clips ---

void AudioSystem::ListenerEnabled(AudioListener* l, bool enabled) {
    auto& ls = S().listeners;
    // Removing first prevents double entries and moves a re-enabled listener to the end, where it
    // is the one that hears. If A and then B are enabled, B hears; disabling B hands back to A.
    ls.erase(std::remove(ls.begin(), ls.end(), l), ls.end());
    if (enabled) ls.push_back(l);
    PushListener();
}

AudioListener* AudioSystem::listener() {
    auto& ls = S().listeners;
    return ls.empty() ? nullptr : ls.back();
}

vec3 AudioSystem::ListenerPosition() {
    AudioListener* l = listener();
    // Falls back to the origin, as PushListener does, so recorded gains and the device agree on
    // where the ears are.
    return l ? l->transform()->position() : vec3(0.0f);
}

void AudioSystem::ForgetClip(const AudioClip* clip) {
    auto& st = S();
    // Voices let go first, because the buffer cannot be deleted while a source holds it.
    for (Voice& v : st.voices)
        if (v.owner && v.owner->clip == clip) Release(v);
    auto it = st.buffers.find(clip);
    if (it == st.buffers.end()) return;
    if (it->second) alDeleteBuffers(1, &it->second);
    // The map is keyed by address, so a stale entry would hand the old sound to a new clip placed
    // at the same address.
    st.buffers.erase(it);
}

} // namespace platform
