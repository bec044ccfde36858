#!/usr/bin/env bash
# Runs each fuzz target for SECONDS on a copy of the seed corpus; exits non-zero on a finding.
# Usage: tests/fuzz/run_fuzz.sh BUILD_DIR SECONDS
set -euo pipefail

if [[ $# -ne 2 ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build_dir=$1
seconds=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in fuzz_word_list fuzz_cp932; do
  exe="$build_dir/tests/fuzz/$target"
  if [[ ! -x $exe ]]; then
    echo "$target: not built in $build_dir" >&2
    exit 2
  fi
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  cp "$here/corpus/"* "$work/$target/corpus/"
  echo "== $target: $seconds s"
  if "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
      "$work/$target/corpus" >"$work/$target/log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/$target/log" || true
  else
    echo "$target: FINDING" >&2
    tail -n 60 "$work/$target/log" >&2
    findings="$build_dir/fuzz-findings/$target"
    mkdir -p "$findings"
    cp "$work/$target/artifacts/"* "$findings/" 2>/dev/null || true
    cp "$work/$target/log" "$findings/log"
    echo "$target: inputs and log kept in $findings" >&2
    status=1
  fi
done
exit $status
