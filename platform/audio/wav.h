#pragma once
// PCM WAV files: the header facts, the samples as mono floats, and a writer for tools
// and tests.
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

// Reads a PCM WAV (8 or 16 bit, any channel count) held in `bytes`; `mono`, when not
// null, gets its frames averaged to one channel in -1..1. False with `error` set when
// it is not one; `name` only names it in the error.
bool parse_wav(const std::vector<unsigned char>& bytes, const std::string& name, WavInfo& info,
               std::vector<float>* mono, std::string& error);
// The same for a file on disk (tools and tests; the game reads its clips as content).
bool read_wav_info(const std::string& path, WavInfo& info, std::string& error);
// Writes 16-bit mono PCM; samples are -1..1 (clipped). False with `error` set on failure.
bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples, std::string& error);

}  // namespace vt
