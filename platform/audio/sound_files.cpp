#include "platform/audio/sound_files.h"

#include <algorithm>

#include "platform/audio/wav.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace vt {

bool is_ogg_name(const std::string& file) { return file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0; }

bool decode_clip(const std::string& file, const SoundBytes& bytes, bool samples, ClipData& out, std::string& error) {
    if (!is_ogg_name(file)) {
        WavInfo info;
        if (!parse_wav(bytes, file, info, samples ? &out.mono : nullptr, error)) return false;
        out.rate = info.sample_rate;
        out.seconds = info.seconds();
        return true;
    }
    auto shared = std::make_shared<const SoundBytes>(bytes);
    auto s = OggStream::open(shared, error);
    if (!s) {
        error = file + ": " + error;
        return false;
    }
    out.rate = s->rate();
    out.seconds = s->seconds();
    if (!samples) return true;
    out.mono.clear();
    float block[2048];
    for (std::size_t got; (got = s->read(block, 1024, false)) > 0;)
        for (std::size_t f = 0; f < got; ++f) out.mono.push_back(0.5f * (block[2 * f] + block[2 * f + 1]));
    return true;
}

std::unique_ptr<OggStream> OggStream::open(std::shared_ptr<const SoundBytes> bytes, std::string& error) {
    std::unique_ptr<OggStream> s(new OggStream());
    s->bytes_ = std::move(bytes);
    // The decoder asks for no more than this for the files made here; a bigger set-up
    // is refused by stb_vorbis rather than overrun.
    s->arena_.resize(512 * 1024);
    stb_vorbis_alloc alloc{s->arena_.data(), static_cast<int>(s->arena_.size())};
    int err = 0;
    const auto& b = *s->bytes_;
    s->v_ = stb_vorbis_open_memory(b.data(), static_cast<int>(b.size()), &err, &alloc);
    if (!s->v_) {
        error = "not an Ogg Vorbis stream (decoder error " + std::to_string(err) + ")";
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(s->v_);
    s->rate_ = static_cast<int>(info.sample_rate);
    s->channels_ = info.channels;
    const unsigned len = stb_vorbis_stream_length_in_samples(s->v_);
    s->seconds_ = s->rate_ > 0 ? static_cast<double>(len) / s->rate_ : 0;
    if (s->rate_ <= 0 || s->channels_ <= 0) {
        error = "an Ogg Vorbis stream without samples";
        return nullptr;
    }
    return s;
}

OggStream::~OggStream() {
    if (v_) stb_vorbis_close(v_);
}

std::size_t OggStream::read(float* out, std::size_t frames, bool loop) {
    std::size_t done = 0;
    bool rewound = false;
    while (done < frames) {
        const int want = static_cast<int>(std::min<std::size_t>(frames - done, 4096));
        float* at = out + 2 * done;
        // Asked for two channels, the decoder leaves the right one silent for a mono
        // track: read it as one and spread it over both ears.
        const int ch = channels_ == 1 ? 1 : 2;
        const int got = stb_vorbis_get_samples_float_interleaved(v_, ch, at, ch * want);
        if (ch == 1)
            for (int i = got - 1; i >= 0; --i) at[2 * i] = at[2 * i + 1] = at[i];
        if (got > 0) {
            done += static_cast<std::size_t>(got);
            rewound = false;
            continue;
        }
        // The end: once round to the start, unless the start itself gave nothing.
        if (!loop || rewound || !stb_vorbis_seek_start(v_)) break;
        rewound = true;
    }
    return done;
}

}  // namespace vt
