#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/wav.h"
#include "platform/engine/object.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace vt {
namespace {

using Kind = NullAudioBackend::Entry::Kind;

// A content folder with a few clips, made once per test process in a folder of its
// own: ctest runs every test as its own process, many at once.
std::string audio_content() {
    static const test::TempDir folder;
    static const std::string dir = [] {
        std::string d = folder.path().string();
        std::filesystem::create_directories(d + "/sounds/ui");
        std::filesystem::create_directories(d + "/sounds/burst");
        std::string err;
        std::vector<float> second(8000, 0.1f);  // 1 s at 8 kHz
        std::vector<float> tenth(800, 0.1f);
        EXPECT_TRUE(write_wav_mono16(d + "/sounds/music.wav", 8000, second, err)) << err;
        EXPECT_TRUE(write_wav_mono16(d + "/sounds/ui/click.wav", 8000, tenth, err)) << err;
        std::ofstream(d + "/sounds/broken.wav") << "not a wav";
        for (const char* v : {"a", "b", "c"})  // a clip of three variants
            EXPECT_TRUE(write_wav_mono16(d + "/sounds/burst/" + v + ".wav", 8000, tenth, err)) << err;
        return d;
    }();
    return dir;
}

class AudioTest : public test::WorldTest {
protected:
    AudioTest() : WorldTest(audio_content()) {}
    void SetUp() override {
        WorldTest::SetUp();
        audio().set_backend(nullptr);  // the null backend
    }
    NullAudioBackend& rec() { return *audio().null_backend(); }
    AudioSource* source(const std::string& name, const std::string& clip, bool loop = false) {
        Object* o = world().create_object(name);
        auto* s = o->add_component<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->play_on_awake = false;
        return s;
    }
};

TEST_F(AudioTest, PlayRunsForTheClipLengthAndStopIsRecorded) {
    AudioSource* s = source("Music", "music");
    s->volume = 0.5f;
    s->play();
    ASSERT_EQ(rec().entries().size(), 1u);
    const auto& e = rec().entries().front();
    EXPECT_EQ(e.kind, Kind::Play);
    EXPECT_EQ(e.clip, "music");
    EXPECT_EQ(e.source, "Music");
    EXPECT_FLOAT_EQ(e.volume, 0.5f);
    EXPECT_TRUE(s->is_playing());
    run_seconds(1.1);
    EXPECT_FALSE(s->is_playing());  // a one-second clip, not looping

    s->loop = true;
    s->play();
    run_seconds(3);
    EXPECT_TRUE(s->is_playing());
    s->play();  // from the start again: the running voice is cut first
    s->stop();
    EXPECT_FALSE(s->is_playing());
    std::vector<Kind> kinds;
    for (const auto& x : rec().entries()) kinds.push_back(x.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Play, Kind::Play, Kind::Stop, Kind::Play, Kind::Stop}));
    s->stop();  // nothing playing: nothing recorded
    EXPECT_EQ(rec().entries().size(), 5u);
}

TEST_F(AudioTest, OneShotMixesOverTheClipWithoutChangingIt) {
    AudioSource* s = source("Manager", "music", true);
    s->volume = 0.8f;
    s->play();
    s->play_one_shot("ui/click", 0.5f);
    EXPECT_EQ(s->clip, "music");
    EXPECT_TRUE(s->is_playing());
    EXPECT_EQ(rec().voices_playing(), 2u);
    const auto& shot = rec().entries().back();
    EXPECT_EQ(shot.kind, Kind::OneShot);
    EXPECT_EQ(shot.clip, "ui/click");
    EXPECT_FLOAT_EQ(shot.volume, 0.4f);
    // After a stop a one-shot still plays.
    s->stop();
    EXPECT_EQ(rec().voices_playing(), 0u);
    s->play_one_shot("ui/click");
    EXPECT_EQ(rec().voices_playing(), 1u);
    EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioTest, PlayOnAwakeDisableAndVolumeChangesReachTheVoice) {
    Object* o = world().create_object("Loop");
    o->set_active(false);
    auto* s = o->add_component<AudioSource>();
    s->clip = "music";
    s->loop = true;
    o->set_active(true);  // play_on_awake is on by default
    ASSERT_TRUE(s->is_playing());
    const VoiceId voice = rec().last_voice();
    s->set_volume(0.25f);
    EXPECT_FLOAT_EQ(rec().voice_volume(voice), 0.25f);
    s->volume = 0.6f;  // a plain field write takes effect after the frame
    world().frame();
    EXPECT_FLOAT_EQ(rec().voice_volume(voice), 0.6f);
    s->set_mute(true);
    EXPECT_FLOAT_EQ(rec().voice_volume(voice), 0);
    o->set_active(false);
    EXPECT_FALSE(s->is_playing());
    EXPECT_EQ(rec().entries().back().kind, Kind::Stop);
    // An inactive source refuses to play.
    s->play();
    EXPECT_TRUE(logged("AudioSource at Loop: cannot play while inactive or disabled"));
    EXPECT_EQ(rec().voices_playing(), 0u);
}

