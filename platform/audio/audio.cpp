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
    ready_.clear();
}

NullAudioBackend* Audio::null_backend() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void Audio::link_world() {
    if (World* w = World::current_ptr()) w->service<AudioWorldLink>();
}

bool Audio::clip_ready(const std::string& clip, const std::string& who) {
    link_world();
    if (clip.empty()) return false;
    if (missing_.count(clip)) return false;
    if (!valid_asset_name(clip)) {
        missing_.insert(clip);
        log_error(who, ": \"", clip, "\" is not a valid sound clip name");
        return false;
    }
    World* w = World::current_ptr();
    std::string dir = w ? w->content_dir() : std::string();
    std::string file = (dir.empty() ? std::string() : dir + "/") + "sounds/" + clip + ".wav";
    if (ready_.count(file)) return true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        missing_.insert(clip);
        log_error(who, ": no sound clip \"", clip, "\" (looked for sounds/", clip, ".wav)");
        return false;
    }
    std::string error;
    if (!backend_->load(clip, file, error)) {
        missing_.insert(clip);
        log_error(who, ": sound clip \"", clip, "\" cannot be read: ", error);
        return false;
    }
    ready_.insert(file);
    return true;
}

VoiceId Audio::play(VoiceRequest r, const std::string& who) {
    if (!clip_ready(r.clip, who)) return 0;
    World* w = World::current_ptr();
    std::string dir = w ? w->content_dir() : std::string();
    r.file = (dir.empty() ? std::string() : dir + "/") + "sounds/" + r.clip + ".wav";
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
    missing_.clear();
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

void play_clip_at_point(const std::string& clip, const Vec3& position, float volume, float blend, float pitch,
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
