#include "platform/engine/random.h"

#include <algorithm>

namespace vt {

Random& Random::get() {
    static Random r;
    return r;
}

void Random::seed(std::uint64_t s) { gen_.seed(s); }

int Random::range(int min, int max) {
    if (max <= min) return min;
    if (!ints_.empty()) {
        int v = ints_.front();
        ints_.pop_front();
        return std::clamp(v, min, max - 1);
    }
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(gen_);
}

float Random::range(float min, float max) {
    if (!floats_.empty()) {
        float v = floats_.front();
        floats_.pop_front();
        return min + std::clamp(v, 0.0f, 1.0f) * (max - min);
    }
    if (max <= min) return min;
    // Closed interval: draw on [0, 1] inclusive at 24-bit resolution.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(gen_)) / static_cast<float>(1u << 24);
    return min + t * (max - min);
}

float Random::value() { return range(0.0f, 1.0f); }

void Random::script_ints(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
void Random::script_floats(std::initializer_list<float> values) { floats_.insert(floats_.end(), values); }
void Random::clear_script() {
    ints_.clear();
    floats_.clear();
}

}  // namespace vt
