#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/audio_listener.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/scene_file.h"
#include "platform/engine/world.h"

namespace vt {

namespace {

// Lives as long as its world; its end is the end of the run's audio.
class AudioWorldLink : public WorldSystem {
public:
    ~AudioWorldLink() override { audio().world_ended(); }
};

float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

bool listener_position(Vec3& out) {
    if (!World::current_ptr()) return false;
    if (AudioListener* l = AudioListener::main()) {
        out = l->transform().position();
        return true;
    }
    if (Camera* c = Camera::main()) {
        out = c->transform().position();
        return true;
    }
    return false;
}

}  // namespace

Audio& audio() {
    // Never destroyed: a world torn down during static destruction may still call in.
    static Audio* a = new Audio();
    return *a;
}

Audio::Audio() : backend_(std::make_unique<NullAudioBackend>()) { backend_->set_listener_volume(listener_volume_); }

Audio::~Audio() = default;

void Audio::set_backend(std::unique_ptr<AudioBackend> b) {
    backend_->stop_all();
    backend_ = b ? std::move(b) : std::make_unique<NullAudioBackend>();
    backend_->set_listener_volume(listener_volume_);
    loaded_.clear();
    // Clips already reported stay reported; the others load into the new backend.
    std::erase_if(clips_, [](const auto& kv) { return kv.second.ready; });
}

NullAudioBackend* Audio::null_backend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void Audio::link_world() {
    if (World* w = World::current_ptr()) w->service<AudioWorldLink>();
}

const Audio::Clip& Audio::find_clip(std::string_view name, std::string_view who) {
    static const Clip kNone;
    link_world();
    if (name.empty()) return kNone;
    World* w = World::current_ptr();
    const std::string& dir = w ? w->content_dir() : kNone.file;
    if (dir != clips_dir_) {
        clips_.clear();
        clips_dir_ = dir;
    }
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    const std::string clip(name);
    Clip& c = clips_[clip];
    if (!valid_asset_name(clip)) {
        log_error(who, ": \"", clip, "\" is not a valid sound clip name");
        return c;
    }
    std::string file = (dir.empty() ? std::string() : dir + "/") + "sounds/" + clip + ".wav";
    if (!loaded_.count(file)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            log_error(who, ": no sound clip \"", clip, "\" (looked for sounds/", clip, ".wav)");
            return c;
        }
        std::string error;
        if (!backend_->load(clip, file, error)) {
            log_error(who, ": sound clip \"", clip, "\" cannot be read: ", error);
            return c;
        }
        loaded_.insert(file);
    }
    c.file = std::move(file);
    c.ready = true;
    return c;
}

bool Audio::clip_ready(std::string_view clip, std::string_view who) { return find_clip(clip, who).ready; }

VoiceId Audio::play(VoiceRequest r, std::string_view who) {
    const Clip& c = find_clip(r.clip, who);
    if (!c.ready) return 0;
    r.file = c.file;
    r.volume = std::isnan(r.volume) ? 0.0f : std::max(r.volume, 0.0f);
    VoiceId id = next_id_++;
    backend_->play(id, r);
    return id;
}

void Audio::stop(VoiceId id) {
    if (id) backend_->stop(id);
}

bool Audio::playing(VoiceId id) const { return id && backend_->playing(id); }

void Audio::set_voice_volume(VoiceId id, float volume) {
    if (id) backend_->set_volume(id, std::isnan(volume) ? 0.0f : std::max(volume, 0.0f));
}

void Audio::set_listener_volume(float v) {
    link_world();
    listener_volume_ = clamp01(v);
    backend_->set_listener_volume(listener_volume_);
}

void Audio::world_ended() {
    backend_->stop_all();
    if (NullAudioBackend* n = null_backend()) n->clear();
    clips_.clear();
    listener_volume_ = 1;
    backend_->set_listener_volume(1);
}

float distance_gain(const Vec3& position, float blend, float min_distance, float max_distance) {
    if (!(blend > 0)) return 1;
    Vec3 ear;
    if (!listener_position(ear)) return 1;
    float lo = std::max(min_distance, 1e-4f);
    float hi = std::max(max_distance, lo);
    float d = std::clamp(distance(ear, position), lo, hi);
    float b = std::min(blend, 1.0f);
    return (1 - b) + b * (lo / d);
}

void play_clip_at_point(std::string_view clip, const Vec3& position, float volume, float blend, float pitch,
                        float min_distance, float max_distance) {
    VoiceRequest r;
    r.clip = clip;
    r.at_point = true;
    r.position = position;
    r.volume = clamp01(volume) * distance_gain(position, blend, min_distance, max_distance);
    r.pitch = pitch;
    audio().play(std::move(r), "sound at a point");
}

}  // namespace vt
