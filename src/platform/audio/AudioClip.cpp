/*
 * Keeps sound clips in one program-wide map by path; a clip's address holds from its first Add
 * until Clear.
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/AudioSystem.h"

#include <map>
#include <memory>

namespace platform {

namespace {

// Created on first use, so it is ready even for calls during static initialisation.
std::map<std::string, std::unique_ptr<AudioClip>>& Registry() {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    return clips;
}

} // namespace

const AudioClip* AudioClips::Add(const std::string& path, AudioClip clip) {
    // operator[] makes a null slot for a new path, which tells a first Add from a replacement.
    auto& slot = Registry()[path];
    clip.name = path;
    if (slot) {
        // Sources keep the pointer, so an old clip is overwritten in place.
        AudioSystem::ForgetClip(slot.get());
        *slot = std::move(clip);
    } else {
        slot = std::make_unique<AudioClip>(std::move(clip));
    }
    return slot.get();
}

const AudioClip* AudioClips::Find(const std::string& path) {
    auto& clips = Registry();
    auto it = clips.find(path);
    return it == clips.end() ? nullptr : it->second.get();
}

std::vector<std::string> AudioClips::List() {
    std::vector<std::string> out;
    for (auto& [path, clip] : Registry())
        out.push_back(path);
    return out;
}

// ForgetClip needs the clips still alive, so it runs before they are freed.
void AudioClips::Clear() {
    for (auto& [path, clip] : Registry())
        AudioSystem::ForgetClip(clip.get());
    Registry().clear();
}

} // namespace platform
