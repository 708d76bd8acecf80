/*
 * Converts between PCM WAV bytes and samples. parse_wav walks the RIFF chunks of a buffer, keeps
 * the format from the fmt chunk and, on reaching data, counts the frames and mixes them to mono
 * floats if asked. read_wav_info loads a file and runs it through parse_wav without asking for
 * samples, while write_wav_mono16 builds the whole file in a string before writing it.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace vt {

namespace {

// Each byte is widened before its shift, since p[3] << 24 on a promoted int could reach the sign
// bit. Bytes 44 ac 00 00 give 0xac44, or 44100.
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

bool parse_wav(const std::vector<unsigned char>& bytes, const std::string& name, WavInfo& info,
               std::vector<float>* mono, std::string& error) {
    const std::size_t n = bytes.size();
    const unsigned char* p = bytes.data();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = name + " is not a WAV file";
        return false;
    }
    bool have_fmt = false;
    int block_align = 0;
    // Chunks in any order; unknown ones (LIST, fact) are skipped.
    for (std::size_t at = 12; at + 8 <= n;) {
        const std::uint32_t size = le32(p + at + 4);
        const std::size_t body = at + 8;
        const std::size_t avail = n - body;
        if (std::memcmp(p + at, "fmt ", 4) == 0) {
            // The declared size and the bytes actually present must both cover the 16 read below.
            if (size < 16 || avail < 16) break;
            if (le16(p + body) != 1) {
                error = name + ": only PCM WAV files are read";
                return false;
            }
            info.channels = le16(p + body + 2);
            info.sample_rate = static_cast<int>(le32(p + body + 4));
            block_align = le16(p + body + 12);
            info.bits = le16(p + body + 14);
            have_fmt = true;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            // The frame size is needed from here on, so fmt has to precede data. A zero
            // block_align would divide by zero, and a rate beyond int turns negative in the cast
            // and stops here too.
            if (!have_fmt || block_align <= 0 || info.sample_rate <= 0 || info.channels <= 0) break;
            // A size that runs past the buffer is cut to what is there: 6 bytes left with
            // block_align 2 give 3 frames, whatever the header says.
            const std::size_t data = std::min<std::size_t>(size, avail);
            info.frames = data / static_cast<std::size_t>(block_align);
            if (!mono) return true;
            // The equality keeps reads inside a frame: 16-bit stereo takes 2 * 16 / 8 = 4 bytes,
            // so q + 2 * c stays within the block.
            if ((info.bits != 8 && info.bits != 16) || block_align != info.channels * info.bits / 8) {
                error = name + ": only 8 and 16 bit samples are read";
                return false;
            }
            mono->assign(static_cast<std::size_t>(info.frames), 0.0f);
            const float scale = 1.0f / static_cast<float>(info.channels);
            for (std::size_t f = 0; f < info.frames; ++f) {
                const unsigned char* q = p + body + f * static_cast<std::size_t>(block_align);
                float sum = 0;
                // 8-bit samples are unsigned around 128 (0 becomes -1, 128 becomes 0); 16-bit ones
                // are signed.
                for (int c = 0; c < info.channels; ++c)
                    sum += info.bits == 8 ? (static_cast<float>(q[c]) - 128.0f) / 128.0f
                                          : static_cast<float>(static_cast<std::int16_t>(le16(q + 2 * c))) / 32768.0f;
                (*mono)[f] = sum * scale;
            }
            return true;
        }
        // A chunk with an odd size is followed by a pad byte that size leaves out: a 5-byte body
        // moves on by 6.
        at = body + size + (size & 1);
    }
    error = name + ": no PCM format and data chunks";
    return false;
}

bool read_wav_info(const std::string& path, WavInfo& info, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        error = "cannot open " + path;
        return false;
    }
    return parse_wav(bytes, path, info, nullptr, error);
}

bool write_wav_mono16(const std::string& path, int sample_rate, const std::vector<float>& samples, std::string& error) {
    std::string s;
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    s.reserve(44 + data_bytes);
    s += "RIFF";
    // The RIFF size leaves out its own 8-byte header, hence 36 of the 44 header bytes plus the
    // samples.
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
        // NaN would pass through clamp, and lround has no defined result for it, so it becomes
        // silence.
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
