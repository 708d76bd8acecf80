/*
 * Counts recorded calls that equal the whole given string, such as "load rewardedVideo".
 */
#include "platform/adsdk/fake_second_sdk.h"

#include <algorithm>

namespace vt {

int FakeSecondSdk::count(const std::string& call) const {
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

}  // namespace vt
