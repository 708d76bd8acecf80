#pragma once
// The engine's one random source. Integer ranges are [min, max), float ranges
// [min, max]. Tests seed it or script its draws so that chance is exact. Draws are
// reduced to their ranges by our own code over std::mt19937_64 (whose output the
// standard fixes), so a seed gives the same draws with every standard library.
#include <cstdint>
#include <deque>
#include <random>

namespace vt {

class Random {
public:
    static Random& get();

    void seed(std::uint64_t s);
    // Integer in [min, max); returns min when max <= min.
    int range(int min, int max);
    // Float in [min, max].
    float range(float min, float max);
    // Float in [0, 1].
    float value();

    // Scripted draws are consumed before the generator: an int draw takes the next
    // scripted value as is (clamped into its range), a float draw maps a scripted
    // value v in [0, 1] to min + v * (max - min).
    void script_ints(std::initializer_list<int> values);
    void script_floats(std::initializer_list<float> values);
    void clear_script();

private:
    std::mt19937_64 gen_{12345};
    std::deque<int> ints_;
    std::deque<float> floats_;
};

}  // namespace vt
