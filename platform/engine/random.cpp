#include "platform/engine/random.h"

#include <algorithm>

namespace vt {

namespace {

// An unbiased draw in [0, n) from a 64-bit generator, by Lemire's multiply-and-reject
// reduction ("Fast Random Integer Generation in an Interval", 2019). The standard leaves
// std::uniform_int_distribution's algorithm to each library, so a seed would give another
// game on a phone's library; this reduction is ours and the same everywhere. It takes the
// same generator outputs, and gives the same results, as GCC's library does for a 64-bit
// generator, so seeded runs recorded on the desktop keep their values. n must be > 0.
struct Product {
    std::uint64_t high;
    std::uint64_t low;
};

// The full 128-bit product of a and b (32-bit phone targets have no 128-bit integer).
Product multiply(std::uint64_t a, std::uint64_t b) {
#ifdef __SIZEOF_INT128__
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    const std::uint64_t a_lo = a & 0xffffffffu, a_hi = a >> 32;
    const std::uint64_t b_lo = b & 0xffffffffu, b_hi = b >> 32;
    const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo, lo_hi = a_lo * b_hi;
    const std::uint64_t cross = (lo_lo >> 32) + (hi_lo & 0xffffffffu) + lo_hi;
    return {a_hi * b_hi + (hi_lo >> 32) + (cross >> 32), (cross << 32) | (lo_lo & 0xffffffffu)};
#endif
}

std::uint64_t below(std::mt19937_64& gen, std::uint64_t n) {
    static_assert(std::mt19937_64::min() == 0 && std::mt19937_64::max() == UINT64_MAX);
    Product p = multiply(gen(), n);
    if (p.low < n) {
        const std::uint64_t threshold = (0 - n) % n;  // 2^64 mod n: the low values that would bias
        while (p.low < threshold) p = multiply(gen(), n);
    }
    return p.high;
}

}  // namespace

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
    // The span of [min, max) fits 32 bits unsigned even for the widest int range.
    const std::uint64_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<int>(static_cast<std::uint32_t>(min) + static_cast<std::uint32_t>(below(gen_, span)));
}

float Random::range(float min, float max) {
    if (!floats_.empty()) {
        float v = floats_.front();
        floats_.pop_front();
        return min + std::clamp(v, 0.0f, 1.0f) * (max - min);
    }
    if (max <= min) return min;
    // Closed interval: draw on [0, 1] inclusive at 24-bit resolution.
    constexpr std::uint64_t steps = 1u << 24;
    float t = static_cast<float>(below(gen_, steps + 1)) / static_cast<float>(steps);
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
