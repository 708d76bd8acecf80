#pragma once
// Trigonometry, powers and their inverses that give the same bits on every CPU, compiler
// and standard library, for the simulation: a seed must play the same game on a phone
// (arm64), on a desktop and in a clang + libc++ build. The C library's sinf, atan2f, powf
// and the like are accurate but free to differ in the last bit between libraries, CPU
// variants (glibc picks FMA versions at run time) and arm64's fused multiply-adds.
//
// Each function works in double with nothing but +, -, *, / and sqrt (exactly rounded by
// IEEE 754 everywhere; the build turns off contraction into fused multiply-adds) and rounds
// once to float, so it also agrees with the correctly rounded result to within an ulp.
// Drawing code may keep <cmath>: a pixel off is no divergence.
namespace vt::portable {

float sin(float radians);
float cos(float radians);
float asin(float x);              // NaN outside [-1, 1]
float acos(float x);              // NaN outside [-1, 1]
float atan2(float y, float x);    // the C library's quadrants and signed zeros
float pow(float base, float exponent);

}  // namespace vt::portable
