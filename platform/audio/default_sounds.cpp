/*
 * Synthesizes the game's clips as mono samples and writes them out as WAV files. Each maker hands
 * render() a function of time built from sine tones, exponential decay and, for some, seeded
 * noise; render() samples it and fades the ends. The kMakers table joins name, rate and maker, and
 * both the list of names and the writer run through it, so a new clip needs only its function and
 * a row there. Fixed seeds keep the noise repeatable.
 */
#include "platform/audio/default_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/audio/wav.h"

namespace vt {

namespace {

constexpr int kRate = 22050;
constexpr int kMusicRate = 11025;  // the loops are long; half the rate keeps them under 100 KB
constexpr double kTau = 6.283185307179586;

// Its own noise source: drawing from the engine's random source would shift the
// game's seeded sequences.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : s_(seed) {}
    float next() {
        s_ = s_ * 1664525u + 1013904223u;
        // The top 24 bits over 2^23, less 1, give a value from -1 up to but not including 1.
        return static_cast<float>(s_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    std::uint32_t s_;
};

// Calls f once per sample in rising order, which the makers with noise or filter state depend on.
std::vector<float> render(double seconds, int rate, const std::function<float(double, int)>& f) {
    const int n = static_cast<int>(seconds * rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out[static_cast<std::size_t>(i)] = f(static_cast<double>(i) / rate, i);
    // A few milliseconds of fade at both ends: no click when a clip starts or is cut.
    const int edge = std::min(n / 2, rate / 400);
    // At 22050 Hz the edge is 55 samples, about 2.5 ms. k is 0 for i = 0, so the first and the
    // last sample are silent.
    for (int i = 0; i < edge; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(edge);
        out[static_cast<std::size_t>(i)] *= k;
        out[static_cast<std::size_t>(n - 1 - i)] *= k;
    }
    return out;
}

float tone(double t, double hz) { return static_cast<float>(std::sin(kTau * hz * t)); }
float decay(double t, double per_second) { return static_cast<float>(std::exp(-per_second * t)); }

std::vector<float> button_click() {
    return render(0.06, kRate, [](double t, int) { return 0.6f * tone(t, 1800) * decay(t, 80); });
}

std::vector<float> gunshot() {
    Noise n(11);
    float lp = 0;
    return render(0.35, kRate, [&](double t, int) {
        // Moves lp 35% of the way to each new noise value, which dulls the hiss.
        lp += 0.35f * (n.next() - lp);
        // The phase comes to 70 t - 30 t * t, so the pitch heard falls twice as fast as the
        // argument: from 70 Hz to 49 Hz at 0.35 s.
        return 0.8f * lp * decay(t, 14) + 0.5f * tone(t, 70 - 30 * t) * decay(t, 18);
    });
}

std::vector<float> hit() {
    Noise n(23);
    return render(0.15, kRate, [&](double t, int) {
        // The falling tone works as in gunshot(): it drops from 140 Hz to 50 Hz at 0.15 s.
        return 0.7f * tone(t, 140 - 300 * t) * decay(t, 30) + 0.25f * n.next() * decay(t, 60);
    });
}

std::vector<float> headshot() {
    return render(0.45, kRate, [](double t, int) {
        return (0.45f * tone(t, 1250) + 0.3f * tone(t, 1877) + 0.15f * tone(t, 2630)) * decay(t, 9);
    });
}

std::vector<float> pickup() {
    // Rising from 600 Hz by 3200 Hz a second: the phase is the integral of the frequency.
    return render(0.25, kRate, [](double t, int) {
        return 0.5f * static_cast<float>(std::sin(kTau * (600 * t + 1600 * t * t))) * decay(t, 6);
    });
}

std::vector<float> coins() {
    return render(0.35, kRate, [](double t, int) {
        float a = 0.45f * tone(t, 1568) * decay(t, 18);
        float b = t > 0.08 ? 0.45f * tone(t, 2093) * decay(t - 0.08, 12) : 0.0f;
        return a + b;
    });
}

std::vector<float> footstep() {
    Noise n(37);
    float lp = 0;
    return render(0.12, kRate, [&](double t, int) {
        // A smaller step than the gunshot's leaves a duller and quieter noise, hence the factor of
        // 2.2 below.
        lp += 0.12f * (n.next() - lp);
        return 2.2f * lp * decay(t, 40);
    });
}

std::vector<float> reload() {
    Noise n(41);
    return render(0.4, kRate, [&](double t, int) {
        // Two short bursts of noise, one at the start and one at 0.25 s, the second decaying from
        // its own start.
        float c1 = t < 0.03 ? 0.6f * n.next() * decay(t, 120) : 0.0f;
        float c2 = t > 0.25 && t < 0.3 ? 0.7f * n.next() * decay(t - 0.25, 100) : 0.0f;
        return c1 + c2 + 0.2f * tone(t, 900) * decay(t, 50);
    });
}

std::vector<float> death() {
    return render(0.7, kRate, [](double t, int) {
        // The pitch falls from 320 Hz by 300 Hz a second, to 110 Hz at the end.
        return 0.5f * static_cast<float>(std::sin(kTau * (320 * t - 150 * t * t))) * decay(t, 4);
    });
}

std::vector<float> wave_gong() {
    const double partials[][2] = {{110, 0.4}, {172.5, 0.25}, {247, 0.18}, {363, 0.12}, {531, 0.07}};
    return render(1.9, kRate, [&](double t, int) {
        float s = 0;
        // Higher partials die sooner: 110 Hz decays at about 1.5 a second, 531 Hz at about 2.5.
        for (const auto& p : partials) s += static_cast<float>(p[1]) * tone(t, p[0]) * decay(t, 1.2 + p[0] / 400);
        return s * (t < 0.01 ? static_cast<float>(t / 0.01) : 1.0f);
    });
}

std::vector<float> clapping() {
    Noise n(53);
    Noise when(59);
    // Claps at pseudo-random moments, several hands at once.
    std::vector<double> claps;
    for (double t = 0; t < 1.8;) {
        claps.push_back(t);
        // Gaps run from 0.02 to 0.07 s while a clap lasts 0.05 s, so up to three overlap; env is
        // capped at 1.5 where they pile up.
        t += 0.02 + 0.05 * (when.next() + 1) / 2;
    }
    float lp = 0;
    return render(1.9, kRate, [&](double t, int) {
        float env = 0;
        for (double c : claps)
            if (t >= c && t < c + 0.05) env += decay(t - c, 70);
        lp += 0.5f * (n.next() - lp);
        float fade = t > 1.4 ? static_cast<float>((1.9 - t) / 0.5) : 1.0f;
        return 0.5f * lp * std::min(env, 1.5f) * fade;
    });
}

// A loop of eight beats at 120 per minute: bass on the beat, an arpeggio on the half
// beats. Every note starts and ends at silence, so the loop joins without a click.
std::vector<float> music(const double (&bass)[4], const double (&chord)[4][3]) {
    const double beat = 0.5;
    // Four seconds at 11025 Hz make 44100 samples, 88200 bytes at 16 bits.
    return render(4.0, kMusicRate, [&](double t, int) {
        int b = static_cast<int>(t / beat);
        double tb = t - b * beat;
        // Each bar lasts two beats. At t = 1.3 s b is 2, so bar is 1 and tb 0.3; half is 5, so the
        // arpeggio plays index 2 of that chord, 0.05 s in.
        int bar = b / 2 % 4;
        float s = 0.35f * tone(tb, bass[bar]) * decay(tb, 3) * static_cast<float>(std::min(1.0, tb * 200));
        int half = static_cast<int>(t / (beat / 2));
        double th = t - half * (beat / 2);
        double hz = chord[bar][half % 3];
        s += 0.18f * tone(th, hz) * decay(th, 8) * static_cast<float>(std::min(1.0, th * 300));
        double left = beat - tb;  // seconds to the next beat: fade the bass out before it
        // s holds both parts by now, so the arpeggio note fades along with the bass.
        if (left < 0.01) s *= static_cast<float>(left / 0.01);
        return s;
    });
}

std::vector<float> music_a() {
    static const double bass[4] = {110, 87.31, 130.81, 98};  // A F C G
    static const double chord[4][3] = {{440, 523.25, 659.25}, {349.23, 440, 523.25}, {523.25, 659.25, 783.99},
                                       {392, 493.88, 587.33}};
    return music(bass, chord);
}

std::vector<float> music_b() {
    static const double bass[4] = {73.42, 116.54, 87.31, 110};  // D Bb F A
    static const double chord[4][3] = {{293.66, 349.23, 440}, {466.16, 587.33, 698.46}, {349.23, 440, 523.25},
                                       {440, 554.37, 659.25}};
    return music(bass, chord);
}

struct Maker {
    const char* name;
    int rate;
    std::vector<float> (*make)();
};

const Maker kMakers[] = {
    {"button_click", kRate, button_click}, {"gunshot", kRate, gunshot},     {"hit", kRate, hit},
    {"headshot", kRate, headshot},         {"pickup", kRate, pickup},       {"coins", kRate, coins},
    {"footstep", kRate, footstep},         {"reload", kRate, reload},       {"death", kRate, death},
    {"wave_gong", kRate, wave_gong},       {"clapping", kRate, clapping},   {"music", kMusicRate, music_a},
    {"music_2", kMusicRate, music_b},
};

}  // namespace

const std::vector<std::string>& default_sound_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Maker& m : kMakers) v.push_back(m.name);
        return v;
    }();
    return names;
}

// Stops at the first file that fails; those written before it stay.
bool write_default_sounds(const std::string& dir, std::string& error) {
    for (const Maker& m : kMakers)
        if (!write_wav_mono16(dir + "/" + m.name + ".wav", m.rate, m.make(), error)) return false;
    return true;
}

}  // namespace vt
