/*
 * Decides when the game's ads are requested, shown and hidden, from a single controller that
 * survives scene loads. Creation registers the instance and builds its SDK listener; start-up then
 * settles whether the device may have ads, initialises the second SDK if it may, and initialises
 * the first. The first SDK's completion callback sets iscirrusinitize, which the first SDK's
 * request paths test before anything else. A request creates an ad, attaches its handlers, loads
 * it and informs the slot's retry schedule. Breaks run through SHowAds to CompleteAds, which picks
 * the SDK.
 */
#include "game/ads/ads_controller.h"

#include <nlohmann/json.hpp>

#include "game/progress/keys.h"
#include "platform/adsdk/ad_networks.h"
#include "platform/device/bridge.h"
#include "platform/device/device_services.h"
#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

// Banner positions are written in scene files by name, e.g. "Bottom".
template <>
struct vt::FieldTraits<vt::AdPosition> {
    // Both validate and apply walk this list, and the message in validate spells out the same
    // names, so a new position has to go into both places.
    static constexpr AdPosition kAll[] = {AdPosition::Top,        AdPosition::Bottom,      AdPosition::TopLeft,
                                          AdPosition::TopRight,   AdPosition::BottomLeft,  AdPosition::BottomRight,
                                          AdPosition::Center};
    static const char* kind() { return "banner position"; }
    static bool validate(nlohmann::json& v, ValidateContext& c) {
        if (v.is_string())
            for (AdPosition p : kAll)
                if (v.get<std::string>() == vt::to_string(p)) return true;
        return c.fail("expected a banner position: Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight or Center");
    }
    // Text that matches no position leaves the member as it was, so a field keeps the default
    // given in the class.
    static void apply(AdPosition& m, const nlohmann::json& v, ApplyContext&) {
        for (AdPosition p : kAll)
            if (v.is_string() && v.get<std::string>() == vt::to_string(p)) m = p;
    }
    static std::string format(const AdPosition& m) { return vt::to_string(m); }
    static Object* target(const AdPosition&) { return nullptr; }
};

// The names must match the members' spelling in the class, odd ones included, so a rename has to
// be made in both places. The held ads and _API_Level are run-time state and are not listed.
VT_COMPONENT(AdsController) {
    VT_FIELD(TestIds);
    VT_FIELD(BannerID);
    VT_FIELD(BannerNativeID);
    VT_FIELD(InterstitialID);
    VT_FIELD(RewardedVideoID);
    VT_FIELD(_testMode);
    VT_FIELD(NimbusID);
    VT_FIELD(NimbusIntersialID);
    VT_FIELD(NimbusRewaredID);
    VT_FIELD(_BannerPostions);
    VT_FIELD(_NativeBannerPostions);
    VT_FIELD(_LoadingScreen);
    VT_FIELD(ExculdeDevicesList);
    VT_FIELD(DeviceModel);
    VT_FIELD(DeviceInculdeExculde_Flag);
    VT_FIELD(NimbusIntersialHandler);
    VT_FIELD(NimbusRewardedHandler);
    VT_FIELD(iscirrusinitize);
    VT_FIELD(OnAdLoadedEvent);
    VT_FIELD(OnAdFailedToLoadEvent);
    VT_FIELD(OnAdOpeningEvent);
    VT_FIELD(OnAdFailedToShowEvent);
    VT_FIELD(OnUserEarnedRewardEvent);
    VT_FIELD(OnAdClosedEvent);

    VT_OP(Initialize);
    VT_OP(CompleteAds);
    VT_OP(ShowInterstitial);
    VT_OP(NimbusAds);
    VT_OP(ShowBanner);
    VT_OP(HideBanner);
    VT_OP(DestroyBanner);
    VT_OP(ShowBannerNative);
    VT_OP(HideBannerNative);
    VT_OP(ShowRewaredVideo);
    VT_OP(isRewaredVideo);
    VT_OP(ShowRewardedAd);
    VT_OP(LoadRewardedAd);
    VT_OP(ShowInerstitialAd);
    VT_OP(LoadInerstitialAd);
    VT_OP(CheckInternet);
    VT_OP(LevelPauseCompletePanel);
}

