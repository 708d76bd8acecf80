#pragma once
// The software mixer behind the SDL backend, kept apart from SDL so tests and the
// benchmark drive it directly. mix() is what the audio thread runs: it allocates
// nothing, takes no lock of its own (the caller holds the device lock while voices
// change) and touches only the fixed voice table.
//
// Per voice: its clip (mono, any rate, read at pitch x clip rate / device rate) or a
// music stream, its volume, its pan factors and a one-pole low-pass. On the bus: music
// ducked while gunfire sounds, a fixed headroom, and a peak limiter with an instant
// attack, so no sum of voices ever leaves the ceiling.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_backend.h"

namespace vt {

class OggStream;

class Mixer {
public:
    static constexpr std::size_t kVoices = 32;
    static constexpr float kCeiling = 0.89f;   // about -1 dBFS
    static constexpr float kHeadroom = 0.6f;   // the effects bus before the limiter
    static constexpr float kDuckedMusic = 0.4f;  // the music's gain under steady gunfire
    static constexpr std::size_t kBlock = 512;   // frames per internal pass

    struct Clip {
        const float* samples = nullptr;
        std::size_t frames = 0;
        int rate = 0;
    };
    struct Start {
        VoiceId id = 0;
        Clip clip;                  // or a stream:
        OggStream* stream = nullptr;  // music; owned by the caller until the voice ends
        float volume = 1;           // the voice's own volume
        Heard heard;                // distance gain, pan and low-pass
        float pitch = 1;
        bool loop = false;
        bool gunfire = false;       // ducks the music
        float priority = 0;
    };

    explicit Mixer(int rate);

    // Starts a voice; when every voice is taken, the least important one gives way if
    // it is less important than this one, else this one is not played (false).
    bool start(const Start& s);
    void stop(VoiceId id);
    void stop_all();
    bool playing(VoiceId id) const;
    void set_volume(VoiceId id, float volume);
    void set_master(float v) { master_ = v; }
    std::size_t voices_playing() const;
    // Whether a voice reads this stream: a stream is freed only once no voice does.
    bool uses(const OggStream* s) const;

    // Adds nothing to `out`: writes `frames` interleaved stereo frames in -kCeiling..kCeiling.
    void mix(float* out, std::size_t frames);

    float music_gain() const { return duck_; }
    float limiter_gain() const { return limit_; }

private:
    struct Voice {
        VoiceId id = 0;  // 0: free
        Clip clip;
        OggStream* stream = nullptr;
        double pos = 0;
        double step = 1;
        float volume = 1, gain = 1;  // its own volume and its distance gain
        float applied = 0;           // the gain the last block ended on
        float left = 1, right = 1;
        float lp_a = 1, lp_l = 0, lp_r = 0;  // one-pole coefficient (1: open) and its state
        bool loop = false;
        bool gunfire = false;
        float priority = 0;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void mix_block(float* out, std::size_t frames);
    int rate_;
    float master_ = 1;
    float duck_ = 1;
    float limit_ = 1;
    std::array<Voice, kVoices> voices_{};
    std::array<float, kBlock * 2> music_{};   // the streams' sum for one block
    std::array<float, kBlock * 2> stream_{};  // one stream's block
};

}  // namespace vt
