#include "platform/engine/portable_math.h"

#include <cmath>
#include <limits>

namespace vt::portable {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kSqrt3 = 1.73205080756887729353;
constexpr double kLn2 = 0.693147180559945309417;
// pi/2 and ln 2 split so that k times the leading part is exact for |k| < 2^20, and the
// reduced argument keeps its digits.
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050630396597660e-11;
constexpr double kHalfPi3 = 2.02226624871116645580e-21;
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;

constexpr double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// Taylor series on ranges where the first term left out is below 1e-19 of the result,
// evaluated from the smallest term up (Horner). c[i] is the coefficient of the term of
// degree first + 2 i, worked out by the compiler.
template <int N>
struct Series {
    double c[N];
};
constexpr Series<8> kSin = [] {  // x^3/3! ... x^17/17!, alternating
    Series<8> s{};
    for (int i = 0; i < 8; ++i) s.c[i] = (i % 2 ? 1.0 : -1.0) / factorial(3 + 2 * i);
    return s;
}();
constexpr Series<9> kCos = [] {  // x^2/2! ... x^18/18!
    Series<9> s{};
    for (int i = 0; i < 9; ++i) s.c[i] = (i % 2 ? 1.0 : -1.0) / factorial(2 + 2 * i);
    return s;
}();
constexpr Series<15> kAtan = [] {  // x^3/3 ... x^31/31
    Series<15> s{};
    for (int i = 0; i < 15; ++i) s.c[i] = (i % 2 ? 1.0 : -1.0) / (3 + 2 * i);
    return s;
}();
constexpr Series<12> kAtanh = [] {  // x^3/3 ... x^25/25
    Series<12> s{};
    for (int i = 0; i < 12; ++i) s.c[i] = 1.0 / (3 + 2 * i);
    return s;
}();
constexpr Series<17> kExp = [] {  // x/1! ... x^17/17!
    Series<17> s{};
    for (int i = 0; i < 17; ++i) s.c[i] = 1.0 / factorial(1 + i);
    return s;
}();

// The sum over c[i] x^(2 i), times x^2.
template <int N>
double even_sum(const Series<N>& s, double x2) {
    double sum = 0;
    for (int i = N - 1; i >= 0; --i) sum = (sum + s.c[i]) * x2;
    return sum;
}

double sin_kernel(double r) { return r + r * even_sum(kSin, r * r); }  // |r| <= pi/4
double cos_kernel(double r) { return 1.0 + even_sum(kCos, r * r); }    // |r| <= pi/4
double atan_small(double u) { return u + u * even_sum(kAtan, u * u); }  // |u| <= tan(pi/12)
double atan_unit(double t) {  // 0 <= t <= 1
    if (t <= 2.0 - kSqrt3) return atan_small(t);
    return kPi / 6 + atan_small((kSqrt3 * t - 1.0) / (kSqrt3 + t));
}

// x = k pi/2 + r with |r| <= pi/4 (a little more past 2^20 pi/2, where nothing in a game is).
double reduce(double x, long long& k) {
    double n = std::nearbyint(x / kHalfPi);
    k = static_cast<long long>(n);
    return ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
}

// sin(x + shift pi/2)
double sin_d(double x, int shift) {
    if (x == 0 && shift == 0) return x;  // keeps the sign of a zero
    long long k;
    double r = reduce(x, k);
    switch ((k + shift) & 3) {
        case 0: return sin_kernel(r);
        case 1: return cos_kernel(r);
        case 2: return -sin_kernel(r);
        default: return -cos_kernel(r);
    }
}

double atan2_d(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(x) || std::isinf(y)) return std::atan2(y, x);  // exact multiples of pi/4
    double ax = std::fabs(x), ay = std::fabs(y), a;
    if (ay == 0)
        a = 0;
    else if (ay <= ax)
        a = atan_unit(ay / ax);
    else
        a = kHalfPi - atan_unit(ax / ay);
    if (std::signbit(x)) a = kPi - a;
    return std::copysign(a, y);
}

double log_d(double a) {  // a > 0, finite
    int e;
    double m = std::frexp(a, &e);
    if (m < 0.70710678118654752440) {
        m *= 2;
        --e;
    }
    double s = (m - 1.0) / (m + 1.0);  // log m = 2 atanh s, |s| <= 0.172
    return e * kLn2 + 2.0 * (s + s * even_sum(kAtanh, s * s));
}

double exp_d(double y) {
    if (y > 710) return std::numeric_limits<double>::infinity();
    if (y < -746) return 0;
    double n = std::nearbyint(y / kLn2);
    double r = (y - n * kLn2Hi) - n * kLn2Lo, sum = 0;  // |r| <= ln2 / 2
    for (int i = 16; i >= 0; --i) sum = (sum + kExp.c[i]) * r;
    return std::ldexp(1.0 + sum, static_cast<int>(n));
}

}  // namespace

float sin(float radians) { return static_cast<float>(sin_d(radians, 0)); }
float cos(float radians) { return static_cast<float>(sin_d(radians, 1)); }

float asin(float x) {
    double d = x;
    return static_cast<float>(atan2_d(d, std::sqrt((1.0 - d) * (1.0 + d))));
}
float acos(float x) {
    double d = x;
    return static_cast<float>(atan2_d(std::sqrt((1.0 - d) * (1.0 + d)), d));
}
float atan2(float y, float x) { return static_cast<float>(atan2_d(y, x)); }

float pow(float base, float exponent) {
    double b = base, e = exponent;
    if (e == 0 || b == 1) return 1.0f;
    if (std::isnan(b) || std::isnan(e)) return static_cast<float>(b + e);
    if (b > 0 && std::isfinite(b) && std::isfinite(e)) return static_cast<float>(exp_d(e * log_d(b)));
    if (b < 0 && std::isfinite(b) && std::isfinite(e)) {
        if (std::nearbyint(e) != e) return std::numeric_limits<float>::quiet_NaN();
        double m = exp_d(e * log_d(-b));
        return static_cast<float>(std::fmod(e, 2.0) != 0 ? -m : m);
    }
    return std::pow(base, exponent);  // zeros and infinities: results IEEE 754 fixes exactly
}

}  // namespace vt::portable
