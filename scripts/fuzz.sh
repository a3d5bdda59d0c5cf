#!/usr/bin/env bash
# fuzz.sh [SECONDS | --check]: runs every fuzz entry point under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer for SECONDS each (default 60), starting from its seeds in
# fuzz/corpus/NAME/, and stops at the first failure, saying where the failing input was written.
# Needs clang with the libFuzzer runtime (Debian: clang and libclang-rt-14-dev). Without them it
# says so and stops; the entry points still run under the project's own driver in
# scripts/test.sh --sanitize. With CI set, a missing libFuzzer is a failure. --check only says,
# by its exit status, whether libFuzzer can run here.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
dir=$root/build-fuzz
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null ||
    ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer - -o "$tmp/probe" 2>/dev/null; then
    echo "fuzz.sh: no clang++ that links -fsanitize=fuzzer (install clang and libclang-rt-14-dev);" \
        "the fuzz entry points run only under fuzz/driver.cpp, in scripts/test.sh --sanitize" >&2
    [ -z "${CI:-}" ] && [ "$seconds" != --check ] || exit 1
    exit 0
fi
[ "$seconds" != --check ] || exit 0

# Only the entry points and the libraries they parse with: no Qt, no tests, no programs.
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DKX_LIBFUZZER=ON -DKX_SANITIZE=ON \
    -DKX_BUILD_UI=OFF -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target kx_fuzzers -j"$(nproc)"

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for src in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    f=$dir/fuzz/$name
    # New inputs go to a scratch corpus; the checked-in seeds are only read.
    grown=$tmp/$name
    artifacts=$dir/artifacts/$name
    log=$dir/logs/$name.log
    rm -rf "$artifacts"
    mkdir -p "$grown" "$artifacts" "$(dirname "$log")"
    echo "fuzzing $name for ${seconds}s"
    # An input that takes 10 s where thousands of them run in a second is a hang.
    if ! "$f" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts/" \
        "$grown" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
        tail -n 60 "$log"
        found=$(find "$artifacts" -type f)
        for input in $found; do
            echo "$name failed on the input written to $input (replay: $f $input)"
        done
        [ -n "$found" ] || echo "$name failed before it wrote an input"
        echo "the whole output: $log"
        exit 1
    fi
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" || true
done
