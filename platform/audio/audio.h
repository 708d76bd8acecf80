#pragma once
// Game-wide audio: clips by name, the global listener volume, sounds at a position,
// and the backend that plays them.
//
// A clip NAME is the file content/sounds/NAME.wav of the running world's content
// folder (NAME may contain '/', never "..": checked with valid_asset_name). A clip
// that is missing or unreadable logs one error line per name and run, nothing plays,
// and the game goes on. Voices, the listener volume and those notes last for one run
// (one world): when the world ends, its voices stop and the volume returns to 1.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/audio/audio_backend.h"
#include "platform/engine/math.h"

namespace vt {

class NullAudioBackend;

class Audio {
public:
    Audio();
    ~Audio();

    // The null backend is there from the start; the desktop front end sets the SDL one.
    // Voices of the old backend stop.
    void set_backend(std::unique_ptr<AudioBackend> b);
    AudioBackend& backend() { return *backend_; }
    // The backend when it is the null one (tests read its records), else nullptr.
    NullAudioBackend* null_backend();

    // Whether the clip can be played; the first failure of a name logs an error naming `who`.
    bool clip_ready(std::string_view clip, std::string_view who);
    // Starts a voice; 0 when the clip is missing (already logged). The request's file
    // is filled in here.
    VoiceId play(VoiceRequest r, std::string_view who);
    void stop(VoiceId id);
    bool playing(VoiceId id) const;
    void set_voice_volume(VoiceId id, float volume);

    float listener_volume() const { return listener_volume_; }
    // Clamped to 0..1.
    void set_listener_volume(float v);

    // The end of a run: its voices stop, the notes of missing clips and the listener
    // volume start afresh.
    void world_ended();

private:
    // What a clip name came to in this run: its file, or a failure already reported.
    // Found once per name, so a clip played per shot costs a lookup and no allocation.
    struct Clip {
        std::string file;
        bool ready = false;
    };
    void link_world();
    const Clip& find_clip(std::string_view name, std::string_view who);
    std::unique_ptr<AudioBackend> backend_;
    float listener_volume_ = 1;
    VoiceId next_id_ = 1;
    std::map<std::string, Clip, std::less<>> clips_;  // this run's clip names
    std::string clips_dir_;                           // the content folder clips_ were found in
    std::set<std::string, std::less<>> loaded_;       // clip files the backend holds
};

Audio& audio();

// A sound at a world position, not tied to any object: plays `clip` once at
// `volume` x distance gain. The gain is 1 within min_distance of the listener and
// min_distance / distance beyond it (held at its max_distance value further out);
// `blend` mixes from no distance effect (0) to the full one (1). The listener is the
// first active AudioListener, else the main camera; with neither there is no
// distance effect.
void play_clip_at_point(std::string_view clip, const Vec3& position, float volume = 1, float blend = 1,
                        float pitch = 1, float min_distance = 1, float max_distance = 500);

// The distance gain used above (and by 3D audio sources) for a sound at `position`.
float distance_gain(const Vec3& position, float blend, float min_distance, float max_distance);

}  // namespace vt
