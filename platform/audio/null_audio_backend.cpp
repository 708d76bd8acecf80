#include "platform/audio/null_audio_backend.h"

#include <algorithm>

#include "platform/audio/wav.h"
#include "platform/engine/world.h"

namespace vt {

NullAudioBackend::NullAudioBackend() {
    now_ = [] {
        World* w = World::current_ptr();
        return w ? w->time().real_time : 0.0;
    };
}

bool NullAudioBackend::load(const std::string&, const std::string& file, std::string& error) {
    WavInfo info;
    if (!read_wav_info(file, info, error)) return false;
    lengths_[file] = info.seconds();
    return true;
}

bool NullAudioBackend::alive(const Voice& v) const { return v.loop || now_() < v.start + v.length; }

void NullAudioBackend::play(VoiceId id, const VoiceRequest& r) {
    std::erase_if(voices_, [this](const auto& kv) { return !alive(kv.second); });
    Entry e;
    e.kind = r.at_point ? Entry::Kind::AtPoint : r.one_shot ? Entry::Kind::OneShot : Entry::Kind::Play;
    e.clip = r.clip;
    e.source = r.source;
    e.position = r.position;
    e.volume = r.volume;
    e.listener_volume = listener_volume_;
    e.pitch = r.pitch;
    e.loop = r.loop;
    entries_.push_back(e);
    auto it = lengths_.find(r.file);
    double length = it == lengths_.end() ? 0.0 : it->second;
    double speed = std::max(static_cast<double>(r.pitch), 0.01);
    last_voice_ = id;
    voices_[id] = Voice{now_(), length / speed, r.loop, r.volume, r.clip, r.source};
}

void NullAudioBackend::stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (alive(it->second)) {
        Entry e;
        e.kind = Entry::Kind::Stop;
        e.clip = it->second.clip;
        e.source = it->second.source;
        e.volume = it->second.volume;
        e.listener_volume = listener_volume_;
        entries_.push_back(e);
    }
    voices_.erase(it);
}

bool NullAudioBackend::playing(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && alive(it->second);
}

void NullAudioBackend::set_volume(VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.volume = volume;
}

void NullAudioBackend::stop_all() { voices_.clear(); }

std::vector<std::string> NullAudioBackend::played_clips() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (e.kind != Entry::Kind::Stop) out.push_back(e.clip);
    return out;
}

float NullAudioBackend::voice_volume(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && alive(it->second) ? it->second.volume : -1.0f;
}

std::size_t NullAudioBackend::voices_playing() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [this](const auto& kv) { return alive(kv.second); }));
}

}  // namespace vt
