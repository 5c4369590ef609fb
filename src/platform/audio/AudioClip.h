// Sound clips in memory (mono 16-bit PCM) and the registry the game finds them in by
// resource path ("Audio/coin_3").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name; // the resource path it is registered under
    int sampleRate = 22050;
    std::vector<int16_t> samples;

    /// Seconds the clip lasts when played once.
    double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

/// Clips by resource path. A registered clip keeps its address until Clear, so sources may
/// hold plain pointers to it.
class AudioClips {
  public:
    /// Stores `clip` under `path` (replacing an older clip of that path) and returns it.
    static const AudioClip* Add(const std::string& path, AudioClip clip);
    /// nullptr for an unknown path.
    static const AudioClip* Find(const std::string& path);
    /// Every registered path, sorted.
    static std::vector<std::string> List();
    /// Forgets every clip; only for tests, while no source refers to one.
    static void Clear();
};

} // namespace platform
