#pragma once
// What plays the sounds: the null backend (tests, headless runs) records them, the SDL
// backend (the desktop front end) mixes them to the sound card. Voices are numbered by
// vt::Audio, so that a voice number from an earlier backend never names a voice of
// the current one.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/spatial.h"
#include "platform/audio/sound_files.h"
#include "platform/engine/math.h"

namespace vt {

using VoiceId = std::uint64_t;  // 0: no voice

// What a sound is to the mixer: the player's own gun is kept above everything, gunfire
// above other effects and it ducks the music.
enum class SoundRole : std::uint8_t { Effect, Gunfire, PlayerGun };

// The texts of a request are views: they need only outlive the play() call, so that a
// shot costs no copy of its clip's name or file.
struct VoiceRequest {
    std::string_view clip;    // clip name, e.g. "guns/rifle"
    std::string_view file;    // the clip's file (one of its variants), already loaded
    std::string_view source;  // object path of the playing audio source; "" for a sound at a point
    bool one_shot = false;    // played over whatever the source plays
    bool at_point = false;    // a sound at a position, not from a source
    Vec3 position{};          // where it sounds (sources: their object's position)
    float volume = 1;         // 0..1 before distance and the listener volume: source volume x scale
    Falloff falloff;          // how it fades with distance
    SoundRole role = SoundRole::Effect;
    float pitch = 1;          // playback speed factor
    bool loop = false;
    // Filled in by vt::Audio from the listener and the level.
    Heard heard;
    float priority = 0;       // higher keeps its voice when the mixer is full
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Makes the clip ready to play from `bytes`, the content of `file` (read through the
    // world's Assets; `file` keys it and names it in messages); false with `error` set
    // when it cannot be decoded.
    virtual bool load(const std::string& clip, const std::string& file, std::shared_ptr<const SoundBytes> bytes,
              std::string& error) = 0;
    virtual void play(VoiceId id, const VoiceRequest& r) = 0;
    // Unknown or finished voices are ignored.
    virtual void stop(VoiceId id) = 0;
    virtual bool playing(VoiceId id) const = 0;
    // The voice's own volume (what VoiceRequest::volume was); its distance gain stays.
    virtual void set_volume(VoiceId id, float volume) = 0;
    // The global listener volume 0..1, applied to every voice.
    virtual void set_listener_volume(float v) = 0;
    // Stops every voice: the run that started them is over.
    virtual void stop_all() = 0;
};

}  // namespace vt
