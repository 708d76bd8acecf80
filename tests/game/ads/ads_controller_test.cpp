// The ad controller's lifetime, start-up, device exclusion and the ad gate.
#include "tests/game/ads/ads_controller_fixture.h"

namespace vt::test {
namespace {

// --- one controller

TEST_F(AdsControllerTest, InstanceMakesOneControllerFromTheTemplateAndKeepsIt) {
    // The first call creates the controller; the second must return the same object and not make
    // another.
    AdsController* c = AdsController::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(AdsController::Instance(), c);
    EXPECT_EQ(world().find_components<AdsController>(true).size(), 1u);
    EXPECT_TRUE(c->object().persistent());

    // Loading another scene removes ordinary objects. The controller has to outlive it, as its ads
    // and SDK callbacks belong to the whole run.
    world().load_scene_now("Empty");
    world().frame();
    EXPECT_EQ(AdsController::Instance(), c);
    EXPECT_EQ(world().find_components<AdsController>(true).size(), 1u);
}

TEST_F(AdsControllerTest, InstancePrefersTheControllerOfALoadedScene) {
    ASSERT_TRUE(world().load_scene_now("WithController"));
    AdsController* c = AdsController::Instance();
    ASSERT_NE(c, nullptr);
    // The name tells the scene's own controller from one made from the template. The scene must be
    // loaded before the first Instance() call, since an existing controller would win, as the next
    // test shows.
    EXPECT_EQ(c->object().name(), "SceneAds");
    EXPECT_EQ(world().find_components<AdsController>(true).size(), 1u);
}

TEST_F(AdsControllerTest, ALaterDuplicateDestroysItselfAndStartsNothing) {
    AdsController* c = AdsController::Instance();
    // The scene's copy is made outside a frame, so it would reach its start-up call
    // before its destruction takes effect.
    ASSERT_TRUE(world().load_scene_now("WithController"));
    world().run_frames(2);
    EXPECT_EQ(AdsController::Instance(), c);
    EXPECT_EQ(world().find_components<AdsController>(true).size(), 1u);
    // The duplicate must start neither SDK: each is initialised once, by the controller that was
    // there first.
    EXPECT_EQ(first->count("initialize", AdKind::Banner), 1);
    EXPECT_EQ(second_calls("initialize game-42"), 1);
}

// --- start-up

TEST_F(AdsControllerTest, StartUpSeedsTheAdsSettingAndInitialisesBothSdksInOrder) {
    // The setting must be absent at first, or the value found after start-up could be an old one
    // and not the seed.
    ASSERT_FALSE(keys::isAdsPlay.present());
    AdsController* c = start();
    EXPECT_EQ(c->_API_Level, "33");
    EXPECT_EQ(c->DeviceModel, "Some Phone");
    EXPECT_TRUE(c->DeviceInculdeExculde_Flag);
    EXPECT_FALSE(c->_LoadingScreen->active_self());
    EXPECT_EQ(second->calls(), std::vector<std::string>{"initialize game-42"});
    EXPECT_TRUE(keys::isAdsPlay.present());
    // The fallback of -1 cannot be mistaken for the seed: a result of 0 means that 0 was really
    // stored.
    EXPECT_EQ(keys::isAdsPlay.get(-1), 0);
    EXPECT_FALSE(c->iscirrusinitize);
    // Start-up only asks the first SDK to initialise. Ads are requested after its completion
    // report, so no create or load may appear yet.
    EXPECT_EQ(first->call_strings(), std::vector<std::string>{"initialize"});

    first->clear_calls();
    first->complete_initialization();
    world().frame();
    EXPECT_TRUE(c->iscirrusinitize);
    // Each kind is created and then loaded before the next kind begins. The ids run on across the
    // kinds, which is why the banner is 1, the interstitial 2 and the rewarded ad 3.
    EXPECT_EQ(first->call_strings(), (std::vector<std::string>{"create banner#1", "load banner#1", "create interstitial#2",
                                                               "load interstitial#2", "create rewarded#3",
                                                               "load rewarded#3"}));
    ASSERT_TRUE(c->bannerView);
    EXPECT_EQ(c->bannerView->unit_id(), "banner-unit");
    EXPECT_EQ(c->bannerView->size(), kStandardBannerSize);
    EXPECT_EQ(c->bannerView->position(), AdPosition::Top);
    EXPECT_EQ(c->interstitial->unit_id(), "interstitial-unit");
    EXPECT_EQ(c->rewardedAd->unit_id(), "rewarded-unit");
}

TEST_F(AdsControllerTest, AStoredAdsSettingIsKept) {
    keys::isAdsPlay.set(1);
    start();
    // The fallback here is 0, so the 1 can only come from the store: seeding must not overwrite a
    // choice already made.
    EXPECT_EQ(keys::isAdsPlay.get(0), 1);
}

TEST_F(AdsControllerTest, TestIdentifiersReplaceTheTemplateOnesAndNeverExclude) {
    // API level 27 with 599 MB is a combination that excludes a device when the real identifiers
    // are in use, so the flag checked below shows that test identifiers bypass the exclusion.
    set_api_level(27);
    set_memory(599);
    device_services().simulated_bridge()->clear_calls();
    AdsController* c = AdsController::Instance();
    // The field has to be set between the creation and the first frame, because start-up reads it
    // in that frame. That is why start(), which runs the frame itself, is not used here.
    c->TestIds = true;
    world().frame();
    first->complete_initialization();
    world().frame();

    EXPECT_EQ(c->_API_Level, "");
    // The calls were cleared before the controller was made, so an empty list means that start-up
    // never asked the bridge for the API level. The level text stays empty for the same reason.
    EXPECT_TRUE(device_services().simulated_bridge()->calls().empty());
    EXPECT_TRUE(c->DeviceInculdeExculde_Flag);
    EXPECT_EQ(c->BannerID, kTestBannerUnitId);
    EXPECT_EQ(c->BannerNativeID, kTestBannerUnitId);
    EXPECT_EQ(c->bannerView->unit_id(), kTestBannerUnitId);
    EXPECT_EQ(c->interstitial->unit_id(), kTestInterstitialUnitId);
    EXPECT_EQ(c->rewardedAd->unit_id(), kTestRewardedUnitId);
    EXPECT_EQ(second->calls(), std::vector<std::string>{std::string("initialize ") + kSecondSdkTestGameId});
    EXPECT_EQ(c->NimbusIntersialID, "interstitialVideo");  // placements keep their template values
}

TEST_F(AdsControllerTest, WithoutABridgeAdsAreOffButTheLoadingScreenOnlyShowsAroundABreak) {
    // Without the bridge the API level cannot be read. The controller then switches ads off but
    // still finishes the rest of its start-up, including the seeded setting.
    device_services().set_bridge(nullptr);
    AdsController* c = start();
    EXPECT_EQ(Log::get().count_containing("ads are off for this run"), 1u);
    EXPECT_FALSE(c->DeviceInculdeExculde_Flag);
    EXPECT_EQ(c->DeviceModel, "Some Phone");
    EXPECT_FALSE(c->_LoadingScreen->active_self());
    EXPECT_TRUE(keys::isAdsPlay.present());
    run_seconds(1);
    EXPECT_TRUE(first->calls().empty());
    EXPECT_TRUE(second->calls().empty());

    // None of these calls may reach an SDK, since neither was initialised. The break routine below
    // is the exception: it still runs, but with the loading screen alone.
    c->CompleteAds();
    c->ShowBanner();
    c->ShowRewaredVideo();
    c->NimbusAds();
    EXPECT_FALSE(c->isRewaredVideo());
    c->LevelPauseCompletePanel();
    EXPECT_TRUE(c->_LoadingScreen->active_self());
    // At scale 1 this covers both waits of the routine, the short one before the interstitial step
    // and the longer one before the screen is hidden.
    run_seconds(1.6);
    EXPECT_FALSE(c->_LoadingScreen->active_self());
    EXPECT_TRUE(first->calls().empty());
    EXPECT_TRUE(second->calls().empty());
}

TEST_F(AdsControllerTest, WithoutALoadingScreenStartUpStopsAtIt) {
    ASSERT_TRUE(world().load_scene_now("NoLoadingScreen"));
    world().frame();
    AdsController* c = AdsController::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(logged("field _LoadingScreen is not set"));
    // The model is read before the loading screen is needed, so it is filled in. The SDK calls and
    // the seeded setting come after that point and must not have happened.
    EXPECT_EQ(c->DeviceModel, "Some Phone");
    EXPECT_TRUE(first->calls().empty());
    EXPECT_TRUE(second->calls().empty());
    EXPECT_FALSE(keys::isAdsPlay.present());
}

// --- device exclusion

struct ExclusionCase {
    int api_level;
    const char* model;
    int memory_mb;
    bool excluded;
};

std::ostream& operator<<(std::ostream& os, const ExclusionCase& k) {
    return os << "API " << k.api_level << ", \"" << k.model << "\", " << k.memory_mb << " MB";
}

class DeviceExclusionTest : public AdsControllerTest, public ::testing::WithParamInterface<ExclusionCase> {};

TEST_P(DeviceExclusionTest, DecidesOnceAtStartUp) {
    const ExclusionCase& k = GetParam();
    // The device facts must be in place before ready(), because the controller decides during its
    // start-up frame.
    set_api_level(k.api_level);
    set_model(k.model);
    set_memory(k.memory_mb);
    AdsController* c = ready();
    // isRewaredVideo needs a loaded ad. Without this load it would be false on an included device
    // too, and the check below could not tell the two apart.
    first->complete_load(first->last_id(AdKind::Rewarded), true);
    world().frame();

    EXPECT_EQ(c->DeviceInculdeExculde_Flag, !k.excluded);
    int expected = k.excluded ? 0 : 1;
    EXPECT_EQ(created(AdKind::Banner), expected);
    EXPECT_EQ(created(AdKind::Interstitial), expected);
    EXPECT_EQ(created(AdKind::Rewarded), expected);
    EXPECT_EQ(second_calls("initialize game-42"), expected);
    EXPECT_EQ(c->isRewaredVideo(), !k.excluded);

    // Set once: memory that changes later does not re-decide.
    set_memory(100);
    c->ShowInterstitial();
    EXPECT_EQ(c->DeviceInculdeExculde_Flag, !k.excluded);
}

// The memory limit and the model list both count at level 27 only. 599 MB excludes and 600 MB does
// not, while a listed model with 512 MB passes at level 28. The last row differs from the listed
// name only in letter case.
INSTANTIATE_TEST_SUITE_P(Table, DeviceExclusionTest,
                         ::testing::Values(ExclusionCase{27, "Some Phone", 599, true},    // low memory at 27
                                           ExclusionCase{27, "Some Phone", 600, false},   // 600 is enough
                                           ExclusionCase{28, "Listed Phone", 512, false}, // other levels never
                                           ExclusionCase{27, "Listed Phone", 4000, true}, // listed at 27
                                           ExclusionCase{27, "listed phone", 4000, false}));  // exact text only

// --- the ad gate

TEST_F(AdsControllerTest, AdsOffStopsBannersAndInterstitialShowsButNotRewarded) {
    // A stored 1 means ads are off. It is set before start-up because the banner is created as
    // soon as the first SDK is initialised.
    keys::isAdsPlay.set(1);
    AdsController* c = ready();
    EXPECT_EQ(created(AdKind::Banner), 0);
    EXPECT_EQ(created(AdKind::Interstitial), 1);  // still requested and loaded
    EXPECT_EQ(created(AdKind::Rewarded), 1);
    load(AdKind::Interstitial);
    load(AdKind::Rewarded);
    second_ready(true, true);
    // Both SDKs must have an interstitial ready here. Otherwise the zero shows below could come
    // from a missing ad and not from the gate.
    ASSERT_TRUE(c->interstitial->is_loaded());
    ASSERT_TRUE(c->NimbusIntersialHandler);

    c->CompleteAds();
    c->ShowInterstitial();
    c->ShowBanner();
    c->NimbusAds();
    c->LevelPauseCompletePanel();
    // Longer than the whole break routine, so an interstitial that slipped past the gate would
    // have been shown by now.
    run_seconds(2);
    EXPECT_EQ(shown(AdKind::Interstitial), 0);
    EXPECT_EQ(created(AdKind::Banner), 0);
    EXPECT_EQ(second_calls("show interstitialVideo"), 0);

    EXPECT_TRUE(c->isRewaredVideo());
    c->ShowRewaredVideo();
    EXPECT_EQ(shown(AdKind::Rewarded), 1);
}

TEST_F(AdsControllerTest, OfflineNothingIsShownAndTheBreakRoutineDoesNotStart) {
    AdsController* c = ready();
    load(AdKind::Banner);
    load(AdKind::Interstitial);
    load(AdKind::Rewarded);
    // Everything is loaded before the connection goes, so only the missing network can hold the
    // ads back.
    set_online(false);
    first->clear_calls();

    c->CompleteAds();
    c->ShowBanner();
    EXPECT_FALSE(c->isRewaredVideo());
    c->LevelPauseCompletePanel();
    world().frame();
    // Offline the routine is not started at all, so the loading screen stays hidden, whereas
    // without a bridge it does appear.
    EXPECT_FALSE(c->_LoadingScreen->active_self());
    EXPECT_TRUE(first->calls().empty()) << ::testing::PrintToString(first->call_strings());

    // Hiding needs no network.
    c->HideBanner();
    EXPECT_EQ(first->call_strings(),
              std::vector<std::string>{"hide banner#" + std::to_string(first->last_id(AdKind::Banner))});
    EXPECT_FALSE(c->bannerView->visible());

    set_online(true);
    // The connection is read on each call, and the ad loaded earlier is still held, so it is
    // available again without a new request.
    EXPECT_TRUE(c->isRewaredVideo());
}

TEST_F(AdsControllerTest, NothingOfTheFirstSdkRunsBeforeItHasInitialised) {
    AdsController* c = start();
    // Removes the initialise call, so any entry left at the end was caused by one of the calls
    // below.
    first->clear_calls();
    c->ShowBanner();
    c->HideBanner();
    c->DestroyBanner();
    c->ShowInterstitial();
    c->ShowRewaredVideo();
    c->CompleteAds();
    EXPECT_FALSE(c->isRewaredVideo());
    EXPECT_TRUE(first->calls().empty());
}

// --- banner

TEST_F(AdsControllerTest, BannerShowHideDestroyAndAFreshOneAfterDestroy) {
    AdsController* c = ready();
    load(AdKind::Banner);
    AdId banner = first->last_id(AdKind::Banner);
    first->clear_calls();

    c->HideBanner();
    c->ShowBanner();
    c->ShowBannerNative();  // the native slot never touches the screen
    c->HideBannerNative();
    c->DestroyBanner();
    EXPECT_EQ(first->call_strings(),
              (std::vector<std::string>{"hide banner#" + std::to_string(banner), "show banner#" + std::to_string(banner),
                                        "destroy banner#" + std::to_string(banner)}));
    EXPECT_TRUE(c->bannerView);  // the destroyed view is still held

    // The view still held is a destroyed one, so showing it again would have no effect on screen.
    // ShowBanner has to request a new banner instead.
    c->ShowBanner();
    // The count is 1 and not 2 because the creation at start-up was cleared from the list above.
    EXPECT_EQ(created(AdKind::Banner), 1);
    EXPECT_NE(c->bannerView->id(), banner);
}

// --- the break interstitial

enum class Break { FirstShown, FirstRequested, SecondShown };

struct BreakCase {
    // The inputs of one break. The second SDK has a loaded interstitial in every row, so the
    // choice rests on these values and not on what it has available.
    int memory_mb;
    int api_level;
    bool first_loaded;
    Break expect;
};

std::ostream& operator<<(std::ostream& os, const BreakCase& k) {
    return os << k.memory_mb << " MB, API " << k.api_level << (k.first_loaded ? ", first SDK loaded" : "");
}

class BreakTest : public AdsControllerTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakTest, ChoosesTheSdkByLoadMemoryAndApiLevel) {
    const BreakCase& k = GetParam();
    AdsController* c = ready();
    if (k.first_loaded) load(AdKind::Interstitial);
    second_ready(true, false);
    ASSERT_TRUE(c->NimbusIntersialHandler);
    // Set after start-up, so the exclusion was decided with the fixture's own values and only the
    // break sees these.
    set_memory(k.memory_mb);
    set_api_level(k.api_level);  // read afresh by the break
    // Kept because a request during the break creates a newer ad, and last_id would then no longer
    // name the one that was loaded.
    AdId before = first->last_id(AdKind::Interstitial);
    first->clear_calls();
    second->clear_calls();