namespace {

constexpr const char* kTemplateName = "AdsController";
// The API level at which the memory rule and the second SDK's interstitial refusal apply.
constexpr const char* kExcludedApiLevel = "27";
// Megabytes, compared with a strict less-than: 599 falls under the rule, 600 does not.
constexpr int kExcludeBelowMb = 600;
// Below this, a break interstitial never comes from the second SDK.
constexpr int kSecondSdkBreakMinMb = 2000;

}  // namespace

// The second SDK holds its listeners weakly; this one lives exactly as long as its
// controller and forwards to it while it exists.
class AdsController::SecondSdkListener : public vt::SecondSdkInitListener,
                                         public vt::SecondSdkLoadListener,
                                         public vt::SecondSdkShowListener {
public:
    // A handle instead of a pointer: it yields null once the controller is gone, and forward then
    // drops the report.
    explicit SecondSdkListener(vt::Handle<AdsController> owner) : owner_(owner) {}

    void on_initialization_complete() override {
        forward("initialisation complete", [](AdsController& c) { c.OnInitializationComplete(); });
    }
    void on_initialization_failed(vt::SecondSdkInitError error, const std::string& message) override {
        forward("initialisation failed", [&](AdsController& c) { c.OnInitializationFailed(error, message); });
    }
    void on_load_complete(const std::string& placement) override {
        forward("placement loaded", [&](AdsController& c) { c.OnPlacementLoaded(placement); });
    }
    void on_load_failed(const std::string& placement, vt::SecondSdkLoadError error, const std::string& message) override {
        forward("placement failed to load", [&](AdsController& c) { c.OnPlacementFailedToLoad(placement, error, message); });
    }
    void on_show_failed(const std::string& placement, vt::SecondSdkShowError error, const std::string& message) override {
        forward("show failed", [&](AdsController& c) { c.OnShowFailure(placement, error, message); });
    }
    void on_show_start(const std::string& placement) override {
        forward("show started", [&](AdsController& c) { c.OnShowStart(placement); });
    }
    void on_show_click(const std::string& placement) override {
        forward("show clicked", [&](AdsController& c) { c.OnShowClick(placement); });
    }
    void on_show_complete(const std::string& placement, vt::ShowCompletionState state) override {
        forward("show completed", [&](AdsController& c) { c.OnShowComplete(placement, state); });
    }

private:
    // The body runs before forward returns, which is why the callers may capture the report's
    // arguments by reference. Guarded logs whatever it throws under the name in `what`.
    template <class F>
    void forward(const char* what, F&& f) {
        if (AdsController* c = owner_.get()) c->Guarded(what, [&] { f(*c); });
    }
    vt::Handle<AdsController> owner_;
};

// Reads as null after the registered controller is destroyed, so the next Instance() call searches
// again instead of returning a dangling pointer.
vt::Handle<AdsController> AdsController::_instance;

AdsController::AdsController() = default;
AdsController::~AdsController() = default;

AdsController* AdsController::Instance() {
    if (AdsController* c = _instance.get()) return c;
    vt::World* world = vt::World::current_ptr();
    // With no current world there is nowhere to search or to make a copy, so callers must be ready
    // for null here too.
    if (!world) return nullptr;
    if (AdsController* found = world->find_component<AdsController>()) {
        // Registering the found component lets later calls return early, and makes another
        // controller created afterwards remove itself in on_create.
        _instance = found->handle<AdsController>();
        return found;
    }
    // The copy registers itself in its creation step, which runs while it is made.
    vt::Object* made = world->instantiate(kTemplateName, {}, vt::Quat::identity());
    if (!_instance.get() && made) {
        // Reached when the creation step did not register the copy; the component is then looked
        // up on the made object itself.
        if (AdsController* c = made->get_component_in_children<AdsController>(true)) {
            _instance = c->handle<AdsController>();
        } else {
            vt::log_error("template \"", kTemplateName, "\" holds no AdsController; there are no ads");
            world->destroy(made);
        }
    }
    return _instance.get();
}

