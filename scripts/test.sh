#!/usr/bin/env bash
# Sets up, builds and runs every test: a normal build, a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzzers for a while.
# Tests that need a display start their own X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
fuzz_seconds=${SORAZUMI_FUZZ_SECONDS:-30}

# Everything this run starts inherits the mark; at the end, nothing that
# carries it may still be running. Other runs on the machine have their own.
SORAZUMI_TEST_RUN="test.sh-$$-$(date +%s%N)-$RANDOM"
export SORAZUMI_TEST_RUN
finish() {
  local status=$?
  echo "== processes of this run left running"
  if tests/e2e/leftover_processes.sh "$SORAZUMI_TEST_RUN"; then echo "none"; else status=1; fi
  [ "$status" -ne 0 ] || echo "== all tests passed"
  exit "$status"
}
trap finish EXIT
# Interrupted, the run fails too, and still tells what it left running.
trap 'exit 130' INT
trap 'exit 143' TERM

# The repository's files, and those not yet added that git does not ignore.
sources() { git ls-files -z --cached --others --exclude-standard -- "$@"; }

# Every shell script: *.sh, and the files without an extension that start as one.
shell_scripts() {
  local f name
  while IFS= read -r -d '' f; do
    [ -f "$f" ] || continue
    name=${f##*/}
    if [[ $name == *.sh ]] ||
      { [[ $name != *.* ]] && head -n1 "$f" | grep -qE '^#!.*[/ ](ba|da)?sh\b'; }; then
      printf '%s\0' "$f"
    fi
  done < <(sources)
}

echo "== include layers"
scripts/check_includes.py

echo "== format"
sources src tests bench tools | grep -zE '\.(c|cc|cpp|h|hpp|inc)$' |
  xargs -0 clang-format --dry-run --Werror
echo "== shell scripts"
shell_scripts | xargs -0 shellcheck

echo "== build"
cmake -S . -B build -DSORAZUMI_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)

echo "== build with sanitizers"
cmake -S . -B build-asan -DSORAZUMI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DSORAZUMI_BENCH=OFF \
  -DSORAZUMI_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
echo "== tests with sanitizers"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 1200)

echo "== fuzzing"
cmake -S . -B build-fuzz -DSORAZUMI_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DSORAZUMI_WERROR=ON >/dev/null
cmake --build build-fuzz -j"$jobs"
tests/fuzz/run_fuzz.sh build-fuzz "$fuzz_seconds"
