// A record of the sounds the game starts and stops, for tests and the headless bot.
#pragma once
#include "platform/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct AudioRecord {
    enum class Kind { Play, Stop, Stolen };
    Kind kind = Kind::Play;
    std::string clip;    // resource path of the clip
    std::string object;  // name of the source's object
    int tag = -1;        // the source's tag (the game's slot number)
    double time = 0;     // game time
    vec3 position{0.0f}; // world position of the source
    float volume = 0;    // the source's volume setting
    float gain = 0;      // what the listener hears: volume, mute and distance fall-off
    bool spatial = false;
    bool loop = false;
};

/// Collects every record made while it lives (several may live at once).
class AudioRecorder {
  public:
    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    const std::vector<AudioRecord>& records() const { return records_; }
    /// Plays with this tag (or, second form, of this clip path).
    int CountPlays(int tag) const;
    int CountPlays(std::string_view clip) const;
    /// The plays only, in order.
    std::vector<AudioRecord> Plays() const;
    void Clear() { records_.clear(); }

    /// Hands a record to every live recorder; cheap when none lives.
    static void Note(const AudioRecord& record);
    static bool Recording();

  private:
    std::vector<AudioRecord> records_;
};

} // namespace platform
