#!/usr/bin/env bash
# Runs cpu_usage.sh several times on both screens of interest and prints the
# median ratio of saver + server to noseguy + server for each.
#   bench/e2e/cpu_usage_median.sh BUILD_DIR [RUNS]
# Both screens run side by side: each run still measures the saver and the
# yardstick over the same seconds.
set -euo pipefail

build=${1:?usage: cpu_usage_median.sh BUILD_DIR [RUNS]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

declare -A cases=(
  [sample_1920x1080]="--screen 1920x1080"
  [long_3840x2160]="--screen 3840x2160 --long"
)

for name in "${!cases[@]}"; do
  (
    for i in $(seq "$runs"); do
      # shellcheck disable=SC2086
      "$here/cpu_usage.sh" ${cases[$name]} "$build" >"$out/$name.$i" 2>&1 ||
        { echo "run $i of $name failed:" >&2; cat "$out/$name.$i" >&2; }
    done
  ) &
done
wait

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "none"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for name in sample_1920x1080 long_3840x2160; do
  ratios=$(cat "$out/$name".* | sed -n 's/^ratio_total=//p')
  programs=$(cat "$out/$name".* | sed -n 's/^ratio sorazumi \/ noseguy: \([0-9.]*\) (program).*/\1/p')
  echo "$name: ratios ${ratios//$'\n'/ }"
  echo "$name: median (saver + server) / (noseguy + server) = $(echo "$ratios" | tr ' ' '\n' | median)," \
    "programs alone $(echo "$programs" | median)"
done
