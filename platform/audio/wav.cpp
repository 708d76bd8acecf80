#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace vt {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool read_wav_info(const std::string& path, WavInfo& info, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return false;
    }
    bool have_fmt = false;
    int block_align = 0;
    // Chunks in any order; unknown ones (LIST, fact) are skipped.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        std::uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            if (le16(fmt) != 1) {
                error = path + ": only PCM WAV files are read";
                return false;
            }
            info.channels = le16(fmt + 2);
            info.sample_rate = static_cast<int>(le32(fmt + 4));
            block_align = le16(fmt + 12);
            info.bits = le16(fmt + 14);
            have_fmt = true;
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!have_fmt || block_align <= 0 || info.sample_rate <= 0) break;
            info.frames = size / static_cast<std::uint32_t>(block_align);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    error = path + ": no PCM format and data chunks";
    return false;
}

bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples, std::string& error) {
    std::string s;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    s.reserve(44 + data_bytes);
    s += "RIFF";
    put32(s, 36 + data_bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);  // PCM
    put16(s, 1);  // mono
    put32(s, static_cast<std::uint32_t>(sample_rate));
    put32(s, static_cast<std::uint32_t>(sample_rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, data_bytes);
    for (float f : samples) {
        float c = std::isnan(f) ? 0.0f : std::clamp(f, -1.0f, 1.0f);
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(s.data(), static_cast<std::streamsize>(s.size()))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace vt
