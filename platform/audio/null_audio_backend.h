#pragma once
// The backend of tests and headless runs: nothing is heard, everything is recorded.
// A voice plays for its clip's length in real time of the current world (looping
// voices until stopped), so is_playing() behaves as on a device.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace vt {

class NullAudioBackend : public AudioBackend {
public:
    struct Entry {
        enum class Kind { Play, OneShot, AtPoint, Stop };
        Kind kind;
        std::string clip;
        std::string source;      // object path of the source; "" for a sound at a point
        Vec3 position{};
        float volume = 1;        // the voice's volume before the listener volume
        float listener_volume = 1;  // the listener volume when it started
        float pitch = 1;
        bool loop = false;
    };

    NullAudioBackend();

    bool load(const std::string& clip, const std::string& file, std::string& error) override;
    void play(VoiceId id, const VoiceRequest& r) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_volume(VoiceId id, float volume) override;
    void set_listener_volume(float v) override { listener_volume_ = v; }
    void stop_all() override;

    // What was played and stopped, in order, since the start or the last clear().
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> played_clips() const;  // clips of Play, OneShot and AtPoint entries
    void clear() { entries_.clear(); }
    // A playing voice's current volume, or -1.
    float voice_volume(VoiceId id) const;
    std::size_t voices_playing() const;
    // The voice started last, 0 before any.
    VoiceId last_voice() const { return last_voice_; }
    float listener_volume() const { return listener_volume_; }
    // Seconds of real time; defaults to the current world's real time.

private:
    struct Voice {
        double start = 0;
        double length = 0;  // seconds of the clip at its pitch
        bool loop = false;
        float volume = 1;
        std::string clip;
        std::string source;
    };
    bool alive(const Voice& v) const;
    std::function<double()> now_;
    std::map<std::string, double> lengths_;  // clip file -> seconds
    std::map<VoiceId, Voice> voices_;
    std::vector<Entry> entries_;
    float listener_volume_ = 1;
    VoiceId last_voice_ = 0;
};

}  // namespace vt