TEST_F(AudioTest, ListenerVolumeIsClampedRecordedAndLastsOneRun) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {-1, 0}, {2, 1}, {0, 0}, {NAN, 0}};
    for (auto [in, out] : cases) {
        AudioListener::set_volume(in);
        EXPECT_FLOAT_EQ(AudioListener::volume(), out) << in;
        EXPECT_FLOAT_EQ(rec().listener_volume(), out);
    }
    AudioListener::set_volume(0.3f);
    source("S", "music")->play();
    EXPECT_FLOAT_EQ(rec().entries().back().listener_volume, 0.3f);
    world_.reset();  // the run ends
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(rec().entries().empty());
}

// A second world beside the first (the newest is the running one), with no sounds in its
// content and its listener far away: a sound of the first is found in the first's
// content, heard by the first's listener and timed by the first's clock.
TEST_F(AudioTest, ASoundPlaysInTheWorldOfItsCallerWithAnotherBesideIt) {
    world().create_object("Ears")->add_component<AudioListener>();
    World beside(std::make_unique<ManualClock>(1.0 / 60.0), test::fixtures("engine"));
    Object* far = beside.create_object("FarEars");
    far->add_component<AudioListener>();
    far->transform().set_position({0, 0, 400});
    AudioSource* s = source("S", "ui/click");
    s->spatial_blend = 1;
    s->play();
    ASSERT_TRUE(s->is_playing()) << (Log::get().lines().empty() ? "" : Log::get().lines().back().text);
    EXPECT_FLOAT_EQ(rec().entries().back().heard.gain, 1);  // its own listener stands at the source
    world().run_frames(12);                                 // 0.2 s of its clock; the click lasts 0.1 s
    EXPECT_FALSE(s->is_playing());
}

TEST_F(AudioTest, SoundsAtAPointFadeWithDistanceToTheListener) {
    play_clip_at_point(world(), "ui/click", {3, 0, 0}, 0.5f);
    ASSERT_EQ(rec().entries().size(), 1u);
    EXPECT_EQ(rec().entries().back().kind, Kind::AtPoint);
    EXPECT_EQ(rec().entries().back().source, "");
    EXPECT_FLOAT_EQ(rec().entries().back().volume, 0.5f);  // no listener: no distance effect
    EXPECT_EQ(rec().entries().back().position, (Vec3{3, 0, 0}));

    Object* ears = world().create_object("Ears");
    ears->add_component<AudioListener>();
    ears->transform().set_position({0, 0, 2});
    struct Case {
        Vec3 at;
        float blend, min, max, gain;
    };
    const Case cases[] = {
        {{0, 0, 12}, 1, 1, 500, 0.1f},   // min / distance
        {{0, 0, 2.5f}, 1, 1, 500, 1},    // within min_distance
        {{0, 0, 102}, 1, 2, 20, 0.1f},   // held at its max_distance value
        {{0, 0, 12}, 0, 1, 500, 1},      // 2D
        {{0, 0, 12}, 0.5f, 1, 500, 0.55f},
    };
    for (const Case& c : cases) {
        play_clip_at_point(world(), "ui/click", c.at, 1, c.blend, 1, c.min, c.max);
        EXPECT_NEAR(rec().entries().back().volume, c.gain, 1e-5) << c.at.z << " blend " << c.blend;
    }

    // The listener is looked up again whenever the scene's activity changed.
    auto gain_at_12 = [this] {
        play_clip_at_point(world(), "ui/click", {0, 0, 12});
        return rec().entries().back().volume;
    };
    Object* other = world().create_object("OtherEars");
    auto* second = other->add_component<AudioListener>();
    other->transform().set_position({0, 0, 7});
    EXPECT_NEAR(gain_at_12(), 0.1f, 1e-5);  // the first listener still hears
    ears->set_active(false);
    EXPECT_NEAR(gain_at_12(), 0.2f, 1e-5);  // the second one, 5 m away
    second->set_enabled(false);
    EXPECT_NEAR(gain_at_12(), 1, 1e-5);     // none: no distance effect
    ears->set_active(true);
    EXPECT_NEAR(gain_at_12(), 0.1f, 1e-5);
}

