#include "platform/audio/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/engine/log.h"

namespace vt {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

struct Clip {
    std::vector<Sint16> samples;  // interleaved stereo at the device rate
    std::size_t frames = 0;
};

struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const Clip> clip;
    double pos = 0;  // frame position, fractional when pitched
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

}  // namespace

struct SdlAudioBackend::Impl {
    SDL_AudioDeviceID device = 0;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> clips;  // by file; main thread only
    std::vector<Voice> voices;  // shared with the mixer: changed under the device lock
    std::vector<float> mix;     // the mixer's scratch buffer, audio thread only
    std::atomic<float> listener{1};

    struct Lock {
        explicit Lock(const Impl& i) : dev(i.device) {
            if (dev) SDL_LockAudioDevice(dev);
        }
        ~Lock() {
            if (dev) SDL_UnlockAudioDevice(dev);
        }
        SDL_AudioDeviceID dev;
    };

    static void callback(void* user, Uint8* stream, int len) {
        static_cast<Impl*>(user)->fill(reinterpret_cast<Sint16*>(stream), static_cast<std::size_t>(len) / sizeof(Sint16));
    }

    // Runs on SDL's audio thread with the device locked.
    void fill(Sint16* out, std::size_t samples) {
        const std::size_t frames = samples / kChannels;
        mix.assign(samples, 0.0f);
        const float master = listener.load();
        for (Voice& v : voices) {
            const Clip& c = *v.clip;
            const float g = v.volume * master;
            for (std::size_t f = 0; f < frames && v.clip; ++f) {
                if (v.pos >= static_cast<double>(c.frames)) {
                    if (!v.loop || c.frames == 0) {
                        v.clip.reset();
                        break;
                    }
                    v.pos = std::fmod(v.pos, static_cast<double>(c.frames));
                }
                const std::size_t i = static_cast<std::size_t>(v.pos) * kChannels;
                mix[f * kChannels] += g * c.samples[i];
                mix[f * kChannels + 1] += g * c.samples[i + 1];
                v.pos += v.pitch;
            }
        }
        std::erase_if(voices, [](const Voice& v) { return !v.clip; });
        for (std::size_t s = 0; s < samples; ++s)
            out[s] = static_cast<Sint16>(std::clamp(mix[s], -32768.0f, 32767.0f));
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_error("audio: cannot start SDL audio: ", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &Impl::callback;
    want.userdata = impl_.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware itself, so clips are made in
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

bool SdlAudioBackend::load(const std::string&, const std::string& file, std::string& error) {
    if (impl_->clips.count(file)) return true;
    SDL_AudioSpec loaded{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &loaded, &buf, &len)) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt{};
    if (SDL_BuildAudioCVT(&cvt, loaded.format, loaded.channels, loaded.freq, AUDIO_S16SYS, kChannels, kRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(buf);
        return false;
    }
    std::vector<Uint8> work(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = SDL_GetError();
        return false;
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : len;
    auto clip = std::make_shared<Clip>();
    clip->frames = bytes / (sizeof(Sint16) * kChannels);
    clip->samples.resize(clip->frames * kChannels);
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(Sint16));
    impl_->clips[file] = std::move(clip);
    return true;
}

void SdlAudioBackend::play(VoiceId id, const VoiceRequest& r) {
    if (!impl_->device) return;
    auto it = impl_->clips.find(r.file);
    if (it == impl_->clips.end()) return;
    Voice v;
    v.id = id;
    v.clip = it->second;
    v.volume = r.volume;
    v.pitch = r.pitch > 0.01f ? r.pitch : 0.01f;
    v.loop = r.loop;
    Impl::Lock lock(*impl_);
    impl_->voices.push_back(std::move(v));
}

void SdlAudioBackend::stop(VoiceId id) {
    Impl::Lock lock(*impl_);
    std::erase_if(impl_->voices, [id](const Voice& v) { return v.id == id; });
}

bool SdlAudioBackend::playing(VoiceId id) const {
    Impl::Lock lock(*impl_);
    return std::any_of(impl_->voices.begin(), impl_->voices.end(), [id](const Voice& v) { return v.id == id; });
}

void SdlAudioBackend::set_volume(VoiceId id, float volume) {
    Impl::Lock lock(*impl_);
    for (Voice& v : impl_->voices)
        if (v.id == id) v.volume = volume;
}

void SdlAudioBackend::set_listener_volume(float v) { impl_->listener.store(v); }

void SdlAudioBackend::stop_all() {
    Impl::Lock lock(*impl_);
    impl_->voices.clear();
}

}  // namespace vt