void AdsController::on_create() {
    // The first controller registered wins. A later one destroys its whole object and leaves
    // before it gets a listener or is kept across loads.
    if (_instance.get() && _instance.get() != this) {
        world().destroy(&object());
        return;
    }
    _instance = handle<AdsController>();
    // Must exist before on_start, which hands it to the second SDK; the later load and show calls
    // pass the same listener.
    listener_ = std::make_shared<SecondSdkListener>(handle<AdsController>());
    world().keep_across_loads(&object());
}

void AdsController::on_start() {
    // A duplicate made outside a frame is still here until the end of its first one.
    if (_instance.get() != this) return;

    // Without the bridge the exclusion rule cannot be decided, so ads are off for the
    // run; the rest of start-up still runs so that the loading overlay goes away.
    bool bridge = true;
    if (TestIds) {
        // The API level is not read in this mode, so _API_Level cannot equal the excluded level
        // and the device is never ruled out.
        SetUpTestIDs();
    } else {
        try {
            _API_Level = std::to_string(getSDKInt());
        } catch (const vt::BridgeError& e) {
            vt::component_error(*this, "cannot read the API level (", e.what(), "); ads are off for this run");
            bridge = false;
        }
    }
    // Has to be set before the next line, because CheckExculdeDeviceModel compares it with the
    // list.
    DeviceModel = vt::device().model();
    // True means ads are allowed. Without the bridge the check is skipped and the flag is false.
    DeviceInculdeExculde_Flag = bridge && !CheckExculdeDeviceModel();

    vt::Object* loading = _LoadingScreen.get();
    if (!loading) {
        vt::component_error(*this, "field _LoadingScreen is not set; ads stay uninitialised");
        return;
    }
    loading->set_active(false);

    // 0 means ads are on. A first run stores it explicitly; a value already stored is kept.
    if (!keys::isAdsPlay.present()) keys::isAdsPlay.set(0);
    // Gives on_frame its starting point: if the device is offline now and online at the first
    // frame, that counts as coming back and retries at once.
    was_online_ = CheckInternet();
    if (!bridge) return;

    vt::SecondAdSdk& second = vt::ad_networks().second();
    // Loading is not started here: the listener's completion report asks for both placements.
    if (DeviceInculdeExculde_Flag && !second.is_initialized()) second.initialize(NimbusID, _testMode, listener_);

    // Runs on an excluded device as well; the request methods test the flag themselves and create
    // nothing there.
    InitAds();
}

// Replaces the identifiers set on the template, so it must run before either SDK is initialised.
// The second SDK's placement names keep their template values.
void AdsController::SetUpTestIDs() {
    BannerID = vt::kTestBannerUnitId;
    BannerNativeID = vt::kTestBannerUnitId;
    InterstitialID = vt::kTestInterstitialUnitId;
    RewardedVideoID = vt::kTestRewardedUnitId;
    NimbusID = vt::kSecondSdkTestGameId;
}

// The dollar sign is Java's run-time spelling of a nested class, here VERSION inside
// android.os.Build.
int AdsController::getSDKInt() {
    vt::AndroidJavaClass version("android.os.Build$VERSION");
    return version.get_static<int>("SDK_INT");
}

// Both rules apply at API level 27 alone. There a listed model is excluded whatever its memory,
// and an unlisted one is excluded at 599 MB but allowed at 600. At level 28 the same devices are
// allowed.
bool AdsController::CheckExculdeDeviceModel() {
    if (_API_Level != kExcludedApiLevel) return false;
    for (const std::string& model : ExculdeDevicesList)
        if (model == DeviceModel) return true;
    return vt::device().system_memory_mb() < kExcludeBelowMb;
}

bool AdsController::CheckInternet() {
    return vt::device().internet_reachability() != vt::Reachability::NotReachable;
}

// A missing setting reads as 0, so ads count as switched on until something else is stored.
bool AdsController::AdsAllowed() { return keys::isAdsPlay.get(0) == 0 && DeviceInculdeExculde_Flag; }

bool AdsController::AdGateOpen() { return AdsAllowed() && CheckInternet(); }

vt::AdRequest AdsController::request() { return vt::AdRequest{}; }

