#pragma once
// The one component that talks to the two ad SDKs. It lives across scene loads and is
// reached through AdsController::Instance(), which finds it in the loaded scenes or
// makes it from the "AdsController" template.
//
// The first SDK serves banners, interstitials and rewarded ads by unit identifier; the
// second serves video placements of a game identifier. Every show passes the ad gate
// (stored "isAdsPlay" 0, device not excluded, internet reachable) except the rewarded
// ones, which the player asks for. SDK reports arrive on the main thread between frames.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/ad_load_retry.h"
#include "platform/adsdk/first_sdk.h"
#include "platform/adsdk/second_sdk.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene_event.h"

class AdsController : public vt::Component {
public:
    // The registered controller; created from the "AdsController" template when no
    // loaded scene holds an active one. Null only when the template cannot be made.
    static AdsController* Instance();

    // --- set on the template
    bool TestIds = false;
    std::string BannerID;
    // The native banner's unit: the slot RequestBannerNative asks about; no native ad is
    // shown on this platform, the standard banner stands in.
    std::string BannerNativeID;
    std::string InterstitialID;
    std::string RewardedVideoID;
    bool _testMode = false;
    std::string NimbusID;
    std::string NimbusIntersialID;
    std::string NimbusRewaredID;
    vt::AdPosition _BannerPostions = vt::AdPosition::Bottom;
    vt::AdPosition _NativeBannerPostions = vt::AdPosition::Bottom;
    // Full-screen overlay shown around a break interstitial; start-up stops without it.
    vt::Handle<vt::Object> _LoadingScreen;
    // Models on which ads are refused (exact text), together with the API level rule.
    std::vector<std::string> ExculdeDevicesList;

    // --- the ads held now: at most one of each kind
    std::shared_ptr<vt::BannerView> bannerView;
    std::shared_ptr<vt::InterstitialAd> interstitial;
    std::shared_ptr<vt::RewardedAd> rewardedAd;

    // --- state
    std::string _API_Level;  // decimal text, e.g. "27"; empty in test-identifier mode
    std::string DeviceModel;
    // Set once at start-up: false when the device is excluded from ads.
    bool DeviceInculdeExculde_Flag = true;
    // The second SDK's placement has loaded and has not been shown since.
    bool NimbusIntersialHandler = false;
    bool NimbusRewardedHandler = false;
    // The first SDK reported its initialisation complete; until then every first SDK
    // operation returns at once.
    bool iscirrusinitize = false;

    // --- relayed first SDK events
    vt::SceneEvent OnAdLoadedEvent;
    vt::SceneEvent OnAdFailedToLoadEvent;
    vt::SceneEvent OnAdOpeningEvent;
    vt::SceneEvent OnAdFailedToShowEvent;
    // What a completed rewarded ad pays; rewarded-video buttons replace it before a show.
    vt::SceneEvent OnUserEarnedRewardEvent;
    vt::SceneEvent OnAdClosedEvent;

    AdsController();
    ~AdsController() override;

    // --- operations
    // Does nothing: calling it through Instance() makes sure the controller exists.
    void Initialize();
    // The break interstitial: first SDK if loaded, else by memory size and API level.
    void CompleteAds();
    void ShowInterstitial();
    // The second SDK's interstitial placement, when the gate is open and it has loaded.
    void NimbusAds();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowBannerNative();
    void HideBannerNative();
    void ShowRewaredVideo();
    bool isRewaredVideo();
    void ShowRewardedAd();
    void LoadRewardedAd();
    void ShowInerstitialAd();
    void LoadInerstitialAd();
    bool CheckInternet();
    // Starts SHowAds (loading screen, break interstitial, time scale 1) when online.
    void LevelPauseCompletePanel();

    // The one way the game sets the time scale. A video of the second network stops time
    // while it covers the screen; a scale asked for meanwhile (a pause panel opening: 0,
    // its Resume: 1) is the one the video's end puts back, so time stays stopped behind
    // any panel that stopped it, however that panel came up.
    static void SetTimeScale(vt::World& world, float scale);

    // --- second SDK reports (the controller is its initialisation, load and show listener)
    void OnInitializationComplete();
    void OnInitializationFailed(vt::SecondSdkInitError error, const std::string& message);
    void OnPlacementLoaded(const std::string& placement);
    void OnPlacementFailedToLoad(const std::string& placement, vt::SecondSdkLoadError error,
                                 const std::string& message);
    void OnShowFailure(const std::string& placement, vt::SecondSdkShowError error, const std::string& message);
    void OnShowStart(const std::string& placement);
    void OnShowClick(const std::string& placement);
    void OnShowComplete(const std::string& placement, vt::ShowCompletionState state);

    void on_create() override;
    void on_start() override;
    // Loads that failed, or were not made offline, are asked for again (AdLoadRetry).
    void on_frame() override;

private:
    class SecondSdkListener;

    bool CheckExculdeDeviceModel();
    void InitAds();
    void SetUpTestIDs();
    void RequestBanner();
    void RequestBannerNative();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    static vt::AdRequest request();
    vt::Routine SHowAds();
    // The Android API level; throws vt::BridgeError when there is no bridge.
    static int getSDKInt();

    // The ads-off setting is 0 and the device is allowed; the gate adds the internet.
    bool AdsAllowed();
    bool AdGateOpen();

    // The ads the controller keeps loaded, each with its retry schedule.
    enum class Slot { Banner, Interstitial, Rewarded, NimbusInterstitial, NimbusRewarded };
    AdLoadRetry& Retry(Slot s) { return retries_[static_cast<std::size_t>(s)]; }
    void Request(Slot s);
    void ShowSecondPlacement(const std::string& placement, bool& loaded);
    void LoadSecondPlacement(const std::string& placement, Slot slot);
    // Seconds of real time since the run started: retries wait through pauses.
    double RealNow();

    void AttachBannerHandlers(vt::BannerView& ad);
    void AttachInterstitialHandlers(vt::InterstitialAd& ad);
    void AttachRewardedHandlers(vt::RewardedAd& ad);
    template <class Ad, class Held>
    void AttachLoadHandlers(Ad& ad, Held AdsController::*held, Slot slot, const char* name, bool error_in_log);

    // Runs `f`, logging what it throws: SDK reports arrive inside the SDK's update().
    void Guarded(const char* what, const std::function<void()>& f);
    // The listener of one first SDK report of the ad `id`, held in `held`; see the reports file.
    template <class Held, class Body>
    auto Relay(vt::AdId id, Held AdsController::*held, vt::SceneEvent AdsController::*event, Body body);

    static vt::Handle<AdsController> _instance;
    // Held by the controller alone: the second SDK keeps it weakly, so reports stop
    // when the controller goes.
    std::shared_ptr<SecondSdkListener> listener_;
    // While the second SDK's video plays: the time scale to put back at its end (the scale
    // when it started, or the one the game asked for since). Empty when no video plays.
    std::optional<float> time_scale_after_video_;
    std::array<AdLoadRetry, 5> retries_;
    // Reachability at the previous frame: a change to reachable retries at once.
    bool was_online_ = true;
    // HideBanner was the last word on the banner: a banner requested later starts hidden.
    bool banner_hidden_ = false;
};
