#pragma once
// A world for the menu components: a memory store, recorded statistics, the fake ad
// SDKs behind the ad controller of tests/fixtures/menus, a registered sound manager
// whose clicks the null audio backend counts, and helpers that build UI objects.
//
// Objects are built under an inactive root and the root is activated at the end, so the
// components' creation and enable steps see their fields set, as with a scene file.
#include <memory>
#include <string>

#include "game/menus/main_menu_controller.h"
#include "game/progress/game_values.h"
#include "game/settings/sound_manager.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/adsdk/fake_first_sdk.h"
#include "platform/adsdk/fake_second_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/device/device_services.h"
#include "platform/stats/recording_stats.h"
#include "platform/store/memory_store.h"
#include "platform/ui/ui.h"
#include "tests/support/world_fixture.h"

namespace vt::test {

class MenuTest : public WorldTest {
protected:
    MenuTest() : WorldTest(fixtures("menus")) {}

    void SetUp() override {
        WorldTest::SetUp();
        set_game_store(std::make_unique<MemoryStore>());
        auto stats = std::make_unique<RecordingStats>();
        stats_ = stats.get();
        set_game_stats(std::move(stats));
        device_services().reset();
        first = std::make_shared<FakeFirstSdk>();
        second = std::make_shared<FakeSecondSdk>();
        ad_networks().set_first(first);
        ad_networks().set_second(second);
        pump_ad_networks(world());
        audio().null_backend()->clear();
        MainMenuController::ModeNo = 0;
        Constants::selectedLevel = Constants::selectedMode = Constants::selectedChapter = Constants::startingLevel = 0;

        // The manager's own start would load the menu scene; only its click is wanted.
        Object* sound = world().create_object("Sound");
        sound->add_component<AudioSource>();
        auto* manager = sound->add_component<SoundManager>();
        manager->set_enabled(false);
        manager->button_sound_clip = "click";
        SoundManager::SetInstance(manager);
    }
    void TearDown() override {
        WorldTest::TearDown();
        ad_networks().reset();
        device_services().reset();
        set_game_stats(nullptr);
        set_game_store(nullptr);
        MainMenuController::ModeNo = 0;
    }

    // Button clicks heard since the start of the test.
    int clicks() const {
        int n = 0;
        for (const auto& e : audio().null_backend()->entries())
            if (e.kind == NullAudioBackend::Entry::Kind::OneShot && e.clip == "click") ++n;
        return n;
    }
    std::vector<std::string> events() { return stats_->take(); }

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

    std::shared_ptr<FakeFirstSdk> first;
    std::shared_ptr<FakeSecondSdk> second;
    RecordingStats* stats_ = nullptr;
};

}  // namespace vt::test