    c->CompleteAds();
    switch (k.expect) {
        case Break::FirstShown:
            EXPECT_EQ(first->call_strings(), std::vector<std::string>{"show interstitial#" + std::to_string(before)});
            EXPECT_TRUE(second->calls().empty());
            break;
        case Break::FirstRequested:
            EXPECT_EQ(shown(AdKind::Interstitial), 0);
            EXPECT_EQ(created(AdKind::Interstitial), 1);
            // The unloaded interstitial is destroyed as it is replaced, so the controller never
            // holds two.
            EXPECT_EQ(first->count("destroy", AdKind::Interstitial), 1);
            EXPECT_TRUE(second->calls().empty());
            EXPECT_TRUE(c->NimbusIntersialHandler);
            break;
        case Break::SecondShown:
            // The next load is requested straight after the show. The flag still turns false,
            // because only a load report sets it again.
            EXPECT_EQ(second->calls(), (std::vector<std::string>{"show interstitialVideo", "load interstitialVideo"}));
            EXPECT_FALSE(c->NimbusIntersialHandler);
            EXPECT_TRUE(first->calls().empty());
            break;
    }
}

// A loaded first SDK wins at any memory tried here. When it has nothing loaded, 1999 MB leads to a
// new request and 2000 MB at level 28 to the second SDK, while the same 2000 MB at level 27 leads
// back to a request.
INSTANTIATE_TEST_SUITE_P(Table, BreakTest,
                         ::testing::Values(BreakCase{1000, 33, true, Break::FirstShown},   // loaded: whatever the memory
                                           BreakCase{8000, 33, true, Break::FirstShown},
                                           BreakCase{1999, 33, false, Break::FirstRequested},
                                           BreakCase{2000, 28, false, Break::SecondShown},
                                           BreakCase{2000, 27, false, Break::FirstRequested}));

TEST_F(AdsControllerTest, NimbusAdsNeedsTheGateAndALoadedPlacementOnly) {
    AdsController* c = ready();
    // Ads are on but no placement has loaded yet, so the call must do nothing.
    c->NimbusAds();
    EXPECT_EQ(second_calls("show interstitialVideo"), 0);
    second_ready(true, false);
    set_memory(100);  // not consulted here
    c->NimbusAds();
    EXPECT_EQ(second_calls("show interstitialVideo"), 1);
    // The first load came with the SDK's initialisation and the second from the show. As no report
    // follows that second load, the next call finds nothing to show.
    EXPECT_EQ(second_calls("load interstitialVideo"), 2);
    EXPECT_FALSE(c->NimbusIntersialHandler);
    c->NimbusAds();  // shown once per load
    EXPECT_EQ(second_calls("show interstitialVideo"), 1);
}

}  // namespace
}  // namespace vt::test
