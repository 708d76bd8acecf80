#!/bin/sh
# Builds the libFuzzer targets (tests/fuzz/*_fuzz.cpp) with clang and runs each one for
# SECONDS (default 60) on its corpus. A crash stops the script with the input saved under
# build-fuzz/crashes/; copy it to tests/fuzz/regressions/<target>/ once it is fixed, and
# the test suite replays it from then on.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# JOBS=n sets the build's parallelism (default 2); FUZZ_FLAGS adds libFuzzer flags (e.g.
# "-jobs=2 -workers=2"). A target's seeds are tests/fuzz/seeds/<target>/ and its
# dictionary tests/fuzz/<target>.dict, when they exist.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=$*
if [ -z "$targets" ]; then
    for src in tests/fuzz/*_fuzz.cpp; do targets="$targets $(basename "$src" .cpp)"; done
fi

cmake --preset fuzz >/dev/null
# shellcheck disable=SC2086
cmake --build --preset fuzz -j"${JOBS:-2}" --target $targets

out=build-fuzz/fuzz
mkdir -p "$out/crashes"
for t in $targets; do
    # The working corpus grows across runs; the seeds are read but never written.
    corpus="$out/corpus/$t"
    mkdir -p "$corpus"
    seeds="tests/fuzz/regressions/$t"
    case $t in
        scene_fuzz)
            python3 tests/fuzz/make_json_corpus.py "$out/json_cases"
            seeds="$seeds content/scenes content/templates $out/json_cases" ;;
        *) [ -d "tests/fuzz/seeds/$t" ] && seeds="$seeds tests/fuzz/seeds/$t" ;;
    esac
    dict=""
    [ -f "tests/fuzz/$t.dict" ] && dict="-dict=tests/fuzz/$t.dict"
    echo "fuzz: $t for ${seconds}s"
    # shellcheck disable=SC2086
    "build-fuzz/bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
        -print_final_stats=1 -artifact_prefix="$out/crashes/$t-" $dict ${FUZZ_FLAGS:-} "$corpus" $seeds
done
