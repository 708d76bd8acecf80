#pragma once
// Values the first ad SDK reports and takes: errors, paid values, rewards, banner
// sizes and positions, and the SDK's published test unit identifiers.
#include <cstdint>
#include <string>

namespace vt {

// Sample units that always serve test ads; a build in test mode uses them in place
// of its real units.
inline constexpr const char* kTestBannerUnitId = "vt-test-banner-0001";
inline constexpr const char* kTestInterstitialUnitId = "vt-test-interstitial-0001";
inline constexpr const char* kTestRewardedUnitId = "vt-test-rewarded-0001";
// The second SDK's test game identifier.
inline constexpr const char* kSecondSdkTestGameId = "1234567";

enum class AdKind { Banner, Interstitial, Rewarded };
const char* to_string(AdKind kind);

struct AdError {
    static constexpr int kInternalError = 0;
    static constexpr int kInvalidRequest = 1;
    static constexpr int kNetworkError = 2;
    static constexpr int kNoFill = 3;
    static constexpr int kNotReady = 4;
    static constexpr int kAlreadyShowing = 5;

    int code = kInternalError;
    std::string message;

    // The text form the ad controller logs, e.g. "Code: 3, Message: No fill".
    std::string to_string() const;
};

enum class AdValuePrecision { Unknown, Estimated, PublisherProvided, Precise };

// What an impression earned.
struct AdValue {
    std::int64_t value_micros = 0;  // currency units x 1 000 000
    std::string currency_code;       // ISO 4217, e.g. "USD"
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

struct Reward {
    std::string type;
    double amount = 0;
};

struct AdSize {
    int width = 320;
    int height = 50;
    bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kStandardBannerSize{320, 50};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* to_string(AdPosition position);

// An ad request. Targeting and keywords are not supported; every request is the
// empty one.
struct AdRequest {};

}  // namespace vt
