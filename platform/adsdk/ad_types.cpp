/*
 * Gives ad kinds, banner positions and errors their text form. The kind names are also compared,
 * not just printed: AdNetworks::skip_rewarded() looks for "rewarded".
 */
#include "platform/adsdk/ad_types.h"

namespace vt {

const char* to_string(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return "banner";
}

const char* to_string(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    return "Bottom";
}

std::string AdError::to_string() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

}  // namespace vt