void AdsController::InitAds() {
    vt::Handle<AdsController> self = handle<AdsController>();
    // The callback holds a handle, not `this`, because the controller may be gone by the time the
    // SDK reports.
    vt::ad_networks().first().initialize([self] {
        AdsController* c = self.get();
        if (!c) return;
        c->Guarded("first SDK initialisation", [c] {
            // Must come first: the requests below return at once while this is false.
            c->iscirrusinitize = true;
            c->RequestBanner();
            c->RequestBannerNative();
            c->HideBannerNative();
            c->RequestInterstitial();
            c->RequestRewardBasedVideo();
        });
    });
}

void AdsController::Initialize() {}

// --- banner

void AdsController::RequestBanner() {
    if (!iscirrusinitize || !AdsAllowed()) return;
    // Nothing is created while offline. The retry schedule is told instead, and on_frame makes the
    // request later.
    if (!CheckInternet()) return Retry(Slot::Banner).offline();
    if (bannerView) bannerView->destroy();
    bannerView = vt::ad_networks().first().create_banner(BannerID, vt::kStandardBannerSize, _BannerPostions);
    // Handlers go on before the load so that none of its reports is missed. The ad is already held
    // in bannerView, since the relay drops reports of an ad that is not.
    AttachBannerHandlers(*bannerView);
    // Keeps a banner made by a retry from appearing after the game has hidden it.
    if (banner_hidden_) bannerView->hide();
    bannerView->load(request());
    Retry(Slot::Banner).requested();
}

void AdsController::ShowBanner() {
    if (!iscirrusinitize || !AdGateOpen()) return;
    // Cleared before RequestBanner can run, which would otherwise create the new banner hidden.
    banner_hidden_ = false;
    // A destroyed banner cannot be shown again; a fresh one takes its place.
    if (bannerView && !bannerView->destroyed()) bannerView->show();
    else RequestBanner();
}

// Hiding never needs the network: offline or with ads switched off, the banner goes.
void AdsController::HideBanner() {
    if (!iscirrusinitize) return;
    // Recorded even when there is no banner yet, so one requested later starts hidden.
    banner_hidden_ = true;
    if (bannerView) bannerView->hide();
}

void AdsController::DestroyBanner() {
    if (!iscirrusinitize) return;
    if (AdGateOpen() && bannerView) {
        bannerView->destroy();
        // Without this a pending retry would bring the banner back. The destroyed view stays held,
        // which is why ShowBanner tests destroyed().
        Retry(Slot::Banner).cancel();
    }
}

// The native slot shows nothing; the setting is read as the other banner paths do.
void AdsController::RequestBannerNative() {
    if (!iscirrusinitize) return;
    (void)keys::isAdsPlay.get(0);
}

void AdsController::ShowBannerNative() { RequestBannerNative(); }
void AdsController::HideBannerNative() { RequestBannerNative(); }

// --- interstitial

void AdsController::RequestInterstitial() {
    // The ads-off setting is not consulted: an interstitial stays loaded either way.
    if (!iscirrusinitize || !DeviceInculdeExculde_Flag) return;
    if (!CheckInternet()) return Retry(Slot::Interstitial).offline();
    if (interstitial) interstitial->destroy();
    interstitial = vt::ad_networks().first().create_interstitial(InterstitialID);
    AttachInterstitialHandlers(*interstitial);
    interstitial->load(request());
    Retry(Slot::Interstitial).requested();
}

void AdsController::ShowInterstitial() {
    if (!iscirrusinitize || !AdGateOpen()) return;
    // When nothing is loaded this call shows nothing; it starts a load that a later call can use.
    if (interstitial && interstitial->is_loaded()) interstitial->show();
    else RequestInterstitial();
}

// Prefers a loaded first SDK interstitial on any device. Failing that, 1999 MB of memory only
// requests one, while 2000 MB at API level 30 with the second SDK's placement loaded shows that
// placement. The same device at level 27 falls through to a request.
void AdsController::CompleteAds() {
    if (!AdGateOpen()) return;
    if (interstitial && interstitial->is_loaded()) {
        interstitial->show();
        return;
    }
    if (vt::device().system_memory_mb() < kSecondSdkBreakMinMb) {
        ShowInterstitial();
        return;
    }
    // The bridge is asked last, so it is not touched unless the second SDK could serve. The level
    // is read afresh because _API_Level is not filled in test-identifier mode.
    if (vt::ad_networks().second().is_initialized() && NimbusIntersialHandler &&
        std::to_string(getSDKInt()) != kExcludedApiLevel) {
        ShowInerstitialAd();
        LoadInerstitialAd();
        return;
    }
    RequestInterstitial();
}

