#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"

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

}  // namespace
}  // namespace vt
