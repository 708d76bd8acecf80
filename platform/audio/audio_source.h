#pragma once
// A sound source on an object: one clip that play() starts from the beginning (cutting
// what the source played before), and one-shots mixed over it. The volume heard is
// volume (0 when muted) x the listener volume, times a distance gain for 3D sources.
// Disabling or destroying the source stops its sounds.
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/engine/component.h"

namespace vt {

class AudioSource : public Component {
public:
    std::string clip;     // clip name (content/sounds/NAME.wav); "" plays nothing
    float volume = 1;     // 0..1
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = true;  // play `clip` each time the source is enabled
    bool mute = false;
    float spatial_blend = 0;    // 0: same everywhere, 1: fades with distance to the listener
    float min_distance = 1;
    float max_distance = 500;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    // Field writes made by code (volume, mute) reach the playing voices here.
    void on_after_frame() override;

    // Plays `clip` from its start.
    void play();
    // Stops the clip and the one-shots.
    void stop();
    // Plays `one_clip` once at volume x volume_scale over what is playing; the source's
    // clip does not change.
    void play_one_shot(const std::string& one_clip, float volume_scale = 1);
    // Whether the source's clip is playing (one-shots do not count).
    bool is_playing() const;

    void set_volume(float v);
    void set_mute(bool m);
    void set_clip(std::string c) { clip = std::move(c); }

private:
    float gain(float scale) const;
    void sync();
    VoiceId voice_ = 0;
    struct Shot {
        VoiceId id;
        float scale;
    };
    std::vector<Shot> shots_;
    float applied_ = -1;  // the gain last given to the voices
};

}  // namespace vt
