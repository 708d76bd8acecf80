#pragma once
// Marks the timed loop of a figure for an instruction-count profile: under
// `valgrind --tool=callgrind --collect-atstart=no` only what runs between
// profile_start() and profile_stop() is counted (set-up and warm-up are not). Outside
// valgrind, and where its header is missing, both do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VT_BENCH_CALLGRIND 1
#endif

namespace vt::bench {

inline void profile_start() {
#ifdef VT_BENCH_CALLGRIND
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

inline void profile_stop() {
#ifdef VT_BENCH_CALLGRIND
    CALLGRIND_TOGGLE_COLLECT;
#endif
}

}  // namespace vt::bench
