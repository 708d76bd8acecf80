/*
 * Turns a clip name and a position into a numbered voice on the current backend. A play looks the
 * name up, loading its files the first time, picks a variant, works out what reaches each ear,
 * sets a priority, notes the sound for the console and hands the request on. Lookups also tie the
 * shared state to the world in use, so that the end of that world stops the voices and resets the
 * volume, the clip results and the notes. Voice numbers and the record of loaded files outlast it.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_listener.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/sound_files.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/scene_file.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace vt {

namespace {

// Lives as long as its world; its end is the end of the run's audio.
class AudioWorldLink : public WorldSystem {
public:
    ~AudioWorldLink() override { audio().world_ended(); }
};

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// Prefers the main listener and falls back on the main camera. With neither it returns false, and
// play() then uses a default Heard.
bool listener_ears(World& world, Ears& out) {
    const Transform* t = nullptr;
    if (AudioListener* l = AudioListener::main(world)) t = &l->transform();
    else if (Camera* c = Camera::main(world)) t = &c->transform();
    if (!t) return false;
    out.position = t->position();
    out.right = t->right();
    return true;
}

}  // namespace

Audio& audio() {
    // Never destroyed: a world torn down during static destruction may still call in.
    static Audio* a = new Audio();
    return *a;
}

Audio::Audio() : backend_(std::make_unique<NullAudioBackend>()) { backend_->set_listener_volume(listener_volume_); }

Audio::~Audio() = default;

// backend_ is never left null: a null argument installs the null backend. next_id_ runs on, so
// numbers given out before the change cannot match a new voice.
void Audio::set_backend(std::unique_ptr<AudioBackend> b) {
    backend_->stop_all();
    backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
    backend_->set_listener_volume(listener_volume_);
    loaded_.clear();
    linked_ = nullptr;  // the new backend learns the world's clock at the next link
    // Clips already reported stay reported; the others load into the new backend.
    std::erase_if(clips_, [](const auto& kv) { return kv.second.ready; });
}

NullAudioBackend* Audio::null_backend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

// Asking for the service gives the world an AudioWorldLink, whose destructor calls world_ended().
// The clock holds a reference to the world, which is why world_ended() has to take it away again.
void Audio::link_world(World& world) {
    if (linked_ == &world) return;
    linked_ = &world;
    world.service<AudioWorldLink>();
    if (NullAudioBackend* n = null_backend()) n->set_clock([&world] { return world.time().real_time; });
}

// The returned reference points into clips_ (or to kNone) and holds until that entry is erased;
// inserting other names does not move it.
const Audio::Clip& Audio::find_clip(World& world, std::string_view name, std::string_view who) {
    static const Clip kNone;
    link_world(world);
    if (name.empty()) return kNone;
    World* w = &world;
    const std::string& dir = w->content_dir();
    // The same name can mean another file in another content folder, so earlier results, failures
    // included, are dropped when it changes.
    if (dir != clips_dir_) {
        clips_.clear();
        clips_dir_ = dir;
    }
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string clip(name);
    // The entry goes in before the checks with ready false, so a name that fails below is found
    // again next time and returns without a second search or log line.
    Clip& c = clips_[clip];
    if (!valid_asset_name(clip)) {
        log_error(who, ": \"", clip, "\" is not a valid sound clip name");
        return c;
    }
    // One file, or a folder of variants: content names, read through the world's reader.
    const std::string base = "sounds/" + clip;
    std::vector<std::string> names;
    // A .wav wins over a .ogg of the same name, and either single file wins over a folder of
    // variants.
    for (const char* ext : {".wav", ".ogg"})
        if (w->assets().exists(base + ext)) {
            names.push_back(base + ext);
            break;
        }
    if (names.empty())
        for (const std::string& f : w->assets().list(base))
            if (is_ogg_name(f) || (f.size() > 4 && f.compare(f.size() - 4, 4, ".wav") == 0))
                names.push_back(base + "/" + f);
    if (names.empty()) {
        log_error(who, ": no sound clip \"", clip, "\" (looked for sounds/", clip, ".wav, .ogg and sounds/", clip, "/)");
        return c;
    }
    std::vector<std::string> files;
    for (const std::string& name : names) {
        std::string file = w->assets().where(name);
        // Keyed by where the file was found, so one the backend already holds is not read again,
        // even in a later run. One unreadable variant makes the whole clip fail.
        if (!loaded_.count(file)) {
            auto bytes = std::make_shared<SoundBytes>();
            std::string error;
            if (!w->assets().read(name, *bytes, error) || !backend_->load(clip, file, std::move(bytes), error)) {
                log_error(who, ": sound clip \"", clip, "\" cannot be read: ", error);
                return c;
            }
            loaded_.insert(file);
        }
        files.push_back(std::move(file));
    }
    c.files = std::move(files);
    c.ready = true;
    return c;
}

bool Audio::clip_ready(World& world, std::string_view clip, std::string_view who) {
    return find_clip(world, clip, who).ready;
}

VoiceId Audio::play(World& world, VoiceRequest r, std::string_view who) {
    const Clip& c = find_clip(world, r.clip, who);
    if (!c.ready) return 0;
    r.volume = std::isnan(r.volume) ? 0.0f : std::max(r.volume, 0.0f);
    r.file = c.files.front();
    if (c.files.size() > 1) {
        // A variant and a little pitch and level of its own: a burst never repeats.
        auto next = [this] {
            // Steps a 32-bit generator that wraps around; its top 24 bits over 2^24 give a value
            // from 0 up to but not including 1. With three variants, 0.5 gives 1.5 and so the
            // second file.
            variety_ = variety_ * 1664525u + 1013904223u;
            return static_cast<float>(variety_ >> 8) / static_cast<float>(1u << 24);
        };
        r.file = c.files[static_cast<std::size_t>(next() * static_cast<float>(c.files.size())) % c.files.size()];
        r.pitch *= 0.96f + 0.08f * next();
        r.volume *= 0.88f + 0.12f * next();
    }
    Ears ears;
    if (r.falloff.blend > 0 && listener_ears(world, ears)) {
        // The player's own gun sits at the ears: nothing of the level comes between.
        const bool blocked =
            r.role != SoundRole::PlayerGun && line_blocked_ && line_blocked_(world, ears.position, r.position);
        r.heard = hear(ears, r.position, r.falloff, blocked);
    } else {
        r.heard = Heard{};
    }
    const float loudness = r.volume * r.heard.gain * std::max(r.heard.left, r.heard.right);
    // Gunfire gets 1 on top of its loudness: a shot heard at 0.2 ranks at 1.2, above another
    // effect heard at 1, while loops and the player's gun outrank both.
    r.priority = r.role == SoundRole::PlayerGun ? 1000.0f
                 : r.loop                       ? 500.0f
                                                : loudness + (r.role == SoundRole::Gunfire ? 1.0f : 0.0f);
    // Names longer than 39 characters are cut to fit the note.
    HeardNote& note = heard_[heard_count_ % kHeardLimit];
    const std::size_t n = std::min(r.clip.size(), sizeof note.clip - 1);
    std::copy_n(r.clip.data(), n, note.clip);
    note.clip[n] = 0;
    note.left = r.volume * r.heard.gain * r.heard.left * listener_volume_;
    note.right = r.volume * r.heard.gain * r.heard.right * listener_volume_;
    ++heard_count_;
    VoiceId id = next_id_++;
    backend_->play(id, r);
    return id;
}

std::string Audio::take_heard() {
    std::string out;
    const std::size_t kept = std::min(heard_count_, kHeardLimit);
    char num[32];
    // After 300 sounds kept is 256 and i runs from 44 to 299, from the oldest note still in the
    // ring to the newest.
    for (std::size_t i = heard_count_ - kept; i < heard_count_; ++i) {
        const HeardNote& h = heard_[i % kHeardLimit];
        if (!out.empty()) out += ", ";
        std::snprintf(num, sizeof num, ":%.2f/%.2f", static_cast<double>(h.left), static_cast<double>(h.right));
        out += h.clip;
        out += num;
    }
    heard_count_ = 0;
    return out.empty() ? "(none)" : out;
}

void Audio::stop(VoiceId id) {
    if (id) backend_->stop(id);
}

bool Audio::playing(VoiceId id) const { return id && backend_->playing(id); }

void Audio::set_voice_volume(VoiceId id, float volume) {
    if (id) backend_->set_volume(id, std::isnan(volume) ? 0.0f : std::max(volume, 0.0f));
}

void Audio::set_listener_volume(float v) {
    // The volume is one for the whole game (AudioListener::volume is static, and a phone
    // has one output); it lasts the run of the world running when it is set.
    if (World* w = World::current_ptr()) link_world(*w);
    listener_volume_ = clamp01(v);
    backend_->set_listener_volume(listener_volume_);
}

// The clock refers to the ending world and must go with it. Clearing linked_ makes the next world
// link afresh, even one at the same address.
void Audio::world_ended() {
    backend_->stop_all();
    if (NullAudioBackend* n = null_backend()) {
        n->clear();
        n->set_clock(nullptr);
    }
    linked_ = nullptr;
    clips_.clear();
    listener_volume_ = 1;
    backend_->set_listener_volume(1);
    variety_ = 1;
    heard_count_ = 0;
}

void play_clip_at_point(World& world, std::string_view clip, const Vec3& position, float volume, float blend, float pitch,
                        float min_distance, float max_distance, SoundRole role) {
    VoiceRequest r;
    r.clip = clip;
    r.at_point = true;
    r.position = position;
    r.volume = clamp01(volume);
    r.falloff = {blend, min_distance, max_distance};
    r.role = role;
    r.pitch = pitch;
    audio().play(world, std::move(r), "sound at a point");
}

}  // namespace vt
