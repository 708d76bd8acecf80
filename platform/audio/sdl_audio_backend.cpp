#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_files.h"
#include "platform/engine/log.h"

namespace vt {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// Ogg files longer than this are music: decoded while they play, never whole.
constexpr double kStreamSeconds = 10;

}  // namespace

struct SdlAudioBackend::Impl {
    SDL_AudioDeviceID device = 0;
    // Main thread only. Clips stay loaded for the backend's life, so a voice's samples
    // never go away under the mixer; music keeps its compressed bytes and each play
    // opens a decoder of its own.
    std::map<std::string, ClipData, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const SoundBytes>, std::less<>> music;
    std::vector<std::unique_ptr<OggStream>> streams;  // decoders of voices started
    Mixer mixer{kRate};  // changed under the device lock

    struct Lock {
        explicit Lock(const Impl& i) : dev(i.device) {
            if (dev) SDL_LockAudioDevice(dev);
        }
        ~Lock() {
            if (dev) SDL_UnlockAudioDevice(dev);
        }
        SDL_AudioDeviceID dev;
    };

    // SDL's audio thread, with the device locked.
    static void callback(void* user, Uint8* stream, int len) {
        auto* self = static_cast<Impl*>(user);
        self->mixer.mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / (sizeof(float) * kChannels));
    }

    // Decoders whose voice has ended; called with the lock held.
    void reap() {
        std::erase_if(streams, [this](const std::unique_ptr<OggStream>& s) { return !mixer.uses(s.get()); });
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_error("audio: cannot start SDL audio: ", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware itself, so the mixer works in
    // this one format.
    impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!impl_->device) {
        log_error("audio: cannot open an audio device: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (!impl_->device) return;
    SDL_CloseAudioDevice(impl_->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::ok() const { return impl_->device != 0; }

bool SdlAudioBackend::load(const std::string&, const std::string& file, std::shared_ptr<const SoundBytes> bytes,
                           std::string& error) {
    if (impl_->clips.count(file) || impl_->music.count(file)) return true;
    if (is_ogg_name(file)) {
        auto s = OggStream::open(bytes, error);
        if (!s) {
            error = file + ": " + error;
            return false;
        }
        // Music plays from its compressed bytes; a short effect is decoded once.
        if (s->seconds() > kStreamSeconds) {
            if (s->rate() != kRate) {
                error = file + ": music is played at " + std::to_string(kRate) + " Hz, not " + std::to_string(s->rate());
                return false;
            }
            impl_->music[file] = std::move(bytes);
            return true;
        }
    }
    ClipData clip;
    if (!decode_clip(file, *bytes, true, clip, error)) return false;
    impl_->clips[file] = std::move(clip);
    return true;
}

void SdlAudioBackend::play(VoiceId id, const VoiceRequest& r) {
    if (!impl_->device) return;
    Mixer::Start s;
    s.id = id;
    s.volume = r.volume;
    s.heard = r.heard;
    s.pitch = r.pitch;
    s.loop = r.loop;
    s.gunfire = r.role != SoundRole::Effect;
    s.priority = r.priority;
    std::unique_ptr<OggStream> stream;
    if (auto m = impl_->music.find(r.file); m != impl_->music.end()) {
        std::string error;
        stream = OggStream::open(m->second, error);
        if (!stream) return;
        s.stream = stream.get();
    } else if (auto c = impl_->clips.find(r.file); c != impl_->clips.end()) {
        s.clip = {c->second.mono.data(), c->second.mono.size(), c->second.rate};
    } else {
        return;
    }
    Impl::Lock lock(*impl_);
    impl_->reap();
    if (impl_->mixer.start(s) && stream) impl_->streams.push_back(std::move(stream));
}

void SdlAudioBackend::stop(VoiceId id) {
    Impl::Lock lock(*impl_);
    impl_->mixer.stop(id);
    impl_->reap();
}

bool SdlAudioBackend::playing(VoiceId id) const {
    Impl::Lock lock(*impl_);
    return impl_->mixer.playing(id);
}

void SdlAudioBackend::set_volume(VoiceId id, float volume) {
    Impl::Lock lock(*impl_);
    impl_->mixer.set_volume(id, volume);
}

void SdlAudioBackend::set_listener_volume(float v) {
    Impl::Lock lock(*impl_);
    impl_->mixer.set_master(v);
}

void SdlAudioBackend::stop_all() {
    Impl::Lock lock(*impl_);
    impl_->mixer.stop_all();
    impl_->reap();
}

}  // namespace vt
