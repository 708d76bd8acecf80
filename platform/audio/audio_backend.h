#pragma once
// What plays the sounds: the null backend (tests, headless runs) records them, the SDL
// backend (the desktop front end) mixes them to the sound card. Voices are numbered by
// vt::Audio, so that a voice number from an earlier backend never names a voice of
// the current one.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/math.h"

namespace vt {

using VoiceId = std::uint64_t;  // 0: no voice

// The texts of a request are views: they need only outlive the play() call, so that a
// shot costs no copy of its clip's name or file.
struct VoiceRequest {
    std::string_view clip;    // clip name, e.g. "gunshot"
    std::string_view file;    // the clip's file, already checked to exist
    std::string_view source;  // object path of the playing audio source; "" for a sound at a point
    bool one_shot = false;    // played over whatever the source plays
    bool at_point = false;    // a sound at a position, not from a source
    Vec3 position{};          // where it sounds (sources: their object's position)
    float volume = 1;         // 0..1 before the listener volume: source volume x scale x distance
    float pitch = 1;          // playback speed factor
    bool loop = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Makes the clip at `file` ready to play; false with `error` set when it cannot be read.
    virtual bool load(const std::string& clip, const std::string& file, std::string& error) = 0;
    virtual void play(VoiceId id, const VoiceRequest& r) = 0;
    // Unknown or finished voices are ignored.
    virtual void stop(VoiceId id) = 0;
    virtual bool playing(VoiceId id) const = 0;
    virtual void set_volume(VoiceId id, float volume) = 0;
    // The global listener volume 0..1, applied to every voice.
    virtual void set_listener_volume(float v) = 0;
    // Stops every voice: the run that started them is over.
    virtual void stop_all() = 0;
};

}  // namespace vt
