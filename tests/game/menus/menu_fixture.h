#pragma once
// A world for the menu components: the ad controller of tests/fixtures/menus on the
// fixture's fake SDKs, a registered sound manager whose clicks the null audio backend
// counts, and helpers that build UI objects.
//
// Objects are built under an inactive root and the root is activated at the end, so the
// components' creation and enable steps see their fields set, as with a scene file.
#include <memory>
#include <string>

#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/settings/sound_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/ui.h"
#include "tests/support/game_fixture.h"

namespace vt::test {

class MenuTest : public GameTest {
protected:
    MenuTest() : GameTest(fixtures("menus")) {}

    void SetUp() override {
        GameTest::SetUp();
        // The manager's own start would load the menu scene; only its click is wanted.
        Object* sound = world().create_object("Sound");
        sound->add_component<AudioSource>();
        auto* manager = sound->add_component<SoundManager>();
        manager->set_enabled(false);
        manager->button_sound_clip = "click";
        SoundManager::SetInstance(manager);
    }

    // Button clicks heard since the start of the test.
    int clicks() const {
        int n = 0;
        for (const auto& e : audio().null_backend()->entries())
            if (e.kind == NullAudioBackend::Entry::Kind::OneShot && e.clip == "click") ++n;
        return n;
    }

    Object* make(Object* parent, const std::string& name, bool active = true) {
        Object* o = world().create_object(name, parent);
        o->set_active(active);
        return o;
    }
    Text* label(Object* parent, const std::string& name, bool active = true) {
        return make(parent, name, active)->add_component<Text>();
    }
    Button* button(Object* parent, const std::string& name, bool active = true) {
        return make(parent, name, active)->add_component<Button>();
    }
    // Presses as a pointer would: the object becomes the selected control. Fails the
    // test when the press is refused.
    void press(Object* o) {
        std::string why = EventSystem::of(world()).press(*o);
        EXPECT_EQ(why, "") << o->path();
    }
    bool active(const Handle<Object>& h) const { return h.get() && h->active_in_hierarchy(); }
    static bool active(const Object* o) { return o && o->active_in_hierarchy(); }
};

}  // namespace vt::test
