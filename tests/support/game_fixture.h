#pragma once
// The base of every game test: a world on the manual clock (WorldTest) with every
// process-wide thing a run of the game touches put back as a fresh launch has it, before
// and after each test. This is the one place that knows that list:
//   log and random source (WorldTest), the store (an empty memory store), statistics
//   (recorded), device services (desktop defaults, simulated bridge), the ad networks
//   (the two fake SDKs, their reports delivered each frame as the host does), the game's
//   hook table for the kits and the front end (installed as the host does), the audio notes and
//   listener volume, and the game's statics (every value registered with StaticRegistry).
//   Per-run state (render settings and the other World::service objects) ends with the
//   world and needs no reset.
// A test that needs another store or other device facts sets them after SetUp.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/level/platform_hooks.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/adsdk/fake_first_sdk.h"
#include "platform/adsdk/fake_second_sdk.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/device/device_services.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/hudnav/hud_navigation.h"
#include "platform/kit/hooks.h"
#include "platform/stats/recording_stats.h"
#include "platform/store/memory_store.h"
#include "tests/support/world_fixture.h"

namespace vt::test {

class GameTest : public WorldTest {
protected:
    explicit GameTest(std::string content = fixtures("engine")) : WorldTest(std::move(content)) {}

    void SetUp() override {
        reset_process();
        WorldTest::SetUp();
        auto s = std::make_unique<RecordingStats>();
        stats = s.get();
        set_game_stats(std::move(s));
        first = std::make_shared<FakeFirstSdk>();
        second = std::make_shared<FakeSecondSdk>();
        ad_networks().set_first(first);
        ad_networks().set_second(second);
        pump_ad_networks(world());
    }
    void TearDown() override {
        WorldTest::TearDown();  // the world's objects end while the services still stand
        reset_process();
        stats = nullptr;
        first.reset();
        second.reset();
    }
    // A new world and a fresh process, for tables of cases within one test.
    void fresh() {
        TearDown();
        SetUp();
    }

    // Statistics events recorded since the last call.
    std::vector<std::string> events() { return stats->take(); }

    RecordingStats* stats = nullptr;
    std::shared_ptr<FakeFirstSdk> first;
    std::shared_ptr<FakeSecondSdk> second;

private:
    static void reset_process() {
        ad_networks().reset();
        device_services().reset();
        set_game_stats(nullptr);
        set_game_store(nullptr);  // an empty memory store
        install_platform_hooks();  // as the host does when a run starts
        if (NullAudioBackend* b = audio().null_backend()) b->clear();
        AudioListener::set_volume(1);
        StaticRegistry::get().reset_all();
    }
};

}  // namespace vt::test