// A long headless run plays for hours: the record keeps the latest sounds, and the
// names it shows stay right across the drops.
TEST_F(AudioTest, TheRecordKeepsTheLatestSounds) {
    const std::size_t n = NullAudioBackend::kRecordLimit * 2 + 3;
    for (std::size_t i = 0; i < n; ++i)
        play_clip_at_point(world(), i % 2 ? "ui/click" : "music", {static_cast<float>(i), 0, 0});
    const auto& e = rec().entries();
    ASSERT_LE(e.size(), NullAudioBackend::kRecordLimit);
    ASSERT_GE(e.size(), NullAudioBackend::kRecordLimit / 2);
    for (std::size_t k = 0; k < e.size(); ++k) {
        const std::size_t i = n - e.size() + k;
        ASSERT_EQ(e[k].position.x, static_cast<float>(i));
        ASSERT_EQ(e[k].clip, i % 2 ? "ui/click" : "music");
    }
}

// Clip names are found once per run in that run's content folder.
TEST_F(AudioTest, ANewRunFindsItsClipsInItsOwnContent) {
    play_clip_at_point(world(), "music", {});
    ASSERT_EQ(rec().played_clips(), std::vector<std::string>{"music"});
    const test::TempDir empty;
    world_.reset();
    world_ = std::make_unique<World>(std::make_unique<ManualClock>(1.0 / 60.0), empty.path().string());
    play_clip_at_point(world(), "music", {});
    EXPECT_TRUE(rec().entries().empty());
    EXPECT_TRUE(logged("no sound clip \"music\""));
    world_.reset();
    world_ = std::make_unique<World>(std::make_unique<ManualClock>(1.0 / 60.0), audio_content());
    play_clip_at_point(world(), "music", {});
    EXPECT_EQ(rec().played_clips(), std::vector<std::string>{"music"});
}

TEST_F(AudioTest, MissingOrBadClipsLogOncePerNameAndPlayNothing) {
    AudioSource* s = source("S", "nothing_here");
    s->play();
    s->play();
    s->play_one_shot("nothing_here");
    play_clip_at_point(world(), "nothing_here", {});
    EXPECT_EQ(Log::get().count_containing("no sound clip \"nothing_here\""), 1u);
    EXPECT_TRUE(logged("AudioSource at S: no sound clip \"nothing_here\" (looked for sounds/nothing_here.wav, .ogg and "
                       "sounds/nothing_here/)"));
    EXPECT_FALSE(s->is_playing());

    play_clip_at_point(world(), "../escape", {});
    play_clip_at_point(world(), "broken", {});
    play_clip_at_point(world(), "broken", {});
    EXPECT_TRUE(logged("\"../escape\" is not a valid sound clip name"));
    EXPECT_EQ(Log::get().count_containing("sound clip \"broken\" cannot be read"), 1u);
    EXPECT_TRUE(rec().entries().empty());
    s->clip = "";
    s->play();  // no clip set: silence, no error
    EXPECT_EQ(Log::get().lines().size(), 3u);
}

// The ears at the origin facing +z, so +x is their right.
class HeardTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        ears_ = world().create_object("Ears");
        ears_->add_component<AudioListener>();
    }
    void TearDown() override {
        audio().set_line_blocked(nullptr);
        AudioTest::TearDown();
    }
    const NullAudioBackend::Entry& shot_at(const Vec3& at) {
        play_clip_at_point(world(), "ui/click", at);
        return rec().entries().back();
    }
    Object* ears_ = nullptr;
};

TEST_F(HeardTest, TheLouderEarFollowsTheSourcesSide) {
    struct Case {
        Vec3 at;
        int louder;  // -1 left, 0 neither, 1 right
    };
    const Case cases[] = {{{5, 0, 0}, 1}, {{-5, 0, 0}, -1}, {{0, 0, 5}, 0}, {{0, 0, -5}, 0}, {{3, 0, 3}, 1}, {{0, 0, 0}, 0}};
    for (const Case& c : cases) {
        const Heard h = shot_at(c.at).heard;
        const int louder = h.right > h.left + 1e-4f ? 1 : h.left > h.right + 1e-4f ? -1 : 0;
        EXPECT_EQ(louder, c.louder) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(h.left * h.left + h.right * h.right, 2, 1e-4) << "constant power";
        EXPECT_GT(std::min(h.left, h.right), 0.4f) << "the far ear still hears";
    }
    // Turning round swaps the ears for the same source.
    const Heard before = shot_at({5, 0, 0}).heard;
    ears_->transform().set_rotation(Quat::euler(0, 180, 0));
    const Heard after = shot_at({5, 0, 0}).heard;
    EXPECT_GT(before.right, before.left);
    EXPECT_GT(after.left, after.right);
    EXPECT_NEAR(after.left, before.right, 1e-4);
    // A 2-D sound (music, UI) is centred and unfiltered wherever it is.
    play_clip_at_point(world(), "ui/click", {5, 0, 0}, 1, 0);
    const Heard flat = rec().entries().back().heard;
    EXPECT_EQ(flat.left, flat.right);
    EXPECT_EQ(flat.cutoff, 0);
}

