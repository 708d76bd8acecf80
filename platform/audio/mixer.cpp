/*
 * Mixes a fixed set of voices into interleaved stereo, one block at a time. Clips are resampled,
 * low-passed and panned into the output, while streams go into a separate music buffer; the music
 * is then ducked by the gunfire heard in the block, and a limiter holds the sum under the ceiling.
 * Slots with id 0 are free. Gains, filter states, the duck level and the limiter carry over from
 * one block to the next, so that the joins are smooth.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/sound_files.h"

namespace vt {

namespace {

constexpr double kTau = 6.283185307179586;

float lowpass_coefficient(float cutoff, int rate) {
    // Zero, negative and NaN cutoffs give 1, which leaves the sound unfiltered. 1000 Hz at a rate
    // of 44100 gives about 0.13.
    if (!(cutoff > 0)) return 1;
    return static_cast<float>(1.0 - std::exp(-kTau * static_cast<double>(cutoff) / rate));
}

// The share of the way to a target covered in `seconds` by a smoother of time constant `tau`.
float approach(double seconds, double tau) { return static_cast<float>(1.0 - std::exp(-seconds / tau)); }

}  // namespace

Mixer::Mixer(int rate) : rate_(rate > 0 ? rate : 44100) {}

Mixer::Voice* Mixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id && id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

bool Mixer::start(const Start& s) {
    // An empty clip has to be refused here: when looping, mix_block() would wrap its position by a
    // length of zero.
    if (!s.id || (!s.stream && (!s.clip.samples || s.clip.frames == 0 || s.clip.rate <= 0))) return false;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.id) {
            slot = &v;
            break;
        }
    if (!slot) {
        // The least important voice, the oldest among equals: a newer shot of the same
        // weight is the one the player is listening to.
        for (Voice& v : voices_)
            if (!slot || v.priority < slot->priority || (v.priority == slot->priority && v.id < slot->id)) slot = &v;
        // A new voice of equal priority takes the slot; only a strictly lower one is refused.
        if (slot->priority > s.priority) return false;
    }
    Voice v;
    v.id = s.id;
    v.clip = s.clip;
    v.stream = s.stream;
    const int src_rate = s.stream ? 0 : s.clip.rate;
    const double pitch = std::max(static_cast<double>(s.pitch), 0.01);
    // Source samples per output frame: a 22050 Hz clip at a rate of 44100 and pitch 1 moves 0.5 a
    // frame. Pitch does not act on streams.
    v.step = s.stream ? 1.0 : pitch * src_rate / rate_;
    v.volume = std::max(s.volume, 0.0f);
    v.gain = std::max(s.heard.gain, 0.0f);
    // Starts at the full gain, as a glide up from 0 would soften the attack.
    v.applied = v.volume * v.gain * master_;
    v.left = s.heard.left;
    v.right = s.heard.right;
    v.lp_a = lowpass_coefficient(s.heard.cutoff, rate_);
    v.loop = s.loop;
    v.gunfire = s.gunfire;
    v.priority = s.priority;
    *slot = v;
    return true;
}

void Mixer::stop(VoiceId id) {
    if (Voice* v = find(id)) *v = Voice{};
}

void Mixer::stop_all() { voices_.fill(Voice{}); }

bool Mixer::playing(VoiceId id) const { return find(id) != nullptr; }

void Mixer::set_volume(VoiceId id, float volume) {
    if (Voice* v = find(id)) v->volume = std::max(volume, 0.0f);
}

std::size_t Mixer::voices_playing() const {
    return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

bool Mixer::uses(const OggStream* s) const {
    return std::any_of(voices_.begin(), voices_.end(), [s](const Voice& v) { return v.id && v.stream == s; });
}

void Mixer::mix(float* out, std::size_t frames) {
    // mix_block() divides by its frame count, so it must not be called for zero frames.
    for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kBlock, frames - done);
        mix_block(out + 2 * done, n);
        done += n;
    }
}

void Mixer::mix_block(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    std::fill(music_.begin(), music_.begin() + static_cast<std::ptrdiff_t>(2 * frames), 0.0f);
    const float inv = 1.0f / static_cast<float>(frames);
    float gunfire = 0;
    for (Voice& v : voices_) {
        if (!v.id) continue;
        const float target = v.volume * v.gain * master_;
        // A volume change glides over the block: a step would click.
        const float g0 = v.applied;
        const float dg = (target - g0) * inv;
        v.applied = target;
        if (v.stream) {
            const std::size_t got = v.stream->read(stream_.data(), frames, v.loop);
            for (std::size_t f = 0; f < got; ++f) {
                const float g = g0 + dg * static_cast<float>(f);
                music_[2 * f] += g * v.left * stream_[2 * f];
                music_[2 * f + 1] += g * v.right * stream_[2 * f + 1];
            }
            // A short read means the stream is over, and frees the slot.
            if (got < frames) v = Voice{};
            continue;
        }
        if (v.gunfire) gunfire += target * std::max(v.left, v.right);
        const float* s = v.clip.samples;
        const std::size_t n = v.clip.frames;
        const double end = static_cast<double>(n);
        float y = v.lp_l;
        const float a = v.lp_a;
        bool ended = false;
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.pos >= end) {
                if (!v.loop) {
                    ended = true;
                    break;
                }
                // Keeps the fraction: position 100.5 in a clip of 100 samples goes on at 0.5, so
                // the loop does not slip.
                v.pos = std::fmod(v.pos, end);
            }
            const auto i = static_cast<std::size_t>(v.pos);
            const float frac = static_cast<float>(v.pos - static_cast<double>(i));
            // The last sample blends into the first when looping, else into silence.
            const float next = i + 1 < n ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            const float x = s[i] + (next - s[i]) * frac;
            y += a * (x - y);
            const float g = g0 + dg * static_cast<float>(f);
            out[2 * f] += g * v.left * y;
            out[2 * f + 1] += g * v.right * y;
            v.pos += v.step;
        }
        v.lp_l = y;
        if (ended) v = Voice{};
    }

    const double block_seconds = static_cast<double>(frames) / rate_;
    // Gunfire at 0.5 gives 1 / (1 + 1), half the music, with kDuckedMusic as the floor. The music
    // drops with a time constant of 0.03 s and comes back with one of 0.7 s.
    const float duck_target = std::max(kDuckedMusic, 1.0f / (1.0f + 2.0f * gunfire));
    duck_ += (duck_target - duck_) * approach(block_seconds, duck_target < duck_ ? 0.03 : 0.7);
    const float d0 = duck_;

    const float release = approach(1.0 / rate_, 0.15);
    float limit = limit_;
    for (std::size_t f = 0; f < frames; ++f) {
        float l = out[2 * f] * kHeadroom + music_[2 * f] * d0;
        float r = out[2 * f + 1] * kHeadroom + music_[2 * f + 1] * d0;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float needed = peak > kCeiling ? kCeiling / peak : 1.0f;
        // The limit recovers a little each frame, then drops at once to what the peak needs: a
        // peak of twice the ceiling needs 0.5. Both ears share the factor, which keeps their
        // balance.
        limit += (1.0f - limit) * release;
        if (needed < limit) limit = needed;
        out[2 * f] = l * limit;
        out[2 * f + 1] = r * limit;
    }
    limit_ = limit;
}

}  // namespace vt