void AdsController::NimbusAds() {
    // Unlike CompleteAds, this applies no memory or API level rule.
    if (!AdGateOpen() || !NimbusIntersialHandler) return;
    ShowInerstitialAd();
    LoadInerstitialAd();
}

// The second SDK's placements: a show takes the placement's "loaded" flag down until its
// next load report, and a load starts its retry schedule.
void AdsController::ShowSecondPlacement(const std::string& placement, bool& loaded) {
    vt::ad_networks().second().show(placement, listener_);
    loaded = false;
}

// The schedule goes by slot while reports come back by placement name, so the two arguments must
// belong together, as OnPlacementLoaded pairs them.
void AdsController::LoadSecondPlacement(const std::string& placement, Slot slot) {
    vt::ad_networks().second().load(placement, listener_);
    Retry(slot).requested();
}

// Tests neither the gate nor the loaded flag; CompleteAds and NimbusAds do that before calling.
void AdsController::ShowInerstitialAd() { ShowSecondPlacement(NimbusIntersialID, NimbusIntersialHandler); }

void AdsController::LoadInerstitialAd() { LoadSecondPlacement(NimbusIntersialID, Slot::NimbusInterstitial); }

// --- rewarded

void AdsController::RequestRewardBasedVideo() {
    // The isAdsPlay setting is not consulted, so a player who has switched ads off can still earn
    // rewards.
    if (!iscirrusinitize || !DeviceInculdeExculde_Flag) return;
    if (!CheckInternet()) return Retry(Slot::Rewarded).offline();
    // The previous ad is dropped, not destroyed; its reports stop with its last handle
    // and the handlers ignore any ad that is no longer the held one.
    rewardedAd = vt::ad_networks().first().create_rewarded(RewardedVideoID);
    AttachRewardedHandlers(*rewardedAd);
    rewardedAd->load(request());
    Retry(Slot::Rewarded).requested();
}

void AdsController::ShowRewaredVideo() {
    if (!iscirrusinitize) return;
    if (rewardedAd && rewardedAd->is_loaded()) rewardedAd->show();
    else RequestRewardBasedVideo();
}

// False while offline even if an ad is already loaded, although ShowRewaredVideo would still show
// that ad.
bool AdsController::isRewaredVideo() {
    if (!iscirrusinitize || !CheckInternet()) return false;
    return rewardedAd && rewardedAd->is_loaded();
}

void AdsController::ShowRewardedAd() { ShowSecondPlacement(NimbusRewaredID, NimbusRewardedHandler); }

void AdsController::LoadRewardedAd() { LoadSecondPlacement(NimbusRewaredID, Slot::NimbusRewarded); }

// --- break with the loading screen

void AdsController::LevelPauseCompletePanel() {
    // Offline, the break is skipped whole: no overlay, no ad, and the time scale is left alone.
    if (CheckInternet()) start_routine(SHowAds());
}

vt::Routine AdsController::SHowAds() {
    if (vt::Object* loading = _LoadingScreen.get()) loading->set_active(true);
    // Game time: while a pause holds the time scale at 0, the screen stays up here.
    co_await vt::wait_seconds(0.25);
    CompleteAds();
    // Goes through SetTimeScale so that a second SDK video already playing keeps time stopped and
    // puts back 1 at its end. If the video starts later, OnShowStart saves this 1 instead.
    SetTimeScale(world(), 1);
    // Also game time: a video that stops time holds the overlay up until it ends. Undisturbed, the
    // overlay shows for 0.25 + 1.25 = 1.5 seconds.
    co_await vt::wait_seconds(1.25);
    // The handle is read again because the overlay may have been destroyed during the waits.
    if (vt::Object* loading = _LoadingScreen.get()) loading->set_active(false);
}
