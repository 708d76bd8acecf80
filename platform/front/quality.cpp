#include "platform/front/quality.h"

#include <algorithm>
#include <array>

namespace vt::front {

namespace {

// Level 0 is for the weakest phone: no shadow pass, small textures, six tenths of the
// resolution, no per-pixel extras; each step up buys one visible thing. The top level
// doubles the texture edge (its mip chain keeps the distance as smooth as level 4's),
// softens shadow edges over five texels and keeps more marks.
constexpr std::array<QualitySettings, 6> kLevels{{
    // shadow taps tex  scale  detail lights clouds trilinear aniso marks puffs
    {0, 0, 64, 0.6f, false, false, false, false, 1, 16, 8},
    {0, 0, 128, 0.8f, false, false, true, false, 1, 32, 12},
    {512, 0, 128, 0.9f, true, false, true, false, 1, 48, 16},
    {1024, 1, 256, 1.0f, true, true, true, false, 1, 64, 24},
    {2048, 1, 256, 1.0f, true, true, true, true, 4, 96, 32},
    {2048, 2, 512, 1.0f, true, true, true, true, 8, 128, 48},
}};

}  // namespace

const QualitySettings& quality_settings(int level) {
    return kLevels[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(kLevels.size()) - 1))];
}

}  // namespace vt::front
