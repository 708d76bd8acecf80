// The settings panel as shipped (the "UI/SettingsPanel" template): what opening it
// shows and applies, and what each control stores.
#include <string>
#include <vector>

#include "game/progress/keys.h"
#include "game/settings/setting_pannel.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/event_system.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "tests/game/settings/settings_fixture.h"

namespace vt::test {
namespace {

// Gives each test one silent music source in the world. Tests open the panel themselves, so they
// can first arrange stored keys, volume and quality level for the opening to read or replace.
class SettingPannelTest : public SettingsTest {
protected:
    void SetUp() override {
        // The base step comes first because it installs the counting store that the tests read
        // through `store`.
        SettingsTest::SetUp();
        Object* music = world().create_object("Music");
        source = music->add_component<AudioSource>();
        source->play_on_awake = false;
    }

    // Opens the panel: a fresh copy of the template, enabled at once.
    SettingPannel* open() {
        // Each call makes another copy and points panel_object at it, so control() and press()
        // look at the newest panel.
        panel_object = world().instantiate("UI/SettingsPanel", {}, {});
        EXPECT_NE(panel_object, nullptr);
        return panel_object ? panel_object->get_component<SettingPannel>() : nullptr;
    }
    // Runs the opening step again on the same copy, which keeps its controls and fields; open()
    // would start from the template instead.
    void reopen() {
        panel_object->set_active(false);
        panel_object->set_active(true);
    }
    // Looks the control up by its path below the panel. EXPECT is used because a function that
    // returns a value cannot use ASSERT; press() returns void and can stop at the first failure.
    template <class T>
    T* control(const std::string& path) {
        Object* o = panel_object->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->get_component<T>() : nullptr;
    }
    // Goes through the event system and not straight to a method, so the bindings in the template
    // are tested as well.
    void press(const std::string& path) {
        Object* o = panel_object->find_path(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_EQ(EventSystem::of(world()).press(*o), "") << path;
    }

    AudioSource* source = nullptr;
    Object* panel_object = nullptr;
};

TEST_F(SettingPannelTest, AFreshInstallOpensWithTheDefaults) {
    // Volume 1 and level 4 differ from the defaults, so 0.75 and 0 below can only come from the
    // opening.
    source->volume = 1;
    screen().set_quality_level(4, false);
    open();
    EXPECT_FLOAT_EQ(control<Slider>("Sensitivity")->value, 3);
    EXPECT_FLOAT_EQ(control<Slider>("MusicVolume")->value, 0.75f);
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
    EXPECT_EQ(screen().quality_level(), 0);
    EXPECT_TRUE(screen().quality_applied_expensive());
    // The toggles show what the scene gives them, and nothing is stored for them.
    EXPECT_TRUE(control<Toggle>("AutoFire")->is_on);
    EXPECT_FALSE(keys::Music.present());
    EXPECT_FALSE(keys::AutoFire.present());
}

TEST_F(SettingPannelTest, OpeningShowsStoredValuesAndTheSlidersStoreThemAgain) {
    keys::Sensitivity.set(7.5f);
    keys::MusicValue.set(0.25f);
    // The two set calls above were counted too. Clearing here makes the counts below those of the
    // opening alone.
    store->writes.clear();
    open();
    EXPECT_FLOAT_EQ(control<Slider>("Sensitivity")->value, 7.5f);
    EXPECT_FLOAT_EQ(control<Slider>("MusicVolume")->value, 0.25f);
    EXPECT_FLOAT_EQ(source->volume, 0.25f);
    // The sliders moved, reported, and their bindings wrote the same values back.
    EXPECT_EQ(store->writes["Sensitivity"], 1);
    EXPECT_EQ(store->writes["MusicValue"], 1);
    EXPECT_FLOAT_EQ(keys::Sensitivity.get(0), 7.5f);
}

TEST_F(SettingPannelTest, SliderChangesAreStoredAndTheMusicSliderSetsTheVolume) {
    open();
    // set_value reports the change to the slider's bindings, so storing and the volume change
    // follow from this one call.
    control<Slider>("Sensitivity")->set_value(4);
    control<Slider>("MusicVolume")->set_value(0.5f);
    EXPECT_FLOAT_EQ(keys::Sensitivity.get(0), 4);
    EXPECT_FLOAT_EQ(keys::MusicValue.get(0), 0.5f);
    EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

// The text has to match exactly: "Low", "Normal" and "High" select 0, 2 and 3, while "low" and
// "Medium" select nothing.
TEST_F(SettingPannelTest, TheStoredGraphicsTextSelectsTheQualityLevelOnOpening) {
    struct Case {
        const char* graphics;
        int level;  // 5: the level set before, kept
    };
    for (const Case& c : std::vector<Case>{{"Low", 0}, {"Normal", 2}, {"High", 3}, {"Medium", 5}, {"low", 5}}) {
        // Level 5 is set again for each case. Otherwise a text that selects nothing would show the
        // level of the case before it.
        screen().set_quality_level(5, true);
        keys::Graphics.set(c.graphics);
        open();
        EXPECT_EQ(screen().quality_level(), c.level) << c.graphics;
        // The panel is removed and a frame run before the next case opens its own copy.
        world().destroy(panel_object);
        world().frame();
    }
}

TEST_F(SettingPannelTest, TheGraphicsButtonsStoreTheirTextAndApplyIt) {
    open();
    press("GraphicsHigh");
    EXPECT_EQ(keys::Graphics.get(""), "High");
    EXPECT_EQ(screen().quality_level(), 3);
    press("GraphicsNormal");
    EXPECT_EQ(keys::Graphics.get(""), "Normal");
    EXPECT_EQ(screen().quality_level(), 2);
    press("GraphicsLow");
    EXPECT_EQ(screen().quality_level(), 0);
}

TEST_F(SettingPannelTest, AnUnknownGraphicsTextIsStoredAndChangesNothingNowOrOnTheNextOpening) {
    SettingPannel* p = open();
    // "High" sets level 3 first, so the check after "Medium" can tell a kept level from one reset
    // to 0.
    p->Graphic("High");
    p->Graphic("Medium");
    EXPECT_EQ(keys::Graphics.get(""), "Medium");
    EXPECT_EQ(screen().quality_level(), 3);
    // Level 1 is what neither "High" nor the default would give, so it shows that the reopening
    // applied nothing.
    screen().set_quality_level(1, true);
    reopen();
    EXPECT_EQ(screen().quality_level(), 1);
}

TEST_F(SettingPannelTest, SfxOffTwiceReturnsToggleStoredMusicAndVolume) {
    open();
    // Stored state and listener volume are brought in line with the toggle, which is on in the
    // template. The first press then turns all three off and the second turns them back on.
    keys::Music.set_bool(true);
    AudioListener::set_volume(1);
    Toggle* sound = control<Toggle>("Sound");

    press("SoundButton");
    EXPECT_FALSE(sound->is_on);
    EXPECT_EQ(keys::Music.get(""), "False");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);

    press("SoundButton");
    EXPECT_TRUE(sound->is_on);
    EXPECT_EQ(keys::Music.get(""), "True");
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(SettingPannelTest, TheAutoFireToggleStoresItsState) {
    open();
    // The toggle starts on, so the first press stores "False". The state is kept as text, not as a
    // number.
    press("AutoFire");
    EXPECT_EQ(keys::AutoFire.get(""), "False");
    press("AutoFire");
    EXPECT_EQ(keys::AutoFire.get(""), "True");
}

TEST_F(SettingPannelTest, WithoutAnAudioSourceTheVolumeStepIsSkipped) {
    // The source goes before the panel opens, so the opening finds none and _audioSource stays
    // unset. The slider still stores its value, since storing does not depend on a source.
    world().destroy(&source->object());
    world().frame();
    SettingPannel* p = open();
    EXPECT_FALSE(p->_audioSource);
    control<Slider>("MusicVolume")->set_value(0.3f);
    EXPECT_FLOAT_EQ(keys::MusicValue.get(0), 0.3f);
    EXPECT_EQ(screen().quality_level(), 0);
}

TEST_F(SettingPannelTest, MissingControlsAreLoggedByFieldAndStopTheOperation) {
    // Level 4 serves as a marker: with no graphics text stored, a full opening would set it to 0.
    screen().set_quality_level(4, true);
    Object* o = world().create_object("BarePanel");
    // The object is already active, so adding the component runs the opening at once and the log
    // line is there for the next check.
    SettingPannel* p = o->add_component<SettingPannel>();
    EXPECT_TRUE(logged("SettingPannel at BarePanel: open: field _Senstivyslider is not set"));
    EXPECT_EQ(screen().quality_level(), 4);  // stopped before the graphics step

    // Each operation needs a control this panel lacks. It must return before it writes, which is
    // why the keys are still absent at the end.
    p->sfxOff();
    p->OnMusic();
    p->OnAutoFire();
    p->_setSensitivity();
    EXPECT_TRUE(logged("sfxOff: field _MusicToggle"));
    EXPECT_TRUE(logged("OnAutoFire: field _AutoFireToggle"));
    EXPECT_FALSE(keys::Music.present());
    EXPECT_FALSE(keys::Sensitivity.present());
}

}  // namespace
}  // namespace vt::test
