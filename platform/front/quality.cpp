#include "platform/front/quality.h"

#include <algorithm>
#include <array>

namespace vt::front {

namespace {

// Level 0 is for the weakest phone: no shadow pass, small textures, six tenths of the
// resolution, no per-pixel extras; each step up buys one visible thing.
constexpr std::array<QualitySettings, 6> kLevels{{
    // shadow taps tex  scale  detail lights clouds aniso marks puffs
    {0, 0, 64, 0.6f, false, false, false, false, 16, 8},
    {0, 0, 128, 0.8f, false, false, true, false, 32, 12},
    {512, 0, 128, 0.9f, true, false, true, false, 48, 16},
    {1024, 1, 256, 1.0f, true, true, true, false, 64, 24},
    {2048, 1, 256, 1.0f, true, true, true, true, 96, 32},
    {2048, 2, 512, 1.0f, true, true, true, true, 128, 48},
}};

}  // namespace

const QualitySettings& quality_settings(int level) {
    return kLevels[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(kLevels.size()) - 1))];
}

}  // namespace vt::front
