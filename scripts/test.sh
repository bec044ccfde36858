#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers for a while.
# Tests that need a display start their own X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${SORAZUMI_FUZZ_SECONDS:-30}

echo "== include layers"
scripts/check_includes.py

echo "== build"
cmake -S . -B build >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== build with sanitizers"
cmake -S . -B build-asan -DSORAZUMI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DSORAZUMI_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests with sanitizers"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 1200)

echo "== fuzzing"
cmake -S . -B build-fuzz -DSORAZUMI_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build build-fuzz -j"$jobs"
tests/fuzz/run_fuzz.sh build-fuzz "$fuzz_seconds"
echo "== all tests passed"
