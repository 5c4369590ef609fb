/*
 * Keeps a list of the living recorders and copies each record passed to Note into all of them, so
 * each can count or filter its own history.
 */
#include "platform/audio/AudioRecorder.h"

#include <algorithm>

namespace platform {

namespace {
std::vector<AudioRecorder*>& Live() {
    // Created on first use, at the latest inside a recorder's constructor, so it outlives
    // recorders with static storage.
    static std::vector<AudioRecorder*> live;
    return live;
}
} // namespace

AudioRecorder::AudioRecorder() {
    Live().push_back(this);
}

AudioRecorder::~AudioRecorder() {
    auto& live = Live();
    // Note writes through these pointers, so a recorder must leave the list before its memory
    // goes.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

int AudioRecorder::CountPlays(int tag) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
        return r.kind == AudioRecord::Kind::Play && r.tag == tag;
    }));
}

int AudioRecorder::CountPlays(std::string_view clip) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const AudioRecord& r) {
        return r.kind == AudioRecord::Kind::Play && r.clip == clip;
    }));
}

std::vector<AudioRecord> AudioRecorder::Plays() const {
    std::vector<AudioRecord> out;
    for (auto& r : records_)
        if (r.kind == AudioRecord::Kind::Play) out.push_back(r);
    return out;
}

void AudioRecorder::Note(const AudioRecord& record) {
    for (AudioRecorder* r : Live())
        r->records_.push_back(record);
}

bool AudioRecorder::Recording() {
    return !Live().empty();
}

} // namespace platform
