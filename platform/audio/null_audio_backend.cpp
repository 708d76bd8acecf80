/*
 * Simulates playback by bookkeeping: load() measures a file, play() turns that length and the
 * pitch into a lifetime, and queries compare it with the clock. Nothing runs in between, so an
 * ended voice stays in voices_ until a later play(), stop() or stop_all() removes it. play() and
 * stop() also append to the record, whose text views, like those of the voices, point into names_.
 */
#include "platform/audio/null_audio_backend.h"

#include <algorithm>

#include "platform/audio/sound_files.h"

namespace vt {


bool NullAudioBackend::load(const std::string&, const std::string& file, std::shared_ptr<const SoundBytes> bytes,
                            std::string& error) {
    // Only the length matters here, so no samples are asked for; a failed decode leaves lengths_
    // untouched.
    ClipData info;
    if (!decode_clip(file, *bytes, false, info, error)) return false;
    lengths_[file] = info.seconds;
    return true;
}

// The end is exclusive, so a zero-length voice is over at once; with no clock set, time stands at
// 0 and a longer one never ends by itself.
bool NullAudioBackend::alive(const Voice& v) const { return v.loop || now() < v.start + v.length; }

NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    return it == voices_.end() ? nullptr : &*it;
}

const NullAudioBackend::Voice* NullAudioBackend::find(VoiceId id) const {
    return const_cast<NullAudioBackend*>(this)->find(id);
}

// Set nodes never move, so a returned view survives later insertions.
std::string_view NullAudioBackend::keep(std::string_view name) {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
}

void NullAudioBackend::record(const Entry& e) {
    // Room for the whole record at once: a long run then never grows it again.
    if (entries_.capacity() < kRecordLimit) entries_.reserve(kRecordLimit);
    if (entries_.size() >= kRecordLimit)
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(kRecordLimit / 2));
    entries_.push_back(e);
}

// Names are dropped only when nothing shows them, so the set holds what one run played.
void NullAudioBackend::forget_names() {
    if (voices_.empty() && entries_.empty()) names_.clear();
}

void NullAudioBackend::play(VoiceId id, const VoiceRequest& r) {
    std::erase_if(voices_, [this](const Voice& v) { return !alive(v); });
    Entry e;
    e.kind = r.at_point ? Entry::Kind::AtPoint : r.one_shot ? Entry::Kind::OneShot : Entry::Kind::Play;
    e.clip = keep(r.clip);
    e.source = keep(r.source);
    e.position = r.position;
    e.volume = r.volume * r.heard.gain;
    e.heard = r.heard;
    e.role = r.role;
    e.listener_volume = listener_volume_;
    e.pitch = r.pitch;
    e.loop = r.loop;
    record(e);
    auto it = lengths_.find(r.file);
    // A file that was never loaded is still recorded, but its voice ends at once unless it loops.
    double length = it == lengths_.end() ? 0.0 : it->second;
    // A 2 s clip at pitch 0.5 lasts 4 s; the floor makes pitch 0 last 200 s instead of dividing by
    // zero.
    double speed = std::max(static_cast<double>(r.pitch), 0.01);
    last_voice_ = id;
    voices_.push_back(Voice{id, now(), length / speed, r.loop, r.volume, r.heard.gain, e.clip, e.source});
}

void NullAudioBackend::stop(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    // A voice that ran out by itself leaves no Stop entry, only its slot is freed.
    if (alive(*v)) {
        Entry e;
        e.kind = Entry::Kind::Stop;
        e.clip = v->clip;
        e.source = v->source;
        e.volume = v->volume * v->gain;
        e.listener_volume = listener_volume_;
        record(e);
    }
    voices_.erase(voices_.begin() + (v - voices_.data()));
}

bool NullAudioBackend::playing(VoiceId id) const {
    const Voice* v = find(id);
    return v && alive(*v);
}

void NullAudioBackend::set_volume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = volume;
}

// Unlike stop(), this records nothing.
void NullAudioBackend::stop_all() {
    voices_.clear();
    forget_names();
}

void NullAudioBackend::clear() {
    entries_.clear();
    forget_names();
}

std::vector<std::string> NullAudioBackend::played_clips() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_)
        if (e.kind != Entry::Kind::Stop) out.emplace_back(e.clip);
    return out;
}

float NullAudioBackend::voice_volume(VoiceId id) const {
    const Voice* v = find(id);
    return v && alive(*v) ? v->volume * v->gain : -1.0f;
}

std::size_t NullAudioBackend::voices_playing() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return alive(v); }));
}

}  // namespace vt