TEST_F(HeardTest, DistanceAndAWallLowerAndDullASound) {
    static bool wall = false;
    audio().set_line_blocked([](World&, const Vec3&, const Vec3&) { return wall; });
    const auto near = shot_at({0, 0, 3});
    const auto far = shot_at({0, 0, 60});
    EXPECT_LT(far.volume, near.volume);
    EXPECT_GT(far.heard.cutoff, 0);
    EXPECT_TRUE(near.heard.cutoff == 0 || near.heard.cutoff > far.heard.cutoff);
    wall = true;
    const auto behind = shot_at({0, 0, 3});
    EXPECT_NEAR(behind.volume, near.volume * kWallGain, 1e-5);
    EXPECT_LE(behind.heard.cutoff, kWallCutoff);
    EXPECT_GT(behind.heard.cutoff, 0);
    // The player's own gun is at the ears: no wall comes between.
    play_clip_at_point(world(), "ui/click", {0, 0, 0.3f}, 1, 1, 1, 1, 500, SoundRole::PlayerGun);
    EXPECT_FLOAT_EQ(rec().entries().back().volume, 1);
    wall = false;
}

TEST_F(HeardTest, TheConsoleReadsWhatReachedEachEarSinceItLastAsked) {
    EXPECT_EQ(audio().take_heard(), "(none)");
    AudioListener::set_volume(0.5f);
    play_clip_at_point(world(), "ui/click", {0, 0, 1});
    play_clip_at_point(world(), "music", {0, 0, 0}, 1, 0);
    EXPECT_EQ(audio().take_heard(), "ui/click:0.50/0.50, music:0.50/0.50");
    EXPECT_EQ(audio().take_heard(), "(none)");
    play_clip_at_point(world(), "ui/click", {4, 0, 0}, 1, 1, 1, 2);
    const std::string right = audio().take_heard();  // half the distance gain, panned right
    EXPECT_EQ(right, "ui/click:0.11/0.34");
}

TEST_F(HeardTest, AFolderOfVariantsPlaysThemAllWithALittleJitter) {
    std::set<std::string> files;
    std::set<float> pitches;
    for (int i = 0; i < 30; ++i) {
        play_clip_at_point(world(), "burst", {}, 1, 0);
        const auto& e = rec().entries().back();
        EXPECT_EQ(e.clip, "burst");
        EXPECT_NEAR(e.pitch, 1, 0.041);
        EXPECT_LE(e.volume, 1);
        EXPECT_GE(e.volume, 0.87f);
        pitches.insert(e.pitch);
    }
    EXPECT_GT(pitches.size(), 20u);
    EXPECT_EQ(rec().voices_playing(), 30u);  // each variant was loaded and plays its length
    run_seconds(0.2);
    EXPECT_EQ(rec().voices_playing(), 0u);
}

TEST(WavTest, HeaderIsReadBackAndNonWavIsRefused) {
    const test::TempDir folder;
    const std::string dir = folder.path().string();
    std::string err;
    ASSERT_TRUE(write_wav_mono16(dir + "/a.wav", 11025, std::vector<float>(11025 / 2, 2.0f), err));
    WavInfo info;
    ASSERT_TRUE(read_wav_info(dir + "/a.wav", info, err)) << err;
    EXPECT_EQ(info.sample_rate, 11025);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bits, 16);
    EXPECT_NEAR(info.seconds(), 0.5, 1e-3);
    EXPECT_FALSE(read_wav_info(dir + "/missing.wav", info, err));
    std::ofstream(dir + "/b.wav") << "RIFF1234WAVEjunk";
    EXPECT_FALSE(read_wav_info(dir + "/b.wav", info, err));
}

}  // namespace
}  // namespace vt
