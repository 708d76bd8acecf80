// The sound manager: the launch it drives and its one music source.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/menus/main_menu_controller.h"
#include "game/settings/sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/wav.h"
#include "tests/support/game_fixture.h"

namespace vt::test {
namespace {

using Kind = NullAudioBackend::Entry::Kind;

// A content folder made for the test: a first scene with the manager, an empty menu
// scene and short clips (the music long enough to be playing throughout).
class SoundContent {
public:
    // mkdtemp replaces the X characters of the pattern in place and creates the folder, so it
    // needs a writable string and the result is read back from the same string. The subfolders are
    // made before the first write, because opening an output file does not create them.
    SoundContent() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-sound-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "sounds");
        // The source neither loops nor plays on awake, so a track that sounds was started by the
        // manager.
        write("scenes/Start.json", R"({ "objects": [
            { "name": "Sound", "components": [
                { "type": "AudioSource", "fields": { "loop": false, "play_on_awake": false } },
                { "type": "SoundManager", "fields": { "first_gameplay_sound": "track1", "second_gameplay_sound": "track2",
                                                      "survival_sound": "track3",
                                                      "clapping": "clap", "button_sound_clip": "click" } } ] } ] })");
        // The cue names two tracks. With mode 0 this scene gets track2 and with mode 6 the
        // survival track, track3.
        write("scenes/Level.json", R"({ "objects": [ { "name": "Music", "components": [
            { "type": "MusicCue", "fields": { "track": "StartSecondGamePlaySound", "survival_track": "StartSurvivalSound" } } ] } ] })");
        write("scenes/Menu2.json", R"({ "objects": [ { "name": "Music", "components": [
            { "type": "MusicCue", "fields": { "track": "StartGamePlaySound" } } ] } ] })");
        // The same manager without an AudioSource beside it, but with a click clip set, so that a
        // silent click is due to the missing source.
        write("scenes/NoSource.json", R"({ "objects": [
            { "name": "Sound", "components": [ { "type": "SoundManager", "fields": { "button_sound_clip": "click" } } ] } ] })");
        write("scenes/MainMenu.json", R"({ "objects": [ { "name": "Menu" } ] })");
        // The tests run about a second of game time at most, so a 30 s track cannot end by itself
        // and look like a stopped one.
        clip("track1", 30);
        clip("track2", 30);
        clip("track3", 30);
        clip("clap", 0.5);
        clip("click", 0.1);
    }
    ~SoundContent() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }

private:
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
    // Writes a constant signal at 8000 samples a second; 0.5 s gives 4000 samples.
    void clip(const std::string& name, double seconds) {
        std::string error;
        std::vector<float> samples(static_cast<std::size_t>(seconds * 8000), 0.1f);
        if (!write_wav_mono16((dir_ / "sounds" / (name + ".wav")).string(), 8000, samples, error)) ADD_FAILURE() << error;
    }
    std::filesystem::path dir_;
};

// One folder for the whole program; removed at exit.
const SoundContent& content() {
    // Built at the first call, when the first fixture asks for the folder, and shared by the tests
    // after it. No test may therefore change the files.
    static SoundContent c;
    return c;
}

// Runs the real launch on the made-up content and reads what was played from the null backend,
// which keeps a list of entries in place of making sound. Without that backend the tests could
// check nothing, so SetUp stops there.
class SoundManagerTest : public GameTest {
protected:
    SoundManagerTest() : GameTest(content().dir()) {}
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_NE(audio().null_backend(), nullptr);
    }
    // The launch as the runner does it: the first scene, then frames.
    SoundManager* boot() {
        // Loading "Start" is all the test does; the manager itself goes on to "MainMenu". It is
        // fetched through Instance() because it outlives the scene that it came from.
        EXPECT_TRUE(world().load_scene_now("Start"));
        world().frame();
        return SoundManager::Instance();
    }
    AudioSource* source() { return SoundManager::Instance()->audio_source.get(); }
    // Reduces the backend's entries to kind and clip, in the order they were recorded, so they can
    // be compared as pairs.
    std::vector<std::pair<Kind, std::string>> entries() const {
        std::vector<std::pair<Kind, std::string>> out;
        for (const auto& e : audio().null_backend()->entries()) out.emplace_back(e.kind, e.clip);
        return out;
    }

};

