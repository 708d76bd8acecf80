#pragma once
// The desktop backend: one SDL audio device, a software mixer that sums the playing
// voices scaled by their volume and the listener volume. Clips are read with
// SDL_LoadWAV and converted once to the device format. Only the desktop front end
// makes one; tests and headless runs keep the null backend.
#include <memory>

#include "platform/audio/audio_backend.h"

namespace vt {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the default device (44.1 kHz stereo 16-bit). When that fails the error is
    // logged and the backend stays silent; ok() tells which.
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    bool ok() const;

    bool load(const std::string& clip, const std::string& file, std::shared_ptr<const SoundBytes> bytes,
              std::string& error) override;
    void play(VoiceId id, const VoiceRequest& r) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_volume(VoiceId id, float volume) override;
    void set_listener_volume(float v) override;
    void stop_all() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
