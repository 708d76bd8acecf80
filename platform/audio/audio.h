#pragma once
// Game-wide audio: clips by name, the global listener volume, sounds at a position,
// and the backend that plays them.
//
// A clip NAME is the file content/sounds/NAME.wav (or NAME.ogg: music, streamed) of the
// content of the world it plays in (the caller's), or the folder content/sounds/NAME/ of its variants:
// each play picks one of them and varies its pitch and volume a little, so repeated
// sounds (automatic fire, steps) never repeat exactly. NAME may contain '/', never
// "..": checked with valid_asset_name. A clip that is missing or unreadable logs one
// error line per name and run, nothing plays, and the game goes on.
//
// Every sound is heard from where it is: vt::hear turns the listener's position and
// right-hand side, the falloff and whether the level stands between them into the
// gains of the two ears and a low-pass; the backends play exactly that. Voices, the listener volume and those notes last for one run
// (one world): when the world ends, its voices stop and the volume returns to 1.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/math.h"

namespace vt {

class NullAudioBackend;
class World;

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
    bool clip_ready(World& world, std::string_view clip, std::string_view who);
    // Starts a voice in `world` (its content, its listener, its clock); 0 when the clip
    // is missing (already logged). The request's file, what is heard and the priority
    // are filled in here.
    VoiceId play(World& world, VoiceRequest r, std::string_view who);
    void stop(VoiceId id);
    bool playing(VoiceId id) const;
    void set_voice_volume(VoiceId id, float volume);

    float listener_volume() const { return listener_volume_; }
    // Clamped to 0..1.
    void set_listener_volume(float v);

    // The end of a run: its voices stop, the notes of missing clips and the listener
    // volume start afresh.
    void world_ended();

    // Whether the level stands between the listener and a source: the kit's hearing
    // answers it once it runs; unset, nothing blocks.
    using LineBlocked = bool (*)(World& world, const Vec3& ears, const Vec3& source);
    void set_line_blocked(LineBlocked f) { line_blocked_ = f; }

    // The sounds started since the last call, oldest first, as the console's `sounds`
    // shows them: "CLIP:LEFT/RIGHT, ..." with what reaches each ear, or "(none)".
    std::string take_heard();

private:
    // What a clip name came to in this run: its file, or a failure already reported.
    // Found once per name, so a clip played per shot costs a lookup and no allocation.
    struct Clip {
        std::vector<std::string> files;  // one, or the variants
        bool ready = false;
    };
    // What the console reads back; a fixed ring, so a shot records without allocating.
    struct HeardNote {
        char clip[40];
        float left, right;
    };
    static constexpr std::size_t kHeardLimit = 256;
    // The run's audio lasts as long as `world`, and the null backend keeps its clock.
    void link_world(World& world);
    const Clip& find_clip(World& world, std::string_view name, std::string_view who);
    std::unique_ptr<AudioBackend> backend_;
    float listener_volume_ = 1;
    VoiceId next_id_ = 1;
    std::map<std::string, Clip, std::less<>> clips_;  // this run's clip names
    std::string clips_dir_;                           // the content folder clips_ were found in
    std::set<std::string, std::less<>> loaded_;       // clip files the backend holds
    LineBlocked line_blocked_ = nullptr;
    std::uint32_t variety_ = 1;  // picks variants and jitter; its own, so seeded game sequences stay
    std::array<HeardNote, kHeardLimit> heard_{};
    std::size_t heard_count_ = 0;
    World* linked_ = nullptr;  // the world whose end ends this run's audio  // notes since the last take_heard, at most kHeardLimit kept
};

Audio& audio();

// A sound at a world position, not tied to any object: plays `clip` once at
// `volume` x distance gain. The gain is 1 within min_distance of the listener and
// min_distance / distance beyond it (held at its max_distance value further out);
// `blend` mixes from no distance effect (0) to the full one (1). The listener is the
// first active AudioListener, else the main camera; with neither there is no
// distance effect and no pan.
void play_clip_at_point(World& world, std::string_view clip, const Vec3& position, float volume = 1, float blend = 1,
                        float pitch = 1, float min_distance = 1, float max_distance = 500,
                        SoundRole role = SoundRole::Effect);

}  // namespace vt