TEST_F(SoundManagerTest, LaunchOpensTheMenuStartsTheFirstTrackAndRecordsTheStartOnce) {
    SoundManager* m = boot();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(world().active_scene(), "MainMenu");
    EXPECT_TRUE(m->object().persistent());
    ASSERT_NE(source(), nullptr);
    EXPECT_EQ(source()->clip, "track1");
    EXPECT_TRUE(source()->is_playing());
    // The whole list is compared, so a second "GameStarted" or another event would fail here as
    // well.
    EXPECT_EQ(stats->recorded(), std::vector<std::string>{"GameStarted"});

    // The track plays on through later scenes; nothing is recorded again.
    world().load_scene_now("MainMenu");
    run_seconds(1);
    EXPECT_EQ(SoundManager::Instance(), m);
    EXPECT_TRUE(source()->is_playing());
    EXPECT_EQ(stats->recorded(), std::vector<std::string>{"GameStarted"});
}

TEST_F(SoundManagerTest, OneShotsMixOverTheTrackAndTrackChangesCutIt) {
    SoundManager* m = boot();
    // Drops the launch's own entries, so that index 0 below is the click and not the start of
    // track1.
    audio().null_backend()->clear();

    m->ButtonSound();
    m->StartclappingSound();
    EXPECT_EQ(source()->clip, "track1");
    EXPECT_TRUE(source()->is_playing());

    m->StartSecondGamePlaySound();
    EXPECT_EQ(source()->clip, "track2");
    EXPECT_TRUE(source()->is_playing());
    // Click, clap and track2 make three; a track1 left running would make four. No frame has run
    // since the one-shots, so even the 0.1 s click has not ended.
    EXPECT_EQ(audio().null_backend()->voices_playing(), 3u);  // click and clap still sounding, one track

    m->StopGamePlaySound();
    m->ButtonSound();  // a click still plays with the music stopped
    auto e = entries();
    ASSERT_GE(e.size(), 4u);
    EXPECT_EQ(e.at(0), std::make_pair(Kind::OneShot, std::string("click")));
    EXPECT_EQ(e.at(1), std::make_pair(Kind::OneShot, std::string("clap")));
    EXPECT_EQ(e.back(), std::make_pair(Kind::OneShot, std::string("click")));
    EXPECT_FALSE(source()->is_playing());
    bool track1_stopped = false;
    // Looks for the stop of track1 anywhere in the list, so the test does not depend on where it
    // falls relative to the start of track2.
    for (const auto& [kind, clip] : e) track1_stopped |= kind == Kind::Stop && clip == "track1";
    EXPECT_TRUE(track1_stopped);
}

// The scenes choose the track: the menu's, a level's, survival's; a track already
// playing is not cut and started again.
TEST_F(SoundManagerTest, EachSceneCuesItsTrackAndTheOnePlayingRunsOn) {
    boot();
    // ModeNo is static and outlives the world, so its value is put back at the end for the tests
    // that follow.
    const int mode = MainMenuController::ModeNo;
    // The frame after the load gives the scene's cue its turn before the clip is read.
    auto track_after = [this](const char* scene) {
        world().load_scene_now(scene);
        world().frame();
        return source()->clip;
    };
    // Counts the starts of a clip. The clip name alone could not tell a track that ran on from one
    // that was cut and started again.
    auto starts_of = [this](const std::string& clip) {
        int n = 0;
        for (const auto& [kind, c] : entries()) n += kind == Kind::Play && c == clip;
        return n;
    };
    EXPECT_EQ(track_after("Menu2"), "track1");
    EXPECT_EQ(starts_of("track1"), 1);  // the launch's, not cut by the menu's cue
    MainMenuController::ModeNo = 0;
    EXPECT_EQ(track_after("Level"), "track2");
    EXPECT_EQ(track_after("Level"), "track2");
    // Two loads of "Level" but one start: the second cue found track2 already playing.
    EXPECT_EQ(starts_of("track2"), 1);
    // The scene is the same as before; only the mode has changed, and it moves the cue from track2
    // to track3.
    MainMenuController::ModeNo = 6;
    EXPECT_EQ(track_after("Level"), "track3");
    EXPECT_EQ(track_after("Menu2"), "track1");
    EXPECT_TRUE(source()->is_playing());
    MainMenuController::ModeNo = mode;
}

TEST_F(SoundManagerTest, WithoutAnAudioSourceTheOperationsSayWhyAndDoNothing) {
    // boot() is not used, because it loads "Start", whose manager has a source.
    ASSERT_TRUE(world().load_scene_now("NoSource"));
    world().frame();
    SoundManager* m = SoundManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(world().active_scene(), "MainMenu");  // the launch itself goes on
    EXPECT_TRUE(logged("StartGamePlaySound: no audio_source"));
    m->ButtonSound();
    EXPECT_TRUE(logged("ButtonSound: no audio_source"));
    // An empty list means that neither the track of the launch nor the click reached the backend.
    EXPECT_TRUE(audio().null_backend()->entries().empty());
}

}  // namespace
}  // namespace vt::test
