// The mixer's cost for a full table of 32 voices (pitch, pan, low-pass, gain ramps,
// ducking and the limiter) beside a plain loop that adds the same 32 clips' samples
// into the same stereo block: the ratio is what the mixing itself costs over reading
// the samples. One block is 1024 frames, what SDL asks for at 44.1 kHz (23 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/bare_loop.h"
#include "bench/ratio_report.h"
#include "platform/audio/mixer.h"

namespace {

constexpr int kRate = 44100;
constexpr std::size_t kFrames = 1024;
constexpr std::size_t kVoices = vt::Mixer::kVoices;

// 32 clips of a second each, different so no two voices read the same memory.
const std::vector<std::vector<float>>& clips() {
    static const std::vector<std::vector<float>> c = [] {
        std::vector<std::vector<float>> out(kVoices, std::vector<float>(kRate));
        for (std::size_t v = 0; v < kVoices; ++v)
            for (std::size_t i = 0; i < out[v].size(); ++i)
                out[v][i] = 0.5f * std::sin(static_cast<float>(i) * (0.01f + 0.003f * static_cast<float>(v)));
        return out;
    }();
    return c;
}

void BM_CopyLoop32Voices(benchmark::State& state) {
    std::vector<float> out(kFrames * 2);
    std::size_t pos = 0;
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& c : clips()) {
            const float* s = c.data() + pos;
            for (std::size_t f = 0; f < kFrames; ++f) {
                out[2 * f] += s[f];
                out[2 * f + 1] += s[f];
            }
        }
        pos = (pos + kFrames) % (kRate - kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyLoop32Voices)->Unit(benchmark::kMicrosecond);

void BM_Mixer32Voices(benchmark::State& state) {
    vt::Mixer m(kRate);
    for (std::size_t v = 0; v < kVoices; ++v) {
        vt::Mixer::Start s;
        s.id = v + 1;
        s.clip = {clips()[v].data(), clips()[v].size(), kRate};
        s.loop = true;
        s.pitch = 0.9f + 0.01f * static_cast<float>(v);  // fractional steps: interpolated reads
        s.heard.left = 0.8f;
        s.heard.right = 1.2f;
        s.heard.cutoff = v % 2 ? 3000.0f : 0.0f;
        s.gunfire = v % 3 == 0;
        m.start(s);
    }
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        m.mix(out.data(), kFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["voices"] = static_cast<double>(m.voices_playing());
    // The share of one core the mixer takes while it keeps up with the device.
    const double block_us = 1e6 * static_cast<double>(kFrames) / kRate;
    state.counters["block_us"] = block_us;
}
BENCHMARK(BM_Mixer32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    vt::bench::register_bare_loop();
    auto baseline = [](const std::string& figure) -> std::string {
        if (figure.rfind("BM_Mixer32Voices", 0) == 0) return "BM_CopyLoop32Voices";
        if (figure.rfind("BM_CopyLoop32Voices", 0) == 0) return vt::bench::kBareLoop;
        return "";
    };
    return vt::bench::run_with_ratios(argc, argv, {.baseline_of = baseline, .columns = {"voices", "block_us"}});
}
