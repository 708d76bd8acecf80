#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_files.h"
#include "platform/engine/assets.h"

// Counts the allocations of this test program, so a test can show that mixing makes none.
// (The replaced pair is malloc and free on both sides; GCC cannot see that they match.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long> g_allocations{0};
}
void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vt {
namespace {

constexpr int kRate = 44100;

// A full-scale shot: a loud crack of alternating samples that decays over half a second.
const std::vector<float>& shot() {
    static const std::vector<float> s = [] {
        std::vector<float> v(kRate / 2);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 2 ? 1.0f : -1.0f) * std::exp(-6.0f * static_cast<float>(i) / kRate);
        return v;
    }();
    return s;
}

Mixer::Start shot_voice(VoiceId id, float priority, SoundRole role = SoundRole::Gunfire) {
    Mixer::Start s;
    s.id = id;
    s.clip = {shot().data(), shot().size(), kRate};
    s.gunfire = role != SoundRole::Effect;
    s.priority = priority;
    return s;
}

float peak_of(Mixer& m, std::size_t frames) {
    std::vector<float> out(frames * 2);
    m.mix(out.data(), frames);
    float peak = 0;
    for (float x : out) peak = std::max(peak, std::fabs(x));
    return peak;
}

TEST(MixerTest, TheLimiterHolds32FullScaleShotsBelowFullScale) {
    Mixer m(kRate);
    for (VoiceId id = 1; id <= 32; ++id) {
        Mixer::Start s = shot_voice(id, 1);
        s.heard.left = std::sqrt(1.8f);  // panned hard right: the loudest ear a voice can reach
        s.heard.right = std::sqrt(0.2f);
        ASSERT_TRUE(m.start(s));
    }
    EXPECT_EQ(m.voices_playing(), 32u);
    const float peak = peak_of(m, 256);
    EXPECT_LE(peak, Mixer::kCeiling * 1.0001f);
    EXPECT_GT(peak, 0.8f) << "limited, not silenced";
    EXPECT_LT(m.limiter_gain(), 0.1f);
    EXPECT_LE(peak_of(m, kRate / 2), Mixer::kCeiling * 1.0001f);
    // Once the burst is over the limiter lets go again: one quiet voice is heard as it is.
    peak_of(m, kRate);
    Mixer::Start quiet = shot_voice(100, 1);
    quiet.volume = 0.2f;
    m.start(quiet);
    EXPECT_NEAR(peak_of(m, 64), 0.2f * Mixer::kHeadroom, 0.01f);
}

TEST(MixerTest, TheVoiceLimitKeepsThePlayersOwnShots) {
    Mixer m(kRate);
    // The player's shot, then more enemy fire than there are voices.
    ASSERT_TRUE(m.start(shot_voice(1, 1000, SoundRole::PlayerGun)));
    for (VoiceId id = 2; id <= 60; ++id) m.start(shot_voice(id, 1.0f + static_cast<float>(id % 5) * 0.1f));
    EXPECT_EQ(m.voices_playing(), Mixer::kVoices);
    EXPECT_TRUE(m.playing(1));
    // A nearer (louder) shot takes the voice of a farther one; a farther one is dropped.
    EXPECT_TRUE(m.start(shot_voice(200, 1.9f)));
    EXPECT_FALSE(m.start(shot_voice(201, 0.5f)));
    EXPECT_FALSE(m.playing(201));
    // When the player's shots fill the mixer, each new one replaces the oldest.
    for (VoiceId id = 300; id < 300 + Mixer::kVoices + 3; ++id)
        ASSERT_TRUE(m.start(shot_voice(id, 1000, SoundRole::PlayerGun)));
    EXPECT_FALSE(m.playing(1));
    EXPECT_FALSE(m.playing(300));
    EXPECT_TRUE(m.playing(300 + Mixer::kVoices + 2));
}

TEST(MixerTest, GunfireDucksTheMusicAndItComesBack) {
    Mixer m(kRate);
    peak_of(m, 1024);
    EXPECT_FLOAT_EQ(m.music_gain(), 1);
    m.start(shot_voice(1, 2));
    peak_of(m, kRate / 10);
    EXPECT_LT(m.music_gain(), 0.5f);
    // A far shot barely dips it.
    Mixer far(kRate);
    Mixer::Start s = shot_voice(1, 1);
    s.heard.gain = 0.05f;
    far.start(s);
    peak_of(far, kRate / 10);
    EXPECT_GT(far.music_gain(), 0.85f);
    peak_of(m, kRate * 3);  // the shot has ended
    EXPECT_GT(m.music_gain(), 0.95f);
}

TEST(MixerTest, TheLowPassTakesTheTopOffAndVolumeChangesGlide) {
    auto energy = [](float cutoff) {
        Mixer m(kRate);
        Mixer::Start s = shot_voice(1, 1);
        s.heard.cutoff = cutoff;
        s.clip.frames = 4096;
        m.start(s);
        std::vector<float> out(4096 * 2);
        m.mix(out.data(), 4096);
        double e = 0;
        for (float x : out) e += static_cast<double>(x) * x;
        return e;
    };
    // The shot is all top (alternating samples): a wall's corner leaves almost nothing.
    EXPECT_LT(energy(kWallCutoff), energy(0) * 0.01);

    Mixer m(kRate);
    Mixer::Start s = shot_voice(1, 1);
    s.loop = true;
    m.start(s);
    std::vector<float> out(2 * 256);
    m.mix(out.data(), 256);
    m.set_volume(1, 0);
    m.mix(out.data(), 256);
    // The first frame after the change is still near full; the last is silence.
    EXPECT_GT(std::fabs(out[0]), 0.3f);
    EXPECT_LT(std::fabs(out[2 * 255]), 0.01f);
}

// The shipped menu track, streamed as the audio thread would: a voice reads it block by
// block from its compressed bytes, round its end and on, without one allocation.
TEST(MixerTest, MusicStreamsLoopsAndMixingAllocatesNothing) {
    auto bytes = std::make_shared<SoundBytes>();
    std::string error;
    ASSERT_TRUE(Assets(VT_DEFAULT_CONTENT_DIR).read("sounds/music/menu.ogg", *bytes, error)) << error;
    auto stream = OggStream::open(bytes, error);
    ASSERT_TRUE(stream) << error;
    EXPECT_EQ(stream->rate(), kRate);
    EXPECT_GE(stream->seconds(), 60);

    Mixer m(kRate);
    Mixer::Start music;
    music.id = 1;
    music.stream = stream.get();
    music.loop = true;
    ASSERT_TRUE(m.start(music));
    for (VoiceId id = 2; id <= 32; ++id) m.start(shot_voice(id, 1));
    std::vector<float> out(2 * 1024);
    const long before = g_allocations.load();
    // 70 s of blocks: past the track's end and round to its start.
    const int blocks = static_cast<int>(70.0 * kRate / 1024);
    double energy_late = 0;
    for (int b = 0; b < blocks; ++b) {
        m.mix(out.data(), 1024);
        if (b > blocks - 40)
            for (float x : out) energy_late += static_cast<double>(x) * x;
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(m.playing(1));
    EXPECT_GT(energy_late, 1.0) << "the music plays on after looping";
    EXPECT_FALSE(m.uses(nullptr));
    m.stop(1);
    EXPECT_FALSE(m.uses(stream.get()));
}

}  // namespace
}  // namespace vt
