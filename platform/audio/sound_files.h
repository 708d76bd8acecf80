#pragma once
// What a sound file holds: clips (WAV, or Ogg Vorbis decoded when loaded) and music (Ogg
// Vorbis, decoded while it plays). The bytes come through the world's Assets.
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace vt {

using SoundBytes = std::vector<unsigned char>;

bool is_ogg_name(const std::string& file);

// A clip ready to mix: one channel at its own rate.
struct ClipData {
    int rate = 0;
    std::vector<float> mono;
    double seconds = 0;
};
// Decodes `bytes` of `file` (WAV or Ogg Vorbis by its name). With `samples` false only
// the rate and length are found.
bool decode_clip(const std::string& file, const SoundBytes& bytes, bool samples, ClipData& out, std::string& error);

// Music decoded a block at a time from its compressed bytes: the decoder's memory is
// taken when it opens, so reading (on the audio thread) allocates nothing.
class OggStream {
public:
    // Null with `error` set when the bytes are not Ogg Vorbis.
    static std::unique_ptr<OggStream> open(std::shared_ptr<const SoundBytes> bytes, std::string& error);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    int rate() const { return rate_; }
    double seconds() const { return seconds_; }
    // Up to `frames` stereo frames into `out` (interleaved L R); fewer at the end of the
    // track, which `loop` turns back to its start.
    std::size_t read(float* out, std::size_t frames, bool loop);

private:
    OggStream() = default;
    std::shared_ptr<const SoundBytes> bytes_;
    std::vector<char> arena_;
    ::stb_vorbis* v_ = nullptr;
    int rate_ = 0;
    int channels_ = 0;
    double seconds_ = 0;
};

}  // namespace vt
