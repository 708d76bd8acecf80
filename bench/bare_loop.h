#pragma once
// The yardstick of the benchmark programs here: a virtual call on each of 10,000 heap
// objects. It is compiled once, in the vt_bench_base library every program links, so
// each program measures the same machine code; a figure read against it is a ratio
// that holds on any machine and between programs.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace vt::bench {

inline constexpr const char* kBareLoop = "BM_BareVirtualLoop10k";

void BM_BareVirtualLoop10k(benchmark::State& state);

// Registers BM_BareVirtualLoop10k in this program, once whatever the number of calls.
void register_bare_loop();
// Registers it and reads every other figure against it: a RatioOptions::baseline_of.
std::function<std::string(const std::string& figure)> against_bare_loop();

}  // namespace vt::bench
