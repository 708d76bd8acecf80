/*
 * Keeps one voice for the source's clip and a list of one-shot voices mixed over it. Each start
 * builds a request whose position is fixed at that moment. Changes to volume or mute, made through
 * the setters or directly on the fields, reach the playing voices through sync(), which also runs
 * after each frame.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/transform.h"

namespace vt {

VT_COMPONENT(AudioSource) {
    VT_FIELD(clip);
    VT_FIELD(volume);
    VT_FIELD(pitch);
    VT_FIELD(loop);
    VT_FIELD(play_on_awake);
    VT_FIELD(mute);
    VT_FIELD(spatial_blend);
    VT_FIELD(min_distance);
    VT_FIELD(max_distance);
    VT_OP(play);
    VT_OP(stop);
    VT_OP(set_volume);
    VT_OP(set_mute);
    VT_OP(set_clip);
}

void AudioSource::on_enable() {
    if (play_on_awake && !clip.empty()) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_destroy() { stop(); }

// The scale has no upper limit: a volume of 0.5 with a scale of 2 gives 1. A NaN volume counts as
// silence.
float AudioSource::gain(float scale) const {
    if (mute) return 0;
    float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return v * std::max(scale, 0.0f);
}

void AudioSource::play() {
    // Cuts the old voice before the checks, so a call with an empty clip still silences it.
    if (voice_) audio().stop(voice_);
    voice_ = 0;
    if (clip.empty()) return;
    // The request only views this string, so it has to outlive the call to Audio::play below.
    const std::string path = object().path();
    const std::string who = "AudioSource at " + path;
    if (!is_active_and_enabled()) {
        log_error(who, ": cannot play while inactive or disabled");
        return;
    }
    VoiceRequest r;
    r.clip = clip;
    r.source = path;
    r.position = transform().position();
    // Where a 3D source is heard from is taken when it starts: sources here stay put
    // or are short, and following them would cost a listener search per frame.
    r.volume = gain(1);
    r.falloff = {spatial_blend, min_distance, max_distance};
    r.pitch = pitch;
    r.loop = loop;
    voice_ = audio().play(world(), std::move(r), who);
    applied_ = gain(1);
}

void AudioSource::stop() {
    audio().stop(voice_);
    voice_ = 0;
    for (const Shot& s : shots_) audio().stop(s.id);
    shots_.clear();
}

void AudioSource::play_one_shot(const std::string& one_clip, float volume_scale) {
    const std::string path = object().path();
    const std::string who = "AudioSource at " + path;
    if (!is_active_and_enabled()) {
        log_error(who, ": cannot play while inactive or disabled");
        return;
    }
    // Forgets finished shots so that the list does not grow with each one fired.
    std::erase_if(shots_, [](const Shot& s) { return !audio().playing(s.id); });
    VoiceRequest r;
    r.clip = one_clip;
    r.source = path;
    r.one_shot = true;
    r.position = transform().position();
    r.volume = gain(volume_scale);
    r.falloff = {spatial_blend, min_distance, max_distance};
    r.pitch = pitch;
    if (VoiceId id = audio().play(world(), std::move(r), who)) shots_.push_back({id, volume_scale});
}

bool AudioSource::is_playing() const { return audio().playing(voice_); }

void AudioSource::set_volume(float v) {
    volume = v;
    sync();
}

void AudioSource::set_mute(bool m) {
    mute = m;
    sync();
}

void AudioSource::sync() {
    // Comparing gain(1) covers the shots too, since theirs is the same value times their scale.
    // applied_ starts at -1, which no gain equals, so the first call goes through.
    float g = gain(1);
    if (g == applied_) return;
    applied_ = g;
    if (voice_) audio().set_voice_volume(voice_, g);
    for (const Shot& s : shots_) audio().set_voice_volume(s.id, gain(s.scale));
}

void AudioSource::on_after_frame() {
    if (voice_ && !audio().playing(voice_)) voice_ = 0;
    sync();
}

}  // namespace vt
