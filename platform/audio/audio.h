#pragma once
// Game-wide audio: clips by name, the global listener volume, sounds at a position,
// and the backend that plays them.
//
// A clip NAME is the file content/sounds/NAME.wav of the running world's content
// folder (NAME may contain '/', never "..": checked with valid_asset_name). A clip
// that is missing or unreadable logs one error line per name and run, nothing plays,
// and the game goes on. Voices, the listener volume and those notes last for one run
// (one world): when the world ends, its voices stop and the volume returns to 1.
#include <memory>
#include <set>
#include <string>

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
    bool clip_ready(const std::string& clip, const std::string& who);
    // Starts a voice; 0 when the clip is missing (already logged).
    VoiceId play(VoiceRequest r, const std::string& who);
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
    void link_world();
    std::unique_ptr<AudioBackend> backend_;
    float listener_volume_ = 1;
    VoiceId next_id_ = 1;
    std::set<std::string> ready_;   // clip files loaded into the backend
    std::set<std::string> missing_; // clip names already reported
};

Audio& audio();

// A sound at a world position, not tied to any object: plays `clip` once at
// `volume` x distance gain. The gain is 1 within min_distance of the listener and
// min_distance / distance beyond it (held at its max_distance value further out);
// `blend` mixes from no distance effect (0) to the full one (1). The listener is the
// first active AudioListener, else the main camera; with neither there is no
// distance effect.
void play_clip_at_point(const std::string& clip, const Vec3& position, float volume = 1, float blend = 1,
                        float pitch = 1, float min_distance = 1, float max_distance = 500);

// The distance gain used above (and by 3D audio sources) for a sound at `position`.
float distance_gain(const Vec3& position, float blend, float min_distance, float max_distance);

}  // namespace vt
