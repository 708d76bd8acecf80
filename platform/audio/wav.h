#pragma once
// Minimal PCM WAV files: the header facts the null backend needs and a writer for the
// generated clips.
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

struct WavInfo {
    int sample_rate = 0;
    int channels = 0;
    int bits = 0;
    std::uint64_t frames = 0;
    double seconds() const { return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0; }
};

// Reads the header of a PCM WAV file; false with `error` set when it is not one.
bool read_wav_info(const std::string& path, WavInfo& info, std::string& error);
// Writes 16-bit mono PCM; samples are -1..1 (clipped). False with `error` set on failure.
bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples, std::string& error);

}  // namespace vt
