#pragma once
// The backend of tests and headless runs: nothing is heard, everything is recorded.
// A voice plays for its clip's length in real time of the current world (looping
// voices until stopped), so is_playing() behaves as on a device. Once a run's clips
// and sources have been heard, playing allocates nothing: names are kept once, the
// voices and the record reuse their storage.
#include <functional>
#include <utility>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace vt {

class NullAudioBackend : public AudioBackend {
public:
    struct Entry {
        enum class Kind { Play, OneShot, AtPoint, Stop };
        Kind kind;
        std::string_view clip;   // both valid until clear() and stop_all() have both run
        std::string_view source; // object path of the source; "" for a sound at a point
        Vec3 position{};
        float volume = 1;        // the voice's volume x its distance gain, before the listener volume
        Heard heard;             // distance gain, pan factors and low-pass
        SoundRole role = SoundRole::Effect;
        float listener_volume = 1;  // the listener volume when it started
        float pitch = 1;
        bool loop = false;
    };

    bool load(const std::string& clip, const std::string& file, std::shared_ptr<const SoundBytes> bytes,
              std::string& error) override;
    void play(VoiceId id, const VoiceRequest& r) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_volume(VoiceId id, float volume) override;
    void set_listener_volume(float v) override { listener_volume_ = v; }
    void stop_all() override;

    // What was played and stopped, in order, since the start or the last clear(): the
    // latest kRecordLimit at most (a headless run of hours would otherwise keep every
    // shot), the older half dropped when full.
    static constexpr std::size_t kRecordLimit = 4096;
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<std::string> played_clips() const;  // clips of Play, OneShot and AtPoint entries
    void clear();
    // A playing voice's current volume x its distance gain, or -1.
    float voice_volume(VoiceId id) const;
    std::size_t voices_playing() const;
    // The voice started last, 0 before any.
    VoiceId last_voice() const { return last_voice_; }
    float listener_volume() const { return listener_volume_; }
    // Seconds of real time the voices' ends are read against: the clock of the world the
    // audio plays in (Audio sets it), 0 with none.
    void set_clock(std::function<double()> now) { now_ = std::move(now); }

private:
    struct Voice {
        VoiceId id = 0;
        double start = 0;
        double length = 0;  // seconds of the clip at its pitch
        bool loop = false;
        float volume = 1;  // its own; heard at volume x gain
        float gain = 1;
        std::string_view clip;
        std::string_view source;
    };
    bool alive(const Voice& v) const;
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    std::string_view keep(std::string_view name);
    void record(const Entry& e);
    void forget_names();
    double now() const { return now_ ? now_() : 0.0; }
    std::function<double()> now_;
    std::map<std::string, double, std::less<>> lengths_;  // clip file -> seconds
    std::vector<Voice> voices_;                           // in the order started
    std::vector<Entry> entries_;
    std::set<std::string, std::less<>> names_;  // what the views of voices_ and entries_ show
    float listener_volume_ = 1;
    VoiceId last_voice_ = 0;
};

}  // namespace vt
